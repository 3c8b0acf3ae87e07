// Exporting the year's receipt list of the demo school on its heaviest day (the receipt statistics of the whole
// school and calendar year, as the window lists them: 144 001 rows of 20 000 students) to an Excel workbook, against
// the raw library in its constant-memory mode writing the same cells with the same formats. SQLite always,
// PostgreSQL when the test server's settings are in the environment. Goals: within 1.5 x the raw writer, and the
// export growing the process's memory by under 50 MB at its peak. The workbooks go to a folder beside the program,
// on the disk the program uses, as the library's own temporary files do. A generated list of the same shape at
// 144 000 rows, and at 720 000 as well when TAMIVO_BENCH_LARGE=1 is set, against the raw writer as well, shows how
// the export grows with the rows.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QFont>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include "bench/baseline.h"
#include "bench/heaviestday.h"
#include "bench/memory.h"
#include "core/hugepages.h"
#include "core/numberformat.h"
#include "core/strutil.h"
#include "fees/receiptstats.h"
#include "fees/ui/receiptstatsview.h"
#include "grid/excelexport.h"
#include "grid/sheetmodel.h"
#include "grid/sheettypes.h"
#include "tests/support/testdb.h"

namespace {

QTemporaryDir &folder()
{
    static QTemporaryDir dir(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("excel-XXXXXX")));
    return dir;
}

// The cells of the list as the export writes them under the caption row, ready for the raw writer: texts in UTF-8
// one after another, NUL-ended, and numbers.
struct RawCells
{
    struct Cell
    {
        qint64 text = -1;  // offset in texts; -1: a number or nothing
        double number = 0;
        bool isNumber = false;
    };
    QByteArray texts;
    std::vector<QByteArray> captions;
    std::vector<uint8_t> aligns;  // per written column
    std::vector<Cell> cells;      // row by row, columns() a row
    int columns() const { return int(captions.size()); }
};

// The receipt list of one engine's school, loaded as the window loads it, and the raw writer's cells of it.
struct ReceiptList
{
    grid::SheetModel grid;
    RawCells raw;
    bool ok = false;
};

uint8_t alignOf(int flags)
{
    switch (flags) {
    case 1:
    case grid::AlignCentre: return LXW_ALIGN_CENTER;
    case 2:
    case grid::AlignRight: return LXW_ALIGN_RIGHT;
    default: return LXW_ALIGN_LEFT;
    }
}

// What the export writes of each visible cell: the name split in two on a record's row, "Nam"/"Nữ", numbers of
// number columns as numbers, other texts as they stand.
void prepareRaw(const grid::SheetModel &g, RawCells &raw)
{
    QList<int> columns;
    for (int c = 1; c <= g.Columns(); ++c)
        if (g.ColumnVisible(c))
            columns << c;
    auto key = [&g](int c) { return g.ColumnKey(c).toUpper(); };
    for (int c : columns) {
        if (key(c) == QLatin1String("HOTEN")) {
            QString given;
            raw.captions.push_back(core::TachHoTen(g.ColumnHeader(c), given, true).toUtf8());
            raw.captions.push_back(given.toUtf8());
            raw.aligns.push_back(alignOf(g.ColumnValueAlign(c)));
            raw.aligns.push_back(LXW_ALIGN_NONE);
        } else {
            raw.captions.push_back(g.ColumnHeader(c).toUtf8());
            raw.aligns.push_back(alignOf(g.ColumnValueAlign(c)));
        }
    }
    auto addText = [&raw](const QString &text) {
        RawCells::Cell cell;
        if (!text.isEmpty()) {
            cell.text = raw.texts.size();
            raw.texts += text.toUtf8();
            raw.texts += '\0';
        }
        raw.cells.push_back(cell);
    };
    for (int r = 1; r <= g.Rows(); ++r) {
        if (!g.RowVisible(r))
            continue;
        const bool record = !g.IsTotalRow(r) && !g.RowKey(r).isEmpty();
        for (int c : columns) {
            const QString text = g.CellText(r, c);
            const QString k = key(c);
            const int type = g.ColumnType(c);
            if (k == QLatin1String("HOTEN")) {
                QString given;
                addText(record ? core::TachHoTen(text, given, true) : text);
                addText(given);
            } else if (k.startsWith(QLatin1String("GIOITINH"))) {
                addText(text == QLatin1String("1") ? QStringLiteral("Nam")
                        : text == QLatin1String("0") ? QStringLiteral("Nữ") : text);
            } else if ((type == grid::EditNumber || type == grid::ReadOnlyNumber) && k != QLatin1String("CMND")
                       && !k.startsWith(QLatin1String("NGAY")) && !text.isEmpty() && core::isNumberText(text)) {
                raw.cells.push_back({-1, core::numberValue(text), true});
            } else {
                addText(text);
            }
        }
    }
}

