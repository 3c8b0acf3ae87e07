/*
 * Lists the goods receipts or goods issues of a period in a grid, where they can be opened,
 * created, deleted and printed. A window is reused while its slot holds one; a new one gets its
 * context, rights and kind before it is shown, because captions, tools and queries depend on them.
 * Rows are first read on activation, not at load, and again after a filter change, a reload
 * command or a change in another window. Each read leaves what later commands rely on: voucher ids
 * as row data, author codes as cell keys, and stamps in m_stamps.
 */
#include "stock_cash/ui/DP_listNhapXuat.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "core/activitylog.h"
#include "core/database.h"
#include "core/identity.h"
#include "core/lookups.h"
#include "core/messages.h"
#include "grid/sheethelpers.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "reportlib/clsReport.h"
#include "shell/rights.h"
#include "shell/savedchanges.h"
#include "shell/ui/formhost.h"
#include "shell/ui/gridfit.h"
#include "shell/ui/unitselection.h"
#include "stock_cash/cashlist.h"
#include "stock_cash/cashvoucher.h"
#include "stock_cash/stocklist.h"
#include "stock_cash/stockvoucher.h"
#include "stock_cash/ui/DP_HangNhap.h"
#include "stock_cash/ui/formtags.h"
#include "stock_cash/ui/partnercombo.h"
#include "stock_cash/ui/periodselector.h"

namespace stock_cash {

namespace {

// The literals passed here hold accented Vietnamese text in UTF-8, which fromLatin1 would garble;
// plain ASCII keys and command names go through QStringLiteral or fromLatin1 instead.
QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QString kMoney = QStringLiteral("### ### ###");
constexpr int kTotalBack = 16507857;

} // namespace

// Builds the widgets and their connections only. The grid has no columns until LoadCT runs, and
// the kind is still the default until LoaiChungTu sets it.
DP_listNhapXuat::DP_listNhapXuat(shell::FormHost &host)
    : ChildWindow(host, QStringLiteral("DP_listNhapXuat"))
{
    // Closing destroys the window, which turns the caller's QPointer slot null, so the next open()
    // builds a fresh list instead of activating a closed one.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(s("Danh sách chứng từ"));
    m_lblCap = addTitleLabel(this, formLayout());
    // The period on a row of its own, the filters under it: side by side they need more than a small screen's width.
    auto *periodRow = new QHBoxLayout;
    m_period = new PeriodSelector(this);
    periodRow->addWidget(m_period);
    periodRow->addStretch(1);
    formLayout()->addLayout(periodRow);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(s("Nhân viên:"), this));
    m_staff = new grid::TxCombo(this);
    m_staff->setObjectName(QStringLiteral("cboNhanVien"));
    m_staff->setMinimumWidth(150);
    top->addWidget(m_staff);
    top->addWidget(new QLabel(s("Khách hàng:"), this));
    m_partner = new grid::TxCombo(this);
    m_partner->setObjectName(QStringLiteral("CboKhach"));
    m_partner->setMinimumWidth(180);
    top->addWidget(m_partner);
    auto *people = new QPushButton(QStringLiteral("..."), this);
    people->setToolTip(s("Xem theo cây tổ chức"));
    top->addWidget(people);
    top->addStretch(1);
    formLayout()->addLayout(top);
    m_grid = new grid::Sheet(this);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->setName(QStringLiteral("Grid"));
    formLayout()->addWidget(m_grid, 1);

