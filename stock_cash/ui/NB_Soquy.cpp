#include "stock_cash/ui/NB_Soquy.h"

#include <algorithm>
#include <utility>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <QAbstractProxyModel>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QTableView>

#include "core/apppaths.h"
#include "core/appearance.h"
#include "core/database.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/textpool.h"
#include "grid/sheethelpers.h"
#include "grid/ui/combofill.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "reportlib/clsReport.h"
#include "shell/rights.h"
#include "shell/ui/gridfit.h"
#include "shell/ui/gridmenu.h"
#include "stock_cash/cashbook.h"
#include "stock_cash/ui/periodselector.h"

namespace stock_cash {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

constexpr int kEdgeBack = 12640511;
const QString kMoney = QStringLiteral("### ### ### ###");
constexpr int kWidestDescription = 280;   // pixels

// The money columns after the fee items, in order, with the group each one shows.
const struct
{
    const char *key;
    const char *caption;
    int back;
    int fore;
    CashGroup group;
} kMoneyColumns[] = {
    {"tienHP", "THU tiền HP", 14724056, 16711680, CashGroup::Tuition},
    {"tienNhap", "CHI Tiền nhập hàng", 8454016, -1, CashGroup::GoodsPaid},
    {"tienxuat", "THU Tiền xuất hàng", 8454016, 16711680, CashGroup::GoodsSold},
    {"tienthu", "THU Tiền nội bộ", 10460912, 16711680, CashGroup::InternalIn},
    {"tienchi", "CHI Tiền nội bộ", 10460912, -1, CashGroup::InternalOut},
};

// The rows whose texts are measured to fit the columns, ranked as the book is laid: rows of one kind (the edges, the
// days with and without movements, the movements) differ in a column only by their texts, so per kind and column
// the few whose characters' advances sum the most stand for the rest.
class WidthCandidates
{
public:
    static constexpr size_t kMeasured = 8;   // rows of a kind measured by the view

    struct Kind
    {
        int level;
        int data;
        bool edge;
        std::vector<std::vector<std::pair<float, int>>> widest;   // per column: (advance sum, row), widest first
    };

    // columns: the fitted columns (1-based, 0 for one the grid lacks); font: the grid's.
    WidthCandidates(std::vector<int> columns, const QFont &font)
        : m_columns(std::move(columns))
        , m_metrics(font)
        , m_sums(m_columns.size(), 0.0f)
    {
        for (size_t i = 0; i < m_columns.size(); ++i) {
            if (const int col = m_columns[i]; col > 0) {
                if (size_t(col) >= m_slots.size())
                    m_slots.resize(size_t(col) + 1, -1);
                if (m_slots[size_t(col)] < 0)
                    m_slots[size_t(col)] = int(i);
            }
        }
    }

    const std::vector<Kind> &kinds() const { return m_kinds; }

    // A row begins: the one before it is ranked with the texts it was given.
    void row(int row, int level, int data, bool edge)
    {
        commit();
        m_row = row;
        m_level = level;
        m_data = data;
        m_edge = edge;
    }
    // The text written into a column of the open row. A text with a key (0 and up, the same wherever the same
    // text comes) has its advances summed once: a year's payers' names come again at random, and summing each
    // again read its characters from far in memory.
    void text(int col, const QString &text, int key = -1)
    {
        if (col <= 0 || size_t(col) >= m_slots.size() || m_slots[size_t(col)] < 0)
            return;
        float sum = 0;
        if (key < 0) {
            sum = advanceOf(text);
        } else {
            if (size_t(key) >= m_keyed.size())
                m_keyed.resize(size_t(key) + 1, -1.0f);
            float &known = m_keyed[size_t(key)];
            if (known < 0)
                known = advanceOf(text);
            sum = known;
        }
        for (size_t i = size_t(m_slots[size_t(col)]); i < m_columns.size(); ++i) {
            if (m_columns[i] == col)
                m_sums[i] += sum;
        }
    }
    // The open row ranked; the book is laid.
    void commit()
    {
        if (m_row == 0)
            return;
        auto kind = std::find_if(m_kinds.begin(), m_kinds.end(), [&](const Kind &k) {
            return k.level == m_level && k.data == m_data && k.edge == m_edge;
        });
        if (kind == m_kinds.end()) {
            kind = m_kinds.insert(m_kinds.end(), Kind {m_level, m_data, m_edge, {}});
            kind->widest.resize(m_columns.size());
        }
        for (size_t i = 0; i < m_columns.size(); ++i) {
            const float sum = m_sums[i];
            m_sums[i] = 0;
            if (m_columns[i] == 0)
                continue;
            auto &widest = kind->widest[i];
            if (widest.size() == kMeasured && sum <= widest.back().first)
                continue;
            if (widest.size() == kMeasured)
                widest.pop_back();
            widest.insert(std::upper_bound(widest.begin(), widest.end(), sum,
                                           [](float v, const std::pair<float, int> &e) { return v > e.first; }),
                          {sum, m_row});
        }
        m_row = 0;
    }

private:
    // The advances unrounded: a narrow letter's rounding would add up over a long text.
    float advanceOf(const QString &text)
    {
        float sum = 0;
        for (QChar c : text) {
            float &a = m_advances[c.unicode()];
            if (a < 0)
                a = float(std::max<qreal>(0, m_metrics.horizontalAdvance(c)));
            sum += a;
        }
        return sum;
    }