ReceiptList *receiptList(core::Engine engine)
{
    static std::map<core::Engine, std::unique_ptr<ReceiptList>> all;
    auto &list = all[engine];
    if (list)
        return list->ok ? list.get() : nullptr;
    list = std::make_unique<ReceiptList>();
    benchbase::MajorsSchool &school = benchbase::heaviestSchool(engine);
    if (!school.ok)
        return nullptr;
    fees::ReceiptStatsView view(list->grid);
    view.SetupGridPhieu(0xFF, QStringLiteral("Mã SV"));
    fees::ReceiptStatsFilter filter;
    filter.year = benchbase::heaviestDay().year();
    const auto loaded = fees::LoadPhieu(*school.db, filter);
    if (!loaded.ok() || loaded.value().receipts.empty())
        return nullptr;
    view.show(loaded.value());
    prepareRaw(list->grid, list->raw);
    list->ok = true;
    return list.get();
}

grid::ExcelExportSettings exportSettings(int &steps)
{
    grid::ExcelExportSettings settings;
    settings.superiorBody = QStringLiteral("SỞ GIÁO DỤC VÀ ĐÀO TẠO");
    settings.orgName = QStringLiteral("TRƯỜNG THPT KIM ĐỒNG");
    settings.dateLine = QStringLiteral("Hà Nội, ngày 31 tháng 8 năm 2026");
    settings.options.Rep_tenBC = QStringLiteral("DANH SÁCH PHIẾU THU");
    settings.progress = [&steps](int, int) { ++steps; };
    return settings;
}

bool exportList(const grid::SheetModel &g, const QString &file)
{
    int steps = 0;
    return grid::GridToExcel(g, file, exportSettings(steps)).ok() && steps > 0;
}

// The same cells straight through the library in its constant-memory mode: the caption row (bold, grey, wrapped,
// centred vertically) and framed cells in Times New Roman aligned as their columns, numbers as numbers.
bool writeRaw(const RawCells &raw, const QString &file)
{
    const QByteArray path = QFile::encodeName(file);
    const QByteArray tmp = QFile::encodeName(folder().path());
    lxw_workbook_options options {};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char *>(tmp.constData());
    lxw_workbook *book = workbook_new_opt(path.constData(), &options);
    if (!book)
        return false;
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    // One format per distinct look, as a careful writer makes them.
    std::map<uint8_t, std::pair<lxw_format *, lxw_format *>> looks;
    std::vector<lxw_format *> captions, framed;
    for (const uint8_t align : raw.aligns) {
        auto [look, fresh] = looks.try_emplace(align);
        if (fresh) {
            lxw_format *f = workbook_add_format(book);
            format_set_font_name(f, "Times New Roman");
            format_set_border(f, LXW_BORDER_THIN);
            format_set_align(f, align);
            lxw_format *c = workbook_add_format(book);
            format_set_font_name(c, "Times New Roman");
            format_set_border(c, LXW_BORDER_THIN);
            format_set_align(c, align);
            format_set_bold(c);
            format_set_bg_color(c, 0xE0E0E0);
            format_set_align(c, LXW_ALIGN_VERTICAL_CENTER);
            format_set_text_wrap(c);
            look->second = {f, c};
        }
        framed.push_back(look->second.first);
        captions.push_back(look->second.second);
    }
    const int columns = raw.columns();
    for (int c = 0; c < columns; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), raw.captions[size_t(c)].constData(), captions[size_t(c)]);
    const size_t rows = columns > 0 ? raw.cells.size() / size_t(columns) : 0;
    for (size_t r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const RawCells::Cell &cell = raw.cells[r * size_t(columns) + size_t(c)];
            const auto row = lxw_row_t(r + 1);
            if (cell.isNumber)
                worksheet_write_number(sheet, row, lxw_col_t(c), cell.number, framed[size_t(c)]);
            else if (cell.text >= 0)
                worksheet_write_string(sheet, row, lxw_col_t(c), raw.texts.constData() + cell.text, framed[size_t(c)]);
            else
                worksheet_write_blank(sheet, row, lxw_col_t(c), framed[size_t(c)]);
        }
    }
    return workbook_close(book) == LXW_NO_ERROR;
}