    // A new choice in either combo reads the list again at once, so code that fills m_staff has to
    // block its signals or it would start reads of its own.
    connect(m_staff, &grid::TxCombo::changed, this, &DP_listNhapXuat::LoadCT);
    connect(m_partner, &grid::TxCombo::changed, this, &DP_listNhapXuat::LoadCT);
    // The partner combo is filled on demand, for the unit that is selected in the host at the
    // moment of the click.
    connect(people, &QPushButton::clicked, this, [this] {
        FillComboKhach(*m_partner, this->host().database(), this->host().selectedUnit().code);
    });
    // Goes through RunToolBar with the same command as the tool, so a double click meets the same
    // checks as "mo". Row 0 and below are ignored here.
    connect(m_grid, &grid::Sheet::GridDoubleClick, this, [this] {
        if (m_grid->Row() > 0)
            (void)RunToolBar(QStringLiteral("mo"), false, QString());
    });
    connect(m_grid, &grid::Sheet::HeaderClick, this,
            [this](int c) { shell::checkGridMenu(this->host(), m_grid, c, 2, formRights(), QStringLiteral("DP_listNhapXuat")); });
    connect(m_grid, &grid::Sheet::GridMouseUp, this, [this](int button, int, int, int) {
        if (button == 2)
            showFormPopup();
    });
}

DP_listNhapXuat::~DP_listNhapXuat() = default;

void DP_listNhapXuat::open(shell::FormHost &host, QPointer<DP_listNhapXuat> &slot, const shell::CommandContext &context)
{
    // Any key other than "dp_xuat" gives the receipts list.
    const GoodsKind kind = context.key == QStringLiteral("dp_xuat") ? kGoodsIssue : kGoodsReceipt;
    if (slot) {
        slot->activate();
        return;
    }
    auto *form = new DP_listNhapXuat(host);
    slot = form;
    form->m_context = context;
    form->setFormRights(context.rights, host.currentUser().isAdmin);
    // Has to come before voucherChange below reads m_kind: the member starts as Receipt, so an
    // issues list registered earlier would listen for changes to receipts. It also follows the
    // rights, since it can start the load that adds the tools.
    form->LoaiChungTu(kind);
    // Vouchers of its kind saved or deleted in another window: the list reads itself again.
    form->reloadOnChanges({voucherChange(form->m_kind)}, [form] { form->LoadCT(); });
    // The base class is named explicitly because the static open() of this class hides the
    // inherited one.
    form->ChildWindow::open(context, form->windowTitle());
}

void DP_listNhapXuat::LoaiChungTu(GoodsKind kind)
{
    m_kind = kind;
    setTag(QLatin1String(m_kind == kGoodsIssue ? kTagGoodsIssues : kTagGoodsReceipts));
    setWindowTitle(m_kind == kGoodsIssue ? s("Danh sách phiếu xuất kho") : s("Danh sách phiếu nhập kho"));
    m_lblCap->setText((m_kind == kGoodsIssue ? s("phiếu xuất kho") : s("phiếu nhập kho")).toUpper());
    // Loading comes last, since onLoad picks the menu caption from m_kind. A later call with
    // another kind changes the tag and titles but neither adds the tools again nor reads the rows.
    if (!isLoaded())
        load();
}

void DP_listNhapXuat::onLoad()
{
    struct Tool
    {
        const char *command;
        const char *caption;
        const char *tip;
        int icon;
        int key;
        int rights;
    };
    // The last field becomes rightsNeeded: reading the list has 0 and so names no right, while
    // opening asks for the same Edit bit as creating. A null tip becomes an empty string in the
    // loop below.
    const Tool tools[] = {
        {"doc", "Đọc danh sách", "Đọc danh sách chứng từ", 117, Qt::Key_R, 0},
        {"them", "Lập mới", "Lập chứng từ mới", 118, Qt::Key_N, shell::RightBit::Edit},
        {"mo", "Mở chứng từ", nullptr, 103, Qt::Key_E, shell::RightBit::Edit},
        {"xoa", "Xóa chứng từ", nullptr, 47, Qt::Key_D, shell::RightBit::Delete},
        {"inds", "In danh sách", "In danh sách chứng từ", 42, Qt::Key_P, shell::RightBit::Print},
    };
    AddFormMenu(m_kind == kGoodsIssue ? s("DS phiếu xuất kho") : s("DS phiếu nhập kho"));
    for (const Tool &t : tools) {
        shell::ToolSpec spec;
        spec.command = QString::fromLatin1(t.command);
        spec.caption = s(t.caption);
        spec.tip = t.tip ? s(t.tip) : QString();
        spec.icon = t.icon;
        spec.keyCode = t.key;
        spec.shift = 2;
        spec.separatorAfter = true;
        spec.rightsNeeded = t.rights;
        AddFormTool(spec);
    }
    // The period and the staff filter get their starting values here because the first LoadCT
    // reads both. That read is left to onActivated.
    m_period->InitKy();
    LoadNhanVien();
}