    const std::vector<int> m_columns;
    const QFontMetricsF m_metrics;
    std::vector<float> m_advances = std::vector<float>(0x10000, -1);   // per UTF-16 unit, measured on first use
    std::vector<float> m_keyed;  // per key of a text, its advance sum; -1 before its first use
    std::vector<int> m_slots;    // per grid column, its first place among the fitted ones, -1 for none
    std::vector<float> m_sums;   // the open row's, per column
    std::vector<Kind> m_kinds;
    int m_row = 0;
    int m_level = 0;
    int m_data = 0;
    bool m_edge = false;
};

// Widens each column (1-based in fitted, 0 for none, with the widest pixels it may take in columns when above 0)
// to what its shown cells need, check box, level indent and font included, measuring the candidates of each kind of
// row; a column is never made narrower.
void widenToTexts(grid::Sheet &g, const std::vector<std::pair<int, int>> &columns, const std::vector<int> &fitted,
                  const std::vector<WidthCandidates::Kind> &kinds)
{
    QTableView &view = *g.view();
    // The view shows the model's rows through a proxy that leaves the hidden ones out.
    const auto *proxy = qobject_cast<const QAbstractProxyModel *>(view.model());
    const auto viewIndex = [&](int row, int col) {
        const QModelIndex at = g.model().index(row - 1, col - 1);
        return proxy ? proxy->mapFromSource(at) : at;
    };
    for (size_t i = 0; i < fitted.size(); ++i) {
        const int col = fitted[i];
        if (col == 0)
            continue;
        int hint = 0;
        // A kind is shown or hidden whole (the days without movements), and a fresh book has no folded day.
        for (const WidthCandidates::Kind &kind : kinds) {
            for (const auto &[sum, row] : kind.widest[i]) {
                if (g.RowShown(row))
                    hint = std::max(hint, view.sizeHintForIndex(viewIndex(row, col)).width());
            }
        }
        if (view.showGrid())
            ++hint;
        // The need counts the row box and fold button, which the sheet adds to the first column's width itself.
        int needed = hint - (g.shownColumnWidth(col) - g.ColumnWidth(col));
        if (columns[i].second > 0)
            needed = std::min(needed, columns[i].second);
        if (needed > g.ColumnWidth(col))
            g.setColumnWidth(col, needed);
    }
}

// Lays the book into the grid row by row as the read hands it: the opening row, each day with the till at its start
// and its movements numbered within it, the closing row with the totals. Keeps the least and greatest amount written
// in each money column and the balance, for their widths.
class BookRows final : public CashBookSink
{
public:
    struct Columns
    {
        int thu = 0;        // the receipts' numbers
        int chi = 0;        // the payments' numbers
        int firstFee = 0;   // the fee items' columns, 0 when none
        int lastFee = 0;
        int hp = 0;         // the first money column; the groups' follow it in their order
        int ton = 0;        // the balance
    };
    static constexpr int kFirstTotal = 7;   // the first column totalled under the closing row

    BookRows(grid::Sheet &grid, const Columns &columns, int dayBack, const QFont &edgeFont, WidthCandidates &fitting)
        : m_grid(grid)
        , m_fitting(fitting)
        , m_columns(columns)
        , m_dayBack(dayBack)
        , m_edgeFont(edgeFont)
        , m_least(size_t(std::max(0, columns.ton - columns.hp + 1)), 0.0)
        , m_greatest(m_least.size(), 0.0)
    {
    }

