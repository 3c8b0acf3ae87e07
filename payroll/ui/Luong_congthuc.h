#pragma once

#include <QHash>
#include <QList>
#include <QPointer>

#include "payroll/paytemplates.h"
#include "shell/ui/childwindow.h"

namespace core {
class Lookups;
}

namespace grid {
class Sheet;
class TxCombo;
} // namespace grid

namespace payroll {

// Columns of the template editor grid.
namespace tplcol {
enum : int { Tt = 1, MaSo, Ten, CongThuc, Nhom, Mau, Dam, Nghien, NoChuyen, GhiChu, Count = GhiChu };
}

// The pay formula template editor "Thành lập công thức": the rows of one template (kind "LM") as the pay
// sheet's item columns, their formulas checked before a save, copy and paste of a whole template.
class Luong_congthuc final : public shell::ChildWindow
{
    Q_OBJECT

public:
    explicit Luong_congthuc(shell::FormHost &host, QWidget *parent = nullptr);

    static Luong_congthuc *openSingle(shell::FormHost &host, const shell::CommandContext &context);

    core::Status DoToolBar(const QString &vKey, bool bCheck, const QString &btnCap) override;

    // LoadHoSo: the rows of the template being edited.
    void LoadHoSo();
    // The template chosen in the combo (remembered per user) becomes the one edited, and is loaded.
    void selectTemplate(const QString &code);
    const QString &templateCode() const { return m_template; }
    // The program-wide copy source of "copy" and "paste".
    static QString copySource() { return s_copySource; }

    // Puts an item (full code) into a row, as a choice of the item list does.
    void setRowItem(int row, const QString &maCot);
    void setRowGroup(int row, const QString &nhom);
    // The grid's rows as template rows, in grid order.
    QList<TemplateRow> rowsFromGrid() const;

    grid::Sheet &grid() const { return *m_grid; }
    grid::TxCombo &templateCombo() const { return *m_templates; }

protected:
    void onLoad() override;
    QString gridCaption() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupGrid();
    void fillRow(int row, const TemplateRow &r, core::Lookups &lookups);
    void refill(const QList<TemplateRow> &rows, int currentRow);
    void save();
    bool checkAll();
    void moveRow(bool up);
    void deleteRow();
    void paste();
    void onEditorRequest(int row, int col);
    void onListPicked();
    // A code or name typed into the open item list, Return pressed: true when it named an entry (now the
    // current one); otherwise the list closes with a refusal and no row changes.
    bool acceptTyped();

    void showRefusal(const core::Error &error);

    QString m_template;
    QList<TemplateRow> m_loaded; // the template's rows as read or last saved: what a save is checked against
    grid::Sheet *m_grid;
    grid::TxCombo *m_templates;
    grid::TxCombo *m_list; // cboLoai: items or groups, over the cell being edited
    int m_listColumn = 0;
    QString m_typed; // typed into the open list since it opened
    bool m_refusedReturn = false; // the key press of a Return refused at its shortcut check is still to come
    static inline QString s_copySource;
    // One window per main window.
    static inline QHash<const shell::FormHost *, QPointer<Luong_congthuc>> s_instances;
};

} // namespace payroll
