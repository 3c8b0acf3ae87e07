/*
 * Runs the month sheet for one of three kinds of service (bus, meals or uniforms), with students
 * of a chosen node in rows and service items in columns. The command key picks the kind, the kind
 * picks the items, and LoadDichVuThang then fills m_sheet and the grid for the period in the
 * boxes. Typed, copied and scanned quantities go into m_sheet first and are then written through
 * writeCells, while cmdChuyen posts the whole sheet to the charges. Delete and posting work on the
 * month remembered at the last successful load, not on what the boxes say. When the data changed
 * underneath, a write is refused and the user is asked whether to read again.
 */
#include "fees/ui/TXe_Thang.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>

#include "core/activitylog.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/database.h"
#include "core/displayoptions.h"
#include "core/identity.h"
#include "core/lookups.h"
#include "core/messages.h"
#include "core/recordfilter.h"
#include "core/rowguard.h"
#include "core/ui/controlstates.h"
#include "core/utility.h"
#include "core/vntext.h"
#include "fees/dichvupost.h"
#include "fees/dichvuthang.h"
#include "fees/monthlock.h"
#include "fees/nodestudents.h"
#include "grid/ui/combofill.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "shell/rights.h"
#include "shell/savedchanges.h"
#include "shell/ui/gridfit.h"
#include "shell/ui/formhost.h"
#include "shell/ui/sheetplace.h"
#include "shell/ui/unitselection.h"

namespace fees {

using namespace dichvu;

namespace {

// The captions here are UTF-8 literals with Vietnamese letters, which fromLatin1 would garble;
// fromLatin1 serves only for the plain ASCII names and commands.
QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The period is saved and restored under this one name, so the two calls must keep using the same
// constant. The kind is not part of it.
const QString kWindowName = QStringLiteral("TXe_Thang");

struct Tool
{
    const char *command;
    const char *caption;
    const char *tip;
    int icon;
    int rights;
    bool separator;
    bool captionShown;
};

// The tools are added in this order. Each command must match a key tested in DoToolBar, since a
// key with no branch there does nothing and reports nothing.
const Tool kTools[] = {
    {"refresh", "Đọc dữ liệu", "Đọc dữ liệu", 67, 0, true, true},
    {"chuyen", "Kết Chuyển", "Kết chuyển Phiếu xuất + Học phí", 111, shell::RightBit::Edit, true, true},
    {"copy", "Copy cột từ dòng đang chọn", nullptr, 46, shell::RightBit::Edit, true, false},
    {"del", "Xóa xuất kho tháng", nullptr, 47, shell::RightBit::Delete, true, false},
    {"clipsel", "Chọn hồ sơ vào Clipboard", nullptr, 125, shell::RightBit::Print, false, false},
    {"clipselall", "Chọn tất cả hồ sơ vào Clipboard", nullptr, 134, shell::RightBit::Print, true, false},
    {"excel", "Cập nhật dữ liệu từ Windows Clipboard", nullptr, 87, shell::RightBit::Edit, false, false},
};

// The student and item boxes must be made with typed set: buildControls connects to their line
// edits, and a combo box that is not editable has none.
grid::TxCombo *makeCombo(QWidget *parent, const char *name, bool typed)
{
    auto *combo = new grid::TxCombo(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setHeaderVisible(false);
    if (typed)
        combo->setEditable(true);
    return combo;
}

} // namespace

TXe_Thang::TXe_Thang(shell::FormHost &host, FeeWindowHooks hooks)
    : MonthSheetWindow(host, QStringLiteral("dpthang"), PeriodValue::Data)
    , m_hooks(std::move(hooks))
{
    // The window frees itself when closed, so a pointer returned by open must not be used after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(s("Quản lý xe đưa rước"));
    buildControls();
    // Services or charges saved in another window: the month shown is read again in place, since a posting
    // writes over the charges as the sheet read them. A cell whose write was refused stays as typed until the
    // user answers the question to read again.
    reloadOnChanges({core::ChangeKind::Service, core::ChangeKind::Charge}, [this] {
        // A month above 0 means that some load has succeeded. Passing m_studentCode keeps a sheet
        // narrowed to one student on that student.
        if (m_loadedMonth > 0 && m_grid->Rows() > 0 && !m_refusedEdit)
            shell::readAgainInPlace(*m_grid, [this] { LoadDichVuThang(m_studentCode); });
    });
}

TXe_Thang::~TXe_Thang() = default;

ServiceSheetView TXe_Thang::view() const
{
    return ServiceSheetView(m_grid->model());
}

QString TXe_Thang::kindOfCommand(const QString &key)
{
    if (key == QStringLiteral("ql_an"))
        return kKindMeal;
    if (key == QStringLiteral("ql_dplop"))
        return kKindUniform;
    // Any key other than the two above, an unknown one included, opens the bus sheet.
    return kKindBus;
}

TXe_Thang *TXe_Thang::open(shell::FormHost &host, const FeeWindowHooks &hooks, const shell::CommandContext &context)
{
    auto *form = new TXe_Thang(host, hooks);
    // Rights and the opening node are set before vLoaiTieuThuc, because that call can already load
    // the month, which reads both.
    form->setFormRights(context.rights, host.currentUser().isAdmin);
    form->m_openCode = context.unitCode;
    form->m_openName = context.unitName;
    const QString kind = kindOfCommand(context.key);
    form->vLoaiTieuThuc(kind);
    // The caption stays empty for the bus kind, whose title the constructor has already set.
    QString caption;
    if (kind == kKindMeal)
        caption = s("Quản lý tiền ăn");
    else if (kind == kKindUniform)
        caption = s("Quản lý đồng phục");
    form->ChildWindow::open(context, caption);
    return form;
}

void TXe_Thang::buildControls()
{
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(s("Năm"), this));
    m_year = makeCombo(this, "cboNam", false);
    top->addWidget(m_year);
    top->addWidget(new QLabel(s("Tháng"), this));
    m_month = makeCombo(this, "cboThang", false);
    top->addWidget(m_month);
    m_khoan = new QLabel(this);
    m_khoan->setObjectName(QStringLiteral("lblKhoan"));
    top->addWidget(m_khoan, 1);
    top->addWidget(new QLabel(s("Mã:"), this));
    m_student = makeCombo(this, "cboSV", true);
    m_student->setMinimumWidth(180);
    top->addWidget(m_student);
    m_people = new QPushButton(QStringLiteral("..."), this);
    m_people->setObjectName(QStringLiteral("Cmd1"));
    top->addWidget(m_people);
    m_item = makeCombo(this, "cboHang", true);
    m_item->setMinimumWidth(160);
    // The item box starts hidden; setPostingItem shows it for the uniform kind only.
    m_item->hide();
    top->addWidget(m_item);
    formLayout()->addLayout(top);

