#include "stock_cash/ui/DP_NhapXuatTon.h"

#include <algorithm>
#include <optional>

#include <QAbstractItemDelegate>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QStyleOptionViewItem>
#include <QTableView>

#include "core/messages.h"
#include "reportlib/clsReport.h"
#include "grid/sheethelpers.h"
#include "grid/ui/sheet.h"
#include "shell/rights.h"
#include "shell/ui/formhost.h"
#include "shell/ui/captionfit.h"
#include "shell/ui/gridfit.h"
#include "stock_cash/ui/periodselector.h"

namespace stock_cash {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

constexpr int kShade = 12640511;
constexpr int kFirst = 16507857;
constexpr int kAverageColumn = 15;

QPointer<DP_NhapXuatTon> g_window;

// Widens the figure columns (4 to the last) to their widest text, never narrower than designed, as the view measures
// a cell, while the grid's redraw is off: the widths reach the view together with the rows, so it lays the cells out
// and paints them once. A cell's width is kept in widths by column, row kind (the total row has its own font) and
// the value's stored text, which gives its shown text in the column's format, for the later views of the window in
// the same font and style: a cell seen before is neither formatted nor measured again.
void widenFigures(grid::Sheet &sheet, MeasuredWidths &widths)
{
    grid::SheetModel &model = sheet.model();
    QTableView &view = *sheet.view();
    // The view takes the grid's font as the rows reach it.
    const QFont font = model.Font().resolve(sheet.font());
    const QString fontKey = font.key() + view.style()->name();
    if (widths.fontKey != fontKey || widths.byText.size() > 4096) {
        widths.byText.clear();
        widths.fontKey = fontKey;
    }
    std::optional<QStyleOptionViewItem> option;
    auto measure = [&](int row, int col) {
        if (!option) {
            option.emplace();
            option->initFrom(&view);
            option->state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus);
            option->font = font;
            option->fontMetrics = QFontMetrics(font);
            const int icon = view.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &view);
            option->decorationSize = view.iconSize().isValid() ? view.iconSize() : QSize(icon, icon);
            option->textElideMode = view.textElideMode();
            option->showDecorationSelected = true;
            option->widget = &view;
        }
        QAbstractItemDelegate *delegate = view.itemDelegateForColumn(col - 1);
        if (!delegate)
            delegate = view.itemDelegate();
        return delegate->sizeHint(*option, model.index(row, col - 1)).width();
    };
    const int rows = model.rowCount();
    const int grid = view.showGrid() ? 1 : 0;   // the view counts its grid line into a column's need
    QString key;
    for (int col = 4; col <= model.Columns(); ++col) {
        // An empty cell needs less than any designed width.
        int needed = 0;
        for (int row = 0; row < rows; ++row) {
            const QString stored = model.CellText(row + 1, col);
            if (stored.isEmpty())
                continue;
            key = QString::number(col);
            key += row == rows - 1 ? u'T' : u'R';
            key += stored;
            auto known = widths.byText.constFind(key);
            if (known == widths.byText.cend())
                known = widths.byText.insert(key, measure(row, col) + grid);
            needed = std::max(needed, known.value());
        }
        if (needed > model.ColumnWidth(col))
            model.setColumnWidth(col, needed);
    }
}

} // namespace

