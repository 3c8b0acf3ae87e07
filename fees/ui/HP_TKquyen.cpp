/*
 * Counts receipts per receipt book, lays the figures in a grid and opens the receipt list for the
 * book of the current row. The constructor builds the controls and onLoad gives them their values,
 * so both must have run before a reading makes sense. A reading goes from filter(), which turns
 * the controls into a BookStatsFilter, through LoadTKQuyen to BookStatsView, which writes into the
 * grid's model; openDetail later takes the book and cashier back out of that model. m_readByBook
 * remembers which grouping was read last, so that a change made in another window can repeat it.
 */
#include "fees/ui/HP_TKquyen.h"

#include <QCheckBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include "core/apppaths.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/database.h"
#include "core/identity.h"
#include "core/inifile.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/ui/controlstates.h"
#include "core/ui/dialogs.h"
#include "fees/ui/HP_udeThuHocPhi_TK.h"
#include "fees/ui/bookstatsview.h"
#include "fees/ui/checkstate.h"
#include "grid/sheethelpers.h"
#include "grid/sheetmodel.h"
#include "grid/sheettypes.h"
#include "grid/ui/combofill.h"
#include "grid/ui/datebox.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "shell/rights.h"
#include "shell/ui/formhost.h"
#include "shell/ui/gridfit.h"
#include "shell/ui/sheetplace.h"
#include "fees/ui/stoppableload.h"

namespace fees {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QString kFormName = QStringLiteral("HP_TKquyen");
// The window deletes itself on close. QPointer turns null at that moment, so the next opening
// never meets a dangling pointer.
QPointer<HP_TKquyen> s_single;

} // namespace

HP_TKquyen::HP_TKquyen(shell::FormHost &host, FeeWindowHooks hooks)
    : ChildWindow(host, QStringLiteral("tkquyen"))
    , m_hooks(std::move(hooks))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(s("Thống kê sổ"));
    buildControls();
    // A receipt or a book saved or deleted in another window: statistics on screen are read again in place.
    reloadOnChanges({core::ChangeKind::Receipt, core::ChangeKind::ReceiptBook}, [this] {
        // Before the first reading there is nothing to refresh and the change is ignored. A repeat
        // keeps the last grouping but takes the filters as the controls stand now.
        if (m_readByBook)
            shell::readAgainInPlace(*m_grid, [this] { LoadTKQuyen(*m_readByBook); });
    });
}

HP_TKquyen::~HP_TKquyen() = default;

HP_TKquyen *HP_TKquyen::openSingle(shell::FormHost &host, const FeeWindowHooks &hooks,
                                   const shell::CommandContext &context)
{
    // The lambda holds the arguments by reference, so it may be called only while this call is
    // still running.
    return showSingle(s_single, context, s("Thống kê sổ"), [&] { return new HP_TKquyen(host, hooks); });
}

