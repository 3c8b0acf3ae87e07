/*
 * Counts the values in chosen columns of a source grid over a row range and shows them as a
 * sentence, a result grid and a chart, to be copied or printed. A tick in the chooser grid goes
 * through ColumnChosen and countColumns into a block of m_result, and VeBieuDo takes its data from
 * m_result. m_usedRows tracks how far down the blocks reach. setServices should come before
 * set_Customgrid, which reads the saved ticks from the database and makes the first count. Ticks
 * are saved as they are edited, the archive box when the window closes.
 */
#include "grid/ui/Sheet_TK.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QScatterSeries>
#include <QSpinBox>
#include <QSplitter>
#include <QValueAxis>
#include <QVBoxLayout>
#include <QAreaSeries>

#include "core/apppaths.h"
#include "core/config.h"
#include "core/database.h"
#include "core/displayoptions.h"
#include "core/messages.h"
#include "core/ui/controlstates.h"
#include "core/utility.h"
#include "grid/sheethelpers.h"
#include "grid/sheetstatsresult.h"
#include "grid/ui/clipboardpicture.h"

namespace grid {

namespace {

using namespace sheetstats;

// Column numbers of the chooser grid, counted from 1. They must match the order of the AddColumn
// calls in set_Customgrid.
enum ChooserColumn : int
{
    ChTT = 1,
    ChCaption = 2,
    ChChosen = 3,
    ChClassify = 4,
};

constexpr int kColorRose = 0xE1CCFF;       // BGR of the rose colour
constexpr int kColorLightGreen = 0xC0FFC0; // BGR of the light green

// The value, not the list position, is stored as the user's choice: "2D Pie" is the eleventh entry
// but has the value 14. Below 10, an even value is a 3D type and the next odd one its 2D form, a
// pairing VeBieuDo relies on.
struct ChartTypeItem
{
    const char *text;
    int value;
};
const ChartTypeItem kChartTypes[] = {
    {"3D Bar", 0},  {"2D Bar", 1},  {"3D Line", 2},         {"2D Line", 3},         {"3D Area", 4},  {"2D Area", 5},
    {"3D Step", 6}, {"2D Step", 7}, {"3D Combination", 8}, {"2D Combination", 9}, {"2D Pie", 14}, {"2D XY", 16},
};

// Lets the core check-state functions read and set a QCheckBox. The box is known to them by its
// objectName, so that name must be set before setServices runs. The box is held by reference and
// must outlive this object.
class CheckBoxState final : public core::CheckStateTarget
{
public:
    explicit CheckBoxState(QCheckBox &box) : m_box(box) {}
    QString controlName() const override { return m_box.objectName(); }
    bool checked() const override { return m_box.isChecked(); }
    void setChecked(bool on) override { m_box.setChecked(on); }

private:
    QCheckBox &m_box;
};

// The points of a stepped line through the counts.
QLineSeries *stepSeries(const QList<double> &counts)
{
    // Two points per count make the flat steps: counts 3 and 5 give (0,3), (1,3), (1,5), (2,5).
    // The line therefore ends at the number of counts, one further than a plain line.
    auto *line = new QLineSeries;
    for (int i = 0; i < counts.size(); ++i) {
        line->append(i, counts[i]);
        line->append(i + 1, counts[i]);
    }
    return line;
}

} // namespace

Sheet_TK::Sheet_TK(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Sheet_TK"));
    setWindowTitle(QStringLiteral("Thống kê lưới dữ liệu"));
    buildUi();
}

Sheet_TK::~Sheet_TK() = default;

void Sheet_TK::keyPressEvent(QKeyEvent *event)
{
    // It comes here from the grids, boxes and buttons, which leave Escape to their window.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

QString Sheet_TK::statisticsPicturePath()
{
    // The name is appended without a separator, so programFolder has to end with one.
    return core::programFolder() + QStringLiteral("hinhthongke.jpg");
}

void Sheet_TK::buildUi()
{
    m_chooser = new Sheet(this);
    m_result = new Sheet(this);
    m_result->model().setName(QStringLiteral("GridTK"));
    m_from = new QSpinBox(this);
    m_to = new QSpinBox(this);
    for (QSpinBox *box : {m_from, m_to}) {
        box->setRange(0, 10000000);
        // editingFinished comes on Enter and on loss of focus. By then the focus widget is already
        // the new one, so the reset runs on Enter or when focus passes between the two boxes, not
        // when it goes elsewhere.
        connect(box, &QSpinBox::editingFinished, this, [this] {
            if (QApplication::focusWidget() == m_from || QApplication::focusWidget() == m_to)
                ResetStatistics();
        });
    }
    m_skipArchived = new QCheckBox(QStringLiteral("Tách hồ sơ lưu"), this);
    m_skipArchived->setObjectName(QStringLiteral("chkLuu"));
    m_sentence = new QLineEdit(this);
    m_chartType = new QComboBox(this);
    for (const ChartTypeItem &item : kChartTypes)
        m_chartType->addItem(QString::fromLatin1(item.text), item.value);
    m_printChart = new QCheckBox(QStringLiteral("In biểu đồ"), this);
    m_printStats = new QCheckBox(QStringLiteral("In thống kê"), this);
    m_printList = new QCheckBox(QStringLiteral("In lưới dữ liệu"), this);
    m_printStats->setChecked(true);
    m_printList->setChecked(true);
    m_chart = new QChartView(new QChart, this);
    m_chart->setRenderHint(QPainter::Antialiasing);
    m_chart->setMinimumWidth(320);
    // Hidden to match the unticked m_printChart; the toggled handler below keeps the two in step.
    m_chart->hide();

    auto *done = new QPushButton(QStringLiteral("Xong"), this);
    auto *copyChart = new QPushButton(QStringLiteral("Copy dữ liệu"), this);
    auto *copyStats = new QPushButton(QStringLiteral(" Copy Thống kê"), this);
    auto *preview = new QPushButton(QStringLiteral("Xem trang in"), this);
    auto *up = new QPushButton(QStringLiteral("▲"), this);
    auto *down = new QPushButton(QStringLiteral("▼"), this);
    for (QPushButton *b : {up, down}) {
        b->setToolTip(QStringLiteral("Xác lập chế độ hiển thị"));
        b->setFixedWidth(28);
    }
    connect(done, &QPushButton::clicked, this, &QWidget::close);
    connect(copyChart, &QPushButton::clicked, this, [this] { CopyPicToClipboard(m_panel); });
    connect(copyStats, &QPushButton::clicked, this, [this] { m_result->CopyToClipboard(); });
    connect(preview, &QPushButton::clicked, this, &Sheet_TK::printPreview);
    connect(up, &QPushButton::clicked, this, [this] { moveResultRow(-1); });
    connect(down, &QPushButton::clicked, this, [this] { moveResultRow(1); });

    connect(m_chooser, &Sheet::AfterEdit, this, &Sheet_TK::ColumnChosen);
    // clicked, unlike toggled, is not emitted by setChecked, so restoring the saved tick in
    // setServices does not start a count.
    connect(m_skipArchived, &QCheckBox::clicked, this, [this] {
        countColumns(chosenRows());
        fitResult();
        VeBieuDo();
    });
    // textEdited reports typing only; the setText in countColumns does not come back through here.
    // A sentence typed by hand lasts until the next count writes a new one.
    connect(m_sentence, &QLineEdit::textEdited, this, [this](const QString &text) { m_result->setCaption(text); });
    // activated is emitted for a user's choice, so the selection made in setServices is not
    // written back to the settings.
    connect(m_chartType, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        const int type = m_chartType->itemData(index).toInt();
        if (m_utility)
            (void)m_utility->SaveIniValue(QStringLiteral("Option"), QStringLiteral("KieuBieuDo"), QString::number(type));
        setChartType(type);
    });
    // VeBieuDo does nothing while the box is off, so the chart may be out of date and is drawn
    // again when it is shown.
    connect(m_printChart, &QCheckBox::toggled, this, [this](bool on) {
        m_chart->setVisible(on);
        if (on)
            VeBieuDo();
    });

    // Lower panel: the statistics (sentence and result grid) beside the chart.
    m_panel = new QWidget(this);
    m_panel->setAutoFillBackground(true);
    m_panel->setStyleSheet(QStringLiteral("background: white;"));
    // The result grid has its own container so that statisticsPicture can grab it without the
    // chart beside it.
    m_statsArea = new QWidget(m_panel);
    auto *stats = new QVBoxLayout(m_statsArea);
    stats->setContentsMargins(0, 0, 0, 0);
    stats->addWidget(m_result, 1);
    auto *panel = new QHBoxLayout(m_panel);
    panel->setContentsMargins(4, 4, 4, 4);
    panel->addWidget(m_statsArea, 1);
    panel->addWidget(m_chart, 1);

    auto *left = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(m_chooser, 1);
    auto *range = new QGridLayout;
    range->addWidget(new QLabel(QStringLiteral("Xác định dòng thống kê"), this), 0, 0, 1, 4);
    range->addWidget(new QLabel(QStringLiteral("Từ dòng:"), this), 1, 0);
    range->addWidget(m_from, 1, 1);
    range->addWidget(new QLabel(QStringLiteral("Đến dòng:"), this), 1, 2);
    range->addWidget(m_to, 1, 3);
    leftLayout->addLayout(range);
    leftLayout->addWidget(m_skipArchived);

    auto *tools = new QHBoxLayout;
    tools->addWidget(new QLabel(QStringLiteral("Sửa câu thống kê:"), this));
    tools->addWidget(m_sentence, 1);
    tools->addWidget(new QLabel(QStringLiteral("Kiểu:"), this));
    tools->addWidget(m_chartType);
    tools->addWidget(up);
    tools->addWidget(down);
    auto *buttons = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *> {m_printChart, m_printStats, m_printList})
        buttons->addWidget(w);
    buttons->addStretch();
    for (QPushButton *b : {copyChart, copyStats, preview, done})
        buttons->addWidget(b);

    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addLayout(tools);
    rightLayout->addWidget(m_panel, 1);
    rightLayout->addLayout(buttons);