void fillBalanceGrid(grid::SheetModel &grid, const QList<BalanceRow> &rows)
{
    struct Col
    {
        const char *key;
        const char *caption;
        int width;
        int back;
    };
    const Col cols[] = {
        {"~1", "TT", 40, kFirst},          {"tenvt", "Tên hàng hóa", 160, -1},  {"dvt", "Mã viết tắt", 60, -1},
        {"sldk", "Số lượng đầu kỳ", 50, kShade}, {"gtdk", "Giá trị đầu kỳ", 70, kShade}, {"slntk", "Nhập trong kỳ", 50, -1},
        {"gtntk", "Giá trị nhập TK", 70, -1}, {"ckn", "", 70, -1},             {"slxtk", "Xuất trong kỳ", 50, kShade},
        {"gtxtk", "Giá trị xuất TK", 70, kShade}, {"ds", "Doanh số", 70, kShade}, {"ckx", "", 70, kShade},
        {"slck", "Số lượng cuối kỳ", 50, -1}, {"gtck", "Giá trị cuối kỳ", 70, -1}, {"gia", "Giá bình quân", 70, -1},
        {"vatn", "", 70, -1},                {"vatx", "", 70, -1},              {"lech", "Lãi gộp", 70, kShade},
    };
    const bool redraw = grid.Redraw();
    grid.setRedraw(false);
    grid.Clear(true);
    int n = 0;
    for (const Col &c : cols) {
        ++n;
        const bool number = n >= 4;
        const int col = grid.AddColumn(QString::fromLatin1(c.key), s(c.caption), grid::HeaderCentre,
                                       n == 2 ? grid::AlignLeft : (n == 3 ? grid::AlignCentre : grid::AlignRight), -1, c.width,
                                       true, number ? QStringLiteral("### ### ###") : QString(), grid::SortText,
                                       number ? grid::ReadOnlyNumber : grid::ReadOnlyText);
        if (c.back >= 0)
            grid.setColumnBackColor(col, c.back);
        if (QString::fromUtf8(c.caption).isEmpty())
            grid.setColumnVisible(col, false);
    }
    grid.setLayoutName(QStringLiteral("rephang"));
    // The header keeps the height fitted to its captions at an earlier fill: setting it back first moves the cells
    // down and up again and paints them twice.
    if (grid.HeaderHeight() < 32)
        grid.setHeaderHeight(32);
    grid.setDefaultRowHeight(18);
    grid.setAutoNumber(true);
    grid.setSummary(true);
    grid.setEditable(false);
    for (const BalanceRow &b : rows) {
        const int row = grid.AddRow(-1, b.code, 0);
        grid.setCellText(row, 2, b.name);
        grid.setCellText(row, 3, b.shortName);
        if (!b.hasMovement)
            continue;
        grid.setCellValue(row, 4, b.openingQty);
        if (b.openingValueShown())
            grid.setCellValue(row, 5, b.openingValue);
        const std::pair<int, double> values[] = {
            {6, b.receivedQty}, {7, b.receivedValue}, {8, b.receiptDiscount}, {9, b.issuedQty}, {10, b.issuedCost},
            {11, b.sales},      {12, b.issueDiscount}, {13, b.closingQty},    {16, b.receiptVat}, {17, b.issueVat},
            {18, b.grossProfit()},
        };
        for (const auto &[col, value] : values)
            grid.setCellValue(row, col, value);
        if (b.closingValueShown())
            grid.setCellValue(row, 14, b.closingValue);
        if (b.closingQty > 0)
            grid.setCellValue(row, kAverageColumn, b.averagePrice());
    }
    const int total = grid.AddRow(-1, QString(), 0);
    grid.setCellText(total, 2, s("Cộng:"));
    grid.setRowBackColor(total, kFirst);
    for (int col = 4; col <= grid.Columns(); ++col) {
        if (col != kAverageColumn)
            grid::SumCol(grid, col, 0, 1);
    }
    grid.setRedraw(redraw);
}

DP_NhapXuatTon::DP_NhapXuatTon(shell::FormHost &host)
    : ChildWindow(host, QStringLiteral("NhapXuatTon"))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(s("Cân đối nhập - xuất - tồn"));
    auto *top = new QHBoxLayout;
    m_period = new PeriodSelector(this);
    top->addWidget(m_period);
    top->addStretch(1);
    formLayout()->addLayout(top);
    m_grid = new grid::Sheet(this);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->setName(QStringLiteral("Grid"));
    formLayout()->addWidget(m_grid, 1);
    connect(m_grid, &grid::Sheet::HeaderClick, this,
            [this](int c) { shell::checkGridMenu(this->host(), m_grid, c, 2, formRights(), QStringLiteral("DP_NhapXuatTon")); });
    connect(m_grid, &grid::Sheet::GridMouseUp, this, [this](int button, int, int, int) {
        if (button == 2)
            showFormPopup();
    });
}