void HP_TKquyen::buildControls()
{
    auto *band = new QHBoxLayout;
    // filter() depends on this order: index 0 gives the kind "HP", index 1 gives "KH", and index 2
    // sets no kind.
    const char *options[3] = {"Sổ học phí", "Sổ thu khác", "Tất cả"};
    for (int i = 0; i < 3; ++i) {
        m_options[i] = new QRadioButton(s(options[i]), this);
        m_options[i]->setObjectName(QStringLiteral("bmOption%1").arg(i + 1));
        band->addWidget(m_options[i]);
        // clicked rather than toggled: toggled would also fire for the option being cleared,
        // giving two readings for one click. The click reads per cashier even when the list on
        // screen was read by book.
        connect(m_options[i], &QRadioButton::clicked, this, [this] { LoadTKQuyen(false); });
    }
    m_options[2]->setChecked(true);
    m_chkYear = new QCheckBox(s("Năm:"), this);
    m_chkYear->setObjectName(QStringLiteral("bmCheck1"));
    band->addWidget(m_chkYear);
    m_year = new grid::TxCombo(this);
    m_year->setObjectName(QStringLiteral("CboKeHoach"));
    m_year->setHeaderVisible(false);
    band->addWidget(m_year);
    m_chkDate = new QCheckBox(s("Ngày:"), this);
    m_chkDate->setObjectName(QStringLiteral("bmCheck2"));
    band->addWidget(m_chkDate);
    m_from = new grid::DateBox(this);
    m_from->setObjectName(QStringLiteral("bmNgay1"));
    m_from->setMinimumWidth(100);
    band->addWidget(m_from);
    band->addWidget(new QLabel(s("đến ngày:"), this));
    m_to = new grid::DateBox(this);
    m_to->setObjectName(QStringLiteral("bmNgay2"));
    m_to->setMinimumWidth(100);
    band->addWidget(m_to);
    auto *itemCaption = new QLabel(s("Khoản thu:"), this);
    band->addWidget(itemCaption);
    m_item = new grid::TxCombo(this);
    m_item->setObjectName(QStringLiteral("cboLoai"));
    band->addWidget(m_item);
    m_itemMulti = new QPushButton(QStringLiteral("..."), this);
    m_itemMulti->setToolTip(s("Chọn nhiều dòng"));
    band->addWidget(m_itemMulti);
    // The item filter stays on "Tất cả": its controls are kept but not shown.
    for (QWidget *hidden : std::initializer_list<QWidget *> {itemCaption, m_item, m_itemMulti})
        hidden->hide();
    band->addStretch(1);
    formLayout()->addLayout(band);

    m_grid = new grid::Sheet(this);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->setName(QStringLiteral("Grid"));
    formLayout()->addWidget(m_grid, 1);

    connect(m_year, &grid::TxCombo::changed, this, &HP_TKquyen::onYearChanged);
    connect(m_chkYear, &QCheckBox::clicked, this, &HP_TKquyen::onYearClicked);
    // The tick only enables the date boxes. The figures on screen stay as they are until the next
    // reading.
    connect(m_chkDate, &QCheckBox::clicked, this, [this] {
        m_from->setEnabled(m_chkDate->isChecked());
        m_to->setEnabled(m_chkDate->isChecked());
    });
    connect(m_itemMulti, &QPushButton::clicked, this, [this] {
        m_item->setMultiSelect(!m_item->MultiSelect());
        core::SetFocusSelect(m_item);
    });
    // A double click takes the same way as the tool button, so both meet the same checks in
    // openDetail.
    connect(m_grid, &grid::Sheet::GridDoubleClick, this, [this] { (void)runCommand(QStringLiteral("docct")); });
    connect(m_grid, &grid::Sheet::HeaderClick, this,
            [this](int c) { shell::checkGridMenu(this->host(), m_grid, c, 2, formRights(), kFormName); });
    connect(m_grid, &grid::Sheet::GridMouseUp, this, [this](int button, int, int, int) {
        if (button == 2)
            showFormPopup();
    });
}

