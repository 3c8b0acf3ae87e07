// Exporting a list of 5,000 rows and 20 columns to an Excel workbook (heading, framed table, signers) against
// the raw library writing the same cells, framed, to a workbook.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include "bench/baseline.h"
#include "grid/excelexport.h"
#include "grid/sheetmodel.h"

namespace {

constexpr int kRows = 5000;
constexpr int kColumns = 20;

bool isAmountColumn(int c)
{
    return c % 4 == 0;
}

QString cellText(int r, int c)
{
    if (isAmountColumn(c))
        return QString::number((r * 37 + c * 1009) % 100000 * 1000);
    static const char *const names[] = {"Nguyễn Văn An", "Trần Thị Bình", "Lê Hoàng Cường", "Phạm Minh Dũng",
                                        "Hoàng Thị Én", "Vũ Quốc Giang", "Đặng Thu Hà"};
    return QString::fromUtf8(names[(r + c) % 7]) + QStringLiteral(" %1").arg(c);
}

grid::SheetModel &list()
{
    static grid::SheetModel m;
    if (m.Rows() == 0) {
        grid::FillScope fill(m);
        for (int c = 1; c <= kColumns; ++c) {
            m.AddColumn(QStringLiteral("c%1").arg(c), QStringLiteral("Cột %1").arg(c));
            if (isAmountColumn(c))
                m.setColumnFormat(c, QStringLiteral("#,##0"));
        }
        for (int r = 1; r <= kRows; ++r) {
            m.AddRow(-1, QStringLiteral("k%1").arg(r));
            for (int c = 1; c <= kColumns; ++c)
                m.setCellText(r, c, cellText(r, c));
        }
    }
    return m;
}

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

void BM_GridToExcel(benchmark::State &state)
{
    const grid::SheetModel &m = list();
    grid::ExcelExportSettings settings;
    settings.orgName = QStringLiteral("Trường THPT Kim Đồng");
    settings.options.Rep_tenBC = QStringLiteral("DANH SÁCH HỌC SINH");
    const QString file = folder().filePath(QStringLiteral("grid.xlsx"));
    for (auto _ : state) {
        if (!grid::GridToExcel(m, file, settings).ok()) {
            state.SkipWithError("export failed");
            return;
        }
    }
}
BENCHMARK(BM_GridToExcel)->Unit(benchmark::kMillisecond);

// The same cells written straight through the library: a caption row and framed cells, numbers as numbers.
void BM_RawXlsxWriter(benchmark::State &state)
{
    const QByteArray file = folder().filePath(QStringLiteral("raw.xlsx")).toLocal8Bit();
    std::vector<std::vector<QByteArray>> texts(kRows + 1, std::vector<QByteArray>(kColumns + 1));
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kColumns; ++c)
            texts[r][c] = cellText(r, c).toUtf8();
    for (auto _ : state) {
        lxw_workbook *book = workbook_new(file.constData());
        lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
        lxw_format *framed = workbook_add_format(book);
        format_set_border(framed, LXW_BORDER_THIN);
        lxw_format *amount = workbook_add_format(book);
        format_set_border(amount, LXW_BORDER_THIN);
        format_set_num_format(amount, "#,##0");
        for (int c = 1; c <= kColumns; ++c)
            worksheet_write_string(sheet, 0, lxw_col_t(c - 1), QStringLiteral("Cột %1").arg(c).toUtf8().constData(), framed);
        for (int r = 1; r <= kRows; ++r) {
            for (int c = 1; c <= kColumns; ++c) {
                if (isAmountColumn(c))
                    worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c - 1), texts[r][c].toDouble(), amount);
                else
                    worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c - 1), texts[r][c].constData(), framed);
            }
        }
        if (workbook_close(book) != LXW_NO_ERROR) {
            state.SkipWithError("raw write failed");
            return;
        }
    }
}
BENCHMARK(BM_RawXlsxWriter)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return benchbase::runWithBaselines(argc, argv, {{"BM_GridToExcel", "BM_RawXlsxWriter", 1.5}});
}
