// The whole program as its users meet it on the school's heaviest day (bench/heaviestday.h): the assembled program,
// offscreen, in a process of its own, each window opened by its ribbon item and loaded by its tool, each step timed
// from the click to the filled window in the process's CPU time and in wall time, with the resident memory before
// (freed heap handed back first), at its peak and after. The steps, in order:
//   FirstStart     the first start over the school's file (the upgrade's check of its one-time steps, which the
//                  demo generator leaves done, and the main window), in the school's process, once a school: it
//                  counts in the first round;
//   Start          the main window built and shown, the administrator logged in;
//   Register       the student register of the whole school (the tree's root);
//   ReceiptStats   the receipt statistics of the whole school's calendar year;
//   ExcelExport    that list exported from the grid menu, against RawXlsxConstantMemory: libxlsxwriter in its
//                  constant_memory mode writing the same cells (captions, visible rows and columns, the name in
//                  two cells, numbers as numbers) with shared formats;
//   PdfPrintYear   the year's list printed and saved as PDF from the preview, against RawQPainterPdfYear:
//                  QPainter into QPdfWriter writing the same cells in a framed table, page after page (in a full
//                  run; a brief one, TAMIVO_BENCH_BRIEF=1, leaves it out: each side takes minutes);
//   PdfPrint       the same on a slice of the year (the receipts of one fee month), against RawQPainterPdf;
//   CashBook1..3   the cash book of the calendar year with its fee columns, loaded three times;
//   AnnualDebt     the annual debt sheet of every major in turn, the school year's twelve months ticked.
// A save dialog is answered as a hand does (the name typed, Return); the time it waits for the hand is left out.
//
// Three kinds of process: this one runs the benchmarks and reports; for each engine and size a school process builds
// the school (benchbase::heaviestSchool, TAMIVO_BENCH_STUDENTS students: on SQLite the school's file, copied byte for
// byte from the cache), measures the program's first start over it (the upgrade's check of its one-time steps) and keeps it;
// then this one starts a measuring process over it in each round, TAMIVO_BENCH_ROUNDS rounds (3), the engines and
// rounds interleaved. A measuring process prints one line per step; each step becomes a benchmark here whose time
// is the median of its rounds' CPU times. 20 000 students, and 100 000 as well when TAMIVO_BENCH_LARGE=1.
// The resident memory is split into the process's own pages and those of mapped files: SQLite reads its database
// through a memory map, and the pages a step touches there count in the resident size.
// Goals: the start under 500 ms CPU; each daily screen under 1 s CPU (5 s at 100 000, and within 5 x its time at
// 20 000); the receipt statistics and the cash book grow memory by less than 80 MB at 20 000, and the cash book
// holds after its third load what it held after its first, within 10 MB; the export within 1.5 x the raw library
// and growing memory by less than 50 MB; each print within 1.3 x raw QPainter and growing memory by less than 200 MB;
// the first start under 500 ms CPU as well.
#include <benchmark/benchmark.h>

#include <ctime>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <malloc.h>
#include <sys/prctl.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>

#include <xlsxwriter.h>

#include "bench/baseline.h"
#include "bench/hand.h"
#include "bench/heaviestday.h"
#include "bench/memory.h"
#include "bench/programwindow.h"
#include "core/database.h"
#include "core/hugepages.h"
#include "core/messages.h"
#include "fees/receiptstats.h"
#include "fees/ui/HP_Thang_Nam.h"
#include "fees/ui/HP_udeThuHocPhi_TK.h"
#include "grid/sheetmodel.h"
#include "grid/sheettypes.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "records/ui/udeListHosoSV.h"
#include "reportlib/ui/udeRptPrev.h"
#include "shell/ui/mainbackground.h"
#include "shell/ui/udeMain.h"
#include "stock_cash/period.h"
#include "stock_cash/ui/NB_Soquy.h"
#include "stock_cash/ui/periodselector.h"
#include "tests/support/testdb.h"

namespace {

// A step waits this long for its window at most; the test script's time limit stops the whole run before.
constexpr int kPatienceMs = 10 * 60 * 1000;
// The fee month whose receipts are printed: one in the calendar year of the heaviest day.
constexpr int kPrintedMonth = 3;

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The resident memory at one moment, in megabytes: the total (VmRSS) and its parts, read together: the process's own
// pages (RssAnon: heap, stacks) and the pages of mapped files and shared memory (RssFile + RssShmem: SQLite's
// memory-mapped database as a step reads it, and the libraries' code as it is first run).
struct Resident
{
    double total = -1;
    double anon = -1;
    double file = -1;
};

// What a step cost.
struct Figures
{
    double cpuMs = -1;
    double wallMs = -1;
    Resident before;
    Resident peak;      // total: the kernel's peak mark; anon and file: their split at the highest total sampled
    Resident after;
    qint64 rows = -1;   // the rows the window or file holds; -1 when the step has none

    // What the step added at its peak, in total and in each part.
    double grownMb() const { return peak.total - before.total; }
    double grownAnonMb() const { return peak.anon - before.anon; }
    double grownFileMb() const { return peak.file - before.file; }
};

// ---------------------------------------------------------------------------------------------------------------
// The measuring process

double processCpuMs()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double threadCpuMs()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double megabytes(long kb)
{
    return kb < 0 ? -1.0 : double(kb) / 1024.0;
}

Resident resident(const benchbase::ResidentKilobytes &kb)
{
    return Resident {megabytes(kb.total), megabytes(kb.anon), megabytes(kb.mapped())};
}

// Sets the kernel's peak mark of the resident memory back to the resident size; false where the kernel refuses.
bool resetPeakMark()
{
    std::FILE *f = std::fopen("/proc/self/clear_refs", "w");
    if (!f)
        return false;
    const bool written = std::fputs("5", f) >= 0;
    return std::fclose(f) == 0 && written;
}

// How often the sampler reads the resident memory.
constexpr auto kSampleEvery = std::chrono::milliseconds(5);

// Times one step: the process's CPU and wall time from start() to stop(), less what passed between pause() and
// resume() (a dialog waiting for the hand), and the resident memory before (the freed heap handed back first), at
// the peak and after (as the process holds it once deferred deletes have run: freed heap the allocator keeps
// counts, as it does for the user), each with its split into the process's own pages and mapped ones. The peak's
// total is the kernel's mark, set back to the resident size at the start (where the kernel does not allow that,
// the highest total sampled); the goals judge it, as before the split was added. The kernel keeps no mark per part,
// so a thread samples the resident memory every few milliseconds and the peak's split is that of the highest total
// it saw: its parts add up to that sample, not to the kernel's mark, which a spike shorter than the step can pass
// and which the kernel raises only at certain moments (as memory is unmapped), not as pages come and go, so the
// sample can pass it too. The sampler's own
// CPU time is left out of the step's.
class StepClock
{
public:
    ~StepClock() { stopSampling(); }