void DP_listNhapXuat::LoadNhanVien()
{
    core::Database &db = host().database();
    const QString me = host().currentUser().staffCode;
    // Filling and selecting below can emit changed, which is connected to LoadCT; blocked, the
    // combo reaches its final choice without reading the list on the way.
    m_staff->blockSignals(true);
    m_staff->Clear();
    m_staff->AddItem(s("Tất cả"), QString());
    core::Lookups lookups(db);
    const QString myName = me.isEmpty() ? QString() : lookups.GetHoTenGV(me);
    // GetHoTenGV returns just a string, so a failed lookup is collected from the Lookups object
    // afterwards. The method goes on with whatever name it got.
    if (core::Status looked = lookups.takeFailure(); !looked.ok())
        core::ShowReadError(looked.error());
    auto authors = loadStockStaff(db, me, myName);
    if (!authors.ok())
        core::ShowError(authors.error().message);
    // Without the list the user still finds their own vouchers.
    const QList<StaffChoice> fallback = me.isEmpty() ? QList<StaffChoice>() : QList<StaffChoice> {{me, myName}};
    for (const StaffChoice &author : authors.valueOr(fallback))
        m_staff->AddItem(author.name, author.code);
    // Index 0 is the "Tất cả" entry with an empty key, and it stays the choice for an
    // administrator. Other users are moved to their own code, though the remaining entries stay
    // available to them.
    m_staff->setListIndex(0);
    if (!host().currentUser().isAdmin)
        m_staff->SelectByKey(me, false);
    m_staff->blockSignals(false);
}

bool DP_listNhapXuat::event(QEvent *e)
{
    // Covers activation of the whole program window; the event still goes on to the base class.
    // Both routes may lead to onActivated, where the flag lets just the first one read.
    if (e->type() == QEvent::WindowActivate)
        onActivated();
    return ChildWindow::event(e);
}

void DP_listNhapXuat::onActivated()
{
    // The list is read when the window first becomes active: as the active child of the client area, or
    // when the whole program window is activated.
    if (m_firstActivation) {
        // Cleared before the read, because LoadCT can show a message box, and closing that box
        // activates the window again. With the flag still set, that would start a second read.
        m_firstActivation = false;
        LoadCT();
    }
}