// Writes the list's workbook to the file in every run; the list's rows and the file's size as counters.
template<typename Write>
void writeEachRun(benchmark::State &state, const grid::SheetModel &grid, const QString &name, Write write)
{
    const QString file = folder().filePath(name);
    for (auto _ : state) {
        if (!write(file)) {
            state.SkipWithError("not written");
            return;
        }
    }
    state.counters["rows"] = double(grid.Rows());
    state.counters["bytes"] = double(QFileInfo(file).size());
}

void BM_ExcelExport(benchmark::State &state, core::Engine engine)
{
    ReceiptList *list = receiptList(engine);
    if (!list) {
        state.SkipWithError("receipt list");
        return;
    }
    writeEachRun(state, list->grid, QStringLiteral("export.xlsx"),
                 [list](const QString &file) { return exportList(list->grid, file); });
}

void BM_RawXlsxConstantMemory(benchmark::State &state, core::Engine engine)
{
    ReceiptList *list = receiptList(engine);
    if (!list) {
        state.SkipWithError("receipt list");
        return;
    }
    writeEachRun(state, list->grid, QStringLiteral("raw.xlsx"),
                 [list](const QString &file) { return writeRaw(list->raw, file); });
}

// A generated list of the receipt list's shape, for how the export grows with the rows beside the raw writer
// without a school: a keyed row per receipt (the running number, the student's code and name, class, birth date
// and place, voucher, date, month, an empty form, the amount as text, the cashier, an empty note), a hidden
// column, and the bold total row.
struct GeneratedList
{
    grid::SheetModel grid;
    RawCells raw;
};

GeneratedList *generatedList(int rows)
{
    static std::map<int, std::unique_ptr<GeneratedList>> all;
    auto &list = all[rows];
    if (list)
        return list.get();
    list = std::make_unique<GeneratedList>();
    grid::SheetModel &g = list->grid;
    const char *const columns[][2] = {{"TT", "TT"},           {"MaSV", "Mã SV"},       {"HoTen", "Họ và tên"},
                                      {"Lop", "Lớp"},         {"NgaySinh", "Ngày sinh"}, {"NoiSinh", "Nơi sinh"},
                                      {"SoCT", "Số CT"},      {"NgayCT", "Ngày CT"},   {"Thang", "Tháng"},
                                      {"HinhThuc", "Hình thức"}, {"SoTien", "Số tiền"}, {"NhanVien", "Nhân viên"},
                                      {"GhiChu", "Ghi chú"},  {"An", "Ẩn"}};
    for (const auto &[key, caption] : columns)
        g.AddColumn(QString::fromLatin1(key), QString::fromUtf8(caption));
    g.setColumnVisible(14, false);
    const QString families[] = {QStringLiteral("Nguyễn Văn"), QStringLiteral("Trần Thị"), QStringLiteral("Lê Hoàng"),
                                QStringLiteral("Phạm Thu")};
    const QString given[] = {QStringLiteral("An"), QStringLiteral("Bình"), QStringLiteral("Yến"),
                             QStringLiteral("Trường")};
    {
        grid::FillScope fill(g);
        g.reserveRows(rows + 1);
        for (int r = 1; r <= rows; ++r) {
            g.AddRow(-1, QString::number(r));
            const int student = r % 20000;
            g.setCellText(r, 1, QString::number(r));
            g.setCellText(r, 2, QString::number(2500000 + student));
            g.setCellText(r, 3, families[student % 4] + QLatin1Char(' ') + given[(student / 4) % 4]);
            g.setCellText(r, 4, QStringLiteral("Công nghệ thông tin K%1A").arg(20 + student % 6));
            g.setCellText(r, 5, QStringLiteral("%1/04/2007").arg(student % 28 + 1, 2, 10, QLatin1Char('0')));
            g.setCellText(r, 6, QStringLiteral("Đà Nẵng"));
            g.setCellText(r, 7, QStringLiteral("HP25-0417/%1").arg(r));
            g.setCellText(r, 8, QStringLiteral("%1/01/2026").arg(r % 28 + 1, 2, 10, QLatin1Char('0')));
            g.setCellText(r, 9, QStringLiteral("%1/2026").arg(r % 12 + 1));
            g.setCellText(r, 11, QString::number(1050000 + 1000 * (r % 7)));
            g.setCellText(r, 12, QStringLiteral("THUNGAN%1").arg(r % 3 + 1));
            g.setCellText(r, 14, QStringLiteral("ẩn"));
        }
        g.AddRow(-1, QString());
        g.setCellText(rows + 1, 3, QStringLiteral("Tổng cộng"));
        g.setSummary(true);
        QFont bold = g.Font();
        bold.setBold(true);
        g.setRowFont(rows + 1, bold);
    }
    prepareRaw(g, list->raw);
    return list.get();
}