    auto *split = new QSplitter(this);
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    split->setSizes({290, 720});
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(split);
    resize(1040, 560);
}

// Both pointers may be null: then the archive tick is not restored and the chart type is 1. They
// are not owned and are used until the window closes, so they must stay valid that long.
void Sheet_TK::setServices(core::Database *db, const QString &staffCode, core::UtilityObject *utility)
{
    m_db = db;
    m_staffCode = staffCode;
    m_utility = utility;
    if (m_db) {
        core::Config config(*m_db, m_staffCode);
        CheckBoxState state(*m_skipArchived);
        core::LoadCheckState(config, QStringLiteral("Sheet_TK"), state, false);
    }
    const int type = m_utility ? m_utility->ReadIniValue(QStringLiteral("Option"), QStringLiteral("KieuBieuDo"),
                                                         QStringLiteral("1"))
                                     .toInt()
                               : 1;
    // A stored value that is not in the list falls back to index 1, the "2D Bar" entry of
    // kChartTypes. m_type is then read from the combo, so both agree.
    const int index = m_chartType->findData(type);
    m_chartType->setCurrentIndex(index < 0 ? 1 : index);
    m_type = m_chartType->currentData().toInt();
}

// Rebuilds the chooser and the result for a new grid, then counts the restored ticks. With nullptr
// the old contents stay on view, but counting and printing stop because m_source is empty.
void Sheet_TK::set_Customgrid(Sheet *grid)
{
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = grid;
    if (!grid)
        return;
    connect(grid, &QObject::destroyed, this, &QWidget::close);
    const SheetModel &source = grid->model();

    // Both lists are stored under the grid's layout name with different endings, so grids with the
    // same LayoutName share their ticks.
    QStringList chosen, classified;
    if (m_db) {
        core::Config config(*m_db, m_staffCode);
        chosen = SplitKeys(config.GetConfigShared(source.LayoutName() + QStringLiteral("inthongke"), QString())
                               .valueOr(QString()));
        classified = SplitKeys(config.GetConfigShared(source.LayoutName() + QStringLiteral("inthongkeXL"), QString())
                                   .valueOr(QString()));
    }

    SheetModel &ch = m_chooser->model();
    {
        FillScope fill(ch);
        ch.Clear(true);
        ch.AddColumn(QStringLiteral("tt"), QStringLiteral("TT"), HeaderCentre, AlignRight, -1, 40, true, {},
                     SortNumeric, ReadOnlyNumber);
        ch.AddColumn(QStringLiteral("cot"), QStringLiteral("Tên cột dữ liệu"), HeaderCentre, AlignLeft, -1, 150, true,
                     {}, SortText, ReadOnlyText);
        ch.AddColumn(QStringLiteral("chon"), QStringLiteral("Chọn"), HeaderCentre, AlignCentre, -1, 40, true, {},
                     SortText, EditCheck);
        ch.AddColumn(QStringLiteral("xl"), QStringLiteral("Cột Xếp loại"), HeaderCentre, AlignCentre, -1, 40, true, {},
                     SortText, EditCheck);
        ch.setColumnBackColor(ChChosen, kColorRose);
        ch.setColumnBackColor(ChClassify, kColorLightGreen);
        ch.setEditable(true);
        ch.setHeaderHeight(32);
        int ticks = 0;
        // Ticks are restored in the order of the source columns, not in the order of the saved
        // list. Once the limit is reached, further saved columns stay unticked; the classify ticks
        // have no such limit.
        for (int c = 1; c <= source.Columns(); ++c) {
            const QString key = source.ColumnKey(c);
            const int r = ch.AddRow(-1, key);
            ch.setCellText(r, ChTT, QString::number(c));
            ch.setCellText(r, ChCaption, source.ColumnHeader(c));
            ch.setCellKey(r, ChCaption, key);
            // Whole keys only, and never more than five from a saved list.
            if (chosen.contains(key) && ticks < MaxChosen) {
                ch.setCellText(r, ChChosen, QStringLiteral("1"));
                ++ticks;
            }
            if (classified.contains(key))
                ch.setCellText(r, ChClassify, QStringLiteral("1"));
        }
    }

    // setValue does not emit editingFinished, so filling the range does not clear the ticks just
    // restored.
    m_from->setValue(DefaultFromRow(source));
    m_to->setValue(DefaultToRow(source));
    // The result holds the rows its blocks write and grows with them: a list's worth of empty rows would cost its
    // view a row each on every count.
    PrepareResult(m_result->model(), 0);
    m_usedRows = 0;
    // Makes the next count that leaves out archived records read their list again.
    m_archivedRead = false;

    countColumns(chosenRows());
    fitResult();
    VeBieuDo();
}