    makeSheet(kWindowName);
    formLayout()->addWidget(m_grid, 1);

    // The lambda carries the box that changed, so that only this one is saved before the reload.
    for (grid::TxCombo *combo : {m_year, m_month})
        connect(combo, &grid::TxCombo::changed, this, [this, combo] { onPeriodChanged(combo); });
    // Picking a student from the list and pressing Enter on a typed code lead to the same search.
    connect(m_student, &grid::TxCombo::changed, this, &TXe_Thang::TimHocSinh);
    connect(m_student->lineEdit(), &QLineEdit::returnPressed, this, &TXe_Thang::TimHocSinh);
    connect(m_item->lineEdit(), &QLineEdit::returnPressed, this, &TXe_Thang::scanItem);
    connect(m_people, &QPushButton::clicked, this, &TXe_Thang::fillStudents);
    connect(m_grid, &grid::Sheet::BeforeEdit, this,
            [this](int r, int c, bool &cancel, const QString &) { onBeforeEdit(r, c, cancel); });
    connect(m_grid, &grid::Sheet::AfterEdit, this, &TXe_Thang::onAfterEdit);
}

void TXe_Thang::vLoaiTieuThuc(const QString &kind)
{
    m_kind = kind;
    setPostingItem();
    // The kind chooses the columns: the set-up runs now.
    if (!isLoaded())
        load();
    else
        InitGrid();
}

// Finds the item this kind is posted under and shows its name in the label. It runs when the kind
// is set and again before each posting. For uniforms it also refills the item box and clears its
// choice.
void TXe_Thang::setPostingItem()
{
    const QString &kind = m_kind;
    m_item->hide();
    core::Database &db = host().database();
    auto item = fees::postingItem(db, kind);
    m_postingItem = item.ok() ? item.value() : QString();
    if (kind == kKindUniform) {
        grid::FillComboTieuThuc(*m_item, db, kKindUniform, false);
        m_item->setListIndex(-1);
        m_item->show();
    }
    core::Lookups lookups(db);
    m_khoan->setText(s("Khoản: ") + lookups.GetTenTieuThuc(m_postingItem));
    // The name lookup returns plain text, so a failed read is picked up here afterwards; the label
    // has been set by then.
    if (core::Status looked = lookups.takeFailure(); !looked.ok())
        core::ShowReadError(looked.error());
}

void TXe_Thang::onLoad()
{
    addTools();
    // The boxes are filled before the saved period is restored, so that there are entries to
    // choose from, and the columns are set up before any rows are loaded into them.
    fillPeriod(true, true);
    restorePeriod(core::Config(host().database(), host().currentUser().staffCode), kWindowName);
    InitGrid();
    // A restored month loads at once: a window showing a month and no rows would pass for an empty month.
    if (year() > 0 && month() > 0)
        LoadDichVuThang();
}

void TXe_Thang::addTools()
{
    AddFormMenu(s("Hồ sơ miễn giảm"));
    for (const Tool &t : kTools) {
        shell::ToolSpec spec;
        spec.command = QString::fromLatin1(t.command);
        spec.caption = s(t.caption);
        spec.tip = t.tip ? s(t.tip) : QString();
        spec.icon = t.icon;
        spec.shift = 2;
        spec.separatorAfter = t.separator;
        spec.captionShown = t.captionShown;
        spec.rightsNeeded = t.rights;
        AddFormTool(spec);
    }
}

// Starts a new empty sheet with the items of the current kind, dropping the rows held before. If
// the items cannot be read, the error is shown and the grid is set up without item columns.
void TXe_Thang::InitGrid()
{
    auto items = loadServiceItems(host().database(), m_kind);
    if (!items.ok())
        core::ShowError(items.error().message);
    m_sheet = ServiceSheet {};
    m_sheet.items = items.valueOr({});
    view().setUp(m_sheet.items);
    m_grid->RefreshLayout();
}




// Opens the progress display at the first step and closes it once done reaches total. Work that
// stops early, say at 2 of 5, leaves it open, so callers finish with progress(1, 1) when
// m_progressOn is still set. A call with 0 of 0 opens and closes it at once.
void TXe_Thang::progress(int done, int total)
{
    core::ProgressSink &sink = host().progress();
    if (!m_progressOn) {
        sink.progressStart(total, QString());
        m_progressOn = true;
    }
    sink.progressStep(done, total, QString());
    if (done >= total) {
        sink.progressEnd();
        m_progressOn = false;
    }
}

void TXe_Thang::takeNode()
{
    // The tree's selection at load time; the node of the opening command when no tree answers.
    m_nodeCode = m_openCode;
    m_nodeName = m_openName;
    const shell::UnitSelection &unit = host().selectedUnit();
    if (!unit.code.isEmpty()) {
        m_nodeCode = unit.code;
        m_nodeName = unit.name;
    }
}

// Reads the month in the boxes for the selected node, or for one student when mahs is given. The
// remembered month, year, student and posted charges change only after a successful load; both
// early returns leave them as they were.
void TXe_Thang::LoadDichVuThang(const QString &mahs)
{
    takeNode();
    core::Database &db = host().database();
    DichVuLoadArgs args;
    args.nodeCode = m_nodeCode;
    args.nodeName = m_nodeName;
    args.studentCode = mahs;
    args.thang = month();
    args.nam = year();
    const core::RecordCondition status =
        core::GetDieuKienHoSoSV(host().database().dialect(), m_hooks.statusChecks(), QString());
    args.statusCondition = status.sql;
    args.statusParams = status.params;
    args.progress = [this](int done, int total) { progress(done, total); };
    auto loaded = fees::LoadDichVuThang(db, m_sheet, args);
    if (m_progressOn)
        progress(1, 1);
    if (!loaded.ok()) {
        core::ShowError(loaded.error().message);
        return;
    }
    // Not loading is not an error here: the only notice is a grid caption asking for a class,
    // given when no node was chosen.
    if (!loaded.value().loaded) {
        if (loaded.value().noNode)
            m_grid->model().setCaption(s("Chọn Ngành/Lớp"));
        return;
    }
    view().show(m_sheet, shell::toolAllowed(formRights(), shell::RightBit::Edit, formIsAdmin()),
                shell::toolAllowed(formRights(), shell::RightBit::Print, formIsAdmin()));
    // What a posting from this sheet would write over, read with the quantities.
    auto posted = readPosted(db, PostingRequest {m_kind, m_nodeCode, m_nodeName, args.thang, args.nam});
    if (!posted.ok())
        core::ShowError(posted.error().message);
    // Kept for KetChuyen, which receives the charges as they stood when this sheet was read. A
    // failed read leaves it empty, though the month still counts as loaded.
    m_posted = posted.valueOr({});
    // Only a code of 12 characters counts as a single student. Otherwise this stays empty, and
    // scanItem then treats the rows as a whole class.
    m_studentCode = mahs.size() == 12 ? mahs : QString();
    // A fresh read replaces the refused value on screen, so reloading on changes from other
    // windows may resume.
    m_refusedEdit = false;
    m_loadedMonth = args.thang;
    m_loadedYear = args.nam;
    // Codes and birth dates show whole whatever widths the layout kept.
    shell::widenToContents(*m_grid, {ColMa, ColNgaySinh});
    m_grid->RefreshLayout();
}

void TXe_Thang::onPeriodChanged(grid::TxCombo *combo)
{
    core::Config config(host().database(), host().currentUser().staffCode);
    (void)core::SaveComboState(config, kWindowName, *combo, true);
    // Called without a code, so changing the period brings back the whole node even if one student
    // was shown. A failure to save the box does not stop the load.
    LoadDichVuThang();
}

// Finds a student by the typed text and narrows the sheet to that student. The text is matched
// against masv or MaHS, depending on the lookup setting, but the result is a MaHS either way.
void TXe_Thang::TimHocSinh()
{
    QString typed = m_student->currentText();
    typed.remove(QLatin1Char('\''));
    core::Lookups lookups(host().database());
    const QString field = lookups.showStudentNumber() ? QStringLiteral("masv") : QStringLiteral("MaHS");
    // Only the column name, one of two fixed words, is joined into the statement; the typed text
    // is bound as :v.
    auto found = host().database().scalar(QStringLiteral("SELECT MaHS FROM udeHosoSV WHERE ") + field
                                              + QStringLiteral(" = :v"),
                                          {{QStringLiteral(":v"), typed}});
    QString code = found.ok() && !found.value().isNull() ? found.value().toString() : QString();
    // An entry picked from the list shows a name and a class, which match no code, so the key
    // stored with the entry is used instead.
    if (code.isEmpty())
        code = m_student->SelectedKey();
    if (code.size() == 12)
        LoadDichVuThang(code);
    else
        core::ShowError(s("Không tìm thấy học viên này"));
    m_student->setFocus();
}

void TXe_Thang::fillStudents()
{
    takeNode();
    auto students = loadNodeStudents(host().database(), m_nodeCode, QString());
    if (!students.ok()) {
        core::ShowError(students.error().message);
        return;
    }
    // Clearing and filling the box could emit changed, which would start TimHocSinh for a student
    // nobody picked. A failed read returns before this point and keeps the old list.
    const QSignalBlocker block(m_student);
    m_student->Clear();
    for (const NodeStudent &st : students.value())
        m_student->AddItem(st.hoten + QLatin1Char('\t') + st.tenlop, st.mahs);
    m_student->setListIndex(-1);
    m_student->setFocus();
}


// Sends a toolbar key to its command. Without a chosen period it does nothing. The commands show
// their own errors, so the status returned is success in every case.
core::Status TXe_Thang::DoToolBar(const QString &vKey, bool, const QString &)
{
    if (!periodChosen())
        return {};
    if (vKey == QStringLiteral("excel")) {
        // The clipboard import window comes with the grid tools.
        if (m_grid->Editable())
            core::ShowChuaSanSang();
        else
            core::ShowError(s("Không có quyền thêm hồ sơ học sinh"));
    } else if (vKey == QStringLiteral("del")) {
        cmdDel();
    } else if (vKey == QStringLiteral("copy")) {
        cmdCopy();
    } else if (vKey == QStringLiteral("refresh")) {
        LoadDichVuThang();
    } else if (vKey == QStringLiteral("chuyen")) {
        cmdChuyen();
    } else if (vKey == QStringLiteral("clipsel") || vKey == QStringLiteral("clipselall")) {
        QStringList codes;
        // Grid rows count from 1. The price and total rows are passed over, as are rows without a
        // key; clipsel also wants the row checked, while clipselall does not.
        for (int row = 1; row <= m_grid->Rows(); ++row) {
            if (isStudentRow(m_grid->model(), row) && !m_grid->RowKey(row).isEmpty()
                && (vKey == QStringLiteral("clipselall") || m_grid->RowChecked(row)))
                codes << m_grid->RowKey(row);
        }
        addToBasket(m_hooks, codes);
    }
    return {};
}

void TXe_Thang::cmdDel()
{
    // Only the node of the rows shown, never every student of the school.
    if (m_nodeCode.size() <= 4 || m_grid->Rows() == 0) {
        core::ShowError(s("Chọn Ngành/Lớp"));
        return;
    }
    // The month lock is tested before the question, so the user is not asked to confirm something
    // that would be refused.
    if (const core::Status open = refuseIfLocked(host().database(), m_loadedMonth, m_loadedYear); !open.ok()) {
        core::ShowError(open.error().message);
        return;
    }
    if (!core::AskYesNo(s("Chắc chắn xoá định múc học phí tháng này?")))
        return;
    const shell::SavedChanges::Saving saving(host().savedChanges(), this);
    const core::Status gone =
        XoaDichVuThang(host().database(), m_kind, m_nodeCode, m_loadedMonth, m_loadedYear, m_sheet);
    if (!gone.ok()) {
        core::ShowError(gone.error().message);
        // Nothing was deleted: the sheet stays as read until the user reads it again.
        if (gone.error().kind == core::ErrorKind::Changed && core::AskYesNo(core::reloadQuestion()))
            LoadDichVuThang(m_studentCode);
        return;
    }
    LoadDichVuThang(m_studentCode);
}

// Shows the cells in the grid, then writes them to the database. The callers have already put the
// new values into m_sheet, from which both steps take them.
bool TXe_Thang::writeCells(const QList<ServiceCell> &cells, const QString &logLine)
{
    ServiceSheetView shown = view();
    for (const ServiceCell &cell : cells) {
        m_grid->setRowChanged(shown.gridRow(cell.row), true);
        shown.showCell(m_sheet, cell);
    }
    const shell::SavedChanges::Saving saving(host().savedChanges(), this);
    const core::Status written = LuuO(host().database(), m_sheet, cells, host().currentUser().staffCode,
                                      {&host().activityLog(), logLine});
    if (!written.ok()) {
        // Holds off the automatic reload set up in the constructor, which would wipe out the typed
        // value. Only a successful load clears it.
        m_refusedEdit = true;
        core::ShowError(written.error().message);
        // The typed value stays on screen until the user agrees to read the month again; asked once the edit
        // has closed, since reading again replaces the rows under the editor.
        if (written.error().kind == core::ErrorKind::Changed) {
            // Since this window is the context object, the queued question is dropped if the
            // window is destroyed first.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (core::AskYesNo(core::reloadQuestion()))
                        LoadDichVuThang(m_studentCode);
                },
                Qt::QueuedConnection);
        }
        return false;
    }
    return true;
}

