/*
 * Shows the students of one unit for one term with a tick column per discount group, and lets the
 * user tick, copy down, save or carry over those groups. Tool bar commands reach DoToolBar, which
 * hands each to one method. LoadHoSo builds the columns from the groups, reads the rows and
 * remembers both the term and the row stamps. Edits live in the grid model, read and written
 * through short-lived DiscountListView objects, until save() sends the rows with that term and
 * those stamps. A load must therefore come before a save, and reading again drops unsaved ticks.
 */
#include "records/ui/UdeListUuTien.h"

#include <QLabel>
#include <QToolBar>

#include "core/appearance.h"
#include "core/apppaths.h"
#include "core/config.h"
#include "core/database.h"
#include "core/identity.h"
#include "core/lookups.h"
#include "core/messages.h"
#include "core/recordfilter.h"
#include "core/rowguard.h"
#include "core/utility.h"
#include "grid/sheethelpers.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "records/uutien.h"
#include "records/ui/discountlistview.h"
#include "shell/rights.h"
#include "shell/ui/formhost.h"
#include "shell/ui/gridfit.h"
#include "shell/ui/unitselection.h"

namespace records {

namespace {

constexpr int kWidestText = 280; // pixels a class or note column grows to at most

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QString kWindowName = QStringLiteral("UdeListUuTien");
const QString kCaption = QString::fromUtf8("Danh sách chế độ ưu tiên");

// One tool bar button. The command text is the key DoToolBar compares with, so a new entry here
// needs a branch there.
struct Tool
{
    const char *command;
    const char *caption;
    int icon;
    int rights;
    bool separator;
};

const Tool kTools[] = {
    {"refresh", "Đọc lại dữ liệu", 67, 0, true},
    {"copy", "Copy cột từ dòng đang chọn", 46, shell::RightBit::Edit, true},
    {"save", "Lưu danh sách hồ sơ", 49, shell::RightBit::Edit, true},
    {"update", "Chuyển miễn giảm từ học kỳ trước", 111, shell::RightBit::Edit, true},
    {"clipsel", "Chọn hồ sơ vào Clipboard", 125, 0, false},
    {"clipselall", "Chọn tất cả hồ sơ vào Clipboard", 134, 0, true},
};

} // namespace

UdeListUuTien::UdeListUuTien(shell::FormHost &host, StudentWindowHooks hooks)
    : ChildWindow(host, QStringLiteral("hosomg"))
    , m_hooks(std::move(hooks))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kCaption);
    buildControls();
}

UdeListUuTien::~UdeListUuTien() = default;

UdeListUuTien *UdeListUuTien::open(shell::FormHost &host, const StudentWindowHooks &hooks,
                                   const shell::CommandContext &context)
{
    // The map holds QPointers and the window deletes itself on close, so a closed window reads as
    // null here and a new one replaces its entry. A window still open is only activated: the
    // context's rights and unit are not applied to it.
    if (UdeListUuTien *shown = s_instances.value(&host)) {
        shown->activate();
        return shown;
    }
    auto *form = new UdeListUuTien(host, hooks);
    s_instances.insert(&host, form);
    form->setFormRights(context.rights, host.currentUser().isAdmin);
    form->m_openCode = context.unitCode;
    form->m_openName = context.unitName;
    form->ChildWindow::open(context, kCaption);
    return form;
}

void UdeListUuTien::buildControls()
{
    m_grid = new grid::Sheet(this);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->setName(QStringLiteral("Grid"));
    formLayout()->addWidget(m_grid, 1);
    m_term = new grid::TxCombo(this);
    m_term->setObjectName(QStringLiteral("bmSText1"));
    m_term->setHeaderVisible(false);
    QFont bold = m_term->font();
    bold.setBold(true);
    m_term->setFont(bold);

    connect(m_grid, &grid::Sheet::AfterEdit, this,
            [this](int row, int col) { afterGroupEdit(row, col); });
    connect(m_grid, &grid::Sheet::HeaderClick, this,
            [this](int c) { shell::checkGridMenu(this->host(), m_grid, c, 2, formRights(), kWindowName); });
    connect(m_grid, &grid::Sheet::GridMouseUp, this, [this](int button, int, int, int) {
        if (button == 2)
            showFormPopup();
    });
}

