// The student register's tools, their commands and the code-generation panel.

#include "records/ui/udeListHosoSV.h"

#include <memory>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/database.h"
#include "core/identity.h"
#include "core/lookups.h"
#include "core/messages.h"
#include "core/tenviet.h"
#include "grid/ui/sheet.h"
#include "grid/ui/tmClipImport.h"
#include "grid/ui/txcombo.h"
#include "records/ui/gridrows.h"
#include "records/hososvcodes.h"
#include "records/ui/registerview.h"
#include "records/studentrecords.h"
#include "records/ui/ChuyenNhom.h"
#include "records/ui/udeHoso.h"
#include "reportlib/clsReport.h"
#include "shell/rights.h"
#include "shell/savedchanges.h"
#include "shell/ui/formhost.h"

namespace records {

using namespace hososv;

namespace {

// Decodes a UTF-8 literal, which the Vietnamese captions and messages in this file need; the plain
// ASCII command names use QStringLiteral or fromLatin1 instead.
QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Says for which group codes a tool is offered. addTools judges by length alone: ClassOnly wants
// 10 characters, ClassAndMajor 10 or 5, and All takes a code of any length, even an empty one.
enum Groups { All, ClassOnly, ClassAndMajor };

// One tool as a row of plain constants, which addTools copies into a shell::ToolSpec.
struct Tool
{
    // The string DoToolBar compares with vKey. A command renamed here must be renamed there too,
    // or the tool matches no branch and does nothing.
    const char *command;
    const char *caption;
    int rights;
    Groups groups;
    bool separator;
    int key;
    int icon;
};

// Tools are registered in the order of this table, so moving a row moves the tool, and its
// separator flag with it.
const Tool kTools[] = {
    {"refresh", "Đọc lại dữ liệu", 0, All, true, Qt::Key_F5, 67},
    {"new", "Thêm hồ sơ mới", shell::RightBit::Edit, ClassOnly, true, 0, 19},
    {"edit", "Chi tiết học phí đã nộp", 0, All, true, 0, 241},
    {"del", "Xóa hồ sơ", shell::RightBit::Delete, ClassAndMajor, true, 0, 47},
    {"copy", "Copy cột từ dòng đang chọn", shell::RightBit::Edit, ClassOnly, true, 0, 46},
    {"save", "Lưu danh sách hồ sơ", shell::RightBit::Edit, ClassOnly, true, Qt::Key_S, 49},
    {"chuyennhom", "Chuyển nhóm hồ sơ", shell::RightBit::Edit, ClassOnly, true, 0, 104},
    {"up", "Chuyển vị trí hồ sơ lên trên", shell::RightBit::Edit, ClassOnly, false, 0, 85},
    {"down", "Chuyển vị trí hồ sơ xuống dưới", shell::RightBit::Edit, ClassOnly, false, 0, 127},
    {"sort", "Sắp xếp thứ tự họ tên theo bảng chữ cái", shell::RightBit::Edit, ClassOnly, true, 0, 108},
    {"clipsel", "Chọn hồ sơ vào Clipboard", shell::RightBit::Print, All, false, 0, 125},
    {"clipselall", "Chọn tất cả hồ sơ vào Clipboard", shell::RightBit::Print, All, true, 0, 134},
    {"clipmove", "Chuyển hồ sơ trong Clipboard vào lớp này", shell::RightBit::Edit, ClassOnly, true, 0, 84},
    {"in", "In danh sách", shell::RightBit::Print, All, true, 0, 79},
    {"masv", "Phát sinh mã cho hồ sơ mới", shell::RightBit::Edit, ClassOnly, true, 0, 143},
    {"masv1", "Phát sinh mã HS/SV", shell::RightBit::Edit, ClassOnly, true, 0, 144},
    {"excel", "Cập nhật dữ liệu từ Windows Clipboard", shell::RightBit::Edit, ClassOnly, false, 0, 87},
};

QString needMessage()
{
    return s("Cần chọn nhóm hồ sơ: [Tất cả] để sắp xếp danh sách.");
}

QString copyUniqueMessage()
{
    return s("Không copy được cột này: mỗi hồ sơ phải có mã riêng.");
}

} // namespace

// Filters the table by the length of m_boPhanMa, so the group code must be set before this runs. A
// 10-character class gets all 17 tools. A 5-character major gets six: refresh, edit, del, clipsel,
// clipselall and in. With any other length the same list comes without del.
void udeListHosoSV::addTools()
{
    AddFormMenu(s("&Học sinh"));
    const int length = int(m_boPhanMa.size());
    for (const Tool &t : kTools) {
        const bool fits = t.groups == All || (t.groups == ClassOnly && length == 10)
            || (t.groups == ClassAndMajor && (length == 10 || length == 5));
        if (!fits)
            continue;
        shell::ToolSpec spec;
        spec.command = QString::fromLatin1(t.command);
        spec.caption = s(t.caption);
        spec.icon = t.icon;
        spec.keyCode = t.key;
        spec.shift = 2;
        spec.separatorAfter = t.separator;
        spec.rightsNeeded = t.rights;
        spec.captionShown = true;
        AddFormTool(spec);
    }
}

// The two extra arguments can stay blank because DoToolBar ignores both the check state and the
// caption.
core::Status udeListHosoSV::runCommand(const QString &command)
{
    return RunToolBar(command, false, QString());
}

// Hands each command to its method. The methods show their own messages, so the returned status is
// the default one whatever happened; even a false from SaveHoso goes no further. A caller that
// must know whether the rows were saved has to call SaveHoso itself.
core::Status udeListHosoSV::DoToolBar(const QString &vKey, bool, const QString &)
{
    // What the register writes it shows: its own saves and deletes do not read it again.
    const shell::SavedChanges::Saving saving(host().savedChanges(), this);
    if (vKey == QStringLiteral("chuyennhom"))
        cmdChuyenNhom();
    else if (vKey == QStringLiteral("copy"))
        cmdCopy();
    else if (vKey == QStringLiteral("new"))
        cmdNew();
    else if (vKey == QStringLiteral("edit"))
        cmdEdit();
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
    else if (vKey == QStringLiteral("masv")) {
        // The toolbar right alone is not enough: a grid that is not editable leaves this command
        // without effect.
        if (m_grid->Editable()) {
            // The same row list goes to the generator and then to showCodes, which matches the
            // codes to their rows by it. Do not change the grid's rows between the two calls.
            const QList<CodeRow> rows = codeRows(m_grid->model());
            auto codes = PhatSinhMaHS(host().database(), rows, m_boPhanMa);
            if (!codes.ok())
                core::ShowErrorInfo(QStringLiteral("dootoolbar"), codes.error().message, codes.error().code);
            else if (showCodes(m_grid->model(), rows, codes.value()) > 0)
                m_changed = true;
        }
    } else if (vKey == QStringLiteral("masv1"))
        showCodePanel();
    else if (vKey == QStringLiteral("excel")) {
        // Unlike masv, this command tells the user why nothing happens when the grid is read-only.
        if (m_grid->Editable()) {
            auto *paste = grid::tmClipImport::open(
                {&host().database(), &host().activityLog(), host().currentUser().staffCode, {}}, *m_grid, window());
            // Names of the look-up columns become their codes; the birth date is read as typed into its cell.
            paste->setReader([this] {
                // The lambda holds this rather than copies, so the group code and the address
                // option are taken when the paste window asks for a reader, not when the window
                // opens.
                return pasteReader(host().database(), m_grid->model(), m_boPhanMa, m_options.fixedAddress);
            });
        } else
            core::ShowError(s("Không có quyền thêm hồ sơ học sinh"));
    } else if (vKey == QStringLiteral("clipmove"))
        cmdClipMove();
    else if (vKey == QStringLiteral("in"))
        cmdPrint();
    return {};
}

// Adds one row with a fresh student code. The codes already in the grid are handed to newRowCode
// because rows added earlier and not yet saved carry codes too, and a new one must differ from
// them.
void udeListHosoSV::cmdNew()
{
    if (!m_grid->Editable())
        return;
    // The code is fetched before the row is added, so a failure here leaves the grid as it was.
    auto code = newRowCode(host().database(), shownCodes(m_grid->model()), m_boPhanMa);
    if (!code.ok()) {
        core::ShowErrorInfo(QStringLiteral("dootoolbar"), code.error().message, code.error().code);
        return;
    }
    const int row = m_grid->AddRow();
    // The row number doubles as the position in the list: when AddRow returns 31, the cell reads
    // 31. SapXepTen numbers the rows in the same way.
    m_grid->setCellText(row, ColTT, QString::number(row));
    m_grid->setCellText(row, ColMaHS, code.value());
    // The row is marked by hand and the form flag set with it, so the new student counts as a
    // pending edit even if nothing more is typed.
    m_grid->setRowChanged(row, true);
    m_changed = true;
    m_grid->setRow(row);
    m_grid->setCol(ColMaHS);
}

// Opens the record of the current row by its row key. Rows count from 1 and 0 means no current
// row. A row without a key is passed over, since there is no student to look up.
void udeListHosoSV::cmdEdit()
{
    const int row = m_grid->Row();
    if (row == 0 || m_grid->RowKey(row).isEmpty())
        return;
    udeHoso::show(host(), m_grid->RowKey(row));
}

// Deletes the ticked rows, not the current one, though a current row is required first. The steps
// are: check that something is ticked, ask, collect codes with their stamps, delete in one call,
// then read the list again.
void udeListHosoSV::cmdDel()
{
    if (m_grid->Row() == 0)
        return;
    bool ticked = false;
    // Looks for a first row that qualifies and stops there, so that the question is not asked for
    // nothing. Hidden rows do not count even when ticked: the user cannot see what would go.
    for (int r = 1; r <= m_grid->Rows() && !ticked; ++r)
        ticked = m_grid->RowVisible(r) && m_grid->RowChecked(r) && !m_grid->RowKey(r).isEmpty();
    if (!ticked) {
        core::ShowError(s(kNothingTicked));
        return;
    }
    if (!core::AskYesNo(s("Chắc chắn xóa những hồ sơ đang chọn?")))
        return;
    // The student code is unique, so each ticked row is one student, deleted while it is as this list read it;
    // the rules refuse one with financial records.
    QList<QPair<QString, core::RowStamp>> students;
    // These are the same three conditions as in the check above; change both together, or the user
    // may be asked about rows that are then left out.
    for (int r = 1; r <= m_grid->Rows(); ++r) {
        if (!m_grid->RowVisible(r) || !m_grid->RowChecked(r) || m_grid->RowKey(r).isEmpty())
            continue;
        // The stamp shows the state in which this list read the student. m_loaded is keyed by the
        // row's data, and a row not found there is sent with an empty stamp.
        const auto read = m_loaded.constFind(m_grid->RowData(r));
        students.append({m_grid->RowKey(r), read == m_loaded.constEnd() ? core::RowStamp {} : read->stamp});
    }
    StudentRecords records(host().database(), &host().activityLog());
    auto deleted = records.XoaHoSoSV(students);
    // Three outcomes are kept apart. A Changed error keeps the list on screen and offers a reload;
    // any other error is shown and the list is read again; success may still bring refusals for
    // single students, each shown in turn.
    if (!deleted.ok() && deleted.error().kind == core::ErrorKind::Changed) {
        // Nothing was deleted; the list stays as shown unless the user reads it again.
        offerReload(deleted.error());
        return;
    }
    if (!deleted.ok())
        core::ShowErrorInfo(QStringLiteral("dootoolbar"), deleted.error().message, deleted.error().code);
    else
        for (const QString &refusal : deleted.value())
            core::ShowError(refusal);
    // Reached after success and after errors other than Changed. The flag is cleared because the
    // rows it spoke of are about to be replaced by freshly read ones.
    m_changed = false;
    LoadHoSo();
}

// Fills the column below the current cell by copying each row into the next, so the starting value
// travels down to the last row. From row 3 of 6, r runs 3, 4, 5 and rows 4, 5 and 6 are written.
// On the last row the loop does not run.
void udeListHosoSV::cmdCopy()
{
    if (!m_grid->Editable())
        return;
    const int row = m_grid->Row();
    const int col = m_grid->Col();
    // Row or column 0 means that no cell is selected.
    if (row == 0 || col == 0) {
        core::ShowError(s("xác định ô (cell) Copy"));
        return;
    }
    // One value down a column of codes would repeat it on every row.
    if (m_grid->ColumnUnique(col)) {
        core::ShowError(copyUniqueMessage());
        return;
    }
    for (int r = row; r < m_grid->Rows(); ++r) {
        // Text, data and key go together: a look-up cell shows a name but keeps its code beside
        // it, and copying the text alone would leave the old code under the new name.
        m_grid->setCellText(r + 1, col, m_grid->CellText(r, col));
        m_grid->setCellData(r + 1, col, m_grid->CellData(r, col));
        m_grid->setCellKey(r + 1, col, m_grid->CellKey(r, col));
        // Takes the grid's own row mark as the sign of an edit, and keeps the flag if it was
        // already set.
        m_changed = m_changed || m_grid->RowChanged(r + 1);
    }
}

// Moves the current row by one place. It is refused unless all statuses are listed, because
// positions given in a partial list would ignore the students left out.
void udeListHosoSV::cmdMove(bool up)
{
    if (!m_allStatuses) {
        core::ShowInfo(needMessage());
        return;
    }
    const int row = m_grid->Row();
    if (row == 0)
        return;
    const int target = MoveGridRow(m_grid->model(), row, up, ColMaHS, false);
    // MoveGridRow returns where the row ended up. If that is another row, two students have
    // changed places, so both rows must be marked for saving and the selection follows the moved
    // one.
    if (target != row) {
        m_grid->setRowChanged(row, true);
        m_grid->setRowChanged(target, true);
        m_grid->setRow(target);
    }
    m_changed = true;
}

// Sorts the students by name and renumbers them from 1. Like cmdMove it needs the full list, since
// numbers given to a part of it would clash with those of the students not shown.
void udeListHosoSV::SapXepTen()
{
    if (!m_allStatuses) {
        core::ShowInfo(needMessage());
        return;
    }
    if (m_boPhanMa.isEmpty())
        return;
    // Columns count from 1, so the sort is skipped when the layout has no HOTEN column.
    const int h = m_grid->ColumnIndex(QStringLiteral("HOTEN"));
    if (h > 0) {
        int nameless = 0;
        for (int r = 1; r <= m_grid->Rows(); ++r) {
            if (m_grid->CellText(r, h).trimmed().isEmpty())
                ++nameless;
        }
        // Sorting needs at least one row with a name. The test also covers an empty grid, where 0
        // < 0 is false.
        if (nameless < m_grid->Rows()) {
            // The grid cannot order Vietnamese names from their plain text as wanted here, so a
            // key made by TenVietKey is put into each name cell and the sort runs on that key.
            for (int r = 1; r <= m_grid->Rows(); ++r)
                m_grid->setCellKey(r, h, core::TenVietKey(m_grid->CellText(r, h)));
            // Sort keys from earlier use are dropped so that the name alone decides, and dropped
            // again afterwards so that this key does not linger in the next sort.
            m_grid->ClearSortKeys();
            m_grid->setSortKeys(1, h, grid::Ascending, grid::SortCellKey);
            m_grid->Sort();
            m_grid->ClearSortKeys();
            // Every row is rewritten so that the saved order follows the grid.
            for (int r = 1; r <= m_grid->Rows(); ++r) {
                m_grid->setCellText(r, ColTT, QString::number(r));
                m_grid->setRowChanged(r, true);
            }
        }
    }
    m_changed = true;
}

// Puts student codes into the basket, either from every row with a key or from the ticked ones.
// With all, the refresh is asked for on the last row only: of 40 rows with keys, 39 calls pass
// false and the 40th true. Ticked rows ask for it each time, as the last ticked one is not known
// in advance.
void udeListHosoSV::cmdClipSel(bool all)
{
    const int rows = m_grid->Rows();
    for (int r = 1; r <= rows; ++r) {
        const QString code = m_grid->RowKey(r);
        if (code.isEmpty())
            continue;
        if (all)
            m_hooks.addClipHS(code, r == rows);
        else if (m_grid->RowChecked(r))
            m_hooks.addClipHS(code, true);
    }
}

// Moves the students in the basket into this class. ChuyenLop cannot ask questions itself: it
// returns a question, and is called again with the number of yes answers so far until none is
// left. After two yes answers the third call gets 2. A no ends the loop with the question still
// open.
void udeListHosoSV::cmdClipMove()
{
    QStringList *basket = m_hooks.basket();
    if (basket->isEmpty()) {
        core::ShowError(s("Trong Clipboard không có mã học sinh nào!"));
        return;
    }
    // The basket is brought up before any question, so the user can see whom the answers concern.
    if (m_hooks.showBasket)
        m_hooks.showBasket();
    StudentRecords records(host().database(), &host().activityLog(), host().currentUser().staffCode);
    int answeredYes = 0;
    StudentRecords::MoveOutcome moved = records.ChuyenLop(*basket, m_boPhanMa, answeredYes);
    while (!moved.question.isEmpty() && core::AskYesNo(moved.question))
        moved = records.ChuyenLop(*basket, m_boPhanMa, ++answeredYes);
    // Notices are shown after a refusal too, and the list is then read again in either case.
    core::ShowNotices(moved.notices);
    m_changed = false;
    LoadHoSo();
}

// Prints from the grid's model with the template named after its layout, and uses the grid caption
// as the centre heading.
void udeListHosoSV::cmdPrint()
{
    report::TemplateReportTexts texts;
    texts.rptHeaderCenter = m_grid->CaptionText();
    auto shown = shell::showReport(host(), m_grid->LayoutName(), &m_grid->model(), texts, false, false);
    // A failure is reported only when it has both a text and a non-zero code; otherwise the
    // command ends silently.
    if (!shown.ok() && !shown.error().message.isEmpty() && shown.error().code != 0)
        core::ShowErrorInfo(QStringLiteral("dootoolbar"), shown.error().message, shown.error().code);
}

// Collects the codes of the visible ticked rows and hands them to the dialog before it is shown,
// together with this form's rights and the current staff code.
void udeListHosoSV::cmdChuyenNhom()
{
    QStringList codes;
    for (int r = 1; r <= m_grid->Rows(); ++r) {
        if (m_grid->RowVisible(r) && m_grid->RowChecked(r))
            codes << m_grid->RowKey(r);
    }
    auto *dialog = new ChuyenNhom(host().database(), formRights(), formIsAdmin(), shell::hostWindowOf(host()));
    dialog->Init(codes);
    dialog->setStaffCode(host().currentUser().staffCode);
    dialog->show();
}

// ---- Code-generation panel

void udeListHosoSV::buildCodePanel()
{
    m_panel = new QGroupBox(s("Phát sinh mã Học sinh/Sinh viên"), this);
    m_panel->setObjectName(QStringLiteral("fraMa"));
    auto *layout = new QGridLayout(m_panel);
    m_mode1 = new QRadioButton(s("Theo QĐ 58"), m_panel);
    m_mode1->setObjectName(QStringLiteral("bmOption1"));
    m_mode2 = new QRadioButton(s("Phát sinh tự do"), m_panel);
    m_mode2->setObjectName(QStringLiteral("bmOption2"));
    m_l1 = new QLabel(s("Khóa:"), m_panel);
    m_cohort = new grid::TxCombo(m_panel);
    m_cohort->setObjectName(QStringLiteral("cboKhoa"));
    m_cohort->setHeaderVisible(false);
    m_l2 = new QLabel(m_panel);
    m_he = new QLineEdit(m_panel);
    m_he->setObjectName(QStringLiteral("txtHe"));
    m_l3 = new QLabel(m_panel);
    m_nganh = new QLineEdit(m_panel);
    m_nganh->setObjectName(QStringLiteral("txtNganh"));
    m_useStart = new QCheckBox(s("Số bắt đầu trong lớp:"), m_panel);
    m_useStart->setObjectName(QStringLiteral("bmCheck1"));
    m_l4 = new QLabel(s("Số thứ tự bắt đầu:"), m_panel);
    m_stt = new QLineEdit(m_panel);
    m_stt->setObjectName(QStringLiteral("txtSTT"));
    m_cohortCount = new QLabel(s("Số sinh viên khóa:"), m_panel);
    m_cohortCount->setObjectName(QStringLiteral("bmLabel4"));
    auto *run = new QPushButton(s("Phát sinh mã"), m_panel);
    run->setObjectName(QStringLiteral("bmButton1"));
    auto *close = new QPushButton(QStringLiteral("X"), m_panel);
    close->setObjectName(QStringLiteral("bmButton2"));
    close->setToolTip(s("Đóng"));
    layout->addWidget(m_mode1, 0, 0);
    layout->addWidget(m_mode2, 0, 1);
    layout->addWidget(close, 0, 3);
    layout->addWidget(m_l1, 1, 0);
    layout->addWidget(m_cohort, 1, 1);
    layout->addWidget(m_l2, 2, 0);
    layout->addWidget(m_he, 2, 1);
    layout->addWidget(m_l3, 3, 0);
    layout->addWidget(m_nganh, 3, 1);
    // The check box and the next label share one grid cell. That works because setPanelMode shows
    // exactly one of them at a time.
    layout->addWidget(m_useStart, 4, 0);
    layout->addWidget(m_l4, 4, 0);
    layout->addWidget(m_stt, 4, 1);
    layout->addWidget(m_cohortCount, 5, 0, 1, 2);
    layout->addWidget(run, 5, 2);
    formLayout()->addWidget(m_panel);
    m_panel->hide();
    // The signals are not connected yet, so checking the button does not set the mode; the
    // explicit call below gives the panel its first labels.
    m_mode1->setChecked(true);
    setPanelMode(1);

    // One connection serves both buttons: radio buttons under one parent exclude each other, so
    // choosing the second turns the first off and arrives here as false, which is mode 2.
    connect(m_mode1, &QRadioButton::toggled, this, [this](bool on) { setPanelMode(on ? 1 : 2); });
    connect(m_useStart, &QCheckBox::toggled, m_stt, &QLineEdit::setEnabled);
    connect(m_cohort, &grid::TxCombo::changed, this, &udeListHosoSV::onCohortChosen);
    connect(run, &QPushButton::clicked, this, &udeListHosoSV::PhatSinhMaSV);
    connect(close, &QPushButton::clicked, m_panel, &QWidget::hide);
}

// Both modes use the same two text boxes and only change their labels. The start number can be
// typed freely in mode 2, but in mode 1 only while the check box is ticked.
void udeListHosoSV::setPanelMode(int mode)
{
    const bool qd58 = mode == 1;
    m_l1->setVisible(qd58);
    m_cohort->setVisible(qd58);
    m_useStart->setVisible(qd58);
    m_l4->setVisible(!qd58);
    m_l2->setText(qd58 ? s("Mã hệ        (01 Ký tự):") : s("Số ký tự:"));
    m_l3->setText(qd58 ? s("Mã ngành (03 ký tự):") : s("Chuổi ký tự đầu:"));
    m_stt->setEnabled(!qd58 || m_useStart->isChecked());
}

// The selected key is what gets counted, while the label shows the text of column 0. A failed
// count is displayed as 0 without a message.
void udeListHosoSV::onCohortChosen()
{
    const QString digits = m_cohort->SelectedKey();
    auto n = cohortCount(host().database(), digits);
    m_cohortCount->setText(s("Số học sinh khóa ") + m_cohort->ItemColumnText(m_cohort->ListIndex(), 0)
                           + QStringLiteral(" : ") + QString::number(n.ok() ? n.value() : 0));
}

void udeListHosoSV::showCodePanel()
{
    m_panel->show();
    m_panel->raise();
}

// Fills the current column with generated numbers from the panel's settings. The call below needs
// its hososv:: prefix, because inside the class the plain name finds this method.
void udeListHosoSV::PhatSinhMaSV()
{
    StudentNumberSpec spec;
    spec.mode = m_mode1->isChecked() ? 1 : 2;
    spec.cohort = m_cohort->ListIndex() >= 0 ? m_cohort->ItemColumnText(m_cohort->ListIndex(), 0) : QString();
    spec.he = m_he->text();
    spec.nganh = m_nganh->text();
    spec.useStart = m_useStart->isChecked();
    // toInt gives 0 for an empty or non-numeric text.
    spec.start = m_stt->text().trimmed().toInt();
    // In mode 1 without the tick the box is disabled, so whatever it still holds is ignored and
    // numbering starts at 1.
    if (spec.mode == 1 && !spec.useStart)
        spec.start = 1;
    // The target is whichever column holds the cursor. Its key and present texts go to the
    // generator, so the user must select the column before pressing the button.
    const int col = m_grid->Col();
    auto given = hososv::PhatSinhMaSV(host().database(), m_grid->ColumnKey(col), columnTexts(m_grid->model(), col),
                                      spec);
    if (!given.ok()) {
        core::ShowError(given.error().message);
        return;
    }
    showNumbers(m_grid->model(), col, given.value().numbers);
    core::ShowNotices(given.value().notices);
    // The panel closes only when at least one number was given. Otherwise it stays open so the
    // settings can be changed and tried again.
    if (given.value().given > 0) {
        m_changed = true;
        m_panel->hide();
    }
}

} // namespace records
