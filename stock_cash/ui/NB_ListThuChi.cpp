/*
 * Lists the cash receipts or cash payments of a period, filtered by item, creator and person, with
 * commands to open, add, delete and print. openList sets the kind, opens the window and then calls
 * setLoaiChungTu, which fills the filters and makes the first read. LoadCT queries before it
 * touches the grid, rebuilds the columns and stores the voucher id, creator code and stamp of each
 * row. The commands depend on these: the id tells a voucher from the total row, the creator code
 * decides who may open or delete, and the stamp goes along with a delete.
 */
#include "stock_cash/ui/NB_ListThuChi.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include "core/activitylog.h"
#include "core/apppaths.h"
#include "core/database.h"
#include "core/identity.h"
#include "core/messages.h"
#include "grid/sheethelpers.h"
#include "grid/ui/combofill.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "reportlib/clsReport.h"
#include "shell/rights.h"
#include "shell/savedchanges.h"
#include "shell/ui/gridfit.h"
#include "shell/ui/gridmenu.h"
#include "shell/ui/unitselection.h"
#include "stock_cash/cashlist.h"
#include "stock_cash/cashvoucher.h"
#include "stock_cash/ui/NB_ThuChi.h"
#include "stock_cash/ui/formtags.h"
#include "stock_cash/ui/partnercombo.h"
#include "stock_cash/ui/periodselector.h"

namespace stock_cash {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

constexpr int kTotalBack = 16507857;
// Upper limit for the text columns when they are widened to their contents, so that one long note
// cannot push the others out of view.
constexpr int kWidestText = 280;   // pixels

} // namespace

NB_ListThuChi::NB_ListThuChi(shell::FormHost &host, QWidget *mainWindow)
    : ChildWindow(host, QStringLiteral("listthuchi"))
    , m_mainWindow(mainWindow)
{
    setWindowTitle(s("Thu - Chi"));
    buildControls();
}

NB_ListThuChi::~NB_ListThuChi() = default;

// Makes a new window on each call, so several lists of the same kind can be open side by side.
NB_ListThuChi *NB_ListThuChi::openList(shell::FormHost &host, QWidget *mainWindow, const shell::CommandContext &context,
                                   CashKind kind)
{
    auto *list = new NB_ListThuChi(host, mainWindow);
    // Set ahead of open() so that a load started there already sees the right kind instead of the
    // default Receipt.
    list->m_kind = kind;
    list->open(context, kind == kCashPaymentKind ? s("Danh sách phiếu chi") : s("Danh sách phiếu thu"));
    // Follows open() because it ends with a read of the list, and comes before the change
    // registration below, so the filters and grid are filled before any reload can be asked for.
    list->setLoaiChungTu(kind);
    // Vouchers of its kind saved or deleted in another window: the list reads itself again.
    list->reloadOnChanges({voucherChange(list->m_kind)}, [list] { list->LoadCT(); });
    return list;
}