    const std::vector<double> &least() const { return m_least; }
    const std::vector<double> &greatest() const { return m_greatest; }

    void begin(const QList<FeeItem> &feeItems, double opening, qsizetype rows) override
    {
        // The rows' room made once: a year's list that grew by doubling would stand twice in memory as it moved.
        m_grid.model().reserveRows(int(rows) + 2);
        m_feeColumns.clear();
        for (const FeeItem &item : feeItems) {
            const int col = m_grid.ColumnIndex(item.code);
            m_feeColumns.push_back(col >= m_columns.firstFee && col <= m_columns.lastFee && col > 0 ? col : 0);
        }
        edge(s("Tồn đầu kỳ"), opening);
    }

    void day(const QDate &date, double balance, bool hasMovements) override
    {
        grid::Sheet &g = m_grid;
        const int row = g.AddRow();
        m_fitting.row(row, grid::LevelGroup, hasMovements ? 1 : 0, false);
        text(row, 2, date.toString(QStringLiteral("dd/MM/yyyy")));
        g.setCellLevel(row, 1, grid::LevelGroup);
        g.setRowBackColor(row, m_dayBack);
        g.setCellBackColor(row, m_columns.ton, 65535);
        g.setCellForeColor(row, m_columns.ton, 255);
        amount(row, m_columns.ton, balance);
        g.setRowData(row, hasMovements ? 1 : 0);
        m_number = 0;
    }

    void movement(const CashBookEntry &e) override
    {
        grid::Sheet &g = m_grid;
        const int row = g.AddRow();
        m_fitting.row(row, grid::LevelDetail, 0, false);
        g.setCellLevel(row, 1, grid::LevelDetail);
        text(row, 1, numberText(++m_number));
        text(row, isInflow(e.group) ? m_columns.thu : m_columns.chi, e.soct);
        text(row, 5, e.kindText);
        text(row, 6, e.description, e.payer);
        for (const FeeAmount &fee : e.feeAmounts) {
            if (const int col = m_feeColumns[size_t(fee.item)])
                amount(row, col, fee.amount);
        }
        amount(row, m_columns.hp + int(e.group), e.amount);
        amount(row, m_columns.ton, e.balance);
    }

    void end(const CashBookTotals &totals) override
    {
        grid::Sheet &g = m_grid;
        const int closing = edge(s("Tồn cuối kỳ"), totals.closing);
        // The totals go into the amount columns only, which are fitted to their amounts.
        // Each column's total of the movements under the closing row (as grid::SumCol writes it).
        std::vector<double> columnTotals(size_t(std::max(0, m_columns.ton - kFirstTotal)), 0.0);
        const auto add = [&](int col, double total) {
            if (col >= kFirstTotal && col < m_columns.ton)
                columnTotals[size_t(col - kFirstTotal)] += total;
        };
        for (size_t i = 0; i < m_feeColumns.size() && i < size_t(totals.fees.size()); ++i) {
            if (m_feeColumns[i] > 0)
                add(m_feeColumns[i], totals.fees[qsizetype(i)]);
        }
        for (int group = 0; group < kCashGroupCount; ++group)
            add(m_columns.hp + group, totals.groups[group]);
        for (int col = kFirstTotal; col < m_columns.ton; ++col) {
            const double total = columnTotals[size_t(col - kFirstTotal)];
            text(closing, col, core::generalNumber(total));
            widen(col, total);
        }
        g.setCellBackColor(closing, m_columns.ton, 65535);
        g.setCellForeColor(closing, m_columns.ton, 255);
        m_fitting.commit();
    }

private:
    int edge(const QString &caption, double balance)
    {
        const int row = m_grid.AddRow();
        m_fitting.row(row, m_grid.CellLevel(row, 1), 0, true);
        text(row, 2, caption);
        amount(row, m_columns.ton, balance);
        m_grid.setRowBackColor(row, kEdgeBack);
        m_grid.setRowFont(row, m_edgeFont);
        return row;
    }

    void amount(int row, int col, double value)
    {
        if (col == m_columns.ton)
            text(row, col, core::generalNumber(value));   // as setCellValue writes it
        else
            text(row, col, amountText(value));
        widen(col, value);
    }

    void text(int row, int col, const QString &text, int key = -1)
    {
        m_grid.setCellText(row, col, text);
        m_fitting.text(col, text, key);
    }

