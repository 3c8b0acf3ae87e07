#pragma once

#include <QPointer>
#include <QWidget>

#include "grid/ui/sheet.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;

namespace core {
class Database;
}

namespace grid {

// "Tùy biến lưới dữ liệu": the column options of one list grid (shown columns, header names shared by all
// users, search per column, sort of a row range by several columns). Holds its grid through a QPointer: when
// the grid goes, every command stops and the window closes.
class SheetOption final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SheetOption)

public:
    explicit SheetOption(QWidget *parent = nullptr);
    ~SheetOption() override;

    // The connection for the saved header names; not owned.
    void setDatabase(core::Database *db, const QString &staffCode);
    void set_vFName(const QString &name) { m_vFName = name; }
    // Fills the option grid from the target and sets the row range to 1..Rows.
    void set_Customgrid(Sheet *grid);
    Sheet *Customgrid() const { return m_target.data(); }

    Sheet &optionGrid() { return *m_options; }
    QSpinBox &fromRow() { return *m_from; }
    QSpinBox &toRow() { return *m_to; }
    QCheckBox &renumber() { return *m_renumber; }
    // Index 0..7 as the window's button array.
    QPushButton *button(int index) const;

    // The buttons' actions.
    void apply();         // "Xác lập": save edited captions, then show the ticked columns
    void showAll();       // "Tất cả"
    void fitWidths();     // "Vừa rộng"
    void resetCaptions(); // "Reset"
    void findRows();      // "Lọc dữ liệu"
    void sortRows();      // "Sắp xếp"
    // The sort-order choice of a row: 0 empty, 1 "Tăng dần", 2 "Giảm dần"; gives the row a priority.
    void chooseOrder(int row, int item);

private:
    void buildUi();
    void openOrderCombo(int row, int col);

    QPointer<Sheet> m_target;
    Sheet *m_options = nullptr;
    QComboBox *m_order = nullptr;
    QSpinBox *m_from = nullptr;
    QSpinBox *m_to = nullptr;
    QCheckBox *m_renumber = nullptr;
    QList<QPushButton *> m_buttons;
    core::Database *m_db = nullptr;
    QString m_staffCode;
    QString m_vFName;
    QString m_prefix;
    bool m_captionsEdited = false;
    int m_orderRow = 0;
};

} // namespace grid