void DP_listNhapXuat::LoadCT()
{
    struct Col
    {
        const char *key;
        const char *caption;
        int width;
        int align;
        bool money;
        int back;
    };
    const bool receipts = m_kind == kGoodsReceipt;
    // The order has to match the Column enum, which counts from 1: "sotien" is the fourth entry
    // and ColSoTien is 4. Inserting or moving a column here means changing the enum as well, or
    // cells land under the wrong heading. A back of -1 keeps the default colour.
    const Col cols[] = {
        {"~1", "TT", 30, grid::AlignRight, false, 16507857},
        {"soct", "Số CT", 60, grid::AlignLeft, false, -1},
        {"ngayct", "Ngày", 75, grid::AlignRight, false, -1},
        {"sotien", "Số tiền", 85, grid::AlignRight, true, -1},
        {"doitac", "Đối tác", 90, grid::AlignLeft, false, -1},
        {"Lop", "Lớp", 90, grid::AlignLeft, false, -1},
        {"nhanvien", "Nhân viên", 85, grid::AlignLeft, false, -1},
        {"diengiai", "Ghi chú", 90, grid::AlignLeft, false, -1},
        {"THUCHI", receipts ? "Đã chi" : "Đã thu", 90, grid::AlignRight, true, 10460912},
        {"con", receipts ? "Nợ phải trả" : "Phải thu", 90, grid::AlignRight, true, 8454016},
    };
    m_grid->setRedraw(false);
    // The columns are added again on each call because two captions and the layout name depend on
    // the kind, so the previous set has to go first.
    m_grid->Clear(true);
    for (const Col &c : cols) {
        const int col = m_grid->AddColumn(QString::fromLatin1(c.key), s(c.caption), grid::HeaderCentre, c.align, -1, c.width,
                                          true, c.money ? kMoney : QString(), grid::SortText, grid::ReadOnlyText);
        if (c.back >= 0)
            m_grid->setColumnBackColor(col, c.back);
    }
    m_grid->setLayoutName(receipts ? QStringLiteral("nhap") : QStringLiteral("xuat"));
    m_grid->setHeaderHeight(32);
    m_grid->setAutoNumber(true);
    m_grid->setSummary(true);
    m_grid->setEditable(false);

    const Period period = m_period->GetKy();
    m_grid->setCaptionText((receipts ? s("Danh sách chứng từ nhập hàng") : s("Danh sách chứng từ xuất kho")) + QStringLiteral(" - ")
                           + periodTitle(period));
    auto list = loadStockVoucherList(host().database(), m_kind, period, m_staff->SelectedKey(), m_partner->SelectedKey());
    // The grid is already cleared at this point, so a failed read leaves headings and caption
    // without rows. Redrawing has to be turned on again here too, or the grid would stay frozen.
    if (!list.ok()) {
        m_grid->setRedraw(true);
        core::ShowError(list.error().message);
        return;
    }
    m_stamps.clear();
    for (const ListedVoucher &v : list.value()) {
        // The stamp records the voucher as it was when listed. XoaCT passes it on with the delete,
        // so a change made in the meantime can be noticed.
        m_stamps.insert(v.id, v.stamp);
        const int row = m_grid->AddRow(-1, QString(), v.id);
        m_grid->setCellText(row, ColSoCT, v.number);
        m_grid->setCellText(row, ColNgay, v.date.toString(QStringLiteral("dd/MM/yyyy")));
        m_grid->setCellValue(row, ColSoTien, v.amount);
        m_grid->setCellText(row, ColDoiTac, v.partnerName);
        m_grid->setCellKey(row, ColDoiTac, v.partnerCode);
        m_grid->setCellText(row, ColLop, v.className);
        m_grid->setCellText(row, ColNhanVien, v.authorName);
        // isAuthor compares this code and not the name shown, so two people with the same name are
        // kept apart.
        m_grid->setCellKey(row, ColNhanVien, v.author);
        m_grid->setCellText(row, ColDienGiai, v.description);
        // Without a cash voucher the cell stays blank, which differs from a voucher that paid 0.
        if (v.hasCash)
            m_grid->setCellValue(row, ColThuChi, v.cash);
        m_grid->setCellValue(row, ColCon, v.remaining());
    }
    // The row data of 0 marks this as no voucher: opening and deleting both require an id above 0.
    const int total = m_grid->AddRow(-1, QString(), 0);
    m_grid->setCellText(total, ColSoCT, s("Tổng cộng"));
    m_grid->setRowBackColor(total, kTotalBack);
    QFont bold = m_grid->font();
    bold.setBold(true);
    m_grid->setRowFont(total, bold);
    // Runs once the rows are in. With amounts of 100 and 250 the total row gets 350; it is a
    // stored figure and does not follow later row changes by itself.
    for (int col : {int(ColSoTien), int(ColThuChi), int(ColCon)})
        grid::SumCol(m_grid->model(), col, 0, 1);
    m_grid->setRedraw(true);
    // Measured after the sums, since a total is often the widest number in its column.
    shell::widenToContents(*m_grid, {ColSoCT, ColSoTien, ColThuChi, ColCon});
}

bool DP_listNhapXuat::isAuthor(int row)
{
    return isCreator(m_grid->CellKey(row, ColNhanVien), host().currentUser().staffCode);
}