void NB_ListThuChi::buildControls()
{
    m_lblCap = addTitleLabel(this, formLayout());
    // The period on a row of its own, the filters under it: side by side they need more than a small screen's width.
    auto *periodRow = new QHBoxLayout;
    m_period = new PeriodSelector(this);
    m_period->setObjectName(QStringLiteral("period"));
    periodRow->addWidget(m_period);
    periodRow->addStretch(1);
    formLayout()->addLayout(periodRow);
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(s("Khoản:"), this));
    m_cboLydo = new grid::TxCombo(this);
    m_cboLydo->setObjectName(QStringLiteral("cboLydo"));
    m_cboLydo->setMinimumWidth(140);
    bar->addWidget(m_cboLydo);
    bar->addWidget(new QLabel(s("Nhân viên:"), this));
    m_cboNhanVien = new grid::TxCombo(this);
    m_cboNhanVien->setObjectName(QStringLiteral("cboNhanVien"));
    m_cboNhanVien->setMinimumWidth(140);
    bar->addWidget(m_cboNhanVien);
    bar->addWidget(new QLabel(s("K.hàng:"), this));
    m_cboKhach = new grid::TxCombo(this);
    m_cboKhach->setObjectName(QStringLiteral("CboKhach"));
    m_cboKhach->setMinimumWidth(160);
    bar->addWidget(m_cboKhach);
    auto *people = new QPushButton(QStringLiteral("..."), this);
    people->setToolTip(s("Xem theo cây tổ chức"));
    bar->addWidget(people);
    bar->addStretch(1);
    formLayout()->addLayout(bar);
    m_grid = new grid::Sheet(this);
    m_grid->setName(QStringLiteral("Grid"));
    formLayout()->addWidget(m_grid, 1);

    // Fills the combo for the unit selected at the time of the click. "Tất cả" is added afterwards
    // with an empty key, which gives the user a way to drop the person filter again.
    connect(people, &QPushButton::clicked, this, [this] {
        FillComboKhach(*m_cboKhach, host().database(), host().selectedUnit().code);
        m_cboKhach->AddItem(s("Tất cả"), QString());
    });
    // The person filter is the one that reads the list at once. The item and staff combos have no
    // such connection here, so their choice counts from the next LoadCT, for example through
    // "doc".
    connect(m_cboKhach, &grid::TxCombo::changed, this, &NB_ListThuChi::LoadCT);
    connect(m_grid, &grid::Sheet::GridDoubleClick, this, &NB_ListThuChi::openCurrent);
    connect(m_grid, &grid::Sheet::GridMouseUp, this, [this](int button, int, int, int) {
        if (button == 2)
            showFormPopup();
    });
    // Refuses each edit before it starts, in addition to the read-only columns, so what the grid
    // shows stays what was read.
    connect(m_grid, &grid::Sheet::BeforeEdit, this, [](int, int, bool &cancel, const QString &) { cancel = true; });
}

void NB_ListThuChi::onLoad()
{
    // setLoaiChungTu repeats these two steps, so both have to be able to run twice; LoadNhanVien
    // clears its combo first for that reason.
    m_period->InitKy();
    LoadNhanVien();
    AddFormMenu(windowTitle());
    // A key of 0 means no shortcut, so the shift value is dropped with it: "doc" gets 0 for both,
    // "new" gets Qt::Key_N with 2.
    auto tool = [](const char *command, const char *caption, int key, int needs, bool separator = false) {
        shell::ToolSpec spec;
        spec.command = QString::fromLatin1(command);
        spec.caption = s(caption);
        spec.icon = 117;
        spec.keyCode = key;
        spec.shift = key ? 2 : 0;
        spec.rightsNeeded = needs;
        spec.separatorAfter = separator;
        spec.captionShown = true;
        return spec;
    };
    AddFormTool(tool("doc", "Đọc danh sách", 0, 0, true));
    AddFormTool(tool("new", "Thêm chứng từ mới", Qt::Key_N, shell::RightBit::Edit));
    AddFormTool(tool("open", "Mở chứng từ", Qt::Key_E, shell::RightBit::Edit));
    AddFormTool(tool("del", "Xóa chứng từ", Qt::Key_D, shell::RightBit::Delete, true));
    AddFormTool(tool("in", "In danh sách", Qt::Key_P, shell::RightBit::Print));
    wireGridMenu(*this, *m_grid);
}

QString NB_ListThuChi::gridCaption() const
{
    return m_grid->Caption();
}

void NB_ListThuChi::setLoaiChungTu(CashKind kind)
{
    // Assigned first, since the tag, the titles, the item filter and the query below all read
    // m_kind.
    m_kind = kind;
    const bool payment = m_kind == kCashPaymentKind;
    setTag(QLatin1String(payment ? kTagCashPayments : kTagCashReceipts));
    setWindowTitle(payment ? s("Danh sách phiếu chi") : s("Danh sách phiếu thu"));
    // Takes its text from the window title, so it has to follow setWindowTitle.
    m_lblCap->setText(windowTitle().toUpper());
    grid::FillComboTieuThucTrongSo(*m_cboLydo, host().database(), cashItemKind(m_kind), true);
    // Puts the period back to its starting value, so calling this on an open list discards the
    // period and staff member the user had chosen.
    m_period->InitKy();
    LoadNhanVien();
    LoadCT();
}