sheetstats::CountRange Sheet_TK::countRange() const
{
    return CountRange {m_from->value(), m_to->value(), m_skipArchived->isChecked(), m_archived};
}

// Returns chooser row numbers, not source columns; countColumns translates them through the TT
// cell.
std::vector<int> Sheet_TK::chosenRows() const
{
    std::vector<int> rows;
    const SheetModel &ch = m_chooser->model();
    for (int r = 1; r <= ch.Rows(); ++r) {
        if (ch.CellText(r, ChChosen) == QLatin1String("1"))
            rows.push_back(r);
    }
    return rows;
}

// Counts the given chooser rows and writes one block for each, leaving the blocks of other columns
// in place. The sentence is rewritten from the whole row range. Widths and chart are left to the
// caller, which runs fitResult and VeBieuDo afterwards.
void Sheet_TK::countColumns(const std::vector<int> &chooserRows)
{
    if (!m_source)
        return;
    const SheetModel &source = m_source->model();
    const SheetModel &ch = m_chooser->model();
    // The two lists run in parallel: rows[i] is the chooser row and columns[i] its source column.
    // A row whose number no longer fits the source is left out of both.
    std::vector<int> rows;
    std::vector<int> columns;
    for (const int r : chooserRows) {
        const int column = ch.CellText(r, ChTT).toInt();
        if (column >= 1 && column <= source.Columns()) {
            rows.push_back(r);
            columns.push_back(column);
        }
    }
    // With nothing to count, the sentence and the result stay as they are.
    if (rows.empty())
        return;
    // The list is read on first need and kept for later counts. A failed read leaves
    // m_archivedRead off, so the next count asks again.
    if (m_skipArchived->isChecked() && !m_archivedRead && m_db) {
        const auto archived = ArchivedStudents(*m_db);
        if (archived.ok()) {
            m_archived = archived.value();
            m_archivedRead = true;
        }
    }
    QProgressDialog progress(QStringLiteral("Thống kê lưới dữ liệu"), QString(), 0, 0, this);
    progress.setMinimumDuration(800);
    const CountRange range = countRange();
    std::vector<ValueTable> values = CollectValues(source, columns, range);
    const RangeTotals totals = CountRows(source, range);
    const QString sentence = Sentence(totals, range.skipArchived);
    m_sentence->setText(sentence);
    m_result->setCaption(sentence);
    QFont heading = m_result->model().Font();
    heading.setBold(true);
    // One base serves all blocks of this count. It has to follow the same archive choice as the
    // values, or the two would describe different sets of rows.
    const int base = range.skipArchived ? totals.base() : totals.listed;
    for (size_t i = 0; i < rows.size(); ++i) {
        const QString key = ch.RowKey(rows[i]);
        // Without a connection, or when the categories can't be read, the block shows the plain
        // values instead of the classified ones.
        if (ch.CellText(rows[i], ChClassify) == QLatin1String("1") && m_db) {
            const auto categories = Categories(*m_db, key);
            if (categories.ok())
                values[i] = Classify(values[i], categories.value());
        }
        // Only the rows the blocks wrote are emptied.
        WriteBlock(m_result->model(), FindBlock(m_result->model(), key), key, ch.CellText(rows[i], ChCaption),
                   values[i], base, heading, m_usedRows);
        // Raised after the write, because WriteBlock needs the earlier extent to empty old rows.
        // With 6 rows in use, a block of 9 values makes it 10: the values and one row more.
        m_usedRows = std::max(m_usedRows, int(values[i].size()) + 1);
    }
}

