// Exporting a list of 5,000 rows and 20 columns to an Excel workbook (heading, framed table, signers) against
// the raw library writing the same cells with the same formats to a workbook. Each runs for a few seconds so
// that one run of each gives a steady ratio on a busy machine.
#include <benchmark/benchmark.h>

#include <string>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include "bench/baseline.h"
#include "grid/excelexport.h"
#include "grid/sheetmodel.h"
#include "grid/sheettypes.h"

namespace {

constexpr int kRows = 5000;
constexpr int kColumns = 20;
// The time each benchmark runs for, whatever the command line asks; the library adds it to their names.
constexpr double kSeconds = 2;
const std::string kTimed = "/min_time:2.000";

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
            // Amount columns as the program's money lists have them: numbers, right-aligned.
            if (isAmountColumn(c))
                m.AddColumn(QStringLiteral("c%1").arg(c), QStringLiteral("Cột %1").arg(c), grid::HeaderCentre,
                            grid::AlignRight, -1, grid::DefaultColumnWidth, true, QStringLiteral("#,##0"),
                            grid::SortNumeric, grid::ReadOnlyNumber);
            else
                m.AddColumn(QStringLiteral("c%1").arg(c), QStringLiteral("Cột %1").arg(c));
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
BENCHMARK(BM_GridToExcel)->Unit(benchmark::kMillisecond)->MinTime(kSeconds);

// The same cells written straight through the library with the formats the export gives them: a caption row
// (bold, grey, wrapped) and framed cells in Times New Roman, aligned as their columns, numbers as numbers.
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
        auto framed = [book](uint8_t align) {
            lxw_format *f = workbook_add_format(book);
            format_set_font_name(f, "Times New Roman");
            format_set_border(f, LXW_BORDER_THIN);
            format_set_align(f, align);
            return f;
        };
        auto caption = [&framed](uint8_t align) {
            lxw_format *f = framed(align);
            format_set_bold(f);
            format_set_bg_color(f, 0xE0E0E0);
            format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
            format_set_text_wrap(f);
            return f;
        };
        lxw_format *text = framed(LXW_ALIGN_LEFT);
        lxw_format *amount = framed(LXW_ALIGN_RIGHT);
        lxw_format *textCaption = caption(LXW_ALIGN_LEFT);
        lxw_format *amountCaption = caption(LXW_ALIGN_RIGHT);
        for (int c = 1; c <= kColumns; ++c)
            worksheet_write_string(sheet, 0, lxw_col_t(c - 1), QStringLiteral("Cột %1").arg(c).toUtf8().constData(),
                                   isAmountColumn(c) ? amountCaption : textCaption);
        for (int r = 1; r <= kRows; ++r) {
            for (int c = 1; c <= kColumns; ++c) {
                if (isAmountColumn(c))
                    worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c - 1), texts[r][c].toDouble(), amount);
                else
                    worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c - 1), texts[r][c].constData(), text);
            }
        }
        if (workbook_close(book) != LXW_NO_ERROR) {
            state.SkipWithError("raw write failed");
            return;
        }
    }
}
BENCHMARK(BM_RawXlsxWriter)->Unit(benchmark::kMillisecond)->MinTime(kSeconds);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return benchbase::runWithBaselines(argc, argv, {{"BM_GridToExcel" + kTimed, "BM_RawXlsxWriter" + kTimed, 1.5}});
}