void NB_ListThuChi::LoadNhanVien()
{
    const core::CurrentUser &user = host().currentUser();
    // The blocker ends with the method and so covers the early return on a failed read too, where
    // a manual blockSignals(false) could be missed.
    const QSignalBlocker quiet(m_cboNhanVien);
    m_cboNhanVien->Clear();
    m_cboNhanVien->AddItem(s("Tất cả"), QString());
    auto staff = loadCashStaff(host().database(), user.staffCode, user.fullName);
    // After a failed read the combo offers "Tất cả" alone, and LoadCT can still run with it.
    if (!staff.ok()) {
        core::ShowReadError(staff.error().message, staff.error().code);
        return;
    }
    // Someone without a name is listed by code, which avoids a blank line that could not be told
    // from another.
    for (const StaffChoice &c : staff.value())
        m_cboNhanVien->AddItem(c.name.isEmpty() ? c.code : c.name, c.code);
    // Every user but the administrator sees the own vouchers first.
    const int own = user.isAdmin ? 0 : m_cboNhanVien->FindKey(user.staffCode);
    // FindKey gives a negative index for a user who is not in the list, which falls back to 0,
    // "Tất cả". A user found at index 3 starts on their own vouchers.
    m_cboNhanVien->setListIndex(own >= 0 ? own : 0);
}

void NB_ListThuChi::setupGrid()
{
    using namespace grid;
    Sheet &g = *m_grid;
    // Runs at each LoadCT, so the old columns have to be removed before the same ten are added
    // again.
    g.Clear(true);
    g.setAutoNumber(true);
    g.setSummary(true);
    g.setDefaultRowHeight(22);
    g.setHeaderHeight(32);
    // Entries follow the Column enum from 1 upwards: "soct" is second and ColSoct is 2, "nhanvien"
    // is tenth and ColNhanvien is 10. The two must change together. Dates ask for SortDate because
    // their text begins with the day: compared as text, 02/12 would come before 15/01 of the same
    // year.
    const struct
    {
        const char *key;
        const char *caption;
        int width;
        int align;
        int sort;
    } columns[] = {
        {"~1", "TT", 30, AlignRight, SortNumeric},          {"soct", "Số CT", 60, AlignLeft, SortText},
        {"ngayct", "Ngày", 75, AlignRight, SortDate},        {"sotien", "Số tiền", 85, AlignRight, SortNumeric},
        {"Hoten", "Họ tên", 150, AlignLeft, SortText},      {"nguoi", "Đại diện", 90, AlignLeft, SortText},
        {"khoan", "Lý do thu", 90, AlignLeft, SortText},    {"diengiai", "Ghi chú", 90, AlignLeft, SortText},
        {"Lop", "Lớp", 90, AlignLeft, SortText},            {"nhanvien", "Nhân viên", 90, AlignLeft, SortText},
    };
    for (const auto &c : columns)
        g.AddColumn(QString::fromLatin1(c.key), s(c.caption), HeaderCentre, c.align, -1, c.width, true, QString(),
                    c.sort, ReadOnlyText);
    g.setColumnBackColor(ColTT, kTotalBack);
    g.setColumnFormat(ColSotien, QStringLiteral("### ### ###"));
    // One name serves twice: as the layout name, which printing also passes to the report, and as
    // the file name, "chi.bml" or "thu.bml" in the program folder. The load comes after the
    // columns exist, and its result is ignored, so the columns set above do not depend on the file
    // being there.
    const QString layout = m_kind == kCashPaymentKind ? QStringLiteral("chi") : QStringLiteral("thu");
    g.setLayoutName(layout);
    (void)g.LoadLayout(core::programFolder() + layout + QStringLiteral(".bml"));
}