DP_NhapXuatTon::~DP_NhapXuatTon() = default;

void DP_NhapXuatTon::openSingle(shell::FormHost &host, const shell::CommandContext &context)
{
    ChildWindow::showSingle(g_window, context, s("Cân đối nhập - xuất - tồn"), [&host] { return new DP_NhapXuatTon(host); });
}

void DP_NhapXuatTon::onLoad()
{
    fillBalanceGrid(m_grid->model(), {});
    m_grid->RemoveRow(m_grid->Rows());
    m_grid->RefreshLayout();
    fitHeader();
    m_period->InitKy();
    AddFormMenu(s("Cân đối hàng hóa"));
    shell::ToolSpec view;
    view.command = QStringLiteral("view");
    view.caption = s("Xem cân đối");
    view.tip = s("Xem bảng cân đối hàng hóa");
    view.icon = 67;
    view.separatorAfter = true;
    AddFormTool(view);
    shell::ToolSpec print;
    print.command = QStringLiteral("in");
    print.caption = s("Xem trang in");
    print.rightsNeeded = shell::RightBit::Print;
    print.separatorAfter = true;
    AddFormTool(print);
}

void DP_NhapXuatTon::LapBangCanDoi()
{
    const Period period = m_period->GetKy();
    auto rows = stock_cash::LapBangCanDoi(host().database(), period);
    if (!rows.ok()) {
        core::ShowErrorInfo(QStringLiteral("lapbangcandoi"), rows.error().message, rows.error().code);
        return;
    }
    // The rows, caption, header height (fitted to the designed widths) and the widened figures are set with the
    // redraw off and reach the view at once.
    grid::SheetModel &model = m_grid->model();
    model.setRedraw(false);
    fillBalanceGrid(model, rows.value());
    m_grid->setCaptionText(period.dateMode ? s("Từ ngày %1 đến %2")
                                                 .arg(period.first.toString(QStringLiteral("dd/MM/yyyy")),
                                                      period.end.addDays(-1).toString(QStringLiteral("dd/MM/yyyy")))
                                           : period.text);
    // Captions wrapped in designed widths take the room the window has to spare, then the header fits them.
    shell::keepCaptionsWhole(*m_grid);
    fitHeader();
    widenFigures(*m_grid, m_widths);
    model.setRedraw(true);
}

void DP_NhapXuatTon::fitHeader()
{
    // Every fill sets the same captions and designed widths and keeps a taller header: the height fitted to them
    // holds while the grid's font and the height stay as they were.
    const QString fontKey = m_grid->Font().key();
    if (fontKey == m_headerFont && m_grid->HeaderHeight() == m_headerHeight)
        return;
    shell::fitHeaderHeight(*m_grid);
    m_headerFont = fontKey;
    m_headerHeight = m_grid->HeaderHeight();
}

core::Status DP_NhapXuatTon::DoToolBar(const QString &vKey, bool, const QString &)
{
    if (vKey == QStringLiteral("view")) {
        LapBangCanDoi();
    } else if (vKey == QStringLiteral("in")) {
        report::TemplateReportTexts texts;
        texts.rptHeaderCenter = m_grid->CaptionText();
        auto shown = shell::showReport(host(), m_grid->LayoutName(), &m_grid->model(), texts, m_grid->Summary(), false);
        if (!shown.ok())
            core::ShowError(shown.error().message);
    }
    return {};
}

QString DP_NhapXuatTon::gridCaption() const
{
    return m_grid->CaptionText();
}

} // namespace stock_cash