void BM_ExcelExportGenerated(benchmark::State &state)
{
    GeneratedList *list = generatedList(int(state.range(0)));
    writeEachRun(state, list->grid, QStringLiteral("generated.xlsx"),
                 [list](const QString &file) { return exportList(list->grid, file); });
}

void BM_RawXlsxGenerated(benchmark::State &state)
{
    GeneratedList *list = generatedList(int(state.range(0)));
    writeEachRun(state, list->grid, QStringLiteral("generated-raw.xlsx"),
                 [list](const QString &file) { return writeRaw(list->raw, file); });
}

} // namespace

int main(int argc, char **argv)
{
    core::startWithHugePageHeap(argv);   // as the program starts
    QCoreApplication app(argc, argv);
    const core::ClockOverride clock = benchbase::standOnHeaviestDay();
    std::vector<benchbase::Pair> pairs;
    for (core::Engine engine : testing_support::testEngines()) {
        const std::string suffix = "/" + testing_support::engineName(engine);
        benchmark::RegisterBenchmark(("BM_ExcelExport" + suffix).c_str(), BM_ExcelExport, engine)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
        benchmark::RegisterBenchmark(("BM_RawXlsxConstantMemory" + suffix).c_str(), BM_RawXlsxConstantMemory, engine)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
        pairs.emplace_back("BM_ExcelExport" + suffix, "BM_RawXlsxConstantMemory" + suffix, 1.5);
    }
    // The generated list at the receipt list's size, and at five times it (a school of 100 000 students) in the large
    // step.
    std::vector<int> sizes {144000};
    if (qEnvironmentVariableIntValue("TAMIVO_BENCH_LARGE") == 1)
        sizes.push_back(720000);
    for (const int rows : sizes) {
        const std::string suffix = "/" + std::to_string(rows);
        benchmark::RegisterBenchmark("BM_ExcelExportGenerated", BM_ExcelExportGenerated)
            ->Arg(rows)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
        benchmark::RegisterBenchmark("BM_RawXlsxGenerated", BM_RawXlsxGenerated)
            ->Arg(rows)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
        pairs.emplace_back("BM_ExcelExportGenerated" + suffix, "BM_RawXlsxGenerated" + suffix, 1.5);
    }
    const int status = benchbase::runWithBaselines(argc, argv, pairs, [&sizes](benchbase::BaselineReporter &reporter) {
        for (const int rows : sizes) {
            const std::string name = "BM_ExcelExportGenerated/" + std::to_string(rows);
            if (reporter.milliseconds(name) < 0)
                continue;
            bool written = false;
            const double grown = benchbase::peakGrowthMegabytes([&] {
                written = exportList(generatedList(rows)->grid, folder().filePath(QStringLiteral("memory.xlsx")));
            });
            if (!written || grown < 0)
                reporter.printUnmeasured(name + "/memory", written ? "memory not readable" : "export failed", 50, "MB");
            else
                reporter.printUnder(name + "/memory", grown, 50, "MB");
        }
        for (core::Engine engine : testing_support::testEngines()) {
            const std::string name = "BM_ExcelExport/" + testing_support::engineName(engine);
            if (reporter.milliseconds(name) < 0)
                continue;  // not run (filtered out)
            ReceiptList *list = receiptList(engine);
            if (!list) {
                reporter.printUnmeasured(name + "/memory", "no receipt list", 50, "MB");
                continue;
            }
            // Each written once more, alone, with the heap handed back first: what it needs at its peak.
            bool written = false;
            const double grown = benchbase::peakGrowthMegabytes(
                [&] { written = exportList(list->grid, folder().filePath(QStringLiteral("memory.xlsx"))); });
            if (!written || grown < 0)
                reporter.printUnmeasured(name + "/memory", written ? "memory not readable" : "export failed", 50, "MB");
            else
                reporter.printUnder(name + "/memory", grown, 50, "MB");
            const double raw = benchbase::peakGrowthMegabytes(
                [&] { (void)writeRaw(list->raw, folder().filePath(QStringLiteral("memory-raw.xlsx"))); });
            std::printf("raw writer's memory growth/%s %.3f MB\n", testing_support::engineName(engine).c_str(), raw);
            std::fflush(stdout);
        }
    });
    benchbase::releaseDemoSchools();
    return status;
}