void NB_ListThuChi::LoadCT()
{
    CashListFilter filter;
    filter.kind = m_kind;
    filter.period = m_period->GetKy();
    // A combo with nothing selected has a negative index; an empty key is used then, the same as
    // for "Tất cả".
    filter.itemKey = m_cboLydo->ListIndex() >= 0 ? m_cboLydo->SelectedKey() : QString();
    filter.staffKey = m_cboNhanVien->ListIndex() >= 0 ? m_cboNhanVien->SelectedKey() : QString();
    filter.personKey = m_cboKhach->ListIndex() >= 0 ? m_cboKhach->SelectedKey() : QString();
    // Read before the grid is touched, so after a failure the previous rows, their stamps and the
    // total all stay in place and still belong together.
    auto rows = loadCashList(host().database(), filter);
    if (!rows.ok()) {
        core::ShowErrorInfo(QStringLiteral("LoadCT"), rows.error().message, rows.error().code);
        return;
    }
    m_grid->setRedraw(false);
    {
        // The inner block ends the fill scope before sumAmounts works on the same model.
        grid::FillScope fill(m_grid->model());
        setupGrid();
        m_stamps.clear();
        for (const CashListRow &r : rows.value()) {
            // Kept by id and not by row number, so the stamps still match after a row is removed
            // or the order changes.
            m_stamps.insert(r.id, r.stamp);
            const int row = m_grid->AddRow(-1, r.personKey, r.id);
            m_grid->setCellText(row, ColSoct, r.soct);
            m_grid->setCellText(row, ColNgay, r.date.toString(QStringLiteral("dd/MM/yyyy")));
            m_grid->setCellValue(row, ColSotien, r.amount);
            m_grid->setCellText(row, ColHoten, r.personName);
            m_grid->setCellText(row, ColNguoi, r.representative);
            m_grid->setCellText(row, ColKhoan, r.itemName);
            m_grid->setCellText(row, ColDiengiai, r.description);
            m_grid->setCellText(row, ColLop, r.className);
            m_grid->setCellText(row, ColNhanvien, r.creatorName);
            // ownsRow compares this code with the current user's; the name in the cell is for
            // display only.
            m_grid->setCellKey(row, ColNhanvien, r.creator);
        }
        // Added without an id, so isDataRow turns it down and it can be neither opened nor
        // deleted.
        const int total = m_grid->AddRow();
        m_grid->setRowBackColor(total, kTotalBack);
        m_grid->setCellText(total, ColSoct, s("Cộng:"));
    }
    sumAmounts();
    m_grid->setRedraw(true);
    // Numbers, dates, amounts and the writers whole; names, items and descriptions up to a limit.
    shell::widenToContents(*m_grid, {ColSoct, ColNgay, ColSotien, ColNhanvien});
    shell::widenToContents(*m_grid, {ColHoten, ColNguoi, ColKhoan, ColDiengiai, ColLop}, kWidestText);
    // Comes last because the column widths have to be settled before the height of the headings
    // can be fitted to them.
    shell::fitHeaderHeight(*m_grid);
}

void NB_ListThuChi::sumAmounts()
{
    if (m_grid->Rows() > 0)
        grid::SumCol(m_grid->model(), ColSotien, grid::LevelGroup, 1);
}

// Row numbers start at 1, so the heading and "no row" are refused, and so is the total row. The
// tests run from left to right, and the row is not looked into until its number has passed.
bool NB_ListThuChi::isDataRow(int row) const
{
    return row >= 1 && row <= m_grid->Rows() && !m_grid->IsTotalRow(row) && m_grid->RowData(row) > 0;
}

// isDataRow goes first, so no cell is read for an invalid row. Administrators get no exception,
// which makes this stricter than opening in the goods list.
bool NB_ListThuChi::ownsRow(int row)
{
    return isDataRow(row) && isCreator(m_grid->CellKey(row, ColNhanvien), host().currentUser().staffCode);
}

