#pragma once

#include <functional>
#include <memory>

#include <QFont>
#include <QSet>
#include <QString>
#include <QStringList>

#include "core/recordfilter.h"
#include "records/hosogv.h"
#include "shell/ui/childwindow.h"

namespace core {
class Lookups;
}

namespace grid {
class DateBox;
class Sheet;
class TxCombo;
} // namespace grid

namespace records {

// What the staff register needs from the main window beyond the child-form protocol. Every member is given: the
// registration refuses hooks with an empty one.
struct StaffWindowHooks
{
    std::function<core::StatusChecks()> statusChecks;   // the status filter (cboKetqua)
    std::function<void(const QString &, bool)> addClipGV;  // AddClipGV(code, refresh)
    std::function<QStringList *()> basket;                 // the staff basket's codes (ClipGV, never null)

    // The names of the empty members.
    QStringList missing() const;
};

// The staff register "udeListHosoGV" ("Danh sách giảng viên"): the staff, other people and partners of one
// unit in a grid built from the field metadata, with the person's stock and cash transactions in a second
// grid. A new window for each command.
class udeListHosoGV final : public shell::ChildWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(udeListHosoGV)

public:
    udeListHosoGV(shell::FormHost &host, StaffWindowHooks hooks);
    ~udeListHosoGV() override;

    // The command: a new window for the selected tree node (context.unitCode / unitName).
    static udeListHosoGV *open(shell::FormHost &host, const StaffWindowHooks &hooks,
                               const shell::CommandContext &context);

    void setBoPhanten(const QString &name) { m_boPhanTen = name; }
    // Keeps the first three characters as the unit code, captions the grid and loads the list.
    void setBoPhanma(const QString &code);
    const QString &unitCode() const { return m_unit; }

    void LoadHoSo();
    // Writes the list; false when something was left unsaved.
    bool SaveHoso();
    // Fills the transactions grid with the person's vouchers.
    void LoadGiaoDich(const QString &maKH);

    bool changed() const { return m_changed; }
    grid::Sheet &grid() const { return *m_grid; }
    grid::Sheet &giaoDich() const { return *m_grid1; }
    grid::DateBox &calendar() const { return *m_date; }
    grid::TxCombo &listEditor() const { return *m_list; }
    // Runs a command as the tool bar does (rights checked).
    core::Status runCommand(const QString &command, bool checked = false);

protected:
    void onLoad() override;
    core::Status DoToolBar(const QString &vKey, bool bCheck, const QString &btnCap) override;
    QString gridCaption() const override;
    bool queryClose() override;
    void onDeactivated() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The staff codes the rows show, trimmed, in grid order.
    QStringList shownCodes() const;
    void buildControls();
    void addTools();
    void setupGrid();
    void placeGrids();
    bool saveAllowed() const;
    void hideEditors();
    // After a save refused because rows changed since they were read: shows the refusal and, when the user
    // agrees, reads the list again (what was typed goes); otherwise everything typed stays.
    void offerReload(const core::Error &refusal);

    void onBeforeEdit(int row, int col, bool &cancel);
    void onEditorRequest(int row, int col);
    void onComboPicked();
    void onDatePicked();

    void cmdNew();
    void cmdDel();
    void cmdMove(bool up);
    void SapXepTen();
    void cmdClipSel(bool all);
    void cmdClipMove();
    void cmdExcel();

    StaffWindowHooks m_hooks;
    std::unique_ptr<core::Lookups> m_lookups;
    hosogv::RegisterOptions m_options;
    hosogv::RegisterLayout m_layout;
    QFont m_font;            // display font of the columns from the code on
    QString m_unit;
    QString m_boPhanTen;
    QSet<QString> m_deleted; // codes this list deleted since it was loaded; their rows are hidden
    LoadedRows m_loaded;
    bool m_changed = false;
    bool m_refused = false;  // the last save was refused: rows changed since they were read
    bool m_hasLayout = false;
    grid::Sheet *m_grid = nullptr;
    grid::Sheet *m_grid1 = nullptr;
    QWidget *m_area = nullptr;
    grid::DateBox *m_date = nullptr;
    grid::TxCombo *m_list = nullptr;
    int m_editRow = 0;
    int m_editCol = 0;
};

} // namespace records
