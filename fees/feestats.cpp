#include "fees/feestats.h"

#include "core/database.h"
#include <QFont>
#include <QHash>

#include "core/rightbits.h"
#include "fees/loadprogress.h"
#include "grid/sheethelpers.h"
#include "grid/sheetmodel.h"
#include "grid/sheettypes.h"

namespace fees {

namespace {

QString p(const char *name)
{
    return QString::fromLatin1(name);
}

constexpr int kGroupColour = 16761024;

// Sums per class from a grouped read whose first column is the class code and second the amount.
core::Result<QHash<QString, double>> sumsByClass(core::Database &db, const QString &sql, const core::Params &params)
{
    auto rows = db.query(sql, params);
    if (!rows.ok())
        return rows.error();
    QHash<QString, double> sums;
    const core::QueryResult &r = rows.value();
    for (int i = 0; i < r.size(); ++i)
        sums[r.value(i, 0).toString()] += r.value(i, 1).toDouble();
    return sums;
}

void styleGroupRow(grid::SheetModel &grid, int row)
{
    QFont bold = grid.Font();
    bold.setBold(true);
    grid.setRowBackColor(row, kGroupColour);
    grid.setRowFont(row, bold);
}

} // namespace

void SetupGridThongKe(grid::SheetModel &grid, int rights)
{
    struct Column
    {
        const char *key;
        const char *caption;
        int width;
        int align;
        bool money;
        int back;
    };
    const Column columns[tkhpcol::Count] = {
        {"~tt", "TT", 30, grid::AlignCentre, false, 14737632},
        {"tenSV", "Lớp", 120, grid::AlignLeft, false, -1},
        {"notruoc", "Nợ trước", 100, grid::AlignRight, true, -1},
        {"sotienp", "Tổng số tiền phải nộp", 80, grid::AlignRight, true, -1},
        {"sotien", "Tổng số tiền đã nộp", 80, grid::AlignRight, true, -1},
        {"Thieu", "Số tiền Còn nợ", 80, grid::AlignRight, true, 12648447},
    };
    grid.setRedraw(false);
    grid.Clear(true);
    for (const Column &c : columns) {
        const int col = grid.AddColumn(QString::fromLatin1(c.key), QString::fromUtf8(c.caption), grid::HeaderCentre,
                                       c.align, -1, c.width, true,
                                       c.money ? QStringLiteral("### ### ### ###") : QString(),
                                       c.money ? grid::SortNumeric : grid::SortText, grid::ReadOnlyText);
        if (c.back >= 0)
            grid.setColumnBackColor(col, c.back);
    }
    grid.setAutoNumber(true);
    grid.setSummary(true);
    grid.setRowCheckBoxes(true);
    grid.setHeaderHeight(40);
    grid.setLayoutName(QStringLiteral("udeThongKeKhoa"));
    grid.setEditable((rights & core::RightBit::Edit) != 0);
    grid.setEnableCopy((rights & core::RightBit::Print) != 0);
    grid.setRedraw(true);
}

core::Status LoadThongKe(core::Database &db, grid::SheetModel &grid, int month, int year, core::ProgressSink *progress)
{
    const core::Params period {{p(":thang"), month}, {p(":nam"), year}};
    const core::Params before {{p(":idx"), month + 12 * year}};
    auto units = db.query(QStringLiteral("SELECT madv, tendv FROM udeDonvi WHERE IsDaotao = 1 ORDER BY stt, madv"));
    auto classes = db.query(QStringLiteral("SELECT malop, tenlop FROM udeLop WHERE ketthuc IS NULL OR ketthuc = 0"
                                           " ORDER BY malop"));
    auto due = sumsByClass(db,
                           QStringLiteral("SELECT substr(MaHS, 1, 10), SUM(SoTien) FROM udeHocPhiThang"
                                          " WHERE Thang = :thang AND Nam = :nam AND Loai <> 'GhiChu'"
                                          " GROUP BY substr(MaHS, 1, 10)"),
                           period);
    auto paid = sumsByClass(db,
                            QStringLiteral("SELECT substr(mahs, 1, 10), SUM(SoTien) FROM udeHocPhi"
                                           " WHERE Thu = 1 AND dot = :thang AND nam = :nam"
                                           " GROUP BY substr(mahs, 1, 10)"),
                            period);
    // Owed before the month: every earlier month's charges (note rows left out) less every receipt of those
    // months, as the month views count them, summed straight from the tables.
    auto dueBefore = sumsByClass(db,
                                 QStringLiteral("SELECT substr(MaHS, 1, 10), SUM(SoTien) FROM udeHocPhiThang"
                                                " WHERE Thang + 12 * Nam < :idx AND Loai <> 'GhiChu'"
                                                " GROUP BY substr(MaHS, 1, 10)"),
                                 before);
    auto paidBefore = sumsByClass(db,
                                  QStringLiteral("SELECT substr(mahs, 1, 10), SUM(SoTien) FROM udeHocPhi"
                                                 " WHERE dot + 12 * nam < :idx GROUP BY substr(mahs, 1, 10)"),
                                  before);

    grid.setRedraw(false);
    grid.setLoading(true);
    grid.setAutoNumber(false);
    grid.Clear();
    core::Status failure;
    const auto note = [&failure](const auto &read) {
        if (failure.ok() && !read.ok())
            failure = read.error();
    };
    note(units);
    note(classes);
    note(due);
    note(paid);
    note(dueBefore);
    note(paidBefore);
    if (failure.ok()) {
        const core::QueryResult &u = units.value();
        const core::QueryResult &c = classes.value();
        LoadProgress bar(progress, u.size());
        for (int i = 0; i < u.size(); ++i) {
            bar.step();
            const QString madv = u.text(i, p("madv"));
            const int unitRow = grid.AddRow(-1, madv);
            grid.setCellLevel(unitRow, tkhpcol::TT, grid::LevelGroup);
            grid.setCellText(unitRow, tkhpcol::Ten, u.text(i, p("tendv")));
            styleGroupRow(grid, unitRow);
            if (madv.isEmpty())
                continue;
            for (int k = 0; k < c.size(); ++k) {
                const QString malop = c.text(k, p("malop"));
                if (!malop.startsWith(madv))
                    continue;
                const int row = grid.AddRow(-1, malop);
                grid.setCellLevel(row, tkhpcol::TT, grid::LevelDetail);
                grid.setCellText(row, tkhpcol::Ten, c.text(k, p("tenlop")));
                const double owedBefore = dueBefore.value().value(malop) - paidBefore.value().value(malop);
                grid.setCellValue(row, tkhpcol::NoTruoc, owedBefore);
                double owed = owedBefore;
                if (auto d = due.value().constFind(malop); d != due.value().constEnd()) {
                    grid.setCellValue(row, tkhpcol::PhaiNop, d.value());
                    owed += d.value();
                }
                if (auto d = paid.value().constFind(malop); d != paid.value().constEnd()) {
                    grid.setCellValue(row, tkhpcol::DaNop, d.value());
                    owed -= d.value();
                }
                grid.setCellValue(row, tkhpcol::Thieu, owed);
            }
        }
        // The total row goes in first: the sums pass over the last row.
        const int total = grid.AddRow(-1, QString());
        styleGroupRow(grid, total);
        grid.setRowHasCheckBox(total, false);
        grid.setCellText(total, tkhpcol::Ten, QStringLiteral("Tổng cộng"));
        for (int col = tkhpcol::NoTruoc; col <= tkhpcol::Thieu; ++col) {
            grid::SumGroup(grid, col, grid::LevelDetail);
            grid::SumCol(grid, col, grid::LevelGroup, 1);
        }
    }
    for (int row = 1; row <= grid.Rows(); ++row)
        grid.setRowChanged(row, false);
    grid.setLoading(false);
    grid.setRedraw(true);
    return failure;
}

} // namespace fees