core::Status NB_ListThuChi::runCommand(const QString &command)
{
    return RunToolBar(command, false, QString());
}

void NB_ListThuChi::openCurrent()
{
    // A double click on the heading or the total is dropped without a message; on a voucher it
    // takes the same route as the tool.
    if (isDataRow(m_grid->Row()))
        (void)runCommand(QStringLiteral("open"));
}

core::Status NB_ListThuChi::DoToolBar(const QString &vKey, bool, const QString &)
{
    const int row = m_grid->Row();
    if (vKey == QLatin1String("doc")) {
        LoadCT();
    } else if (vKey == QLatin1String("new")) {
        // An id of 0 asks for a new voucher; the "open" branch passes the id stored in the row.
        NB_ThuChi::openVoucher(host(), m_mainWindow, 0, m_kind);
    } else if (vKey == QLatin1String("open")) {
        if (!isDataRow(row))
            return {};
        if (!ownsRow(row)) {
            core::ShowError(s("Bạn không có quyền xem chi tiết phiếu này."));
            return {};
        }
        NB_ThuChi::openVoucher(host(), m_mainWindow, m_grid->RowData(row), m_kind);
    } else if (vKey == QLatin1String("del")) {
        if (!ownsRow(row)) {
            core::ShowError(s("Bạn không có quyền xoá phiếu này."));
            return {};
        }
        XoaCT();
    } else if (vKey == QLatin1String("in")) {
        report::TemplateReportTexts texts;
        texts.TenBaoCao = windowTitle();
        auto shown = shell::showReport(host(), m_grid->LayoutName(), &m_grid->model(), texts, true, false);
        if (!shown.ok())
            core::ShowError(shown.error().message);
    } else if (vKey == QLatin1String("5")) {
        close();
    }
    return {};
}

void NB_ListThuChi::XoaCT()
{
    // Fetched once and used for both the id and the removal at the end, so the row that leaves the
    // grid is the one the user confirmed.
    const int row = m_grid->Row();
    if (!isDataRow(row)) {
        core::ShowError(s("Cần phải chọn chứng từ cần xóa"));
        return;
    }
    if (!core::AskYesNo(m_kind == kCashPaymentKind ? s("Chắc chắn xóa phiếu chi này?")
                                                   : s("Chắc chắn xóa phiếu thu này?")))
        return;
    const qint64 id = m_grid->RowData(row);
    // The list shows the delete itself: it does not read itself again for it.
    const shell::SavedChanges::Saving saving(host().savedChanges(), this);
    // Passes the stamp as listed and the user's code, so the delete can check both again. The
    // earlier ownsRow test knows just the creator from the last read.
    auto deleted = deleteCashVoucher(host().database(), id, m_stamps.value(id), host().currentUser().staffCode,
                                     &host().activityLog());
    // Handled ahead of the general error branch, because here reading the list again can help and
    // the user is offered it.
    if (!deleted.ok() && deleted.error().kind == core::ErrorKind::Changed) {
        // Kept: the list shows it as read until the user reads the list again.
        core::ShowError(deleted.error().message);
        if (core::AskYesNo(core::reloadQuestion()))
            LoadCT();
        return;
    }
    if (!deleted.ok()) {
        core::ShowErrorInfo(QStringLiteral("XoaCT"), deleted.error().message, deleted.error().code);
        return;
    }
    // A refusal arrives as a successful result with this outcome, not as an error, so it needs its
    // own test before the row may be removed.
    if (deleted.value() == CashDeleteOutcome::NotCreator) {
        core::ShowError(s("Bạn không có quyền xoá phiếu này."));
        return;
    }
    // Deleted here or already gone on another workstation: the row leaves the list and the total follows.
    m_grid->RemoveRow(row);
    // The total is a stored figure: if 40 goes from a list that added up to 100, it would still
    // say 100 without this call.
    sumAmounts();
}

} // namespace stock_cash