    void widen(int col, double value)
    {
        if (col < m_columns.hp || col > m_columns.ton)
            return;
        const size_t at = size_t(col - m_columns.hp);
        m_least[at] = std::min(m_least[at], value);
        m_greatest[at] = std::max(m_greatest[at], value);
    }

    // The movements' amounts repeat (a fee level, a voucher's usual sum): each distinct amount's text is made once
    // and its cells share it, in the pool's block with the others. The balances are written as they come.
    const QString &amountText(double value)
    {
        auto it = m_amountTexts.find(value);
        if (it == m_amountTexts.end())
            it = m_amountTexts.insert(value, m_texts.add(core::generalNumber(value)));
        return *it;
    }

    // The movements' numbers within their day, shared by the days as the amounts are.
    const QString &numberText(int number)
    {
        while (int(m_numbers.size()) < number)
            m_numbers.push_back(m_texts.add(QString::number(m_numbers.size() + 1)));
        return m_numbers[size_t(number - 1)];
    }

    grid::Sheet &m_grid;
    WidthCandidates &m_fitting;
    const Columns m_columns;
    const int m_dayBack;
    const QFont m_edgeFont;
    std::vector<int> m_feeColumns;   // the column of each fee item of the book, 0 when it has none
    std::vector<double> m_least;
    std::vector<double> m_greatest;
    core::TextPool m_texts;   // the repeated texts' characters
    QHash<double, QString> m_amountTexts;
    std::vector<QString> m_numbers;
    int m_number = 0;
};

} // namespace

NB_Soquy::NB_Soquy(shell::FormHost &host)
    : ChildWindow(host, QStringLiteral("soquy"))
{
    setWindowTitle(s("Sổ quỹ tiền mặt"));
    buildControls();
}

NB_Soquy::~NB_Soquy() = default;

NB_Soquy *NB_Soquy::openSingle(shell::FormHost &host, const shell::CommandContext &context)
{
    return ChildWindow::showSingle(s_instance, context, s("Sổ quỹ tiền mặt"), [&host] { return new NB_Soquy(host); });
}

void NB_Soquy::buildControls()
{
    // The period on a row of its own, the filters under it: side by side they need more than a small screen's width.
    auto *periodRow = new QHBoxLayout;
    m_period = new PeriodSelector(this);
    periodRow->addWidget(m_period);
    periodRow->addStretch(1);
    formLayout()->addLayout(periodRow);
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(s("Hình thức:"), this));
    m_hinhThuc = new grid::TxCombo(this);
    m_hinhThuc->setObjectName(QStringLiteral("CbohinhThuc"));
    m_hinhThuc->setMinimumWidth(120);
    bar->addWidget(m_hinhThuc);
    m_chkChitiet = new QCheckBox(s("Ẩn/Hiện các khoản thu học phí"), this);
    m_chkChitiet->setObjectName(QStringLiteral("chkChitiet"));
    m_bmCheck1 = new QCheckBox(s("Ẩn/Hiện ngày không có phiếu"), this);
    m_bmCheck1->setObjectName(QStringLiteral("bmCheck1"));
    bar->addWidget(m_chkChitiet);
    bar->addWidget(m_bmCheck1);
    bar->addStretch(1);
    formLayout()->addLayout(bar);
    m_grid = new grid::Sheet(this);
    m_grid->setName(QStringLiteral("Grid"));
    formLayout()->addWidget(m_grid, 1);
    connect(m_chkChitiet, &QCheckBox::clicked, this, &NB_Soquy::applyChecks);
    connect(m_bmCheck1, &QCheckBox::clicked, this, &NB_Soquy::applyChecks);
    connect(m_grid, &grid::Sheet::GridMouseUp, this, [this](int button, int, int, int) {
        if (button == 2)
            showFormPopup();
    });
    connect(m_grid, &grid::Sheet::BeforeEdit, this, [](int, int, bool &cancel, const QString &) { cancel = true; });
}

void NB_Soquy::onLoad()
{
    m_period->InitKy();
    AddFormMenu(windowTitle());
    shell::ToolSpec doc;
    doc.command = QStringLiteral("doc");
    doc.caption = s("Đọc danh sách");
    doc.tip = s("Đọc danh sách chứng từ");
    doc.icon = 117;
    doc.keyCode = Qt::Key_R;
    doc.shift = 2;
    doc.captionShown = true;
    AddFormTool(doc);
    shell::ToolSpec print = doc;
    print.command = QStringLiteral("in");
    print.caption = s("In danh sách");
    print.tip = s("In danh sách chứng từ");
    print.keyCode = Qt::Key_P;
    print.rightsNeeded = shell::RightBit::Print;
    AddFormTool(print);
    buildColumns();
    grid::FillComboTieuThuc(*m_hinhThuc, host().database(), QStringLiteral("H1"), true);
    m_hinhThuc->SelectByKey(QStringLiteral("0"));
    wireGridMenu(*this, *m_grid);
}