void DP_listNhapXuat::openVoucher(qint64 id)
{
    // Works on a copy, so the stored context stays as it was opened while the voucher window
    // receives the rights this form holds now.
    shell::CommandContext context = m_context;
    context.rights = formRights();
    DP_HangNhap::open(host(), context, m_kind, id);
}

void DP_listNhapXuat::XoaCT(int row)
{
    if (row < 1 || row >= m_grid->Rows())
        return;
    // Unlike "mo", there is no exception for administrators: a voucher can be deleted from this
    // list by its author alone.
    if (!isAuthor(row)) {
        core::ShowKhongCoQuyen();
        return;
    }
    const qint64 id = m_grid->RowData(row);
    if (id <= 0)
        return;
    if (!core::AskYesNo(m_kind == kGoodsReceipt ? s("Chắc chắn xóa chứng từ nhập này?") : s("Chắc chắn xóa chứng từ xuất này?")))
        return;
    core::Database &db = host().database();
    // Looked up before anything is deleted, because the user has to be asked about the cash
    // voucher and the delete needs both it and the answer.
    auto cash = linkedCashVoucher(db, id);
    if (!cash.ok()) {
        core::ShowError(cash.error().message);
        return;
    }
    // Answering no keeps this value, so the cash voucher survives and merely loses its link.
    LinkedCashAction action = LinkedCashAction::Unlink;
    // A single arg() fills both %1 places. For a receipt both become "chi", for an issue both
    // become "thu".
    if (cash.value().id > 0
        && core::AskYesNo(s("Chứng từ này có phiếu %1 tiền mặt đi kèm. Có xóa luôn phiếu %1 đó không?")
                              .arg(m_kind == kGoodsReceipt ? s("chi") : s("thu"))))
        action = LinkedCashAction::Delete;
    // The list shows the delete itself: it does not read itself again for it.
    const shell::SavedChanges::Saving saving(host().savedChanges(), this);
    // The saving object above has to live through this call, as it marks the change as coming from
    // this window.
    const core::Status gone = deleteStockVoucher(db, id, m_stamps.value(id), action, cash.value(), &host().activityLog());
    if (!gone.ok()) {
        core::ShowError(gone.error().message);
        // Kept: the list shows it as read until the user reads the list again.
        if (gone.error().kind == core::ErrorKind::Changed && core::AskYesNo(core::reloadQuestion()))
            LoadCT();
        return;
    }
    // Reached only after a successful delete, so on any failure the row stays. The sums are then
    // redone: removing 100 from a total of 350 leaves 250.
    m_grid->RemoveRow(row);
    for (int col : {int(ColSoTien), int(ColThuChi), int(ColCon)})
        grid::SumCol(m_grid->model(), col, 0, 1);
}

// Each path returns an empty status, because failures are shown to the user inside the branches
// and not passed to the caller.
core::Status DP_listNhapXuat::DoToolBar(const QString &vKey, bool, const QString &)
{
    const int row = m_grid->Row();
    if (vKey == QStringLiteral("doc")) {
        LoadCT();
    } else if (vKey == QStringLiteral("them")) {
        openVoucher(0);
    } else if (vKey == QStringLiteral("mo")) {
        if (row < 1 || row >= m_grid->Rows())
            return {};
        if (!host().currentUser().isAdmin && !isAuthor(row)) {
            core::ShowKhongCoQuyen();
            return {};
        }
        if (m_grid->RowData(row) > 0)
            openVoucher(m_grid->RowData(row));
    } else if (vKey == QStringLiteral("xoa")) {
        XoaCT(row);
    } else if (vKey == QStringLiteral("inds")) {
        report::TemplateReportTexts texts;
        // The caption was composed by LoadCT, so the printed heading names the period of the last
        // read and not a later choice in the selector.
        texts.rptHeaderCenter = m_grid->CaptionText();
        auto shown = shell::showReport(host(), m_grid->LayoutName(), &m_grid->model(), texts, false, false);
        if (!shown.ok())
            core::ShowError(shown.error().message);
    }
    return {};
}

QString DP_listNhapXuat::gridCaption() const
{
    return m_grid->CaptionText();
}

} // namespace stock_cash
