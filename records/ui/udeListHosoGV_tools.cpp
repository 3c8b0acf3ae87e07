// The staff register's tools and their commands.

#include "records/ui/udeListHosoGV.h"

#include "core/database.h"
#include "core/identity.h"
#include "core/messages.h"
#include "core/tenviet.h"
#include "grid/ui/sheet.h"
#include "grid/ui/tmClipImport.h"
#include "records/ui/gridrows.h"
#include "records/hosogvsave.h"
#include "shell/rights.h"
#include "shell/savedchanges.h"
#include "shell/ui/formhost.h"

namespace records {

using namespace hosogv;

namespace {

// Captions here are Vietnamese literals in UTF-8, so they go through this helper, while the
// command names are plain Latin-1.
QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// One tool bar entry. addTools turns the table rows into tool specs in table order, so moving a
// row moves its button, and separator puts a divider after the entry, not before it.
struct Tool
{
    // This text is also what DoToolBar compares against. A command renamed here but not there
    // matches no branch and does nothing, without any message.
    const char *command;
    const char *caption;
    int icon;
    // Right bits combined with OR; 0 names no bit, as for "refresh".
    int rights;
    bool separator;
    bool checkable;
};

// "clipmove" renames records everywhere: it needs the edit bit as well as the basket's.
const Tool kTools[] = {
    {"refresh", "Đọc lại dữ liệu", 67, 0, true, false},
    {"new", "Thêm hồ sơ mới", 19, shell::RightBit::Edit, false, false},
    {"del", "Xóa hồ sơ", 47, shell::RightBit::Delete, true, false},
    {"save", "Lưu danh sách hồ sơ", 49, shell::RightBit::Edit, true, false},
    {"chitiet", "Lịch sử giao dịch", 11, shell::RightBit::Edit, true, true},
    {"up", "Chuyển vị trí hồ sơ lên trên", 85, shell::RightBit::Edit, false, false},
    {"down", "Chuyển vị trí hồ sơ xuống dưới", 127, shell::RightBit::Edit, false, false},
    {"sort", "Sắp xếp thứ tự họ tên theo bảng chữ cái", 108, shell::RightBit::Edit, true, false},
    {"clipsel", "Chọn hồ sơ vào Clipboard", 125, shell::RightBit::Print, false, false},
    {"clipselall", "Chọn tất cả hồ sơ vào Clipboard", 134, shell::RightBit::Print, false, false},
    {"clipmove", "Chuyển hồ sơ trong Clipboard vào bộ phận này", 84, shell::RightBit::Edit | shell::RightBit::Print, true,
     false},
    {"excel", "Cập nhật dữ liệu từ Windows Clipboard", 87, shell::RightBit::Edit, false, false},
};

} // namespace

// Passes the needed rights along with each tool, so the commands below mostly do not test them
// again. Captions are read as UTF-8 and commands as Latin-1.
void udeListHosoGV::addTools()
{
    AddFormMenu(s("Cán bộ - &Giảng viên"));
    for (const Tool &t : kTools) {
        shell::ToolSpec spec;
        spec.command = QString::fromLatin1(t.command);
        spec.caption = s(t.caption);
        spec.icon = t.icon;
        spec.separatorAfter = t.separator;
        spec.checkBox = t.checkable;
        spec.rightsNeeded = t.rights;
        spec.captionShown = true;
        AddFormTool(spec);
    }
}

// Goes through RunToolBar instead of calling DoToolBar directly, because DoToolBar itself looks at
// no rights.
core::Status udeListHosoGV::runCommand(const QString &command, bool checked)
{
    return RunToolBar(command, checked, QString());
}

// Dispatches one command by name. The handlers show their own errors, so the returned status is
// the default one whatever happened in them, and a caller cannot read the outcome of a save from
// it.
core::Status udeListHosoGV::DoToolBar(const QString &vKey, bool bCheck, const QString &)
{
    // What the register writes it shows: its own saves and deletes do not read it again.
    const shell::SavedChanges::Saving saving(host().savedChanges(), this);
    // The transactions grid is only shown or hidden here; no vouchers are read. Raising it puts it
    // above the widgets it overlaps.
    if (vKey == QStringLiteral("chitiet")) {
        m_grid1->setVisible(bCheck);
        if (bCheck)
            m_grid1->raise();
    } else if (vKey == QStringLiteral("new"))
        cmdNew();
    else if (vKey == QStringLiteral("clipsel"))
        cmdClipSel(false);
    else if (vKey == QStringLiteral("clipselall"))
        cmdClipSel(true);
    else if (vKey == QStringLiteral("del"))
        cmdDel();
    else if (vKey == QStringLiteral("up") || vKey == QStringLiteral("down"))
        cmdMove(vKey == QStringLiteral("up"));
    else if (vKey == QStringLiteral("sort"))
        SapXepTen();
    else if (vKey == QStringLiteral("save"))
        SaveHoso();
    else if (vKey == QStringLiteral("refresh"))
        LoadHoSo();
    else if (vKey == QStringLiteral("clipmove"))
        cmdClipMove();
    else if (vKey == QStringLiteral("excel"))
        cmdExcel();
    return {};
}

// Adds an unsaved row at the place AddRow gives, with a code from newStaffCode. Nothing is written
// to the staff records here; the row is only marked changed, for the next save.
void udeListHosoGV::cmdNew()
{
    if (!m_grid->Editable())
        return;
    // The codes on screen are passed along with the database, because rows added earlier and not
    // yet saved hold codes the database does not know.
    auto code = newStaffCode(host().database(), shownCodes(), m_unit);
    if (!code.ok()) {
        core::ShowErrorInfo(QStringLiteral("dootoolbar"), code.error().message, code.error().code);
        return;
    }
    if (code.value().isEmpty())
        core::ShowError(s("Bộ phận này không còn mã cán bộ trống."));
    const int row = m_grid->AddRow();
    // Grid rows count from 1, so the row index is also the order number: a row added after 12
    // others shows 13.
    m_grid->setCellText(row, ColTT, QString::number(row));
    m_grid->setCellText(row, ColMa, code.value());
    m_grid->setCellSelected(row, ColMa, true);
    m_grid->setRowChanged(row, true);
    m_changed = true;
    m_grid->setRow(row);
    m_grid->setCol(ColMa);
}

// Sends the ticked rows, or with all each row that has a key, to the basket. The second argument
// asks for a refresh: for ticked rows it is true each time, while for all of 5 rows it is false
// for rows 1 to 4 and true for row 5.
void udeListHosoGV::cmdClipSel(bool all)
{
    const int rows = m_grid->Rows();
    for (int r = 1; r <= rows; ++r) {
        const QString code = m_grid->RowKey(r);
        if (!code.isEmpty() && (all || m_grid->RowChecked(r)))
            m_hooks.addClipGV(code, r == rows || !all);
    }
}

// Deletes the ticked people after one confirmation. It first collects the rows, then pairs each
// code with the stamp it was read with, and finally applies the result of each person to its row.
// Rows are hidden, not removed, so the row numbers in ticked stay valid throughout.
void udeListHosoGV::cmdDel()
{
    // Rows hidden by an earlier delete are still in the grid and may still be ticked, so only
    // visible rows count.
    QList<int> ticked;
    for (int r = 1; r <= m_grid->Rows(); ++r) {
        if (m_grid->RowVisible(r) && m_grid->RowChecked(r) && !m_grid->RowKey(r).isEmpty())
            ticked.append(r);
    }
    if (ticked.isEmpty()) {
        core::ShowError(s(kNothingTicked));
        return;
    }
    if (!core::AskYesNo(s("Chắc chắn xóa hồ sơ đang chọn?")))
        return;
    // Each person is deleted while as this list read them, all in one transaction.
    QList<QPair<QString, core::RowStamp>> people;
    for (int r : ticked) {
        // The stamp is found through the row's data, not its position, so moving or sorting rows
        // does not mix people up. A row that is not in m_loaded goes with an empty stamp.
        const auto read = m_loaded.constFind(m_grid->RowData(r));
        people.append({m_grid->RowKey(r), read == m_loaded.constEnd() ? core::RowStamp {} : read->stamp});
    }
    auto deleted = XoaHoSoGV(host().database(), people);
    // Rows changed since they were read get the offer to read the list again; other failures are
    // only shown. Both leave before a row is hidden.
    if (!deleted.ok() && deleted.error().kind == core::ErrorKind::Changed) {
        offerReload(deleted.error());
        return;
    }
    if (!deleted.ok()) {
        core::ShowErrorInfo(QStringLiteral("dootoolbar"), deleted.error().message, deleted.error().code);
        return;
    }
    for (qsizetype i = 0; i < ticked.size(); ++i) {
        const int r = ticked.at(i);
        // Results are matched by position: entry i belongs to ticked row i, because people was
        // filled in the same order.
        const Deletion &done = deleted.value().at(i);
        if (!done.refusal.isEmpty())
            core::ShowError(done.refusal);
        // A refused person stays in the list; a deleted one is hidden and left out of later saves.
        if (done.result == DeleteResult::Deleted || done.result == DeleteResult::Missing) {
            // Missing is treated like Deleted, since in both cases there is no record left for the
            // row to show.
            m_deleted.insert(m_grid->RowKey(r));
            m_grid->setRowVisible(r, false);
            m_grid->setRowChanged(r, false);
        }
    }
}

// Moves the current row one way and lets the selection follow it. Row 0 means there is no current
// row.
void udeListHosoGV::cmdMove(bool up)
{
    const int row = m_grid->Row();
    if (row == 0)
        return;
    const int target = MoveGridRow(m_grid->model(), row, up, ColMa, false);
    // A target equal to the row means nothing moved. Otherwise both rows are flagged, because two
    // positions changed: moving row 5 to 4 flags 5 and 4.
    if (target != row) {
        m_grid->setRowChanged(row, true);
        m_grid->setRowChanged(target, true);
        m_grid->setRow(target);
        m_changed = true;
    }
}

// Sorts the list by Vietnamese name order. Each name cell gets a sort key from TenVietKey, the
// grid sorts on those keys instead of the shown text, and the order numbers are then written again
// from 1.
void udeListHosoGV::SapXepTen()
{
    if (m_unit.isEmpty())
        return;
    int named = 0;
    for (int r = 1; r <= m_grid->Rows(); ++r) {
        if (!m_grid->CellText(r, ColHoten).trimmed().isEmpty())
            ++named;
    }
    if (named == 0)
        return;
    // Rows without a name go after the named ones.
    for (int r = 1; r <= m_grid->Rows(); ++r) {
        const QString name = m_grid->CellText(r, ColHoten);
        m_grid->setCellKey(r, ColHoten, name.trimmed().isEmpty() ? QString(QChar(0xFFFF)) : core::TenVietKey(name));
    }
    // Sort keys are cleared before, so that no earlier key takes part, and after, so that this one
    // does not stay for a later sort.
    m_grid->ClearSortKeys();
    m_grid->setSortKeys(1, ColHoten, grid::Ascending, grid::SortCellKey);
    m_grid->Sort();
    m_grid->ClearSortKeys();
    for (int r = 1; r <= m_grid->Rows(); ++r)
        m_grid->setCellText(r, ColTT, QString::number(r));
    m_changed = true;
}

// Moves the people in the basket into this unit. The codes shown are passed to ChuyenBoPhan
// because each person gets a new code in the unit.
void udeListHosoGV::cmdClipMove()
{
    // This is the main window's own list, not a copy, so clearing it below empties the basket
    // itself. It is cleared only after a successful move; a failure leaves the codes there for
    // another try.
    QStringList *basket = m_hooks.basket();
    if (basket->isEmpty()) {
        core::ShowError(s("Trong Clipboard không có mã cán bộ giảng viên nào!"));
        return;
    }
    if (!core::AskYesNo(s("Khi chuyển (các) hồ sơ này sang bộ phận khác, hệ thống sẽ tự động chuyển toàn bộ dữ liệu "
                          "liên quan theo mã mới được phát sinh tự động.")
                        + QLatin1Char('\n') + s("Chắc chắn chưa?")))
        return;
    auto moved = ChuyenBoPhan(host().database(), shownCodes(), m_unit, *basket, host().currentUser().staffCode);
    if (!moved.ok()) {
        core::ShowErrorInfo(QStringLiteral("dootoolbar"), moved.error().message, moved.error().code);
        return;
    }
    basket->clear();
    core::ShowInfo(QString::number(moved.value()) + s(" hồ sơ được chuyển vào bộ phận mới"));
    // The moved people are not in the grid yet, so the list has to be read again to show them.
    LoadHoSo();
}

void udeListHosoGV::cmdExcel()
{
    if (!m_grid->Editable()) {
        core::ShowError(s("Không có quyền thêm hồ sơ"));
        return;
    }
    // The import works directly on this grid, and the list is then marked changed without looking
    // at what was brought in.
    grid::tmClipImport::open({&host().database(), &host().activityLog(), host().currentUser().staffCode, {}}, *m_grid,
                             window());
    m_changed = true;
}

} // namespace records