void TXe_Thang::onBeforeEdit(int row, int, bool &cancel)
{
    // The price row and the total row are the sheet's own.
    if (!isStudentRow(m_grid->model(), row))
        cancel = true;
}

void TXe_Thang::onAfterEdit(int row, int col)
{
    const ServiceSheetView shown = view();
    ServiceCell cell;
    // The order matters: cellAt turns the grid position into a sheet cell, and only then does
    // takeEdit move the typed text into m_sheet. If either refuses, nothing is written.
    if (!shown.cellAt(row, col, cell) || !shown.takeEdit(row, col, m_sheet))
        return;
    writeCells({cell}, s("Luu: ") + windowTitle() + QStringLiteral(" -> ") + m_grid->CellText(row, ColHoten));
}

void TXe_Thang::cmdCopy()
{
    ServiceCell from;
    // Copying needs a current cell that belongs to a service item; the note column does not
    // qualify.
    if (!view().cellAt(m_grid->Row(), m_grid->Col(), from) || from.item == kNoteItem) {
        core::ShowError(s("xác định ô (cell) để Copy"));
        return;
    }
    if (const core::Status open = refuseIfLocked(host().database(), m_loadedMonth, m_loadedYear); !open.ok()) {
        core::ShowError(open.error().message);
        return;
    }
    if (!m_grid->Editable())
        return;
    // An empty list means there is nothing to write, so neither the grid nor the database is
    // touched.
    const QList<ServiceCell> cells = copyDown(m_sheet, from.row, from.item);
    if (!cells.isEmpty())
        writeCells(cells);
}