    void start()
    {
        benchbase::settle();
        malloc_trim(0);
        m_figures = Figures {};
        const benchbase::ResidentKilobytes now = benchbase::residentKilobytes();
        m_figures.before = resident(now);
        m_marked = resetPeakMark();
        m_highest = now;
        m_samplerCpuMs = 0;
        m_sampling = true;
        m_sampler = std::thread([this] {
            while (m_sampling) {
                const benchbase::ResidentKilobytes kb = benchbase::residentKilobytes();
                if (kb.total > m_highest.total)
                    m_highest = kb;
                std::this_thread::sleep_for(kSampleEvery);
            }
            m_samplerCpuMs = threadCpuMs();
        });
        m_pausedCpu = 0;
        m_pausedWall = 0;
        m_wall.start();
        m_cpu = processCpuMs();
    }
    void pause()
    {
        m_pauseCpu = processCpuMs();
        m_pauseWall = double(m_wall.nsecsElapsed()) / 1e6;
    }
    void resume()
    {
        m_pausedCpu += processCpuMs() - m_pauseCpu;
        m_pausedWall += double(m_wall.nsecsElapsed()) / 1e6 - m_pauseWall;
    }
    Figures stop(qint64 rows)
    {
        const double cpu = processCpuMs() - m_cpu - m_pausedCpu;
        m_figures.wallMs = double(m_wall.nsecsElapsed()) / 1e6 - m_pausedWall;
        const benchbase::ResidentKilobytes now = benchbase::residentKilobytes();
        stopSampling();
        m_figures.cpuMs = cpu - m_samplerCpuMs;
        if (now.total > m_highest.total)
            m_highest = now;
        m_figures.peak = resident(m_highest);
        if (m_marked)
            m_figures.peak.total = megabytes(now.peak);
        m_figures.rows = rows;
        benchbase::settle();
        m_figures.after = resident(benchbase::residentKilobytes());
        return m_figures;
    }

private:
    void stopSampling()
    {
        m_sampling = false;
        if (m_sampler.joinable())
            m_sampler.join();
    }

    Figures m_figures;
    QElapsedTimer m_wall;
    double m_cpu = 0;
    double m_pauseCpu = 0;
    double m_pauseWall = 0;
    double m_pausedCpu = 0;
    double m_pausedWall = 0;
    bool m_marked = false;
    std::thread m_sampler;
    std::atomic<bool> m_sampling {false};
    benchbase::ResidentKilobytes m_highest;   // written by the sampler until it is joined
    double m_samplerCpuMs = 0;                // the sampler's CPU time, written as it ends
};

template<typename T>
T *activeForm(shell::udeMain &main)
{
    QMdiSubWindow *sub = main.mdiArea()->activeSubWindow();
    if (!sub || !sub->widget())
        return nullptr;
    if (auto *form = qobject_cast<T *>(sub->widget()))
        return form;
    return sub->widget()->findChild<T *>();
}

// True once a file of that name is written whole: there, not empty, and no dialog or progress still open.
bool fileWritten(const QString &path)
{
    if (QApplication::activeModalWidget())
        return false;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QProgressDialog *>(w) && w->isVisible())
            return false;
    }
    const QFileInfo file(path);
    return file.exists() && file.size() > 0;
}

// The number in a number cell's text ("1 913 000", "-5"), none when it holds anything else.
std::optional<double> cellNumber(const QString &text)
{
    double v = 0;
    bool digits = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isDigit()) {
            v = v * 10 + c.digitValue();
            digits = true;
        } else if (!(c == QLatin1Char(' ') || c == QChar(0x00A0) || (i == 0 && c == QLatin1Char('-')))) {
            return std::nullopt;
        }
    }
    if (!digits)
        return std::nullopt;
    return text.startsWith(QLatin1Char('-')) ? -v : v;
}

// The visible columns of a list, in order.
QList<int> shownColumns(const grid::SheetModel &m)
{
    QList<int> out;
    for (int p = 1; p <= m.Columns(); ++p) {
        const int c = m.ColumnAtPosition(p);
        if (c > 0 && m.ColumnVisible(c))
            out << c;
    }
    return out;
}

// The raw library in constant_memory mode writing the list's cells: a caption row and each visible row of the
// visible columns, framed (an empty cell as a framed blank, as the export frames it), numbers as numbers, the full
// name as family and given name in two cells; four formats shared by every cell. The rows' number, -1 when the workbook could not be written.
qint64 writeRawWorkbook(const grid::SheetModel &m, const QString &path, const QString &tmpdir)
{
    QByteArray folder = tmpdir.toLocal8Bit();
    lxw_workbook_options options {};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = folder.data();
    lxw_workbook *book = workbook_new_opt(path.toLocal8Bit().constData(), &options);
    if (!book)
        return -1;
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    const auto framed = [book](uint8_t align) {
        lxw_format *f = workbook_add_format(book);
        format_set_font_name(f, "Times New Roman");
        format_set_border(f, LXW_BORDER_THIN);
        format_set_align(f, align);
        return f;
    };
    lxw_format *caption = framed(LXW_ALIGN_CENTER);
    format_set_bold(caption);
    format_set_bg_color(caption, 0xE0E0E0);
    format_set_text_wrap(caption);
    lxw_format *text = framed(LXW_ALIGN_LEFT);
    lxw_format *amount = framed(LXW_ALIGN_RIGHT);
    const QList<int> columns = shownColumns(m);
    const int nameColumn = m.ColumnIndex(QStringLiteral("HoTen"));
    lxw_col_t x = 0;
    for (int c : columns) {
        worksheet_write_string(sheet, 0, x++, m.ColumnHeader(c).toUtf8().constData(), caption);
        if (c == nameColumn)
            worksheet_write_string(sheet, 0, x++, "", caption);
    }
    lxw_row_t y = 0;
    for (int r = 1; r <= m.Rows(); ++r) {
        if (!m.RowVisible(r))
            continue;
        ++y;
        x = 0;
        for (int c : columns) {
            const QString cell = m.CellText(r, c);
            if (c == nameColumn) {
                const qsizetype space = cell.lastIndexOf(QLatin1Char(' '));
                worksheet_write_string(sheet, y, x++, cell.left(space < 0 ? 0 : space).toUtf8().constData(), text);
                worksheet_write_string(sheet, y, x++, cell.mid(space + 1).toUtf8().constData(), text);
                continue;
            }
            const std::optional<double> number = grid::isNumberType(m.ColumnType(c)) ? cellNumber(cell) : std::nullopt;
            if (number)
                worksheet_write_number(sheet, y, x, *number, amount);
            else if (!cell.isEmpty())
                worksheet_write_string(sheet, y, x, cell.toUtf8().constData(), text);
            else
                worksheet_write_blank(sheet, y, x, text);   // framed, as the export writes an empty cell
            ++x;
        }
    }
    return workbook_close(book) == LXW_NO_ERROR ? qint64(y) : -1;
}

