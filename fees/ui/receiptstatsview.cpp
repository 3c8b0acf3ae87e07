#include "fees/ui/receiptstatsview.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include <QFont>
#include <QHash>

#include "core/numberformat.h"
#include "core/textpool.h"
#include "fees/receiptstats.h"
#include "fees/ui/receiptlistview.h"
#include "grid/sheetmodel.h"
#include "grid/sheettypes.h"

namespace fees {

namespace {

constexpr int kLineColour = 16711680;   // blue
constexpr int kTotalColour = 16761024;

// The text of each distinct value, made once: a year's receipts share a few hundred days, months and amounts.
template<typename Key>
class Cache
{
public:
    template<typename Make>
    const QString &operator()(const Key &key, Make make)
    {
        // A book's receipts follow one another in time: the same day or month comes again and again in a row.
        if (m_last && m_lastKey == key)
            return *m_last;
        auto it = m_texts.constFind(key);
        if (it == m_texts.constEnd())
            it = m_texts.insert(key, make());
        m_lastKey = key;
        m_last = &*it;
        return *it;
    }

private:
    QHash<Key, QString> m_texts;
    Key m_lastKey {};
    const QString *m_last = nullptr;   // the text of m_lastKey, taken again after each insert (which may move it)
};

// The texts each receipt has alone (its number in the list, its id, its receipt number), written one after another
// into blocks they share, each ended by a null: a year's list would otherwise take an allocation for each, three
// times over a hundred thousand. A text shares its block as QString copies do; the last text let go frees it.
class TextBlocks
{
public:
    QString add(QStringView text)
    {
        if (text.isEmpty())
            return QString();   // an empty text writes no cell
        const qsizetype need = text.size() + 1;
        if (!m_block.data_ptr().d_ptr() || m_used + need > m_block.size()) {
            m_block = QString(std::max(kBlockChars, need), Qt::Uninitialized);
            m_chars = m_block.data_ptr().data();
            m_used = 0;
        }
        char16_t *at = m_chars + m_used;
        std::copy(text.utf16(), text.utf16() + text.size(), at);
        at[text.size()] = 0;
        m_used += need;
        QString::DataPointer &block = m_block.data_ptr();
        block.d_ptr()->ref();
        return QString(QString::DataPointer(block.d_ptr(), at, text.size()));
    }
    QString number(qint64 value)
    {
        char16_t digits[24];
        char16_t *end = digits + std::size(digits);
        char16_t *at = end;
        quint64 rest = value < 0 ? 0 - quint64(value) : quint64(value);
        do {
            *--at = char16_t(u'0' + rest % 10);
            rest /= 10;
        } while (rest != 0);
        if (value < 0)
            *--at = u'-';
        return add(QStringView(at, end));
    }

private:
    static constexpr qsizetype kBlockChars = 8192;
    QString m_block;
    char16_t *m_chars = nullptr;   // m_block's characters, written past what its texts hold
    qsizetype m_used = 0;
};

} // namespace

// What the rows of one load share: the texts of days, fee months and amounts, each made once, and the detail rows'
// font.
struct ReceiptStatsView::Texts
{
    Cache<qint64> days;
    Cache<qint64> births;
    Cache<int> months;
    Cache<double> amounts;
    core::TextPool made;   // the caches' texts, which the cells then share as they are
    TextBlocks own;
    QFont italic;
    const QString none;