void UdeListUuTien::onLoad()
{
    AddFormMenu(s("Hồ sơ miễn giảm"));
    for (const Tool &t : kTools) {
        shell::ToolSpec spec;
        spec.command = QString::fromLatin1(t.command);
        spec.caption = s(t.caption);
        spec.icon = t.icon;
        spec.separatorAfter = t.separator;
        spec.rightsNeeded = t.rights;
        spec.captionShown = true;
        AddFormTool(spec);
    }
    toolBar()->addWidget(new QLabel(s("Học kỳ:"), toolBar()));
    toolBar()->addWidget(m_term);
    toolBar()->show();
    // Term n sits at list index n - 1 and carries n as its data. save() counts on this when it
    // puts the box back, so keep the terms contiguous from 1. Index 0 preselects term 1.
    m_term->Clear();
    for (int i = 1; i <= 12; ++i)
        m_term->AddItem(QString::number(i), QString::number(i), i);
    m_term->setListIndex(0);
}

// With nothing selected in the box this gives term 1, so callers get a usable term in that case
// too.
int UdeListUuTien::term() const
{
    return m_term->ListIndex() < 0 ? 1 : m_term->SelectedData();
}

QString UdeListUuTien::gridCaption() const
{
    return m_grid->CaptionText();
}

// The unit selected in the main window wins, and the one the window was opened with serves only
// while that selection has no code. Code and name are replaced together so that they describe the
// same unit.
void UdeListUuTien::takeUnit(QString &code, QString &name) const
{
    code = m_openCode;
    name = m_openName;
    if (const shell::UnitSelection &unit = host().selectedUnit(); !unit.code.isEmpty()) {
        code = unit.code;
        name = unit.name;
    }
}

// Starts the bar at the first report and ends it once done reaches total; m_progressOn keeps a run
// from starting twice. With total 3, the call (1, 3) starts and steps, (2, 3) steps, (3, 3) steps
// and ends.
void UdeListUuTien::progress(int done, int total)
{
    core::ProgressSink &sink = host().progress();
    if (!m_progressOn) {
        sink.progressStart(total, QString());
        m_progressOn = true;
    }
    sink.progressStep(done, total, QString());
    if (done >= total) {
        sink.progressEnd();
        m_progressOn = false;
    }
}

// Works in a fixed order: groups, columns, layout, captions, rows, widths. The groups come first
// because the columns are made from them; if they can't be read, the grid, the remembered term and
// the stamps stay as they were.
void UdeListUuTien::LoadHoSo()
{
    core::Database &db = host().database();
    auto groups = uutien::loadGroups(db);
    if (!groups.ok()) {
        core::ShowError(groups.error().message);
        return;
    }
    // A skin colour that does not parse as a number is passed on as -1.
    bool okColor = false;
    const int back = host().appearance().SkinStartColor.toInt(&okColor);
    uutien::DiscountListView view(m_grid->model());
    view.SetupGrid(groups.value(), okColor ? back : -1);
    (void)m_grid->LoadLayout(core::programFolder() + QStringLiteral("udeHPHosomg.bml"));
    const core::Status captions = grid::LoadColCaption(m_grid->model(), core::Config(db, QString()), kWindowName);
    if (!captions.ok())
        core::ShowReadError(captions.error());

    uutien::LoadArgs args;
    takeUnit(args.unitCode, args.unitName);
    args.term = term();
    m_loadedTerm = args.term;
    const core::RecordCondition status = core::GetDieuKienHoSoSV(db.dialect(), m_hooks.statusChecks(), QString());
    args.statusCondition = status.sql;
    args.statusParams = status.params;
    args.editRight = shell::toolAllowed(formRights(), shell::RightBit::Edit, formIsAdmin());
    args.copyRight = shell::toolAllowed(formRights(), shell::RightBit::Print, formIsAdmin());
    args.progress = [this](int done, int total) { progress(done, total); };
    // Emptied before the read so that stamps of an earlier load can't be paired with the rows now
    // coming in.
    m_stamps.clear();
    auto loaded = uutien::LoadHoSo(db, args, &m_stamps);
    // The bar is still on if the loader stopped before reporting its last row. Reporting 1 of 1
    // meets the end condition and closes it.
    if (m_progressOn)
        progress(1, 1);
    if (!loaded.ok())
        core::ShowError(loaded.error().message);
    // After a failed read an empty sheet is shown, so students of the former unit or term don't
    // remain under the new choice.
    view.show(loaded.ok() ? loaded.value() : uutien::DiscountSheet());
    m_grid->RefreshLayout();
    // The amounts, the total's too, show whole.
    shell::widenToContents(*m_grid, {view.amountColumn()});
    // The students' classes and the notes show whole, up to a limit.
    QList<int> texts;
    for (const QString &key : {QStringLiteral("mahs"), QStringLiteral("GhiChu")})
        if (const int col = m_grid->ColumnIndex(key); col > 0)
            texts << col;
    shell::widenToContents(*m_grid, texts, kWidestText);
}