// QPainter into QPdfWriter writing the list's cells: A4 across, the visible columns in proportion to their
// widths, the caption row at the head of each page, each visible row's cells framed and their texts drawn
// aligned as their columns. The pages' number, -1 when the file could not be written.
qint64 writeRawPdf(const grid::SheetModel &m, const QString &path)
{
    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageOrientation(QPageLayout::Landscape);
    pdf.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    QPainter p;
    if (!p.begin(&pdf))
        return -1;
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSizeF(9);
    p.setFont(font);
    const QFontMetricsF metrics(font, &pdf);
    const double lineHeight = metrics.height() * 1.5;
    const double pad = metrics.averageCharWidth() / 2;
    const QList<int> columns = shownColumns(m);
    double total = 0;
    for (int c : columns)
        total += m.ColumnWidth(c);
    const double width = pdf.width();
    QList<double> left;
    QList<double> widths;
    double at = 0;
    for (int c : columns) {
        left << at;
        widths << width * m.ColumnWidth(c) / total;
        at += widths.last();
    }
    const int rowsPerPage = std::max(1, int(pdf.height() / lineHeight) - 1);
    const auto drawRow = [&](double y, const std::function<QString(int)> &cell, bool head) {
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const QRectF box(left.at(i), y, widths.at(i), lineHeight);
            p.drawRect(box);
            const int align = head ? Qt::AlignCenter
                                   : (grid::isNumberType(m.ColumnType(columns.at(i))) ? Qt::AlignRight : Qt::AlignLeft)
                    | Qt::AlignVCenter;
            p.drawText(box.adjusted(pad, 0, -pad, 0), align | Qt::TextSingleLine, cell(columns.at(i)));
        }
    };
    qint64 pages = 1;
    int onPage = 0;
    drawRow(0, [&m](int c) { return m.ColumnHeader(c); }, true);
    for (int r = 1; r <= m.Rows(); ++r) {
        if (!m.RowVisible(r))
            continue;
        if (onPage == rowsPerPage) {
            if (!pdf.newPage())
                return -1;
            ++pages;
            onPage = 0;
            drawRow(0, [&m](int c) { return m.ColumnHeader(c); }, true);
        }
        ++onPage;
        drawRow(onPage * lineHeight, [&m, r](int c) { return m.CellText(r, c); }, false);
    }
    return p.end() ? pages : -1;
}

// One step's figures on stdout, at once, so a step that crashes the process leaves the steps before it.
void printStep(const char *name, const Figures &f)
{
    std::printf("step %s %.3f %.3f %.3f %.3f %.3f %lld %.3f %.3f %.3f %.3f %.3f %.3f\n", name, f.cpuMs, f.wallMs,
                f.before.total, f.peak.total, f.after.total, f.rows, f.before.anon, f.before.file, f.peak.anon,
                f.peak.file, f.after.anon, f.after.file);
    std::fflush(stdout);
}

// The steps over one open database, each reported on stdout as "step <name> <cpu ms> <wall ms> <before MB>
// <peak MB> <after MB> <rows> <before anon MB> <before file MB> <peak anon MB> <peak file MB> <after anon MB>
// <after file MB>" or "failed <name> <why>", at once, so a step that crashes the process leaves the steps before it.
class Measure
{
public:
    Measure(core::Database &db, const QString &files)
        : m_db(db)
        , m_files(files)
    {
    }

    void run()
    {
        if (!start())
            return;
        shell::udeMain &main = m_program->main();
        studentRegister(main);
        receiptStatistics(main);
        cashBook(main);
        annualDebt(main);
    }

private:
    void report(const char *name, const Figures &f) { printStep(name, f); }

    // A step whose window did not fill: says why, with the messages the program showed on the way.
    bool fail(const char *name, const QString &why)
    {
        QString text = why;
        if (m_program) {
            for (const core::MessageRecorder::Entry &e : m_program->messages().shown())
                text += QStringLiteral("; message: ") + e.text;
            m_program->messages().clear();
        }
        std::printf("failed %s %s\n", name, text.simplified().toUtf8().constData());
        std::fflush(stdout);
        return false;
    }

    // A message shown during a step means its figures are not those of a filled window.
    bool reportIfQuiet(const char *name, const Figures &f)
    {
        if (!m_program->messages().shown().isEmpty())
            return fail(name, QStringLiteral("the program showed a message"));
        report(name, f);
        return true;
    }

    bool start()
    {
        m_clock.start();
        m_program = std::make_unique<benchbase::ProgramWindow>(m_db);
        const bool shown = m_program->ok()
            && benchbase::hand::waitUntil([this] { return m_program->main().isVisible(); }, kPatienceMs);
        const Figures f = m_clock.stop(-1);
        if (!shown)
            return fail("Start", QStringLiteral("the main window was not built"));
        return reportIfQuiet("Start", f);
    }

    void studentRegister(shell::udeMain &main)
    {
        using namespace benchbase::hand;
        if (!clickNode(main, QStringLiteral("ro1")))
            return (void)fail("Register", QStringLiteral("no root node"));
        m_clock.start();
        const bool clicked = clickRibbon(main, QStringLiteral("ql_sv"));
        records::udeListHosoSV *form = nullptr;
        const bool filled = clicked && waitUntil([&] {
            form = activeForm<records::udeListHosoSV>(main);
            return form && form->grid().Rows() > 0;
        }, kPatienceMs);
        const Figures f = m_clock.stop(form ? form->grid().Rows() : -1);
        if (!filled)
            return (void)fail("Register", clicked ? QStringLiteral("the register stayed empty") : QStringLiteral("no ribbon item"));
        reportIfQuiet("Register", f);
        closeActiveWindow(main);
    }

    void receiptStatistics(shell::udeMain &main)
    {
        using namespace benchbase::hand;
        const QString year = QString::number(benchbase::heaviestDay().year());
        if (!clickNode(main, QStringLiteral("ro1")) || !clickRibbon(main, QStringLiteral("ql_phieu")))
            return (void)fail("ReceiptStats", QStringLiteral("not opened"));
        auto *form = activeForm<fees::HP_udeThuHocPhi_TK>(main);
        if (!form)
            return (void)fail("ReceiptStats", QStringLiteral("not opened"));
        // The year ticked and chosen; no fee month, no dates, no lines.
        setChecked(&form->yearBox(), true);
        setChecked(&form->monthBox(), false);
        setChecked(&form->dateBox(), false);
        setChecked(&form->detailBox(), false);
        if (!pickComboText(&form->yearCombo(), year))
            return (void)fail("ReceiptStats", QStringLiteral("no year ") + year);
        grid::Sheet &sheet = form->grid();
        if (!loadList("ReceiptStats", *form, sheet))
            return;
        excelExport(sheet);
        // The year's print takes minutes on each side: a full run prints it, a brief one the month alone.
        if (!benchbase::brief())
            pdfPrint(main, *form, sheet, "PdfPrintYear", "RawQPainterPdfYear");

        // The printed slice: the receipts of one fee month of the year.
        setChecked(&form->monthBox(), true);
        if (!pickComboText(&form->monthCombo(), QString::number(kPrintedMonth)))
            return (void)fail("PdfPrint", QStringLiteral("no month"));
        if (!m_program->clickTool(*form, QStringLiteral("Doc1"))
            || !benchbase::hand::waitUntil([&sheet] { return sheet.Rows() > 1; }, kPatienceMs))
            return (void)fail("PdfPrint", QStringLiteral("the month's list stayed empty"));
        pdfPrint(main, *form, sheet, "PdfPrint", "RawQPainterPdf");
        closeActiveWindow(main);
    }