    const QString &day(const QDate &day) { return dayIn(days, day); }
    const QString &dayIn(Cache<qint64> &texts, const QDate &day)
    {
        if (!day.isValid())
            return none;
        return texts(day.toJulianDay(), [&] { return made.add(day.toString(QStringLiteral("dd/MM/yyyy"))); });
    }
    const QString &month(int month, int year)
    {
        return months(year * 100 + month, [&] {
            QString text;
            if (month != 0)
                text = QString::number(month);
            text += QLatin1Char('/');
            if (year != 0)
                text += QString::number(year);
            return made.add(text);
        });
    }
    const QString &amount(double value)
    {
        return amounts(value, [&] { return made.add(core::generalNumber(value)); });
    }
};

ReceiptStatsView::ReceiptStatsView(grid::SheetModel &grid)
    : m_grid(grid)
{
}

ReceiptStatsView::~ReceiptStatsView() = default;

void ReceiptStatsView::SetupGridPhieu(int rights, const QString &studentCaption)
{
    setupReceiptColumns(m_grid, rights, studentCaption, false);
    m_grid.setHeaderHeight(35);
    // The statistics list's total row is bold.
    QFont bold = m_grid.Font();
    bold.setBold(true);
    m_grid.setRowFont(m_grid.Rows(), bold);
}

void ReceiptStatsView::clear()
{
    m_grid.Clear();
}

void ReceiptStatsView::begin(int receipts, qsizetype lines, const std::vector<ReceiptStatsStudent> &students)
{
    grid::SheetModel &grid = m_grid;
    grid.setRedraw(false);
    grid.setLoading(true);
    grid.setAutoNumber(false);
    grid.Clear();
    grid.setRowCheckBoxes(true);
    grid.reserveRows(int(qMin<qsizetype>(qsizetype(receipts) + lines + 1, std::numeric_limits<int>::max())));
    m_totals = {};
    m_texts = std::make_unique<Texts>();
    m_students = &students;
    m_texts->italic = grid.Font();
    m_texts->italic.setItalic(true);
    m_begun = true;
}

void ReceiptStatsView::receipt(ReceiptStatsRow &&receipt)
{
    grid::SheetModel &grid = m_grid;
    Texts &texts = *m_texts;
    addToTotals(m_totals, receipt);
    const QString id = texts.own.number(receipt.id);
    const int row = grid.AddRow(-1, id);
    grid.setCellLevel(row, tkcol::TT, grid::LevelGroup);
    grid.setCellText(row, tkcol::TT, texts.own.number(m_totals.receipts));
    if (receipt.student >= 0) {
        // The student's texts come shared (LoadPhieu lays them in a pool), so each cell holds them as they are.
        const ReceiptStatsStudent &student = (*m_students)[size_t(receipt.student)];
        grid.setCellText(row, tkcol::MaSV, student.masv.isEmpty() ? student.mahs : student.masv);
        grid.setCellText(row, tkcol::HoTen, student.name);
        grid.setCellText(row, tkcol::Lop, student.className);
        grid.setCellText(row, tkcol::NgaySinh, texts.dayIn(texts.births, student.born));
        grid.setCellText(row, tkcol::NoiSinh, student.place);
    }
    grid.setCellText(row, tkcol::SoCT, texts.own.add(receipt.soct));
    grid.setCellText(row, tkcol::NgayCT, texts.day(receipt.day));
    grid.setCellText(row, tkcol::Thang, texts.month(receipt.month, receipt.year));
    grid.setCellText(row, tkcol::HinhThuc, receipt.form);
    grid.setCellText(row, tkcol::SoTien, texts.amount(receipt.amount));
    grid.setCellText(row, tkcol::NhanVien, receipt.cashier);
    grid.setCellText(row, tkcol::GhiChu, receipt.note);
    // The keys after the texts: a row's keys stand after its texts, so the texts written left to right each go to
    // the end.
    grid.setCellKey(row, tkcol::TT, receipt.mahs);
    grid.setCellKey(row, tkcol::MaSV, receipt.cashier);
    if (receipt.lines.size() == 1)
        return;
    for (const ReceiptStatsLine &line : std::as_const(receipt.lines)) {
        const int child = grid.AddRow(-1, id);
        grid.setCellLevel(child, tkcol::TT, grid::LevelDetail);
        grid.setRowForeColor(child, kLineColour);
        grid.setRowFont(child, texts.italic);
        grid.setRowHasCheckBox(child, false);
        grid.setCellText(child, tkcol::Khoan, line.itemName);
        grid.setCellValue(child, tkcol::SoTien, line.amount);
        grid.setCellText(child, tkcol::GhiChu, line.note);
    }
}

void ReceiptStatsView::finish()
{
    grid::SheetModel &grid = m_grid;
    if (!m_begun) {
        static const std::vector<ReceiptStatsStudent> none;
        begin(0, 0, none);
    }
    // The total row as TongCong writes it: the receipts' amounts (the list fills no discount column), nothing when
    // there is no receipt.
    const int total = grid.AddRow(-1, QString());
    grid.setCellText(total, tkcol::HoTen, QStringLiteral("Tổng cộng"));
    grid.setRowBackColor(total, kTotalColour);
    QFont bold = grid.Font();
    bold.setBold(true);
    grid.setRowFont(total, bold);
    grid.setRowHasCheckBox(total, false);
    if (m_totals.receipts > 0) {
        for (int c = tkcol::SoTien; c <= tkcol::ConLai; ++c)
            grid.setCellValue(total, c, c == tkcol::SoTien ? m_totals.amount : 0.0);
    }
    for (int r = 1; r <= grid.Rows(); ++r)
        grid.setRowChanged(r, false);
    m_students = nullptr;
    m_texts.reset();
    m_begun = false;
    grid.setLoading(false);
    grid.setRedraw(true);
}

void ReceiptStatsView::show(ReceiptStats stats)
{
    qsizetype lines = 0;
    for (const ReceiptStatsRow &receipt : stats.receipts)
        lines += receipt.lines.size() == 1 ? 0 : receipt.lines.size();
    begin(int(stats.receipts.size()), lines, stats.students);
    // Each receipt's memory goes back as it is laid out.
    for (; !stats.receipts.empty(); stats.receipts.pop_front())
        receipt(std::move(stats.receipts.front()));
    finish();
}

} // namespace fees
