/*
 * Shows one stock item's receipts and issues for a period, with the item list on the left and its
 * statement lines on the right. onLoad fills the item list once and gives the right grid its
 * columns and an empty total row. A click, the Enter key or the "open" command then hands the row
 * key, which is the item code, to LoadBangKe. That method reads the period at that moment,
 * replaces the lines and adds a fresh total row. Columns are addressed by position counted from 1,
 * so setupGrid's column order binds the other methods.
 */
#include "stock_cash/ui/DP_HangNhap_BangKe.h"

#include <QHBoxLayout>
#include <QSplitter>

#include "core/database.h"
#include "core/messages.h"
#include "grid/sheethelpers.h"
#include "grid/ui/sheet.h"
#include "shell/ui/formhost.h"
#include "shell/ui/captionfit.h"
#include "shell/ui/gridfit.h"
#include "stock_cash/stockstatement.h"
#include "stock_cash/stockvoucher.h"
#include "stock_cash/ui/periodselector.h"

namespace stock_cash {

namespace {

QString s(const char *utf8)
{
    // Captions hold Vietnamese letters, which fromLatin1 would garble; setupGrid uses fromLatin1
    // for the column keys only, as they are plain ASCII.
    return QString::fromUtf8(utf8);
}

// Used for the issue amount column and for whole issue rows, so the two match.
constexpr int kIssueBack = 10460912;
constexpr int kTotalBack = 16507857;
// The window deletes itself on close, and QPointer then turns null, so no dangling pointer is left
// for the next openSingle.
QPointer<DP_HangNhap_BangKe> g_window;

} // namespace

DP_HangNhap_BangKe::DP_HangNhap_BangKe(shell::FormHost &host)
    : ChildWindow(host, QStringLiteral("phieunhapbk"))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(s("Bảng kê nhập xuất"));
    auto *top = new QHBoxLayout;
    m_period = new PeriodSelector(this);
    top->addWidget(m_period);
    top->addStretch(1);
    formLayout()->addLayout(top);
    auto *split = new QSplitter(Qt::Horizontal, this);
    m_items = new grid::Sheet(split);
    m_items->setObjectName(QStringLiteral("GridList"));
    m_grid = new grid::Sheet(split);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->setName(QStringLiteral("Grid"));
    split->setStretchFactor(1, 3);
    formLayout()->addWidget(split, 1);
    // One click on an item shows its lines, as the other lists do.
    connect(m_items, &grid::Sheet::CellClick, this, [this](int row, int) {
        // Item rows count from 1; a lower row has no item behind it.
        if (row >= 1)
            LoadBangKe(m_items->RowKey(row));
    });
    connect(m_items, &grid::Sheet::KeyDown, this, [this](int key, int) {
        // 13 is the carriage return code: Enter opens the current row as a click would.
        if (key == 13 && m_items->Row() >= 1)
            LoadBangKe(m_items->RowKey(m_items->Row()));
    });
    connect(m_grid, &grid::Sheet::HeaderClick, this,
            [this](int c) { shell::checkGridMenu(this->host(), m_grid, c, 2, formRights(), QStringLiteral("DP_HangNhap_BangKe")); });
}

DP_HangNhap_BangKe::~DP_HangNhap_BangKe() = default;

void DP_HangNhap_BangKe::openSingle(shell::FormHost &host, const shell::CommandContext &context)
{
    ChildWindow::showSingle(g_window, context, s("Bảng kê nhập xuất"), [&host] { return new DP_HangNhap_BangKe(host); });
}

void DP_HangNhap_BangKe::onLoad()
{
    m_items->AddColumn(QStringLiteral("stt"), s("TT"), grid::HeaderCentre, grid::AlignRight, -1, 30, true, QString(), grid::SortText, grid::ReadOnlyText);
    m_items->AddColumn(QStringLiteral("Ten"), s("Tên hàng"), grid::HeaderCentre, grid::AlignLeft, -1, 130, true, QString(), grid::SortText, grid::ReadOnlyText);
    m_items->AddColumn(QStringLiteral("TenE"), s("Mã viết tắt"), grid::HeaderCentre, grid::AlignCentre, -1, 80, true, QString(), grid::SortText, grid::ReadOnlyText);
    m_items->setAutoNumber(true);
    m_items->setDefaultRowHeight(22);
    m_items->setEditable(false);
    auto items = loadStockItems(host().database(), StockItemOrder::ByShortName);
    // After a failed read the error is shown and valueOr gives an empty list, so the window still
    // opens with its grids set up.
    if (!items.ok())
        core::ShowError(items.error().message);
    for (const StockItem &item : items.valueOr({})) {
        // The item code becomes the row key, which the handlers pass to LoadBangKe and which
        // FindRow looks up there. Column 1 is left to the automatic numbering.
        const int row = m_items->AddRow(-1, item.code, 0);
        m_items->setCellText(row, 2, item.name);
        m_items->setCellText(row, 3, item.shortName);
    }
    // The order matters: setupGrid clears the grid, and addTotalRow needs columns 8 and 9 to
    // exist.
    setupGrid();
    addTotalRow();
    m_period->InitKy();
}

