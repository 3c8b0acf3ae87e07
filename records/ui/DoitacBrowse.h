#pragma once

#include <functional>

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

namespace core {
class Database;
}

namespace grid {
class Sheet;
}

namespace records {

// The person picker "Danh sách": staff, or the staff or students of the tree's chosen node, handed to the
// window that opened it through ItemSelected. A small owned window; "Đóng" hides it.
class DoitacBrowse final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DoitacBrowse)

public:
    // selectedNode gives the code of the organisation tree's selected node ("" none).
    DoitacBrowse(core::Database &db, std::function<QString()> selectedNode, QWidget *owner = nullptr);
    ~DoitacBrowse() override;

    // LoadT: every staff member (fromTree false) or the people of the tree's node.
    void LoadT(bool fromTree);
    // TimMa: makes the row of the code current; an empty or unknown code changes nothing.
    void setTimMa(const QString &code);
    // ChonDoiTac: raises ItemSelected for the current row.
    void ChonDoiTac();
    // LuuDS: writes the changed named rows as partners.
    bool LuuDS();

    grid::Sheet &grid() const { return *m_grid; }
    QPushButton *button(const QString &caption) const;

signals:
    void ItemSelected(const QString &ma, const QString &Donvi);

protected:
    void showEvent(QShowEvent *event) override;

private:
    core::Database &m_db;
    std::function<QString()> m_selectedNode;
    grid::Sheet *m_grid = nullptr;
    QLabel *m_label = nullptr;
};

} // namespace records