    bool loadList(const char *name, shell::ChildWindow &form, grid::Sheet &sheet)
    {
        m_clock.start();
        const bool clicked = m_program->clickTool(form, QStringLiteral("Doc1"));
        const bool filled = clicked && benchbase::hand::waitUntil([&sheet] { return sheet.Rows() > 1; }, kPatienceMs);
        const Figures f = m_clock.stop(sheet.Rows() - 1);
        if (!filled)
            return fail(name, QStringLiteral("the list stayed empty"));
        return reportIfQuiet(name, f);
    }

    void excelExport(grid::Sheet &sheet)
    {
        using namespace benchbase::hand;
        const QString file = m_files + QStringLiteral("/phieuthu.xlsx");
        const int column = std::max(1, sheet.model().ColumnIndex(QStringLiteral("HoTen")));
        m_clock.start();
        const QPointer<QTimer> dialog =
            whenSaveDialog(file, [this] { m_clock.pause(); }, [this] { m_clock.resume(); }, kPatienceMs);
        const bool clicked = clickMenuItem(clickHeader(sheet, column), u("Xuất ra Excel"));
        const bool written = clicked && waitUntil([&file] { return fileWritten(file); }, kPatienceMs);
        const Figures f = m_clock.stop(sheet.Rows());
        delete dialog.data();
        if (!written)
            return (void)fail("ExcelExport", clicked ? QStringLiteral("no workbook") : QStringLiteral("no menu item"));
        reportIfQuiet("ExcelExport", f);

        const QString raw = m_files + QStringLiteral("/raw.xlsx");
        m_clock.start();
        const qint64 rows = writeRawWorkbook(sheet.model(), raw, m_files);
        const Figures r = m_clock.stop(rows);
        if (rows < 0)
            return (void)fail("RawXlsxConstantMemory", QStringLiteral("not written"));
        report("RawXlsxConstantMemory", r);
    }

    void pdfPrint(shell::udeMain &main, shell::ChildWindow &form, grid::Sheet &sheet, const char *name,
                  const char *rawName)
    {
        using namespace benchbase::hand;
        const QString file = m_files + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".pdf");
        m_clock.start();
        const QPointer<QTimer> dialog =
            whenSaveDialog(file, [this] { m_clock.pause(); }, [this] { m_clock.resume(); }, kPatienceMs);
        const bool clicked = m_program->clickTool(form, QStringLiteral("In"));
        // From the preview, the save as PDF.
        bool saved = false;
        const bool written = clicked && waitUntil([&] {
            if (fileWritten(file))
                return true;
            if (saved)
                return false;
            for (QWidget *top : QApplication::topLevelWidgets()) {
                for (auto *preview : top->findChildren<report::udeRptPrev *>()) {
                    if (preview->isVisible() && clickToolBar(preview->findChild<QToolBar *>(), u("Lưu tệp PDF"))) {
                        saved = true;
                        return fileWritten(file);
                    }
                }
            }
            return false;
        }, kPatienceMs);
        const Figures f = m_clock.stop(sheet.Rows());
        delete dialog.data();
        if (!written)
            return (void)fail(name, clicked ? QStringLiteral("no PDF written") : QStringLiteral("no tool"));
        reportIfQuiet(name, f);
        // The preview goes; the list is in front again.
        if (activeForm<shell::ChildWindow>(main) != &form)
            closeActiveWindow(main);

        const QString raw = m_files + QLatin1Char('/') + QLatin1String(rawName) + QStringLiteral(".pdf");
        m_clock.start();
        const qint64 pages = writeRawPdf(sheet.model(), raw);
        const Figures r = m_clock.stop(sheet.Rows());
        if (pages < 0)
            return (void)fail(rawName, QStringLiteral("not written"));
        report(rawName, r);
    }

    void cashBook(shell::udeMain &main)
    {
        using namespace benchbase::hand;
        if (!clickRibbon(main, QStringLiteral("nb_quy")))
            return (void)fail("CashBook1", QStringLiteral("no ribbon item"));
        auto *form = activeForm<stock_cash::NB_Soquy>(main);
        if (!form)
            return (void)fail("CashBook1", QStringLiteral("not opened"));
        // The whole calendar year of the heaviest day, with the fee columns.
        if (!pickComboRow(&form->period().itemCombo(), stock_cash::kWholeYearItem)
            || !pickComboText(&form->period().yearCombo(), QString::number(benchbase::heaviestDay().year())))
            return (void)fail("CashBook1", QStringLiteral("no whole year"));
        setChecked(&form->feeColumnsBox(), true);
        grid::Sheet &sheet = form->grid();
        for (const char *name : {"CashBook1", "CashBook2", "CashBook3"}) {
            m_clock.start();
            const bool clicked = m_program->clickTool(*form, QStringLiteral("doc"));
            const bool filled = clicked && waitUntil([&sheet] { return sheet.Rows() > 0; }, kPatienceMs);
            const Figures f = m_clock.stop(sheet.Rows());
            if (!filled || !reportIfQuiet(name, f)) {
                if (!filled)
                    fail(name, QStringLiteral("the book stayed empty"));
                break;
            }
        }
        closeActiveWindow(main);
    }

    void annualDebt(shell::udeMain &main)
    {
        using namespace benchbase::hand;
        auto majors = m_db.query(QStringLiteral("SELECT manganh FROM udeNganh ORDER BY manganh"));
        if (!majors.ok() || majors.value().isEmpty())
            return (void)fail("AnnualDebt", QStringLiteral("no majors"));
        const QString first = majors.value().text(0, 0);
        if (!clickNode(main, QStringLiteral("ko") + first) || !clickRibbon(main, QStringLiteral("ql_thang_nam")))
            return (void)fail("AnnualDebt", QStringLiteral("not opened"));
        auto *form = activeForm<fees::HP_Thang_Nam>(main);
        if (!form)
            return (void)fail("AnnualDebt", QStringLiteral("not opened"));
        // The school year that ends on the heaviest day, September to August ticked.
        const int end = benchbase::heaviestDay().year();
        if (!pickComboText(&form->yearCombo(), QStringLiteral("%1 - %2").arg(end - 1).arg(end)))
            return (void)fail("AnnualDebt", QStringLiteral("no school year"));
        for (int box = 0; box < 24; ++box)
            setChecked(&form->monthBox(box), box >= 8 && box < 20);
        grid::Sheet &sheet = form->grid();
        qint64 rows = 0;
        m_clock.start();
        for (const QVariantList &major : majors.value().rows()) {
            const bool clicked = clickNode(main, QStringLiteral("ko") + major.at(0).toString())
                && m_program->clickTool(*form, QStringLiteral("refresh"));
            if (!clicked || !waitUntil([&sheet] { return sheet.Rows() > 1; }, kPatienceMs)) {
                (void)m_clock.stop(rows);
                return (void)fail("AnnualDebt", QStringLiteral("major ") + major.at(0).toString() + QStringLiteral(" not listed"));
            }
            rows += sheet.Rows() - 1;
        }
        const Figures f = m_clock.stop(rows);
        reportIfQuiet("AnnualDebt", f);
        closeActiveWindow(main);
    }

    core::Database &m_db;
    QString m_files;
    StepClock m_clock;
    std::unique_ptr<benchbase::ProgramWindow> m_program;
};