// Changes a copy of the rows, taking the current row and the current column's group as the source.
// On a refusal the copy is dropped and the grid stays as it was.
void UdeListUuTien::fillDown()
{
    uutien::DiscountListView view(m_grid->model());
    QList<uutien::StudentRow> rows = view.rows();
    if (!uutien::fillDown(rows, view.studentIndex(m_grid->Row()), view.groupOf(m_grid->Col()))) {
        core::ShowError(s(uutien::kFillDownRefusal));
        return;
    }
    view.showRows(rows);
}

void UdeListUuTien::afterGroupEdit(int row, int col)
{
    uutien::DiscountListView view(m_grid->model());
    const int index = view.studentIndex(row);
    const QString group = view.groupOf(col);
    // Edits outside a student row or a group column are not ticks and need no follow-up.
    if (index < 0 || group.isEmpty())
        return;
    // The whole row is rebuilt and shown again, because ticking one group also changes the row's
    // other group cells.
    uutien::StudentRow value = view.rowAt(index);
    uutien::tickGroup(value, group, m_grid->CellText(row, col) == QLatin1String("1"));
    view.showRow(index, value);
}

void UdeListUuTien::save()
{
    // Term 0 means that nothing has been loaded yet.
    if (m_loadedTerm == 0)
        return;
    uutien::DiscountListView view(m_grid->model());
    QList<uutien::StudentRow> rows = view.rows();
    const core::Status saved = uutien::SaveMienGiam(host().database(), rows, m_loadedTerm,
                                                    host().currentUser().staffCode, m_stamps);
    if (saved.ok()) {
        // Entry i of the list is grid row i + 1, so the first student is row 1. The grid's changed
        // marks are set from the rows as they stand after the save.
        for (int i = 0; i < rows.size(); ++i)
            m_grid->setRowChanged(i + 1, rows.at(i).changed);
        return;
    }
    core::ShowError(saved.error().message);
    // Refused because rows changed since they were read: what was typed stays unless the user reads again.
    if (saved.error().kind == core::ErrorKind::Changed && core::AskYesNo(core::reloadQuestion())) {
        // LoadHoSo reads the term from the box, which the user may have moved since loading.
        // Putting it back first makes the reload fetch the term that was refused: term 3 is index
        // 2.
        m_term->setListIndex(m_loadedTerm - 1);
        LoadHoSo();
    }
}

// Asks first, then passes on the codes of the students in the grid. The grid itself is not
// refreshed here, so the carried-over groups appear at the next "refresh".
void UdeListUuTien::chuyenKyTruoc()
{
    if (!core::AskYesNo(s("Chắc chắn cập nhật ưu tiên kỳ trước cho kỳ này")))
        return;
    const core::Status done =
        uutien::ChuyenKyTruoc(host().database(), uutien::DiscountListView(m_grid->model()).studentCodes(), term(),
                              host().currentUser().staffCode);
    if (!done.ok())
        core::ShowError(done.error().message);
}

core::Status UdeListUuTien::runCommand(const QString &command)
{
    return RunToolBar(command, false, QString());
}

// The handlers show their own errors, so the status returned is a success whatever they met. An
// unknown key does nothing.
core::Status UdeListUuTien::DoToolBar(const QString &vKey, bool, const QString &)
{
    if (vKey == QLatin1String("refresh")) {
        LoadHoSo();
    } else if (vKey == QLatin1String("copy")) {
        fillDown();
    } else if (vKey == QLatin1String("save")) {
        save();
    } else if (vKey == QLatin1String("update")) {
        chuyenKyTruoc();
    } else if (vKey == QLatin1String("clipsel") || vKey == QLatin1String("clipselall")) {
        const QStringList codes
            = uutien::basketCodes(uutien::DiscountListView(m_grid->model()).rows(), vKey == QLatin1String("clipselall"));
        // The flag is true for the last code only: three codes give false, false, true. With no
        // codes the hook is not called.
        for (qsizetype i = 0; i < codes.size(); ++i)
            m_hooks.addClipHS(codes.at(i), i + 1 == codes.size());
    }
    return {};
}

} // namespace records