// Handles Enter in the item box, as after a scan. With one student shown and editing allowed, each
// scan adds 1 to that student's quantity, so 2 becomes 3 and is written at once. Otherwise no
// quantity changes and only the current cell moves.
void TXe_Thang::scanItem()
{
    if (m_grid->Rows() <= 1)
        return;
    const QString typed = m_item->currentText().trimmed();
    QString code;
    // Text beginning with VU, in either case, is taken as the item code itself; anything else
    // relies on the entry selected in the list.
    if (typed.startsWith(QStringLiteral("VU"), Qt::CaseInsensitive)) {
        code = typed;
        m_item->SelectByKey(typed);
    } else {
        code = m_item->SelectedKey();
    }
    if (code.isEmpty())
        return;
    const int item = itemIndex(m_sheet, code);
    // A code that is not among the sheet's items ends the scan without a message.
    if (item < 0)
        return;
    const int col = view().gridCol(item);
    if (m_studentCode.size() == 12 && !m_sheet.rows.isEmpty() && m_grid->Editable()) {
        // The first sheet row and kFirstStudentRow are the same student, counted without and with
        // the grid's own rows above. The sum goes into m_sheet before writeCells, which reads it
        // from there.
        m_sheet.rows[0].quantities[item] = quantity(m_sheet, 0, item) + 1;
        m_grid->setCellBackColor(kFirstStudentRow, col, kScannedCellColor);
        writeCells({{0, item}});
        m_grid->setCellSelected(kFirstStudentRow, col, true);
        m_grid->setRow(kFirstStudentRow);
    } else {
        // A whole class shown: the scan only points at the item's column.
        const int row = isStudentRow(m_grid->model(), m_grid->Row()) ? m_grid->Row() : kFirstStudentRow;
        m_grid->setRow(row);
    }
    m_grid->setCol(col);
    // Focus returns to the box with its text selected, so the next scan replaces the old code
    // instead of adding to it.
    m_item->setFocus();
    if (m_item->lineEdit())
        m_item->lineEdit()->selectAll();
}

