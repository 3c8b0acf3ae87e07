/*
 * Shows one school year's debt, keeping the chosen year, its 24 month boxes and the rows on screen
 * in step. A change of year stores the choice, fills the boxes from the staff member's month list
 * for that year and loads the rows. A load first writes the list back from the boxes, so the boxes
 * must hold the right year's ticks before it starts. A click on a month box stores the list but
 * loads nothing, and the two view boxes only change which columns are visible. The base window
 * supplies the year combo, grid and filter, and calls back through the overridden methods.
 */
#include "fees/ui/HP_Thang_Nam.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include "core/config.h"
#include "core/database.h"
#include "core/identity.h"
#include "core/messages.h"
#include "core/ui/controlstates.h"
#include "fees/debtyear.h"
#include "fees/ui/annualdebtview.h"
#include "fees/ui/debtfilterbar.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "shell/rights.h"
#include "shell/ui/formhost.h"
#include "fees/ui/stoppableload.h"

namespace fees {

namespace {

// The literals are UTF-8, so they are decoded as such and the Vietnamese letters do not depend on
// the machine's locale.
QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Also the prefix under which each month box is saved: box 0 uses "HP_Thang_Nam0", box 23
// "HP_Thang_Nam23". All 24 boxes share the object name N1, so the number is what tells them apart.
const QString kFormName = QStringLiteral("HP_Thang_Nam");
// The monthly balance window saves its year under the same context.
const QString kYearContext = QStringLiteral("namhocphi");

// A year label takes the width of a year while it is empty too, so the month boxes beside it stay where they
// are once the year is chosen.
class YearLabel final : public QLabel
{
public:
    explicit YearLabel(QWidget *parent)
        : QLabel(parent)
    {
    }
    QSize minimumSizeHint() const override
    {
        // QLabel reports hardly any width for an empty text, so four zeros plus both margins set
        // the floor; a wider text still wins.
        const QSize text = QLabel::minimumSizeHint();
        return {qMax(text.width(), fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 2 * margin()), text.height()};
    }
    QSize sizeHint() const override { return minimumSizeHint().expandedTo(QLabel::sizeHint()); }
};

// The first field is the command key. "chitiet" is answered by runOwnCommand, and the keys that
// start with "in" need a month column in noticeMonth.
const DebtWindow::Tool kTools[] = {
    {"refresh", "Đọc dữ liệu", "Đọc dữ liệu", 67, 0, true, false, true},
    {"chitiet", "Chi tiết khoản thu cá nhân", nullptr, 118, 0, true, false, false},
    {"in", "In phiếu", "In phiếu thông báo lựa chọn", 42, shell::RightBit::Print, false, false, true},
    {"inall", "In phiếu All", "In phiếu thông báo cả lớp", 79, shell::RightBit::Print, false, false, true},
    {"inclip", "In phiếu clipboard", "In thông báo theo danh sách clipboard", 110, shell::RightBit::Print, true, false,
     true},
    {"clipsel", "Chọn hồ sơ vào Clipboard", nullptr, 125, 0, false, false, false},
    {"clipselall", "Chọn tất cả hồ sơ vào Clipboard", nullptr, 134, 0, false, false, false},
};

} // namespace

// buildControls must come first: the view is built on the model of the grid that makeSheet puts in
// place.
HP_Thang_Nam::HP_Thang_Nam(shell::FormHost &host, FeeWindowHooks hooks, const shell::CommandContext &context)
    : DebtWindow(host, std::move(hooks), context, kFormName, s("Công nợ năm"), true)
{
    buildControls();
    m_sheet = std::make_unique<AnnualDebtView>(m_grid->model());
}

// Defined here, where AnnualDebtView is complete; the header only declares it, and unique_ptr
// needs the full type to delete it.
HP_Thang_Nam::~HP_Thang_Nam() = default;

HP_Thang_Nam *HP_Thang_Nam::open(shell::FormHost &host, const FeeWindowHooks &hooks,
                                 const shell::CommandContext &context)
{
    auto *form = new HP_Thang_Nam(host, hooks, context);
    // The class name is needed because the static open above hides the inherited one.
    form->ChildWindow::open(context, s("Công nợ năm"));
    return form;
}

void HP_Thang_Nam::buildControls()
{
    auto *top = new QHBoxLayout;
    auto *yearBox = new QVBoxLayout;
    yearBox->addWidget(new QLabel(s("Năm học:"), this));
    makeYearCombo()->setMinimumWidth(110);
    yearBox->addWidget(m_year);
    top->addLayout(yearBox);

    auto *months = new QGridLayout;
    months->setHorizontalSpacing(4);
    months->setVerticalSpacing(0);
    auto *title = new QLabel(s("Số tháng tính công nợ cho: IN PHIẾU THÔNG BÁO và THU HỌC PHÍ"), this);
    title->setToolTip(s("Không nên thay đổi từ lúc in phiếu báo đến khi thu học phí.\nNếu thay đổi công nợ khi thu sẽ "
                        "khác khi in"));
    months->addWidget(title, 0, 0, 1, 13);
    m_lN1 = new YearLabel(this);
    m_lN1->setObjectName(QStringLiteral("lN1"));
    m_lN2 = new YearLabel(this);
    m_lN2->setObjectName(QStringLiteral("lN2"));
    months->addWidget(m_lN1, 1, 0);
    months->addWidget(m_lN2, 2, 0);
    // Column 0 holds the year labels, so the boxes take columns 1 to 12: boxes 0 to 11 in row 1,
    // boxes 12 to 23 in row 2. Box 14, for example, lands in row 2, column 3.
    for (int i = 0; i < 24; ++i) {
        auto *box = new QCheckBox(QStringLiteral("T") + QString::number(boxMonth(i)), this);
        box->setObjectName(QStringLiteral("N1"));
        months->addWidget(box, i < 12 ? 1 : 2, i % 12 + 1);
        // clicked comes only from the user, not from setChecked, so filling the boxes from a
        // stored list does not save it again box by box.
        connect(box, &QCheckBox::clicked, this, [this, i] { onMonthBoxClicked(i); });
        m_boxes << box;
    }
    top->addLayout(months);

    // The view boxes under the year, so that the month boxes have the width of a small screen's window.
    m_showDue = new QCheckBox(s(" Xem Phải nộp"), this);
    m_showDue->setObjectName(QStringLiteral("bmCheck1"));
    m_showDue->setChecked(true);
    m_showPaid = new QCheckBox(s(" Xem Đã nộp"), this);
    m_showPaid->setObjectName(QStringLiteral("bmCheck2"));
    m_showPaid->setChecked(true);
    yearBox->addWidget(m_showDue);
    yearBox->addWidget(m_showPaid);
    yearBox->addStretch(1);
    top->addStretch(1);
    formLayout()->addLayout(top);

    makeSheet();
    auto *filterRow = new QHBoxLayout;
    filterRow->addStretch(1);
    filterRow->addWidget(m_filter);
    formLayout()->addLayout(filterRow);
    formLayout()->addWidget(m_grid, 1);

    connect(m_year, &grid::TxCombo::changed, this, &HP_Thang_Nam::onYearChanged);
    connect(m_showDue, &QCheckBox::clicked, this, [this] { onViewBoxClicked(m_showDue); });
    connect(m_showPaid, &QCheckBox::clicked, this, [this] { onViewBoxClicked(m_showPaid); });
}

void HP_Thang_Nam::onLoad()
{
    addTools(kTools, int(std::size(kTools)));
    // The years must be in the combo before a saved one can be selected.
    fillYears(true);
    const core::Config shared(host().database(), QString());
    // A restored year loads at once, its boxes read from the saved month list.
    const bool restored = !core::LoadComboState(shared, kYearContext, *m_year, true, true).isEmpty();
    const core::Config own(host().database(), host().currentUser().staffCode);
    // Only without a restored year do the boxes take the states saved at their last clicks.
    // Otherwise they already show that year's list, which these states would overwrite.
    if (!restored) {
        for (int i = 0; i < 24; ++i)
            restoreCheck(own, kFormName + QString::number(i), *m_boxes.at(i), false);
    }
    restoreCheck(shared, kFormName, *m_showDue, true);
    restoreCheck(shared, kFormName, *m_showPaid, true);
    // Setting a box from code emits no clicked signal, so the columns are matched to the restored
    // view boxes by hand.
    HienCotThang();
}

// Turns the combo's key into a full year: "24" becomes "2024", then 2024. No selection gives 0, as
// does a key that is not a number, and the callers take 0 as "no year".
int HP_Thang_Nam::firstYear() const
{
    const QString key = m_year->SelectedKey();
    return key.isEmpty() ? 0 : QString(QStringLiteral("20") + key).toInt();
}

void HP_Thang_Nam::onYearChanged()
{
    core::Config shared(host().database(), QString());
    (void)core::SaveComboState(shared, kYearContext, *m_year, true);
    // A choice of 2024 labels the rows 2024 and 2025; without a year both labels are emptied.
    const int year = firstYear();
    m_lN1->setText(year ? QString::number(year) : QString());
    m_lN2->setText(year ? QString::number(year + 1) : QString());
    if (year) {
        auto boxes = DocDSThang(host().database(), host().currentUser().staffCode, year);
        // Stops before the load: the boxes still hold the previous year's ticks, and LoadCongNoNam
        // would save them as the new year's list.
        if (!boxes.ok()) {
            core::ShowError(boxes.error().message);
            return;
        }
        for (int i = 0; i < 24; ++i)
            m_boxes.at(i)->setChecked(boxes.value()[i]);
    }
    LoadCongNoNam();
}

// The tick is stored twice: as the box's own state, which onLoad uses when no year is restored,
// and within the year's whole list. The rows stay as they are until the next load.
void HP_Thang_Nam::onMonthBoxClicked(int index)
{
    core::Config own(host().database(), host().currentUser().staffCode);
    saveCheck(own, kFormName + QString::number(index), *m_boxes.at(index), false);
    saveMonthList();
}

void HP_Thang_Nam::onViewBoxClicked(QCheckBox *box)
{
    core::Config shared(host().database(), QString());
    saveCheck(shared, kFormName, *box, true);
    HienCotThang();
}

// Writes all 24 ticks together under the user and the first year. A failure is shown but not
// returned, so a load that called this goes on with the ticks on screen.
void HP_Thang_Nam::saveMonthList()
{
    const int year = firstYear();
    if (year == 0)
        return;
    MonthBoxes boxes {};
    for (int i = 0; i < 24; ++i)
        boxes[i] = m_boxes.at(i)->isChecked();
    const core::Status saved = LuuDSThang(host().database(), host().currentUser().staffCode, boxes, year);
    if (!saved.ok())
        core::ShowError(saved.error().message);
}

void HP_Thang_Nam::load()
{
    LoadCongNoNam();
}

void HP_Thang_Nam::showColumns()
{
    HienCotThang();
}

void HP_Thang_Nam::HienCotThang()
{
    m_sheet->showMonths(m_showDue->isChecked(), m_showPaid->isChecked());
}

void HP_Thang_Nam::LoadCongNoNam()
{
    const int year = firstYear();
    if (year == 0)
        return;
    saveMonthList();
    MonthBoxes boxes {};
    for (int i = 0; i < 24; ++i)
        boxes[i] = m_boxes.at(i)->isChecked();
    const DebtSheetRequest asked = request();
    // A list the user asked for over a whole node may take a report's time on a big school; the user may stop it.
    StoppableLoad load(host().database(), host().progress(), this, windowTitle());
    auto loaded = loadAnnualDebt(host().database(), asked, boxes, year, load.progress());
    // A load the user stopped also ends as an error but needs no message. Either way the rows
    // already shown stay.
    if (!loaded.ok()) {
        if (!load.stopped())
            core::ShowError(loaded.error().message);
        return;
    }
    // Success without a sheet is possible; the user is asked for a node only when none was chosen.
    if (!loaded.value()) {
        if (!debtNodeChosen(asked.node))
            m_sheet->askForNode();
        return;
    }
    m_sheet->show(*loaded.value());
    layOutLoaded();
}

// Takes the month from the current column's key, which also fills in the year. A month of 0 means
// the column belongs to no month: printing commands are refused, others go on. With the current
// column at 0 or below, year and month stay as the caller set them.
bool HP_Thang_Nam::noticeMonth(const QString &vKey, int &year, int &month)
{
    if (m_grid->Col() > 0) {
        month = monthOfColumnKey(m_grid->model().ColumnKey(m_grid->Col()), year);
        if (vKey.startsWith(QLatin1String("in")) && month == 0) {
            core::ShowError(s("Chưa xác định THÁNG để in.") + QLatin1Char('\n') + s("Chọn Cột THÁNG"));
            return false;
        }
    }
    return true;
}

// True means the command was dealt with, even when no row with a student code is current and
// nothing opens; false leaves it to the base window.
bool HP_Thang_Nam::runOwnCommand(const QString &vKey)
{
    if (vKey != QLatin1String("chitiet"))
        return false;
    const int row = m_grid->Row();
    const QString code = row > 0 ? m_grid->RowKey(row) : QString();
    if (!code.isEmpty())
        m_hooks.showStatement(code);
    return true;
}

} // namespace fees