void DP_HangNhap_BangKe::setupGrid()
{
    struct Col
    {
        const char *key;
        const char *caption;
        int width;
        int align;
        // Marks any figure, not just amounts: quantity and unit price also get the number mask and
        // the numeric cell type.
        bool money;
        int back;
    };
    // The position here is the column number used elsewhere: "soluong" is sixth, so LoadBangKe
    // writes quantities to column 6. Inserting a column shifts the literals there, in addTotalRow
    // and in the widening list.
    const Col cols[] = {
        {"~1", "TT", 20, grid::AlignRight, false, -1},         {"soct", "Số CT", 60, grid::AlignLeft, false, -1},
        {"ngayct", "Ngày", 77, grid::AlignRight, false, -1},   {"ten", "Tên hàng", 150, grid::AlignLeft, false, 16575460},
        {"tenE", "Mã viết tắt", 60, grid::AlignCentre, false, 16575460},
        {"soluong", "Số lượng", 60, grid::AlignRight, true, -1}, {"dongia", "Đơn giá", 60, grid::AlignRight, true, -1},
        {"tienN", "Tiền nhập", 60, grid::AlignRight, true, -1}, {"tienX", "Tiền xuất", 60, grid::AlignRight, true, kIssueBack},
        {"ghichu", "Ghi chú", 70, grid::AlignLeft, false, -1},
    };
    m_grid->Clear(true);
    for (const Col &c : cols) {
        const int col = m_grid->AddColumn(QString::fromLatin1(c.key), s(c.caption), grid::HeaderCentre, c.align, -1, c.width,
                                          true, c.money ? QStringLiteral("### ### ###") : QString(), grid::SortText,
                                          c.money ? grid::ReadOnlyNumber : grid::ReadOnlyText);
        // -1 means the column has no colour of its own.
        if (c.back >= 0)
            m_grid->setColumnBackColor(col, c.back);
    }
    m_grid->setLayoutName(QStringLiteral("phieunhapbk"));
    // The statement holds receipts and issues alike: its caption and printed title name the statement.
    m_grid->setCaptionText(s("Bảng kê nhập xuất"));
    m_grid->setReportTitle(s("Bảng kê nhập xuất"));
    m_grid->setHeaderHeight(32);
    m_grid->setAutoNumber(true);
    m_grid->setSummary(true);
    m_grid->setEditable(false);
}

// Must run after the last line has been added, so that the total stands at the bottom. Only the
// two amount columns are summed; the quantity column mixes receipts and issues, so a plain sum of
// it would not be a stock figure.
void DP_HangNhap_BangKe::addTotalRow()
{
    const int total = m_grid->AddRow(-1, QString(), 0);
    m_grid->setCellText(total, 4, s("Tổng cộng"));
    m_grid->setRowBackColor(total, kTotalBack);
    QFont bold = m_grid->font();
    bold.setBold(true);
    m_grid->setRowFont(total, bold);
    grid::SumCol(m_grid->model(), 8, 0, 1);
    grid::SumCol(m_grid->model(), 9, 0, 1);
}

void DP_HangNhap_BangKe::LoadBangKe(const QString &itemCode)
{
    // The read comes before the grid is touched, so a failure leaves the previous statement on
    // screen and the redraw on.
    auto lines = stock_cash::LoadBangKe(host().database(), itemCode, m_period->GetKy());
    if (!lines.ok()) {
        core::ShowError(lines.error().message);
        return;
    }
    m_grid->setRedraw(false);
    // Clear(false) keeps the columns, whereas setupGrid passes true and adds them anew. The old
    // total row goes with the lines, hence the addTotalRow call below.
    m_grid->Clear(false);
    for (const StatementLine &l : lines.value()) {
        // Each line carries the same item code as its key, so the key cannot tell two lines apart.
        const int row = m_grid->AddRow(-1, itemCode, 0);
        m_grid->setCellText(row, 2, l.number);
        m_grid->setCellText(row, 3, l.date.toString(QStringLiteral("dd/MM/yyyy")));
        m_grid->setCellText(row, 4, l.itemName);
        m_grid->setCellText(row, 5, l.shortName);
        m_grid->setCellValue(row, 6, l.quantity);
        m_grid->setCellValue(row, 7, l.unitPrice);
        // An amount goes into column 8 for a receipt or column 9 for an issue, and the other cell
        // stays empty. Receipts of 300 and 200 with an issue of 150 thus total 500 and 150.
        if (l.receipt) {
            m_grid->setCellValue(row, 8, l.amount());
        } else {
            m_grid->setRowBackColor(row, kIssueBack);
            m_grid->setCellValue(row, 9, l.amount());
        }
        m_grid->setCellText(row, 10, l.note);
    }
    addTotalRow();
    const int item = m_items->FindRow(itemCode);
    // A code absent from the item list gives a row below 1, and the caption then falls back to the
    // plain title.
    const QString name = item >= 1 ? m_items->CellText(item, 2).trimmed() : QString();
    m_grid->setCaptionText(name.isEmpty() ? s("Bảng kê nhập xuất") : s("Bảng kê nhập xuất: ") + name);
    m_grid->setRedraw(true);
    shell::widenToContents(*m_grid, {2, 6, 7, 8, 9});
    shell::keepCaptionsWhole(*m_grid);
}

core::Status DP_HangNhap_BangKe::DoToolBar(const QString &vKey, bool, const QString &)
{
    // Without a current item the command does nothing. LoadBangKe shows its own errors, so the
    // default status is returned even after a failed read.
    if (vKey == QStringLiteral("open") && m_items->Row() >= 1)
        LoadBangKe(m_items->RowKey(m_items->Row()));
    return {};
}

QString DP_HangNhap_BangKe::gridCaption() const
{
    return m_grid->CaptionText();
}

} // namespace stock_cash