// The child processes end with the one that started them.
void endWithParent()
{
    prctl(PR_SET_PDEATHSIG, SIGTERM);
}

// The measuring process: "--measure sqlite <file>" or "--measure postgres <database>/<schema>".
int measure(const QString &engine, const QString &where)
{
    endWithParent();
    const QByteArray name = QStringLiteral("tamivo_bench_program --measure %1").arg(engine).toLocal8Bit();
    benchbase::pinToFastestProcessor(name.constData());
    QElapsedTimer took;
    took.start();
    core::ConnectionSettings settings;
    if (engine == QLatin1String("sqlite")) {
        settings.engine = core::Engine::Sqlite;
        settings.sqliteFile = where;
    } else {
        settings = benchbase::postgresSchoolSettings(where);
    }
    QTemporaryDir files(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("program-files-XXXXXX")));
    core::Database db(QStringLiteral("program"));
    if (!files.isValid() || !db.open(settings).ok())
        return 2;
    {
        Measure m(db, files.path());
        m.run();
    }
    benchbase::settle();
    db.close();
    std::printf("measured in %.1f s\n", double(took.elapsed()) / 1e3);
    return 0;
}

// The school process: "--school sqlite|postgres", of TAMIVO_BENCH_STUDENTS students. Builds the school, starts the
// program once over it for the upgrade's check of its one-time steps, then prints "school made in <s>" and "school at <engine>
// <where>": the arguments of a measuring process over it (SQLite: a copy in a file beside this program, as the
// program opens its database). Keeps the school until its input ends, so every round measures the same one.
int schoolProcess(const QString &engineName)
{
    endWithParent();
    QElapsedTimer took;
    took.start();
    const core::Engine engine = engineName == QLatin1String("sqlite") ? core::Engine::Sqlite : core::Engine::Postgres;
    benchbase::MajorsSchool &school = benchbase::heaviestSchool(engine);
    if (!school.ok)
        return 2;
    std::printf("school made in %.1f s\n", double(took.elapsed()) / 1e3);
    // The first start over the school's file: the upgrade's check of its one-time steps with the main window's build.
    {
        StepClock clock;
        clock.start();
        std::unique_ptr<benchbase::ProgramWindow> first = std::make_unique<benchbase::ProgramWindow>(*school.db);
        const bool shown = first->ok()
            && benchbase::hand::waitUntil([&first] { return first->main().isVisible(); }, kPatienceMs);
        const Figures f = clock.stop(-1);
        if (!shown)
            return 3;
        if (first->messages().shown().isEmpty())
            printStep("FirstStart", f);
        else
            std::printf("failed FirstStart the program showed a message\n");
        first.reset();
    }
    benchbase::settle();
    QTemporaryDir dir(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("program-school-XXXXXX")));
    QString where;
    if (engine == core::Engine::Sqlite) {
        // The school's own file, as the first start left it; a school in memory goes to a file of its own.
        where = school.db->settings().sqliteFile;
        if (where == QLatin1String(":memory:")) {
            where = dir.filePath(QStringLiteral("Tamivo.db"));
            if (!dir.isValid()
                || !school.db->exec(QStringLiteral("VACUUM INTO :file"), {{QStringLiteral(":file"), where}}).ok())
                return 4;
        }
    } else {
        where = benchbase::schoolPlace(school.db->settings());
    }
    std::printf("school at %s %s\n", engineName.toUtf8().constData(), where.toLocal8Bit().constData());
    std::fflush(stdout);
    char line[256];
    while (std::fgets(line, sizeof line, stdin)) {
    }
    benchbase::releaseDemoSchools();
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// This process: the rounds, the benchmarks and the report
//
// For each size, a school process per engine makes its school; then each round starts a fresh measuring process over
// each, the sizes, engines and rounds interleaved (round 1 of 20 000 on SQLite, then on PostgreSQL, then 100 000 on
// each, round 2 ...), so a slow moment of a shared machine falls on one round of one school. Each step reports the
// median of its rounds, each figure on its own (CPU, wall, the memory before, at peak and after, and their parts). The
// goals judge medians: a step's time and what it added at its peak are the medians of the rounds' (the median growth,
// not the median peak less the median start); the cash book's third load against its first is the median of the rounds'
// differences, each within one process; the export and the print against their raw libraries are the median of the
// rounds' ratios, each pairing a step with its raw run measured moments after it in the same process, so a slow moment
// that falls on one round moves one ratio and the median leaves it out, where a ratio of medians could pair a fast
// round's export with a slow round's raw write. The growth to 100 000 students is the median of the rounds' ratios too,
// each pairing a round of the big school with the same round of the small one, run moments before it.

// The rounds unless TAMIVO_BENCH_ROUNDS says another number.
constexpr int kRounds = 3;

int roundsWanted()
{
    const int rounds = qEnvironmentVariableIntValue("TAMIVO_BENCH_ROUNDS");
    return rounds > 0 ? rounds : kRounds;
}

// The steps in the order they run; the goal of each is in printFigures().
const char *const kSteps[] = {"FirstStart", "Start", "Register", "ReceiptStats", "ExcelExport", "RawXlsxConstantMemory",
                              "PdfPrintYear", "RawQPainterPdfYear", "PdfPrint", "RawQPainterPdf", "CashBook1",
                              "CashBook2", "CashBook3", "AnnualDebt"};

// One measuring process's figures.
struct Round
{
    std::map<std::string, Figures> steps;
    std::map<std::string, std::string> failed;
    std::string why;           // why the process ended early, when it did
    double seconds = -1;
};

// A size and engine: its school and its rounds.
struct Run
{
    std::vector<Round> rounds;
    std::string why;           // why the school gave nothing, when it did not
    double schoolSeconds = -1;
};

std::vector<int> sizes()
{
    int students = qEnvironmentVariableIntValue("TAMIVO_BENCH_STUDENTS");
    if (students <= 0)
        students = 20000;
    std::vector<int> out {students};
    if (qEnvironmentVariableIntValue("TAMIVO_BENCH_LARGE") == 1 && students != 100000)
        out.push_back(100000);
    return out;
}