// The used row count is passed along so that the sizing is limited to rows the blocks have
// reached.
void Sheet_TK::fitResult()
{
    AutoSizeCols(m_result->model(), 5, m_usedRows);
}

// Writes both lists whole from the present ticks. The second save is tried even if the first
// fails, and one message is shown, the first failure's if both fail.
void Sheet_TK::saveLists()
{
    if (!m_db || !m_source)
        return;
    const SheetModel &ch = m_chooser->model();
    QStringList chosen, classified;
    for (int r = 1; r <= ch.Rows(); ++r) {
        if (ch.CellText(r, ChChosen) == QLatin1String("1"))
            chosen << ch.RowKey(r);
        if (ch.CellText(r, ChClassify) == QLatin1String("1"))
            classified << ch.RowKey(r);
    }
    core::Config config(*m_db, m_staffCode);
    const QString layout = m_source->model().LayoutName();
    const core::Status a = config.SaveConfigShared(layout + QStringLiteral("inthongke"), JoinKeys(chosen));
    const core::Status b = config.SaveConfigShared(layout + QStringLiteral("inthongkeXL"), JoinKeys(classified));
    if (!a.ok() || !b.ok())
        core::ShowError((a.ok() ? b : a).error().message);
}

// Runs after an edit in the chooser, so the cell already holds its new state. A tick counts just
// that column, an untick removes its block, and a change of the classify box counts the column
// again if it is chosen.
void Sheet_TK::ColumnChosen(int row, int col)
{
    if (!m_source || (col != ChChosen && col != ChClassify))
        return;
    SheetModel &ch = m_chooser->model();
    const bool chosen = ch.CellText(row, ChChosen) == QLatin1String("1");
    int ticks = 0;
    for (int r = 1; r <= ch.Rows(); ++r)
        ticks += ch.CellText(r, ChChosen) == QLatin1String("1") ? 1 : 0;
    // The new tick is already in the count, so with a limit of five the sixth tick gives 6 > 5 and
    // is taken back. The blocks already shown are not touched.
    if (col == ChChosen && chosen && ticks > MaxChosen) {
        core::ShowInfo(QStringLiteral("Thống kê tối đa 05 thông tin"));
        ch.setCellText(row, ChChosen, QString());
        m_chooser->RefreshCell(row, ChChosen);
        saveLists();
        return;
    }
    saveLists();
    // The empty list has been saved by now, so clearing the statistics here agrees with what is
    // stored.
    if (ticks == 0) {
        ResetStatistics();
        return;
    }
    if (col == ChChosen) {
        if (chosen) {
            countColumns({row});
            fitResult();
        } else {
            RemoveBlock(m_result->model(), ch.RowKey(row), m_usedRows);
        }
    } else if (chosen) {
        countColumns({row}); // classified or not, the column's own block is counted again
        fitResult();
    }
    VeBieuDo();
}

