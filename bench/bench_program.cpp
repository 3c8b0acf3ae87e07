// The whole program as its users meet it on the school's heaviest day (bench/heaviestday.h): the assembled program,
// offscreen, in a process of its own, each window opened by its ribbon item and loaded by its tool, each step timed
// from the click to the filled window in the process's CPU time and in wall time, with the resident memory before
// (freed heap handed back first), at its peak and after. The steps, in order:
//   Start          the main window built and shown, the administrator logged in;
//   Register       the student register of the whole school (the tree's root);
//   ReceiptStats   the receipt statistics of the whole school's calendar year;
//   ExcelExport    that list exported from the grid menu, against RawXlsxConstantMemory: libxlsxwriter in its
//                  constant_memory mode writing the same cells (captions, visible rows and columns, the name in
//                  two cells, numbers as numbers) with shared formats;
//   PdfPrint       the list printed and saved as PDF from the preview, on a slice of the year (the receipts of
//                  one fee month: the whole year takes minutes), against RawQPainterPdf: QPainter into QPdfWriter
//                  writing the same cells in a framed table, page after page;
//   CashBook1..3   the cash book of the calendar year with its fee columns, loaded three times;
//   AnnualDebt     the annual debt sheet of every major in turn, the school year's twelve months ticked.
// A save dialog is answered as a hand does (the name typed, Return); the time it waits for the hand is left out.
//
// Three processes: this one runs the benchmarks and reports; for each engine and size it starts a school process,
// which builds the school (benchbase::heaviestSchool, TAMIVO_BENCH_STUDENTS students), starts the program once for
// the upgrade's one-time steps and starts the measuring process over it (SQLite: a copy in a file beside this
// program, as the program opens its database). The measuring process prints one line per step; each becomes a
// benchmark here whose time is the step's CPU time. 20 000 students, and 100 000 as well when TAMIVO_BENCH_LARGE=1.
// Goals: the start under 500 ms CPU; each daily screen under 1 s CPU (5 s at 100 000, and within 5 x its time at
// 20 000); the receipt statistics and the cash book grow memory by less than 80 MB, and the cash book holds after
// its third load what it held after its first, within 10 MB; the export within 1.5 x the raw library and growing
// memory by less than 50 MB; the print within 1.3 x raw QPainter and growing memory by less than 200 MB.
#include <benchmark/benchmark.h>

#include <ctime>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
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

// What a step cost.
struct Figures
{
    double cpuMs = -1;
    double wallMs = -1;
    double beforeMb = -1;
    double peakMb = -1;
    double afterMb = -1;
    qint64 rows = -1;   // the rows the window or file holds; -1 when the step has none
};

// ---------------------------------------------------------------------------------------------------------------
// The measuring process