std::string engineText(core::Engine engine)
{
    return engine == core::Engine::Sqlite ? "sqlite" : "postgres";
}

std::string benchName(const std::string &step, int students, core::Engine engine)
{
    return "BM_Program/" + step + "/" + std::to_string(students) + "/" + testing_support::engineName(engine);
}

std::map<std::pair<int, core::Engine>, Run> &runs()
{
    static std::map<std::pair<int, core::Engine>, Run> all;
    return all;
}

// The benchmark filter of the command line (or BENCHMARK_FILTER), as the library reads it: an extended regular
// expression searched in the name, a leading '-' for the names it does not match.
std::string &benchFilter()
{
    static std::string filter;
    return filter;
}

void readFilter(int argc, char **argv)
{
    benchFilter() = qEnvironmentVariable("BENCHMARK_FILTER").toStdString();
    const std::string flag = "--benchmark_filter=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], flag.c_str(), flag.size()) == 0)
            benchFilter() = argv[i] + flag.size();
    }
}

// Whether the command line asks for any step of a size and engine.
bool wanted(int students, core::Engine engine)
{
    std::string spec = benchFilter();
    const bool negative = !spec.empty() && spec.front() == '-';
    if (negative)
        spec.erase(0, 1);
    if (spec.empty() || spec == "all")
        spec = ".";
    try {
        const std::regex re(spec, std::regex::extended);
        for (const char *step : kSteps) {
            const std::string name = benchName(step, students, engine) + "/cpu/iterations:1/repeats:1/manual_time";
            if (std::regex_search(name, re) != negative)
                return true;
        }
        return false;
    } catch (const std::regex_error &) {
        return true;   // the library reports the bad expression
    }
}

// A line "step ..." or "failed ..." of a child, kept in r; false for any other line.
bool readStep(const QByteArray &line, Round &r)
{
    const QList<QByteArray> w = line.trimmed().split(' ');
    if (w.size() == 14 && w.at(0) == "step") {
        Figures f;
        f.cpuMs = w.at(2).toDouble();
        f.wallMs = w.at(3).toDouble();
        f.before.total = w.at(4).toDouble();
        f.peak.total = w.at(5).toDouble();
        f.after.total = w.at(6).toDouble();
        f.rows = w.at(7).toLongLong();
        f.before.anon = w.at(8).toDouble();
        f.before.file = w.at(9).toDouble();
        f.peak.anon = w.at(10).toDouble();
        f.peak.file = w.at(11).toDouble();
        f.after.anon = w.at(12).toDouble();
        f.after.file = w.at(13).toDouble();
        r.steps[w.at(1).toStdString()] = f;
        return true;
    }
    if (w.size() >= 2 && w.at(0) == "failed") {
        r.failed[w.at(1).toStdString()] = line.trimmed().mid(8 + w.at(1).size()).toStdString();
        return true;
    }
    return false;
}

// Forwards a child's output to stderr, for whoever watches the run, and gathers it.
QByteArray readAll(QProcess &child)
{
    QByteArray out;
    while (child.state() != QProcess::NotRunning || child.bytesAvailable() > 0) {
        child.waitForReadyRead(1000);
        const QByteArray more = child.readAllStandardOutput();
        std::fputs(more.constData(), stderr);
        out += more;
    }
    return out;
}

// A school process, kept until the rounds over its school have run.
class School
{
public:
    School(int students, core::Engine engine)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TAMIVO_BENCH_STUDENTS"), QString::number(students));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--school"), QString::fromStdString(engineText(engine))});
        // Its lines until it says where the school is, or ends.
        while (m_where.isEmpty()) {
            if (!m_process.canReadLine()) {
                if (m_process.state() == QProcess::NotRunning) {
                    std::fputs(m_process.readAllStandardOutput().constData(), stderr);
                    break;
                }
                m_process.waitForReadyRead(1000);
                continue;
            }
            const QByteArray line = m_process.readLine();
            std::fputs(line.constData(), stderr);
            if (readStep(line, first))
                continue;
            if (line.startsWith("school made in "))
                seconds = line.mid(15).split(' ').value(0).toDouble();
            else if (line.startsWith("school at "))
                m_where = QString::fromLocal8Bit(line.mid(10).trimmed());
        }
        if (m_where.isEmpty()) {
            m_process.waitForFinished(-1);
            why = "the school process ended with " + std::to_string(m_process.exitCode());
        }
    }
    ~School()
    {
        m_process.closeWriteChannel();
        m_process.waitForFinished(-1);
    }
    School(const School &) = delete;
    School &operator=(const School &) = delete;

    bool ok() const { return !m_where.isEmpty(); }

    // A fresh measuring process over the school.
    Round measure() const
    {
        Round r;
        const qsizetype space = m_where.indexOf(QLatin1Char(' '));
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--measure"), m_where.left(space), m_where.mid(space + 1)});
        const QByteArray out = readAll(child);
        for (const QByteArray &line : out.split('\n')) {
            if (!readStep(line, r) && line.startsWith("measured in "))
                r.seconds = line.mid(12).split(' ').value(0).toDouble();
        }
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
            r.why = "the measuring process ended with " + std::to_string(child.exitCode());
        return r;
    }

    double seconds = -1;
    std::string why;
    Round first;   // the first start over the school, measured by its process

private:
    mutable QProcess m_process;
    QString m_where;   // "<engine> <file or place>"
};

// Every wanted size and engine measured, in interleaved rounds; once, at the first benchmark. Every school is made
// first; then each round measures every size and engine in turn, so the sizes compared for growth share the
// machine's moments as the engines do.
void measureAll()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const int rounds = roundsWanted();
    struct Made
    {
        int students;
        core::Engine engine;
        std::unique_ptr<School> school;
    };
    std::vector<Made> schools;
    for (int students : sizes()) {
        for (core::Engine engine : testing_support::testEngines()) {
            if (!wanted(students, engine))
                continue;
            auto school = std::make_unique<School>(students, engine);
            Run &run = runs()[{students, engine}];
            run.schoolSeconds = school->seconds;
            run.why = school->why;
            if (school->ok())
                schools.push_back({students, engine, std::move(school)});
        }
    }
    QElapsedTimer took;
    took.start();
    for (int round = 1; round <= rounds; ++round) {
        for (const Made &made : schools) {
            std::fprintf(stderr, "round %d of %d, %d students, %s\n", round, rounds, made.students,
                         testing_support::engineName(made.engine).c_str());
            Round measured = made.school->measure();
            // The first start happens once a school: it counts in the first round.
            if (round == 1) {
                measured.steps.insert(made.school->first.steps.begin(), made.school->first.steps.end());
                measured.failed.insert(made.school->first.failed.begin(), made.school->first.failed.end());
            }
            runs()[{made.students, made.engine}].rounds.push_back(measured);
        }
    }
    if (!schools.empty())
        std::printf("program rounds: %d rounds of %zu schools measured in %.1f s\n", rounds, schools.size(),
                    double(took.elapsed()) / 1e3);
}

