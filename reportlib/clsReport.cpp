/*
 * Collects settings through setters and turns a grid and its header and footer texts into a
 * printable Report. Both GetTemplateReport overloads end in templateReport, which copies the
 * settings into a context, drives an rptTemplate from letterhead to footer and takes the finished
 * Report from it. Some setters depend on earlier ones: set_GetLoGo needs the database and staff
 * code, and set_DiaChi needs the unit and parent names. coSum travels both ways: it tells whether
 * a total row is wanted and returns what was used.
 */
#include "reportlib/clsReport.h"

#include <optional>

#include "core/apppaths.h"
#include "core/config.h"
#include "core/database.h"
#include "core/machine.h"
#include "core/strutil.h"
#include "core/vntext.h"
#include "reportlib/engine/report.h"
#include "reportlib/engine/textmeasurer.h"
#include "reportlib/gridsnapshot.h"
#include "reportlib/rptTemplate.h"

namespace report {

clsReport::clsReport()
    : d(std::make_unique<State>())
{
}

clsReport::~clsReport() = default;

const clsReport::State &clsReport::state() const
{
    return *d;
}

void clsReport::set_bmAppName(const QString &v) { d->appName = v; }
void clsReport::set_bmAppkey(const QString &v) { d->appKey = v; }
void clsReport::set_magv(const QString &v) { d->staffCode = v; }
void clsReport::set_adminMode(bool v) { d->adminMode = v; }
// The pointer is kept without ownership and is also captured by the encoder of each report built,
// so the database must outlive those reports as well.
void clsReport::setDatabase(core::Database *db) { d->db = db; }
void clsReport::set_DonVi(const QString &v) { d->unitName = v; }
void clsReport::set_TruongXD(const QString &v) { d->schoolShortUpper = v.toUpper(); }
void clsReport::set_TruongDaydu(const QString &v) { d->schoolFullUpper = v.toUpper(); }
void clsReport::set_Address(const QString &v) { d->addressUpper = v.toUpper(); }
void clsReport::set_DonViCapTren(const QString &v) { d->parentName = v; }
void clsReport::set_CuoiBC(const QString &v) { d->dateLine = v; }

// The version is compared as a number, so "6.1" counts as below 10 and forces the scale to 1. If
// it cannot be read as a number, the given value is used.
void clsReport::set_vtyle(double v)
{
    bool ok = false;
    const double version = core::GetWindowsVersion().toDouble(&ok);
    d->scale = ok && version < 10 ? 1 : v;
}

// With a parent name set, the address gets its own line. Without one the names move up a place:
// the unit becomes the parent and the address takes the unit's place. The names must be set first,
// and a second call would find the parent filled and take the other branch.
void clsReport::set_DiaChi(const QString &v)
{
    d->address = v;
    if (!d->parentName.isEmpty()) {
        d->addressLine = v;
    } else {
        d->parentName = d->unitName;
        d->unitName = v;
    }
}

// The setting is read at the moment of the call, with the staff code set so far. Without a
// database it counts as "0" and the path is dropped.
void clsReport::set_GetLoGo(const QString &path)
{
    QString inlogo = QStringLiteral("0");
    if (d->db) {
        core::Config config(*d->db, d->staffCode);
        inlogo = config.GetConfig(QStringLiteral("inlogo"), QStringLiteral("0")).valueOr(QStringLiteral("0"));
    }
    d->logoPath = inlogo == QStringLiteral("1") ? path : QString();
}

// Null is allowed and makes templateReport use its own Qt measurer. The object is not owned and
// must live as long as reports are built with it.
void clsReport::setTextMeasurer(const TextMeasurer *measurer)
{
    d->measurer = measurer;
}

std::unique_ptr<Report> clsReport::GetTemplateReport(const QString &rptKey, const grid::SheetModel *Grid,
                                                     const QString &rptHeaderCenter, const QString &rptHeaderLeft,
                                                     const QString &rptFieldHead, const QString &rptFieldFoot,
                                                     const QString &rptFooter, bool mNhap, const QString &Ntext,
                                                     const QString &TenBaoCao, const QString &s_arrH,
                                                     const QString &s_arrWidthH, const QString &s_arrF,
                                                     const QString &s_arrWidthF, bool *coSum) const
{
    const TemplateReportTexts texts {rptHeaderCenter, rptHeaderLeft, rptFieldHead, rptFieldFoot, rptFooter, mNhap,
                                     Ntext, TenBaoCao, s_arrH, s_arrWidthH, s_arrF, s_arrWidthF};
    // A caller passing no coSum is treated as asking for no total row; the grid may still turn it
    // on.
    bool total = coSum ? *coSum : false;
    // The grid's cells are read in place while the report is built; only what prints is kept.
    std::optional<GridSnapshot> snapshot;
    // Held here because templateReport gets only a pointer to the cells, which must stay valid
    // until it returns.
    std::optional<ModelCells> cells;
    if (Grid) {
        snapshot = columnsOf(*Grid);
        cells.emplace(*Grid, *snapshot);
    }
    auto report = templateReport(rptKey, std::move(snapshot), cells ? &*cells : nullptr, texts, total);
    if (coSum)
        *coSum = total;
    return report;
}

// Works on a copy of the caller's snapshot, because templateReport moves the one it receives into
// the design.
std::unique_ptr<Report> clsReport::GetTemplateReport(const QString &rptKey, const GridSnapshot *Grid,
                                                     const TemplateReportTexts &texts, bool &coSum) const
{
    return templateReport(rptKey, Grid ? std::optional<GridSnapshot>(*Grid) : std::nullopt, nullptr, texts, coSum);
}

std::unique_ptr<Report> clsReport::templateReport(const QString &rptKey, std::optional<GridSnapshot> snapshot,
                                                  const GridCells *cells, const TemplateReportTexts &texts,
                                                  bool &coSum) const
{
    // Settings the design reads as it starts; a library without a connection uses their defaults.
    TemplateContext context;
    context.parentName = d->parentName;
    context.unitName = d->unitName;
    context.addressLine = d->addressLine;
    context.dateLine = d->dateLine;
    context.logoPath = d->logoPath;
    context.statisticsPicture = core::programFolder() + QStringLiteral("hinhthongke.jpg");
    std::optional<core::Config> config;
    if (d->db) {
        config.emplace(*d->db, d->staffCode);
        const auto read = [&config](const char *name, const char *fallback) {
            return config->GetConfig(QLatin1String(name), QLatin1String(fallback)).valueOr(QLatin1String(fallback));
        };
        // One setting feeds both spacings, so they differ only when it cannot be read: 150 for the
        // first and 140 for the header.
        context.letterSpacing = core::LeadingNumber(read("KhoanCachTenTruong", "150"));
        context.letterSpacingHeader = core::LeadingNumber(read("KhoanCachTenTruong", "140"));
        context.splitNames = core::IsTrue(read("intachhoten", "1"));
        context.printLogo = read("inlogo", "0") == QLatin1String("1");
    }

    // Declared before the template that is built with it, so it is destroyed after it.
    const QtTextMeasurer qtMeasurer;
    const TextMeasurer &measurer = d->measurer ? *d->measurer : static_cast<const TextMeasurer &>(qtMeasurer);
    rptTemplate rpt(std::move(context), measurer);
    rpt.set_maBaocao(rptKey);
    // Copied now because the snapshot is moved away below while the tag is still needed for the
    // title. "NOHEADER" suppresses both the letterhead and the title borrowed from the grid.
    const QString tag = snapshot ? snapshot->tag : QString();
    if (tag == QLatin1String("INSUB"))
        rpt.set_InSub(true);
    if (tag != QLatin1String("NOHEADER"))
        rpt.addLetterhead();
    if (snapshot)
        rpt.set_myGrid(std::move(*snapshot), cells);
    // The design holds the grid from here.
    const GridSnapshot *Grid = snapshot ? &rpt.grid() : nullptr;
    // A list always prints a title line: without one given or in the layout, the grid's report title, else
    // its caption, which then prints once, as the title.
    QString title = texts.TenBaoCao;
    // A copy, since it may be cleared below while the texts are const. Only a title borrowed from
    // the grid is compared with it; a title given by the caller leaves it as it is.
    QString headerCenter = texts.rptHeaderCenter;
    if (title.isEmpty() && rpt.options().Rep_tenBC.isEmpty() && Grid && tag != QLatin1String("NOHEADER")) {
        title = Grid->reportTitle.trimmed().isEmpty() ? Grid->caption : Grid->reportTitle;
        if (title == headerCenter)
            headerCenter.clear();
    }
    rpt.AddTieude(QString(), 1, 0, -1, 300);
    rpt.PrintTenBaocao(title);
    if (!texts.s_arrWidthH.isEmpty())
        rpt.PrintHeader(texts.s_arrH, texts.s_arrWidthH);
    if (!headerCenter.isEmpty())
        rpt.AddTieudeMulti(headerCenter, 1, 2);
    if (!texts.rptFieldHead.isEmpty())
        rpt.AddTieudeMulti(texts.rptFieldHead, 3, 2);

    QString footer = texts.rptFieldFoot;
    const QString statistics = rpt.options().layRep_ThongKe;
    // Rows are counted only if the layout has a statistics line. The line goes ahead of the
    // caller's foot text with "|" between them; without a grid both counts are 0.
    if (!statistics.isEmpty()) {
        const RowCount counted = Grid ? countRows(*Grid, *rpt.cells(), coSum) : RowCount {};
        footer = statisticsLine(statistics, counted.shown, counted.hidden) + QLatin1Char('|') + texts.rptFieldFoot;
    }
    if (!footer.isEmpty())
        rpt.AddFooterMulti(footer, 0);
    if (!texts.Ntext.isEmpty())
        rpt.AddFooterMulti(QString(), 0, texts.Ntext);
    // The caller's true is kept, and otherwise the grid's own summary flag decides. The count
    // above can run before this, since countRows checks that flag itself.
    if (!coSum && Grid)
        coSum = Grid->summary;
    rpt.PrintFooter(texts.mNhap, texts.s_arrF, texts.s_arrWidthF, coSum);

    auto report = std::make_unique<Report>(rpt.finish());
    // Legacy fonts take their text in their own encoding, with the tables of the settings table when there is one.
    report->setLegacyEncoder([db = d->db, staff = d->staffCode](LegacyEncoding encoding, const QString &text) {
        // Settings are opened anew on each call, from the captured database and staff code,
        // because the encoder outlives this method. Without a database the conversion gets a null
        // settings pointer.
        std::optional<core::Config> cfg;
        if (db)
            cfg.emplace(*db, staff);
        const core::Config *c = cfg ? &*cfg : nullptr;
        return encoding == LegacyEncoding::Vni ? core::UnicodeToVNI(text, c) : core::UnicodeToABC(text, c);
    });
    return report;
}

RowCount countRows(const GridSnapshot &grid, bool totalRow)
{
    return countRows(grid, SnapshotCells(grid), totalRow);
}

RowCount countRows(const GridSnapshot &grid, const GridCells &cells, bool totalRow)
{
    RowCount count;
    const int rows = cells.rows();
    const int first = grid.firstColumn();
    // An auto-numbered grid numbers only its shown rows, so the number cannot tell a row from an empty one:
    // every row but the total row counts there.
    const int last = grid.autoNumber && (grid.summary || totalRow) ? rows - 1 : rows;
    for (int r = 0; r < last; ++r) {
        // In other grids an empty first column marks a row that is not counted, whether it is
        // shown or hidden.
        if (!grid.autoNumber && cells.text(r, first).isEmpty())
            continue;
        ++(cells.rowVisible(r) ? count.shown : count.hidden);
    }
    return count;
}

QString statisticsLine(const QString &statisticsTemplate, int shown, int hidden)
{
    QString line = statisticsTemplate;
    const QString total = QString::number(shown + hidden);
    // The sums must be replaced before the single marks. With 30 shown and 2 hidden, "[H]+[A]"
    // gives "32"; replacing [A] and [H] first would leave "30+2".
    line.replace(QStringLiteral("[H]+[A]"), total);
    line.replace(QStringLiteral("[A]+[H]"), total);
    line.replace(QStringLiteral("[A]"), QString::number(hidden));
    line.replace(QStringLiteral("[H]"), QString::number(shown));
    return line;
}

} // namespace report