QString NB_Soquy::gridCaption() const
{
    return m_grid->Caption();
}

int NB_Soquy::column(const QString &key) const
{
    return m_grid->ColumnIndex(key);
}

void NB_Soquy::buildColumns()
{
    using namespace grid;
    Sheet &g = *m_grid;
    g.Clear(true);
    g.setAutoNumber(false);
    g.setRowCheckBoxes(true);
    g.setSummary(true);
    g.setDefaultRowHeight(22);
    g.setHeaderHeight(42);
    auto add = [&g](const QString &key, const QString &caption, int width, int align, int back, int fore,
                    const QString &format = {}, int sort = SortText) {
        const int col = g.AddColumn(key, caption, HeaderCentre, align, -1, width, true, format, sort, ReadOnlyText);
        if (back >= 0)
            g.setColumnBackColor(col, back);
        if (fore >= 0)
            g.setColumnForeColor(col, fore);
        return col;
    };
    add(QStringLiteral("~1"), QStringLiteral("TT"), 30, AlignRight, 16507857, -1, {}, SortNumeric);
    add(QStringLiteral("ngayct"), s("Ngày"), 75, AlignRight, -1, -1);
    add(QStringLiteral("soctthu"), s("Số CT thu"), 60, AlignCentre, 12648447, -1);
    add(QStringLiteral("soctchi"), s("Số CT chi"), 60, AlignCentre, 12648447, -1);
    add(QStringLiteral("loaiphieu"), s("Loại phiếu"), 60, AlignLeft, -1, -1);
    add(QStringLiteral("diengiai"), s("Diễn giải"), 90, AlignLeft, -1, -1);
    m_firstFee = m_lastFee = 0;
    auto items = loadFeeItems(host().database());
    if (!items.ok())
        core::ShowReadError(items.error().message, items.error().code);
    else {
        for (const FeeItem &item : items.value()) {
            const int col = add(item.code, item.name, 70, AlignRight, -1, 16711680, QStringLiteral("### ### ###"),
                                SortNumeric);
            if (m_firstFee == 0)
                m_firstFee = col;
            m_lastFee = col;
        }
    }
    for (const auto &m : kMoneyColumns) {
        const int col = add(QString::fromLatin1(m.key), s(m.caption), 80, AlignRight, m.back, m.fore, kMoney, SortNumeric);
        if (m.group == CashGroup::Tuition)
            m_colHP = col;
    }
    m_colTon = add(QStringLiteral("ton"), s("Tồn"), 80, AlignRight, 16711935, -1, kMoney, SortNumeric);
    g.setLayoutName(QStringLiteral("soquytienmat"));
    (void)g.LoadLayout(core::programFolder() + QStringLiteral("soquytienmat.bml"));
    applyChecks();
}