// Empties the result, the sentence and the ticks. It does not call saveLists: after a change of
// the row range the stored lists stay, and they are written again at the next edit in the chooser.
void Sheet_TK::ResetStatistics()
{
    ResetResult(m_result->model(), 0);
    m_usedRows = 0;
    m_sentence->clear();
    VeBieuDo();
    SheetModel &ch = m_chooser->model();
    for (int r = 1; r <= ch.Rows(); ++r)
        ch.setCellText(r, ChChosen, QString());
}

// Takes a value from kChartTypes, not a list index, and leaves the combo's selection as it is.
void Sheet_TK::setChartType(int type)
{
    m_type = type;
    VeBieuDo();
}

// Draws the chart anew from the result grid, and only while m_printChart is ticked. A 3D type is
// first turned into its 2D form by adding one: 0 becomes 1 and 8 becomes 9, while 14 and 16 pass
// unchanged.
void Sheet_TK::VeBieuDo()
{
    if (!m_printChart->isChecked())
        return;
    // A fresh chart each time: no axis or series of the last drawing stays behind.
    QChart *old = m_chart->chart();
    auto *chart = new QChart;
    // setChart hands the previous chart back to the caller, so it is deleted here, after the view
    // has let go of it.
    m_chart->setChart(chart);
    delete old;
    const ChartData data = ChartOf(m_result->model());
    chart->setTitle(m_result->model().Caption().trimmed());
    if (data.series.empty())
        return;
    // 3D types are drawn as their 2D forms.
    const int type = m_type % 2 == 0 && m_type < 10 ? m_type + 1 : m_type;

    // A pie can show one series, so the first chosen one is used. Zero counts are left out, as
    // they would give a label without a slice.
    if (type == 14) {
        auto *pie = new QPieSeries;
        const ChartSeries &first = data.series.front();
        for (int i = 0; i < first.counts.size(); ++i)
            if (first.counts[i] > 0)
                pie->append(data.categories.value(i), first.counts[i])->setLabelVisible(true);
        chart->addSeries(pie);
        chart->legend()->setAlignment(Qt::AlignRight);
        return;
    }

    // The highest count over all series, so that they share one vertical axis.
    double top = 0;
    for (const ChartSeries &s : data.series)
        for (double v : s.counts)
            top = std::max(top, v);
    // Counts: whole-number ticks.
    const sheetstats::CountAxis counts = sheetstats::CountAxisOf(top);
    auto *axisY = new QValueAxis;
    axisY->setRange(0, counts.max);
    // Dynamic ticks start at the anchor and repeat by the interval: with a step of 5 they stand at
    // 0, 5, 10 and so on.
    axisY->setTickType(QValueAxis::TicksDynamic);
    axisY->setTickAnchor(0);
    axisY->setTickInterval(counts.step);
    axisY->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(axisY, Qt::AlignLeft);

    // The series must be in the chart before an axis can be attached to it, and both axes must
    // have been added already.
    const auto attach = [&](QAbstractSeries *series, QAbstractAxis *axisX) {
        chart->addSeries(series);
        series->attachAxis(axisX);
        series->attachAxis(axisY);
    };
    if (type == 1 || type == 9) {
        auto *axisX = new QBarCategoryAxis;
        axisX->append(data.categories);
        chart->addAxis(axisX, Qt::AlignBottom);
        auto *bars = new QBarSeries;
        for (const ChartSeries &s : data.series) {
            auto *set = new QBarSet(s.name);
            for (double v : s.counts)
                set->append(v);
            bars->append(set);
        }
        attach(bars, axisX);
        if (type == 9) { // combination: bars and a line through the first series
            // The category axis puts category i at position i, so the points of the line fall on
            // the middle of the bar groups.
            auto *line = new QLineSeries;
            line->setName(data.series.front().name);
            const QList<double> &counts = data.series.front().counts;
            for (int i = 0; i < counts.size(); ++i)
                line->append(i, counts[i]);
            attach(line, axisX);
        }
        return;
    }
    auto *axisX = new QValueAxis;
    const int points = int(data.categories.size());
    // Four categories give 0 to 4 for steps, which need the extra unit, and 0 to 3 for the rest.
    // The lower limit of 1 keeps a single category from giving an axis of no length.
    axisX->setRange(0, type == 7 ? points : std::max(points - 1, 1));
    axisX->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(axisX, Qt::AlignBottom);
    for (const ChartSeries &s : data.series) {
        QXYSeries *series = nullptr;
        if (type == 7)
            series = stepSeries(s.counts);
        else if (type == 16)
            series = new QScatterSeries;
        else
            series = new QLineSeries;
        if (type != 7)
            for (int i = 0; i < s.counts.size(); ++i)
                series->append(i, s.counts[i]);
        series->setName(s.name);
        if (type == 5) {
            // The cast holds because type 5 takes the last branch above, which creates a
            // QLineSeries. The area is added to the chart in place of the line.
            auto *area = new QAreaSeries(static_cast<QLineSeries *>(series));
            area->setName(s.name);
            attach(area, axisX);
        } else {
            attach(series, axisX);
        }
    }
}