// A step's figures over the rounds that measured it: the median of each, and the median of what the rounds added at
// their peak.
struct Medians
{
    int rounds = 0;            // the rounds that measured the step
    Figures figures;
    double grownMb = -1;
    double grownAnonMb = -1;
    double grownFileMb = -1;
    std::string failed;        // why a round did not measure it, when one did not
};

Medians mediansOf(const Run &run, const std::string &step)
{
    Medians m;
    std::vector<const Figures *> seen;
    for (const Round &r : run.rounds) {
        const auto it = r.steps.find(step);
        if (it != r.steps.end()) {
            seen.push_back(&it->second);
        } else if (m.failed.empty()) {
            const auto failed = r.failed.find(step);
            m.failed = failed != r.failed.end() ? failed->second : r.why.empty() ? "not reached" : r.why;
        }
    }
    m.rounds = int(seen.size());
    if (seen.empty()) {
        if (m.failed.empty())
            m.failed = run.why.empty() ? "not reached" : run.why;
        return m;
    }
    const auto of = [&seen](const std::function<double(const Figures &)> &value) {
        std::vector<double> v;
        for (const Figures *f : seen)
            v.push_back(value(*f));
        return benchbase::median(v);
    };
    Figures &f = m.figures;
    f.cpuMs = of([](const Figures &x) { return x.cpuMs; });
    f.wallMs = of([](const Figures &x) { return x.wallMs; });
    f.before = {of([](const Figures &x) { return x.before.total; }), of([](const Figures &x) { return x.before.anon; }),
                of([](const Figures &x) { return x.before.file; })};
    f.peak = {of([](const Figures &x) { return x.peak.total; }), of([](const Figures &x) { return x.peak.anon; }),
              of([](const Figures &x) { return x.peak.file; })};
    f.after = {of([](const Figures &x) { return x.after.total; }), of([](const Figures &x) { return x.after.anon; }),
               of([](const Figures &x) { return x.after.file; })};
    f.rows = qint64(std::llround(of([](const Figures &x) { return double(x.rows); })));
    m.grownMb = of([](const Figures &x) { return x.grownMb(); });
    m.grownAnonMb = of([](const Figures &x) { return x.grownAnonMb(); });
    m.grownFileMb = of([](const Figures &x) { return x.grownFileMb(); });
    return m;
}

// A figure of two steps of one round, over the rounds that measured both: each round's value and their median.
// The steps may be of two runs (a size against another): round i of one goes with round i of the other.
struct Paired
{
    std::vector<double> values;
    double median = -1;
};

Paired pairedOf(const Run &firstRun, const std::string &first, const Run &secondRun, const std::string &second,
                const std::function<std::optional<double>(const Figures &, const Figures &)> &value)
{
    Paired p;
    const size_t rounds = std::min(firstRun.rounds.size(), secondRun.rounds.size());
    for (size_t i = 0; i < rounds; ++i) {
        const Round &x = firstRun.rounds.at(i);
        const Round &y = secondRun.rounds.at(i);
        const auto a = x.steps.find(first);
        const auto b = y.steps.find(second);
        if (a == x.steps.end() || b == y.steps.end())
            continue;
        if (const std::optional<double> v = value(a->second, b->second))
            p.values.push_back(*v);
    }
    if (!p.values.empty())
        p.median = benchbase::median(p.values);
    return p;
}

Paired pairedOf(const Run &run, const std::string &first, const std::string &second,
                const std::function<std::optional<double>(const Figures &, const Figures &)> &value)
{
    return pairedOf(run, first, run, second, value);
}

std::string listed(const std::vector<double> &values)
{
    std::string out;
    for (double v : values) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", v);
        out += (out.empty() ? "" : ", ") + std::string(text);
    }
    return out;
}

void BM_Program(benchmark::State &state, std::string step, int students, core::Engine engine)
{
    measureAll();
    const Medians m = mediansOf(runs()[{students, engine}], step);
    if (m.rounds == 0) {
        state.SkipWithError(m.failed.c_str());
        return;
    }
    const Figures &f = m.figures;
    for (auto _ : state)
        state.SetIterationTime(f.cpuMs / 1e3);
    state.counters["wall_ms"] = f.wallMs;
    state.counters["peak_MB"] = m.grownMb;
    state.counters["anon_MB"] = m.grownAnonMb;
    state.counters["file_MB"] = m.grownFileMb;
    state.counters["rounds"] = m.rounds;
    if (f.rows >= 0)
        state.counters["rows"] = double(f.rows);
}

// "memory 210.3 -> peak 330.1 -> 260.2 MB (anon 150.2 -> 260.0 -> 200.1, file 60.1 -> 70.1 -> 60.1)"
std::string memoryText(const Figures &f)
{
    char text[200];
    std::snprintf(text, sizeof text, "memory %.1f -> peak %.1f -> %.1f MB (anon %.1f -> %.1f -> %.1f, file %.1f -> %.1f -> %.1f)",
                  f.before.total, f.peak.total, f.after.total, f.before.anon, f.peak.anon, f.after.anon,
                  f.before.file, f.peak.file, f.after.file);
    return text;
}

std::string rowsText(qint64 rows)
{
    return rows >= 0 ? std::to_string(rows) : "-";
}

void printRun(const Run &r, const std::string &where)
{
    std::string seconds;
    for (const Round &round : r.rounds) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", round.seconds);
        seconds += (seconds.empty() ? "" : ", ") + std::string(text);
    }
    std::printf("program run%s: school made in %.1f s, %zu rounds measured in %s s%s%s\n", where.c_str(),
                r.schoolSeconds, r.rounds.size(), seconds.empty() ? "-" : seconds.c_str(), r.why.empty() ? "" : ", ",
                r.why.c_str());
    // Each round's figures, for the log.
    for (size_t i = 0; i < r.rounds.size(); ++i) {
        const Round &round = r.rounds.at(i);
        for (const char *step : kSteps) {
            const auto it = round.steps.find(step);
            if (it != round.steps.end()) {
                const Figures &f = it->second;
                std::printf("round %zu %s%s: cpu %.1f ms, wall %.1f ms, %s, rows %s\n", i + 1, step, where.c_str(),
                            f.cpuMs, f.wallMs, memoryText(f).c_str(), rowsText(f.rows).c_str());
            } else if (const auto failed = round.failed.find(step); failed != round.failed.end()) {
                std::printf("round %zu %s%s: failed, %s\n", i + 1, step, where.c_str(), failed->second.c_str());
            }
        }
        if (!round.why.empty())
            std::printf("round %zu run%s: %s\n", i + 1, where.c_str(), round.why.c_str());
    }
    // Their medians: "program <step>/<students>/<engine>: cpu 812.0 ms, wall 1203.4 ms, memory 210.3 -> peak 330.1 ->
    // 260.2 MB, rows 144436, grown +119.8 MB (anon +100.1, file +19.7), median of 3 rounds".
    for (const char *step : kSteps) {
        const Medians m = mediansOf(r, step);
        if (m.rounds == 0)
            continue;
        const Figures &f = m.figures;
        std::printf("program %s%s: cpu %.1f ms, wall %.1f ms, memory %.1f -> peak %.1f -> %.1f MB, rows %s, "
                    "grown %+.1f MB (anon %+.1f, file %+.1f), median of %d rounds\n",
                    step, where.c_str(), f.cpuMs, f.wallMs, f.before.total, f.peak.total, f.after.total,
                    rowsText(f.rows).c_str(), m.grownMb, m.grownAnonMb, m.grownFileMb, m.rounds);
    }
}

