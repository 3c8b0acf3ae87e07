#include "fees/ui/receiptstatsview.h"

#include <QFont>
#include <QHash>

#include "core/numberformat.h"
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
class Texts
{
public:
    template<typename Make>
    const QString &operator()(const Key &key, Make make)
    {
        auto it = m_texts.constFind(key);
        if (it == m_texts.constEnd())
            it = m_texts.insert(key, make());
        return *it;
    }

private:
    QHash<Key, QString> m_texts;
};

} // namespace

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

void ReceiptStatsView::show(ReceiptStats stats)
{
    grid::SheetModel &grid = m_grid;
    grid.setRedraw(false);
    grid.setLoading(true);
    grid.setAutoNumber(false);
    grid.Clear();
    grid.setRowCheckBoxes(true);
    qsizetype rows = qsizetype(stats.receipts.size()) + 1;
    for (const ReceiptStatsRow &receipt : stats.receipts)
        rows += receipt.lines.size() == 1 ? 0 : receipt.lines.size();
    grid.reserveRows(int(rows));

    QFont italic = grid.Font();
    italic.setItalic(true);
    Texts<qint64> days;
    Texts<int> months;
    Texts<double> amounts;
    const QString none;
    const auto dayText = [&days, &none](const QDate &day) -> const QString & {
        if (!day.isValid())
            return none;
        return days(day.toJulianDay(), [&day] { return day.toString(QStringLiteral("dd/MM/yyyy")); });
    };
    const ReceiptStatsTotals totals = totalsOf(stats);
    int number = 0;
    for (; !stats.receipts.empty(); stats.receipts.pop_front()) {
        const ReceiptStatsRow &receipt = stats.receipts.front();
        const QString id = QString::number(receipt.id);
        const int row = grid.AddRow(-1, id);
        grid.setCellLevel(row, tkcol::TT, grid::LevelGroup);
        grid.setCellText(row, tkcol::TT, QString::number(++number));
        if (receipt.student >= 0) {
            const ReceiptStatsStudent &student = stats.students[size_t(receipt.student)];
            grid.setCellText(row, tkcol::MaSV, student.masv.isEmpty() ? student.mahs : student.masv);
            grid.setCellText(row, tkcol::HoTen, student.name);
            grid.setCellText(row, tkcol::Lop, student.className);
            grid.setCellText(row, tkcol::NgaySinh, dayText(student.born));
            grid.setCellText(row, tkcol::NoiSinh, student.place);
        }
        grid.setCellKey(row, tkcol::TT, receipt.mahs);
        grid.setCellKey(row, tkcol::MaSV, receipt.cashier);
        grid.setCellText(row, tkcol::SoCT, receipt.soct);
        grid.setCellText(row, tkcol::NgayCT, dayText(receipt.day));
        grid.setCellText(row, tkcol::Thang, months(receipt.year * 100 + receipt.month, [&receipt] {
            QString text;
            if (receipt.month != 0)
                text = QString::number(receipt.month);
            text += QLatin1Char('/');
            if (receipt.year != 0)
                text += QString::number(receipt.year);
            return text;
        }));
        grid.setCellText(row, tkcol::HinhThuc, receipt.form);
        grid.setCellText(row, tkcol::SoTien,
                         amounts(receipt.amount, [&receipt] { return core::generalNumber(receipt.amount); }));
        grid.setCellText(row, tkcol::NhanVien, receipt.cashier);
        grid.setCellText(row, tkcol::GhiChu, receipt.note);
        if (receipt.lines.size() == 1)
            continue;
        for (const ReceiptStatsLine &line : receipt.lines) {
            const int child = grid.AddRow(-1, id);
            grid.setCellLevel(child, tkcol::TT, grid::LevelDetail);
            grid.setRowForeColor(child, kLineColour);
            grid.setRowFont(child, italic);
            grid.setRowHasCheckBox(child, false);
            grid.setCellText(child, tkcol::Khoan, line.itemName);
            grid.setCellValue(child, tkcol::SoTien, line.amount);
            grid.setCellText(child, tkcol::GhiChu, line.note);
        }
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
    if (totals.receipts > 0) {
        for (int c = tkcol::SoTien; c <= tkcol::ConLai; ++c)
            grid.setCellValue(total, c, c == tkcol::SoTien ? totals.amount : 0.0);
    }
    for (int r = 1; r <= grid.Rows(); ++r)
        grid.setRowChanged(r, false);
    grid.setLoading(false);
    grid.setRedraw(true);
}

} // namespace fees