// Swaps the selected result row with the one above (-1) or below (1). The order lives in the
// result grid alone and is not saved.
void Sheet_TK::moveResultRow(int step)
{
    SheetModel &result = m_result->model();
    const int row = m_result->Row();
    const int other = row + step;
    const int used = UsedRows(result);
    // Row 1 stays in place, and so do rows past the used ones. With 6 used rows, moving row 6 down
    // or row 2 up does nothing.
    if (row < 2 || other < 2 || row > used || other > used)
        return;
    // The whole row is swapped, so the values of all blocks side by side move together.
    for (int c = 1; c <= result.Columns(); ++c) {
        const QString a = result.CellText(row, c);
        result.setCellText(row, c, result.CellText(other, c));
        result.setCellText(other, c, a);
    }
    // The selection follows the moved row, so repeated presses carry the same row further.
    m_result->setRow(other);
    VeBieuDo();
}

// Grabs what the ticks ask for: the whole panel for chart and statistics, the result area for
// statistics alone, otherwise the chart. With neither ticked the image is null, which printPreview
// checks for.
QImage Sheet_TK::statisticsPicture()
{
    QWidget *area = m_printChart->isChecked() && m_printStats->isChecked() ? m_panel
        : m_printStats->isChecked()                                       ? m_statsArea
                                                                          : static_cast<QWidget *>(m_chart);
    if (area == m_chart && !m_printChart->isChecked())
        return {};
    return area->grab().toImage();
}