void printFigures(benchbase::BaselineReporter &reporter)
{
    const std::vector<int> all = sizes();
    for (int students : all) {
        const bool large = students >= 100000;
        for (core::Engine engine : testing_support::testEngines()) {
            const auto found = runs().find({students, engine});
            if (found == runs().end())
                continue;   // filtered out
            const Run &r = found->second;
            const std::string where = "/" + std::to_string(students) + "/" + testing_support::engineName(engine);
            printRun(r, where);
            const auto cpu = [&](const std::string &step, double limit) {
                const std::string name = benchName(step, students, engine) + "/cpu";
                const Medians m = mediansOf(r, step);
                if (m.rounds == 0)
                    reporter.printUnmeasured(name, m.failed, limit, "ms");
                else
                    reporter.printUnder(name, m.figures.cpuMs, limit, "ms");
            };
            const auto grown = [&](const std::string &step, double limit) {
                const std::string name = benchName(step, students, engine) + "/memory";
                const Medians m = mediansOf(r, step);
                if (m.rounds == 0)
                    reporter.printUnmeasured(name, m.failed, limit, "MB");
                else
                    reporter.printUnder(name, m.grownMb, limit, "MB");
            };
            cpu("Start", 500);
            cpu("FirstStart", 500);
            for (const char *daily : {"Register", "ReceiptStats", "CashBook1", "CashBook2", "CashBook3", "AnnualDebt"})
                cpu(daily, large ? 5000 : 1000);
            // The daily screens' memory goal is the 20 000-student school's; a list that holds five times the rows
            // holds five times the cells, and its growth is printed above.
            if (!large) {
                grown("ReceiptStats", 80);
                grown("CashBook1", 80);
            }
            grown("ExcelExport", 50);
            grown("PdfPrint", 200);
            if (!benchbase::brief())
                grown("PdfPrintYear", 200);
            // The cash book's third load against its first, in each round's process.
            const Paired held = pairedOf(r, "CashBook1", "CashBook3", [](const Figures &first, const Figures &third) {
                return std::optional<double>(std::abs(third.after.total - first.after.total));
            });
            const std::string heldName = benchName("CashBook", students, engine) + "/third-load-held-over-first";
            if (held.values.empty()) {
                reporter.printUnmeasured(heldName, "not measured", 10, "MB");
            } else {
                std::printf("rounds %s: %s MB, median %.2f\n", heldName.c_str(), listed(held.values).c_str(),
                            held.median);
                reporter.printUnder(heldName, held.median, 10, "MB");
            }
            // The export and the print against their raw libraries: the median of the rounds' ratios.
            for (const auto &[step, raw, goal] : {std::tuple<const char *, const char *, double> {"ExcelExport", "RawXlsxConstantMemory", 1.5},
                                                  {"PdfPrint", "RawQPainterPdf", 1.3},
                                                  {"PdfPrintYear", "RawQPainterPdfYear", 1.3}}) {
                if (benchbase::brief() && std::string(step) == "PdfPrintYear")
                    continue;
                const benchbase::Pair pair(benchName(step, students, engine) + "/cpu",
                                           benchName(raw, students, engine) + "/cpu", goal);
                const Paired ratio = pairedOf(r, step, raw, [](const Figures &program, const Figures &library) {
                    return library.cpuMs > 0 ? std::optional<double>(program.cpuMs / library.cpuMs) : std::nullopt;
                });
                const Medians m = mediansOf(r, step);
                const Medians b = mediansOf(r, raw);
                if (!ratio.values.empty())
                    std::printf("rounds %s: ratios %s, median %.2f\n", pair.measured.c_str(),
                                listed(ratio.values).c_str(), ratio.median);
                reporter.printPair(pair, m.rounds ? m.figures.cpuMs : -1.0, m.rounds ? m.grownMb : -1.0,
                                   b.rounds ? b.figures.cpuMs : -1.0, b.rounds ? b.grownMb : -1.0,
                                   ratio.values.empty() ? 0.0 : ratio.median);
            }
            // Each daily screen at this size against the first size, when both ran: the median of the rounds' ratios.
            if (students == all.front())
                continue;
            const auto base = runs().find({all.front(), engine});
            if (base == runs().end())
                continue;
            for (const char *daily : {"Start", "Register", "ReceiptStats", "CashBook1", "AnnualDebt"}) {
                const Medians small = mediansOf(base->second, daily);
                const Medians big = mediansOf(r, daily);
                if (small.rounds == 0 || big.rounds == 0)
                    continue;
                // Round i of the big school over round i of the small one.
                const Paired ratio = pairedOf(base->second, daily, r, daily, [](const Figures &a, const Figures &b) {
                    return a.cpuMs > 0 ? std::optional<double>(b.cpuMs / a.cpuMs) : std::nullopt;
                });
                if (ratio.values.empty())
                    continue;
                std::printf("growth %s/%s: %d %.1f ms CPU, %d %.1f ms CPU (medians), rounds' ratios %s, median %.2f\n",
                            daily, testing_support::engineName(engine).c_str(), all.front(), small.figures.cpuMs,
                            students, big.figures.cpuMs, listed(ratio.values).c_str(), ratio.median);
                if (std::string(daily) != "Start")
                    reporter.printUnder(benchName(daily, students, engine) + "/over-" + std::to_string(all.front()),
                                        ratio.median, 5, "x");
            }
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    core::startWithHugePageHeap(argv);   // as the program starts
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const core::ClockOverride clock = benchbase::standOnHeaviestDay();
    if (argc == 4 && qstrcmp(argv[1], "--measure") == 0)
        return measure(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (argc == 3 && qstrcmp(argv[1], "--school") == 0)
        return schoolProcess(QString::fromLocal8Bit(argv[2]));
    readFilter(argc, argv);
    for (int students : sizes()) {
        for (core::Engine engine : testing_support::testEngines()) {
            for (const char *step : kSteps) {
                if (benchbase::brief() && std::strstr(step, "Year") != nullptr)
                    continue;   // the year's print: a full run's alone
                benchmark::RegisterBenchmark((benchName(step, students, engine) + "/cpu").c_str(), BM_Program,
                                             std::string(step), students, engine)
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(1)
                    ->Repetitions(1);
            }
        }
    }
    // The pairs print with the other goals, from the rounds (printFigures).
    return benchbase::runWithBaselines(argc, argv, {}, printFigures);
}