double processCpuMs()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double residentMb(const char *field)
{
    const long kb = benchbase::statusKilobytes(field);
    return kb < 0 ? -1.0 : double(kb) / 1024.0;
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

// Times one step: the process's CPU and wall time from start() to stop(), less what passed between pause() and
// resume() (a dialog waiting for the hand), and the resident memory before (the freed heap handed back first), at
// the peak and after (as the process holds it once deferred deletes have run: freed heap the allocator keeps
// counts, as it does for the user). The peak is the kernel's mark, set back to the resident size at the start;
// where the kernel does not allow that, the resident size sampled every few milliseconds.
class StepClock
{
public:
    ~StepClock() { stopSampling(); }

    void start()
    {
        benchbase::settle();
        malloc_trim(0);
        m_figures = Figures {};
        m_figures.beforeMb = residentMb("VmRSS");
        if (!resetPeakMark()) {
            m_sampledMb = m_figures.beforeMb;
            m_sampling = true;
            m_sampler = std::thread([this] {
                while (m_sampling) {
                    m_sampledMb = std::max(m_sampledMb.load(), residentMb("VmRSS"));
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
            });
        }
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
        m_figures.cpuMs = processCpuMs() - m_cpu - m_pausedCpu;
        m_figures.wallMs = double(m_wall.nsecsElapsed()) / 1e6 - m_pausedWall;
        if (m_sampler.joinable()) {
            stopSampling();
            m_figures.peakMb = std::max(m_sampledMb.load(), residentMb("VmRSS"));
        } else {
            m_figures.peakMb = residentMb("VmHWM");
        }
        m_figures.rows = rows;
        benchbase::settle();
        m_figures.afterMb = residentMb("VmRSS");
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
    std::thread m_sampler;
    std::atomic<bool> m_sampling {false};
    std::atomic<double> m_sampledMb {0};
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
// visible columns, framed, numbers as numbers, the full name as family and given name in two cells; four formats
// shared by every cell. The rows' number, -1 when the workbook could not be written.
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

// The steps over one open database, each reported on stdout as "step <name> <cpu ms> <wall ms> <before MB>
// <peak MB> <after MB> <rows>" or "failed <name> <why>", at once, so a step that crashes the process leaves the
// steps before it.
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
    void report(const char *name, const Figures &f)
    {
        std::printf("step %s %.3f %.3f %.3f %.3f %.3f %lld\n", name, f.cpuMs, f.wallMs, f.beforeMb, f.peakMb,
                    f.afterMb, f.rows);
        std::fflush(stdout);
    }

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

        // The printed slice: the receipts of one fee month of the year.
        setChecked(&form->monthBox(), true);
        if (!pickComboText(&form->monthCombo(), QString::number(kPrintedMonth)))
            return (void)fail("PdfPrint", QStringLiteral("no month"));
        if (!m_program->clickTool(*form, QStringLiteral("Doc1"))
            || !benchbase::hand::waitUntil([&sheet] { return sheet.Rows() > 1; }, kPatienceMs))
            return (void)fail("PdfPrint", QStringLiteral("the month's list stayed empty"));
        pdfPrint(main, *form, sheet);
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

    void pdfPrint(shell::udeMain &main, shell::ChildWindow &form, grid::Sheet &sheet)
    {
        using namespace benchbase::hand;
        const QString file = m_files + QStringLiteral("/phieuthu.pdf");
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
            return (void)fail("PdfPrint", clicked ? QStringLiteral("no PDF written") : QStringLiteral("no tool"));
        reportIfQuiet("PdfPrint", f);
        // The preview goes; the list is in front again.
        if (activeForm<shell::ChildWindow>(main) != &form)
            closeActiveWindow(main);

        const QString raw = m_files + QStringLiteral("/raw.pdf");
        m_clock.start();
        const qint64 pages = writeRawPdf(sheet.model(), raw);
        const Figures r = m_clock.stop(sheet.Rows());
        if (pages < 0)
            return (void)fail("RawQPainterPdf", QStringLiteral("not written"));
        report("RawQPainterPdf", r);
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

// The school process: "--school sqlite|postgres", of TAMIVO_BENCH_STUDENTS students. Prints "school made in <s>"
// and lets the measuring process print to the same output.
int schoolProcess(const QString &engineName)
{
    endWithParent();
    QElapsedTimer took;
    took.start();
    const core::Engine engine = engineName == QLatin1String("sqlite") ? core::Engine::Sqlite : core::Engine::Postgres;
    benchbase::MajorsSchool &school = benchbase::heaviestSchool(engine);
    if (!school.ok)
        return 2;
    {
        const benchbase::ProgramWindow first(*school.db);   // the upgrade's one-time steps
        if (!first.ok())
            return 3;
    }
    benchbase::settle();
    QTemporaryDir dir(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("program-school-XXXXXX")));
    QStringList args {QStringLiteral("--measure"), engineName};
    if (engine == core::Engine::Sqlite) {
        const QString file = dir.filePath(QStringLiteral("Tamivo.db"));
        if (!dir.isValid()
            || !school.db->exec(QStringLiteral("VACUUM INTO :file"), {{QStringLiteral(":file"), file}}).ok())
            return 4;
        args << file;
    } else {
        args << benchbase::schoolPlace(school.db->settings());
    }
    std::printf("school made in %.1f s\n", double(took.elapsed()) / 1e3);
    std::fflush(stdout);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), args);
    const bool ended = child.waitForFinished(-1);
    const int status = ended && child.exitStatus() == QProcess::NormalExit ? child.exitCode() : 5;
    benchbase::releaseDemoSchools();
    return status;
}

// ---------------------------------------------------------------------------------------------------------------
// This process: the benchmarks and the report

// The steps in the order they run; the goal of each is in printFigures().
const char *const kSteps[] = {"Start",     "Register",  "ReceiptStats", "ExcelExport", "RawXlsxConstantMemory",
                              "PdfPrint",  "RawQPainterPdf", "CashBook1", "CashBook2", "CashBook3", "AnnualDebt"};

struct Run
{
    bool ran = false;
    std::map<std::string, Figures> steps;
    std::map<std::string, std::string> failed;
    std::string why;           // why the run gave nothing, when it did not
    double schoolSeconds = -1;
    double measureSeconds = -1;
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

// The run of a size and engine, made the first time it is asked for.
Run &runOf(int students, core::Engine engine)
{
    Run &r = runs()[{students, engine}];
    if (r.ran)
        return r;
    r.ran = true;
    QProcess school;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TAMIVO_BENCH_STUDENTS"), QString::number(students));
    school.setProcessEnvironment(env);
    school.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    school.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--school"), QString::fromStdString(engineText(engine))});
    QByteArray out;
    while (school.state() != QProcess::NotRunning || school.bytesAvailable() > 0) {
        school.waitForReadyRead(1000);
        const QByteArray more = school.readAllStandardOutput();
        std::fputs(more.constData(), stderr);   // progress, for whoever watches the run
        out += more;
    }
    for (const QByteArray &line : out.split('\n')) {
        const QList<QByteArray> w = line.trimmed().split(' ');
        if (w.size() == 8 && w.at(0) == "step") {
            Figures f;
            f.cpuMs = w.at(2).toDouble();
            f.wallMs = w.at(3).toDouble();
            f.beforeMb = w.at(4).toDouble();
            f.peakMb = w.at(5).toDouble();
            f.afterMb = w.at(6).toDouble();
            f.rows = w.at(7).toLongLong();
            r.steps[w.at(1).toStdString()] = f;
        } else if (w.size() >= 2 && w.at(0) == "failed") {
            r.failed[w.at(1).toStdString()] = line.trimmed().mid(8 + w.at(1).size()).toStdString();
        } else if (line.startsWith("school made in ")) {
            r.schoolSeconds = line.mid(15).split(' ').value(0).toDouble();
        } else if (line.startsWith("measured in ")) {
            r.measureSeconds = line.mid(12).split(' ').value(0).toDouble();
        }
    }
    if (school.exitStatus() != QProcess::NormalExit || school.exitCode() != 0)
        r.why = "the school process ended with " + std::to_string(school.exitCode());
    return r;
}

void BM_Program(benchmark::State &state, std::string step, int students, core::Engine engine)
{
    const Run &r = runOf(students, engine);
    const auto it = r.steps.find(step);
    if (it == r.steps.end()) {
        const auto failed = r.failed.find(step);
        const std::string why = failed != r.failed.end() ? failed->second : r.why.empty() ? "not reached" : r.why;
        state.SkipWithError(why.c_str());
        return;
    }
    const Figures &f = it->second;
    for (auto _ : state)
        state.SetIterationTime(f.cpuMs / 1e3);
    state.counters["wall_ms"] = f.wallMs;
    state.counters["peak_MB"] = f.peakMb - f.beforeMb;
    if (f.rows >= 0)
        state.counters["rows"] = double(f.rows);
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
            std::printf("program run%s: school made in %.1f s, measured in %.1f s%s%s\n", where.c_str(),
                        r.schoolSeconds, r.measureSeconds, r.why.empty() ? "" : ", ", r.why.c_str());
            for (const char *step : kSteps) {
                const auto it = r.steps.find(step);
                if (it == r.steps.end())
                    continue;
                const Figures &f = it->second;
                std::printf("program %s%s: cpu %.1f ms, wall %.1f ms, memory %.1f -> peak %.1f -> %.1f MB, rows %s\n",
                            step, where.c_str(), f.cpuMs, f.wallMs, f.beforeMb, f.peakMb, f.afterMb,
                            f.rows >= 0 ? std::to_string(f.rows).c_str() : "-");
            }
            const auto cpu = [&](const std::string &step, double limit) {
                const std::string name = benchName(step, students, engine) + "/cpu";
                const auto it = r.steps.find(step);
                if (it == r.steps.end())
                    reporter.printUnmeasured(name, "not measured", limit, "ms");
                else
                    reporter.printUnder(name, it->second.cpuMs, limit, "ms");
            };
            const auto grown = [&](const std::string &step, double limit) {
                const std::string name = benchName(step, students, engine) + "/memory";
                const auto it = r.steps.find(step);
                if (it == r.steps.end())
                    reporter.printUnmeasured(name, "not measured", limit, "MB");
                else
                    reporter.printUnder(name, it->second.peakMb - it->second.beforeMb, limit, "MB");
            };
            cpu("Start", 500);
            for (const char *daily : {"Register", "ReceiptStats", "CashBook1", "CashBook2", "CashBook3", "AnnualDebt"})
                cpu(daily, large ? 5000 : 1000);
            grown("ReceiptStats", 80);
            grown("CashBook1", 80);
            grown("ExcelExport", 50);
            grown("PdfPrint", 200);
            const auto first = r.steps.find("CashBook1");
            const auto third = r.steps.find("CashBook3");
            const std::string held = benchName("CashBook", students, engine) + "/third-load-held-over-first";
            if (first != r.steps.end() && third != r.steps.end())
                reporter.printUnder(held, std::abs(third->second.afterMb - first->second.afterMb), 10, "MB");
            else
                reporter.printUnmeasured(held, "not measured", 10, "MB");
            // Each daily screen at this size against the first size, when both ran.
            if (students == all.front())
                continue;
            const auto base = runs().find({all.front(), engine});
            if (base == runs().end())
                continue;
            for (const char *daily : {"Start", "Register", "ReceiptStats", "CashBook1", "AnnualDebt"}) {
                const auto small = base->second.steps.find(daily);
                const auto big = r.steps.find(daily);
                if (small == base->second.steps.end() || big == r.steps.end() || small->second.cpuMs <= 0)
                    continue;
                const double ratio = big->second.cpuMs / small->second.cpuMs;
                std::printf("growth %s/%s: %d %.1f ms CPU, %d %.1f ms CPU, ratio %.2f\n", daily,
                            testing_support::engineName(engine).c_str(), all.front(), small->second.cpuMs, students,
                            big->second.cpuMs, ratio);
                if (std::string(daily) != "Start")
                    reporter.printUnder(benchName(daily, students, engine) + "/over-" + std::to_string(all.front()),
                                        ratio, 5, "x");
            }
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const core::ClockOverride clock = benchbase::standOnHeaviestDay();
    if (argc == 4 && qstrcmp(argv[1], "--measure") == 0)
        return measure(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (argc == 3 && qstrcmp(argv[1], "--school") == 0)
        return schoolProcess(QString::fromLocal8Bit(argv[2]));
    std::vector<benchbase::Pair> pairs;
    for (int students : sizes()) {
        for (core::Engine engine : testing_support::testEngines()) {
            for (const char *step : kSteps) {
                benchmark::RegisterBenchmark((benchName(step, students, engine) + "/cpu").c_str(), BM_Program,
                                             std::string(step), students, engine)
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(1)
                    ->Repetitions(1);
            }
            pairs.emplace_back(benchName("ExcelExport", students, engine) + "/cpu",
                               benchName("RawXlsxConstantMemory", students, engine) + "/cpu", 1.5);
            pairs.emplace_back(benchName("PdfPrint", students, engine) + "/cpu",
                               benchName("RawQPainterPdf", students, engine) + "/cpu", 1.3);
        }
    }
    return benchbase::runWithBaselines(argc, argv, pairs, printFigures);
}