void HP_TKquyen::onLoad()
{
    AddFormMenu(s("  hoc phi"));
    // The command texts are the ones DoToolBar compares; a new entry needs a branch there, or its
    // button does nothing.
    const struct
    {
        const char *command;
        const char *caption;
        int icon;
        bool separator;
    } tools[] = {
        {"docso", "Thông kê theo quyển sổ", 71, true},
        {"doc", "Thông kê theo cán bộ", 70, true},
        {"docct", "Xem chi tiết sổ", 84, false},
    };
    for (const auto &t : tools) {
        shell::ToolSpec spec;
        spec.command = QString::fromLatin1(t.command);
        spec.caption = s(t.caption);
        spec.icon = t.icon;
        spec.shift = 2;
        spec.separatorAfter = t.separator;
        spec.captionShown = true;
        AddFormTool(spec);
    }
    core::Database &db = host().database();
    m_from->resetToToday();
    m_to->resetToToday();
    // The columns are set up first because the saved layout and the captions are applied to them.
    // The results of those two loads are dropped, so a failure there does not stop the window from
    // opening.
    BookStatsView(m_grid->model()).SetupGridTKQuyen();
    (void)m_grid->LoadLayout(core::programFolder() + m_grid->LayoutName() + QStringLiteral(".bml"));
    (void)grid::LoadColCaption(m_grid->model(), core::Config(db, QString()), kFormName);
    m_grid->RefreshLayout();
    (void)grid::FillComboTieuThucTrongSo(*m_item, db, QStringLiteral("TO"), true);
    const int thisYear = core::today().year();
    // Seven years around the current one, with the last two digits as key: in 2024 the list runs
    // from "2021" with key "21" to "2027" with key "27".
    m_year->Clear();
    for (int y = thisYear - 3; y <= thisYear + 3; ++y)
        m_year->AddItem(QString::number(y), QString::number(y).right(2));
    m_year->SelectByText(QString::number(thisYear));
    core::LoadComboState(core::Config(db, QString()), QStringLiteral("namhocphi"), *m_year, true, true);
    // The two ticks are kept under the user's own staff code; queryClose writes them back under
    // the same code and form name.
    const core::Config own(db, host().currentUser().staffCode);
    for (QCheckBox *box : {m_chkYear, m_chkDate}) {
        CheckBoxState state(*box);
        core::LoadCheckState(own, kFormName, state, false);
    }
    // clicked reports a click of the user, not a state set by code, so the work of the click
    // handlers is done by hand here. Without it the enabled boxes and m_yearValue could disagree
    // with the restored ticks.
    onYearClicked();
    m_from->setEnabled(m_chkDate->isChecked());
    m_to->setEnabled(m_chkDate->isChecked());
}

// Stores the choice and then works out m_yearValue, which filter() uses. The value is 0 when the
// year is not ticked or no item is selected, so it must be worked out again whenever the tick or
// the combo changes.
void HP_TKquyen::onYearChanged()
{
    core::Config config(host().database(), QString());
    (void)core::SaveComboState(config, QStringLiteral("namhocphi"), *m_year, true);
    (void)host().settings().save(QStringLiteral("Option"), QStringLiteral("kehoach"), m_year->SelectedKey());
    // The receipts' year is the item's four-digit text; its two-digit key only names the choice.
    m_yearValue = m_chkYear->isChecked() && m_year->ListIndex() >= 0 ? int(core::numberValue(m_year->currentText())) : 0;
}

// Passes through onYearChanged because the tick decides whether m_yearValue is the chosen year or
// 0.
void HP_TKquyen::onYearClicked()
{
    m_year->setEnabled(m_chkYear->isChecked());
    onYearChanged();
}

// Takes the text straight from the combo under the same two conditions as m_yearValue, but answers
// with an empty string where that holds 0.
QString HP_TKquyen::yearForList() const
{
    return m_chkYear->isChecked() && m_year->ListIndex() >= 0 ? m_year->currentText() : QString();
}

// Only ticked filters are filled in: without the date tick, from and to keep the defaults of
// BookStatsFilter, whatever the disabled boxes show.
BookStatsFilter HP_TKquyen::filter() const
{
    BookStatsFilter f;
    if (m_options[0]->isChecked())
        f.kind = QStringLiteral("HP");
    else if (m_options[1]->isChecked())
        f.kind = QStringLiteral("KH");
    f.year = m_chkYear->isChecked() ? m_yearValue : 0;
    if (m_chkDate->isChecked()) {
        f.from = m_from->date();
        f.to = m_to->date();
    }
    f.item = m_item->SelectedKey();
    return f;
}

core::ProgressSink *HP_TKquyen::progress()
{
    return &host().progress();
}