void NB_Soquy::LoadSoQuy()
{
    const Period period = m_period->GetKy();
    const QString form = m_hinhThuc->ListIndex() >= 0 ? m_hinhThuc->SelectedKey() : QStringLiteral("0");
    QApplication::setOverrideCursor(Qt::WaitCursor);
    grid::Sheet &g = *m_grid;
    QFont edgeFont = QApplication::font();
    edgeFont.setBold(true);
    BookRows::Columns columns;
    columns.thu = column(QStringLiteral("soctthu"));
    columns.chi = column(QStringLiteral("soctchi"));
    columns.firstFee = m_firstFee;
    columns.lastFee = m_lastFee;
    columns.hp = m_colHP;
    columns.ton = m_colTon;
    // The row numbers beside their check boxes, the voucher numbers and kinds widen to their texts; the
    // descriptions (sentences at times) up to a width that leaves the amounts in sight.
    const std::vector<std::pair<int, int>> fitted {{1, 0},
                                                   {column(QStringLiteral("soctthu")), 0},
                                                   {column(QStringLiteral("soctchi")), 0},
                                                   {column(QStringLiteral("loaiphieu")), 0},
                                                   {column(QStringLiteral("diengiai")), kWidestDescription}};
    std::vector<int> fittedColumns;
    for (const auto &[col, limit] : fitted)
        fittedColumns.push_back(col >= 1 && col <= g.Columns() ? col : 0);
    WidthCandidates fitting(fittedColumns, g.Font());
    BookRows rows(g, columns, host().appearance().SkinStartColor.toInt(), edgeFont, fitting);
    g.setRedraw(false);
    // The rows go into the grid as the driver reads them: the book is held once, by the grid.
    auto read = [&] {
        grid::FillScope scope(g.model());
        // The last book's rows go before the next is read: a year's rows are never held twice.
        g.Clear(false);
        auto totals = stock_cash::LoadSoQuy(host().database(), period, form, m_chkChitiet->isChecked(), rows);
        if (!totals.ok())
            g.Clear(false);   // a read that failed on the way shows no part of the book
        return totals;
    }();
    if (read.ok()) {
        g.setCaption(s("Sổ quỹ tiền mặt - ") + periodTitle(period));
        widenAmounts(rows.least(), rows.greatest(), edgeFont);
    }
    applyChecks();   // the fee columns and empty days shown or hidden with the fill, in one pass of the view
    g.setRedraw(true);
    QApplication::restoreOverrideCursor();
    if (!read.ok()) {
        core::ShowReadError(read.error().message, read.error().code);
        return;
    }
    widenToTexts(g, fitted, fittedColumns, fitting.kinds());
#if defined(__GLIBC__)
    // The last book's rows and this read's lists are let go by now. The allocator keeps the pages they freed, and
    // the next read, placed around the gaps, grows the heap past them: handed back, a year read again holds what
    // the first read held.
    malloc_trim(0);
#endif
}

void NB_Soquy::widenAmounts(const std::vector<double> &least, const std::vector<double> &greatest, const QFont &font)
{
    grid::Sheet &g = *m_grid;
    // With digits of one width (as in the usual fonts) an amount's text is the wider the more digits it has, so the
    // least and the greatest amount give the widest text; otherwise every amount is measured.
    const QFontMetrics metrics(font);
    const bool evenDigits = shell::digitsOfOneWidth(metrics);
    for (int col = m_colHP; col > 0 && col <= m_colTon; ++col) {
        int width = g.ColumnWidth(col);
        if (evenDigits) {
            for (double v : {least[size_t(col - m_colHP)], greatest[size_t(col - m_colHP)]})
                width = std::max(width, metrics.horizontalAdvance(core::formatNumber(v, kMoney)) + 12);
        } else {
            for (int row = 1; row <= g.Rows(); ++row) {
                if (!g.CellText(row, col).isEmpty())
                    width = std::max(width, metrics.horizontalAdvance(core::formatNumber(g.CellValue(row, col), kMoney)) + 12);
            }
        }
        g.setColumnWidth(col, width);
    }
}

void NB_Soquy::applyChecks()
{
    // The rows shown change under one notice: the view goes over a year's rows once, not once per empty day.
    const bool redraw = m_grid->Redraw();
    m_grid->setRedraw(false);
    const bool fees = m_chkChitiet->isChecked();
    for (int col = m_firstFee; col > 0 && col <= m_lastFee; ++col)
        m_grid->setColumnVisible(col, fees);
    const bool empty = m_bmCheck1->isChecked();
    for (int row = 2; row < m_grid->Rows(); ++row) {
        if (m_grid->CellLevel(row, 1) == grid::LevelGroup && m_grid->RowData(row) == 0)
            m_grid->setRowVisible(row, empty);
    }
    m_grid->setRedraw(redraw);
}

core::Status NB_Soquy::runCommand(const QString &command)
{
    return RunToolBar(command, false, QString());
}

core::Status NB_Soquy::DoToolBar(const QString &vKey, bool, const QString &)
{
    if (vKey == QLatin1String("doc")) {
        LoadSoQuy();
    } else if (vKey == QLatin1String("in")) {
        report::TemplateReportTexts texts;
        texts.TenBaoCao = m_grid->Caption();
        auto shown = shell::showReport(host(), QStringLiteral("soquytienmat"), &m_grid->model(), texts, true, false);
        if (!shown.ok())
            core::ShowError(shown.error().message);
    } else if (vKey == QLatin1String("5")) {
        close();
    }
    return {};
}

} // namespace stock_cash
