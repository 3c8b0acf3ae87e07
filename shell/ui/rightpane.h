#pragma once

#include <QWidget>

#include "core/database.h"
#include "core/identity.h"
#include "shell/basket.h"

class QTextEdit;
class QToolBox;

namespace core {
class Database;
} // namespace core

namespace grid {
class Sheet;
} // namespace grid

namespace shell {

class BasketPane;

// The main window's right-hand pane: the side menu bmXPMenu1 with "Mở rộng" (the side menu bmXPMenu2:
// "Thống kê", "Người dùng", "Nhắc việc") and "Clipboard" (the basket). The counts are read anew at every
// opening of their item; the reminder note is saved when it loses the focus and when the pane closes.
class RightPane final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RightPane)

public:
    RightPane(core::Database &db, const core::CurrentUser &user, Baskets &baskets, QWidget *parent = nullptr);
    ~RightPane() override;

    BasketPane &basket() const { return *m_basket; }
    QToolBox &menu1() const { return *m_menu1; }
    QToolBox &menu2() const { return *m_menu2; }
    grid::Sheet &TreeTK() const { return *m_totals; }
    grid::Sheet &TreeUser() const { return *m_users; }
    QTextEdit &TreeTT() const { return *m_note; }

    void LoadThongKe();       // TreeTK: students per major, then staff per unit
    void LoadThongKeUser();   // TreeUser
    void loadNote();
    void saveNote();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onMenu2(int item);

    core::Database &m_db;
    core::CurrentUser m_user;
    QToolBox *m_menu1;
    QToolBox *m_menu2;
    BasketPane *m_basket;
    grid::Sheet *m_totals;
    grid::Sheet *m_users;
    QTextEdit *m_note;
    QString m_savedNote;
};

} // namespace shell