void TXe_Thang::cmdChuyen()
{
    core::Database &db = host().database();
    setPostingItem();
    // The request carries the loaded month, because the boxes may show another period if a later
    // load failed.
    const PostingRequest request {m_kind, m_nodeCode, m_nodeName, m_loadedMonth, m_loadedYear};
    // The plan comes first because it supplies the text of the question. If it cannot be prepared,
    // the user sees the error and is asked nothing.
    auto plan = preparePosting(db, request);
    if (!plan.ok()) {
        core::ShowError(plan.error().message);
        return;
    }
    // A sheet without rows ends here silently, before the question.
    if (m_sheet.rows.isEmpty() || !core::AskYesNo(plan.value().question))
        return;
    const shell::SavedChanges::Saving saving(host().savedChanges(), this);
    // m_posted tells KetChuyen which charges this window had read, next to the quantities in
    // m_sheet that are to be posted.
    const core::Status posted = KetChuyen(db, m_sheet, plan.value(), host().currentUser().staffCode, m_posted,
                                          [this](int done, int total) { progress(done, total); });
    if (m_progressOn)
        progress(1, 1);
    if (!posted.ok()) {
        core::ShowError(posted.error().message);
        // Nothing was posted: the sheet stays as read until the user reads it again.
        if (posted.error().kind == core::ErrorKind::Changed && core::AskYesNo(core::reloadQuestion()))
            LoadDichVuThang(m_studentCode);
    }
}

} // namespace fees