// Reads the statistics with the current filters. The three outcomes differ: a stopped reading
// changes nothing, a failed one empties the list and shows the error, a good one replaces the
// list.
void HP_TKquyen::LoadTKQuyen(bool byBook)
{
    const BookStatsFilter f = filter();
    // A list the user asked for over a whole node may take a report's time on a big school; the user may stop it,
    // and the list then stays as it was.
    StoppableLoad load(host().database(), host().progress(), this, windowTitle());
    // The fees:: prefix is needed: inside the class the plain name finds this method, which hides
    // the free function.
    auto loaded = fees::LoadTKQuyen(host().database(), f, byBook, load.progress());
    if (load.stopped())
        return;
    // Set after a failed reading too, so that a later change in another window tries it again.
    m_readByBook = byBook;
    // The caption is made from the filter that was used, not from the boxes. A failure shows empty
    // statistics, so old figures do not stay under the new dates.
    BookStatsView(m_grid->model()).show(loaded.ok() ? loaded.value() : BookStats {}, dateRangeCaption(f.from, f.to));
    if (!loaded.ok())
        core::ShowError(loaded.error().message);
    // The row numbers beside their tick boxes, indented under their cashier, show whole from 10 up.
    shell::widenToContents(*m_grid, {tkqcol::TT});
}

// Returns null when the row is not a book, when the rights cannot be read and when they refuse; in
// the last two cases the user has already seen a message.
HP_udeThuHocPhi_TK *HP_TKquyen::openDetail()
{
    const int row = m_grid->Row();
    const grid::SheetModel &model = m_grid->model();
    // Book rows only: a cashier's row or the total row names no book.
    if (row <= 0 || row >= model.Rows() || model.CellLevel(row, tkqcol::TT) != grid::LevelDetail)
        return nullptr;
    // The book comes from the text of its column, but the cashier from the key stored behind the
    // row number's cell, so whatever fills the grid must set that key.
    const QString book = model.CellText(row, tkqcol::Ma);
    const QString cashier = model.CellKey(row, tkqcol::TT);
    // Both dates stay null, which QDate reports as invalid, unless the date tick is set.
    QDate from;
    QDate to;
    if (m_chkDate->isChecked()) {
        from = m_from->date();
        to = m_to->date();
    }
    shell::CommandContext context;
    context.key = QStringLiteral("ql_phieu");
    // The list is another command's window: the user's rights on that command decide, as at the menu.
    auto access = host().rights().checkCommand(context.key);
    // Failing to read the rights is kept apart from being refused: the first shows its own error,
    // the second the usual message about missing rights.
    if (!access.ok()) {
        core::ShowError(access.error().message);
        return nullptr;
    }
    if (!access.value().allowed) {
        core::ShowKhongCoQuyen();
        return nullptr;
    }
    context.rights = access.value().rights;
    HP_udeThuHocPhi_TK *list = HP_udeThuHocPhi_TK::openSingle(host(), m_hooks, context);
    list->Init(yearForList(), book, cashier, m_item->SelectedKey(), from, to);
    return list;
}

core::Status HP_TKquyen::runCommand(const QString &command)
{
    return RunToolBar(command, false, QString());
}

// Returns an empty status for every command, unknown ones included, because the readings and
// openDetail show their own messages.
core::Status HP_TKquyen::DoToolBar(const QString &vKey, bool, const QString &)
{
    if (vKey == QLatin1String("docso"))
        LoadTKQuyen(true);
    else if (vKey == QLatin1String("doc"))
        LoadTKQuyen(false);
    else if (vKey == QLatin1String("docct"))
        openDetail();
    return {};
}

// Closing is never refused. The ticks are saved on the way out, and a failure to save them is
// ignored.
bool HP_TKquyen::queryClose()
{
    core::Config own(host().database(), host().currentUser().staffCode);
    for (QCheckBox *box : {m_chkYear, m_chkDate}) {
        const CheckBoxState state(*box);
        (void)core::SaveCheckState(own, kFormName, state, false);
    }
    return true;
}

} // namespace fees