// Without the list, the picture gets a preview of its own. With the list, the picture is put in a
// file for the duration of the m_listPrinter call.
void Sheet_TK::printPreview()
{
    if (!m_source)
        return;
    const QImage picture = statisticsPicture();
    const QString path = statisticsPicturePath();
    if (!m_printList->isChecked()) {
        // The statistics picture alone.
        if (picture.isNull())
            return;
        auto *dialog = new QPrintPreviewDialog(this);
        dialog->setObjectName(QStringLiteral("picturePreview"));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // The preview is not modal and paints after this function has returned, also again on
        // changes of page setup, so the picture is captured by value.
        connect(dialog, &QPrintPreviewDialog::paintRequested, dialog, [picture](QPrinter *printer) {
            QPainter painter(printer);
            const QRect page = painter.viewport();
            // Fits the picture to the page without distorting it: 1000 x 500 on a page of 800 x
            // 1100 becomes 800 x 400, drawn from the top left corner.
            const QSize size = picture.size().scaled(page.size(), Qt::KeepAspectRatio).boundedTo(page.size());
            painter.drawImage(QRect(page.topLeft(), size), picture);
        });
        dialog->setWindowModality(Qt::NonModal);
        dialog->show();
        return;
    }
    // A picture left by an earlier print never goes with this list unless it is this window's.
    QFile::remove(path);
    // The format is given explicitly, so the file holds BMP data whatever the ending of its name.
    if (m_printStats->isChecked() && !picture.isNull())
        picture.save(path, "BMP");
    const core::Status printed = m_listPrinter ? m_listPrinter(m_source->model()) : core::Status {};
    // Removed before the status is looked at, so the file goes after a failed print as well.
    QFile::remove(path);
    if (!printed.ok())
        core::ShowError(printed.error().message);
}

// The button, Escape and the end of the source grid all close through here. The name and the flag
// must match the LoadCheckState call in setServices, or the tick would not be found again. A
// failed save does not keep the window open.
void Sheet_TK::closeEvent(QCloseEvent *event)
{
    if (m_db) {
        core::Config config(*m_db, m_staffCode);
        CheckBoxState state(*m_skipArchived);
        (void)core::SaveCheckState(config, QStringLiteral("Sheet_TK"), state, false);
    }
    QWidget::closeEvent(event);
}

} // namespace grid
