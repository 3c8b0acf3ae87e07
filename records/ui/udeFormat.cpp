/*
 * Lets the user edit the settings of record fields in a grid, for the student or the staff table,
 * either as general display settings or as the update rights of a chosen user. Table, mode and
 * user are the state behind it; a change to one of them ends in InitGridFormat, which rebuilds the
 * columns, reads the rows for that state and lets applyColumns adapt headers and visibility. Edits
 * and row moves stay in the grid until SaveFormat reads its rows back and stores them for the
 * accounts that GetListAcc collects.
 */
#include "records/ui/udeFormat.h"

#include <QHBoxLayout>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>

#include "core/activitylog.h"
#include "core/appearance.h"
#include "core/apppaths.h"
#include "core/config.h"
#include "core/database.h"
#include "core/displayoptions.h"
#include "core/lookups.h"
#include "core/messages.h"
#include "core/textcheck.h"
#include "grid/sheethelpers.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "records/ui/fieldformatview.h"
#include "records/ui/gridrows.h"
#include "shell/commandregistry.h"
#include "shell/rights.h"
#include "shell/ui/formhost.h"
#include "shell/ui/gridmenu.h"

namespace records {

namespace {

using namespace records::fieldmeta;
using Col = FieldFormatView::Column;

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QString kTitle = QString::fromUtf8("Định dạng hiển thị");

} // namespace

udeFormat::udeFormat(shell::FormHost &host)
    : ChildWindow(host, QStringLiteral("format"))
{
    setWindowTitle(kTitle);
    buildControls();
}

udeFormat::~udeFormat() = default;

udeFormat *udeFormat::open(shell::FormHost &host, const shell::CommandContext &context)
{
    auto *form = new udeFormat(host);
    // The base method has to be named in full, because this class's static open hides it.
    form->ChildWindow::open(context, kTitle);
    return form;
}

void udeFormat::buildControls()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    m_students = new QRadioButton(s("Hồ sơ sinh viên"), bar);
    m_staff = new QRadioButton(s("Hồ sơ giảng viên"), bar);
    m_students->setChecked(true);
    // Radio buttons exclude each other among the children of one parent, so each pair gets its own
    // container. With all four directly in bar, choosing a mode would uncheck the table.
    auto *tables = new QWidget(bar);
    auto *tableRow = new QHBoxLayout(tables);
    tableRow->setContentsMargins(0, 0, 0, 0);
    tableRow->addWidget(m_students);
    tableRow->addWidget(m_staff);
    m_display = new QRadioButton(s("Cài đặt hiển thị"), bar);
    m_updateOption = new QRadioButton(s("Cài đặt cập nhật thông tin"), bar);
    m_display->setChecked(true);
    auto *modes = new QWidget(bar);
    auto *modeRow = new QHBoxLayout(modes);
    modeRow->setContentsMargins(0, 0, 0, 0);
    modeRow->addWidget(m_display);
    modeRow->addWidget(m_updateOption);
    row->addWidget(tables);
    row->addWidget(modes);

    m_userFrame = new QWidget(bar);
    auto *userRow = new QHBoxLayout(m_userFrame);
    userRow->setContentsMargins(0, 0, 0, 0);
    m_users = new grid::TxCombo(m_userFrame);
    m_users->setObjectName(QStringLiteral("cboUser"));
    m_users->setMinimumWidth(220);
    m_multi = new QToolButton(m_userFrame);
    m_multi->setText(QStringLiteral("..."));
    m_multi->setToolTip(s("Chọn nhiều dòng"));
    userRow->addWidget(m_users);
    userRow->addWidget(m_multi);
    m_userFrame->hide();
    row->addWidget(m_userFrame);
    row->addStretch(1);
    formLayout()->addWidget(bar);

    m_grid = new grid::Sheet(this);
    m_grid->setObjectName(QStringLiteral("Grid"));
    formLayout()->addWidget(m_grid, 1);
    shell::wireGridMenu(*this, *m_grid);

    // The clicked signal answers the user's click and not setChecked, so chooseTable and
    // chooseMode can set the buttons themselves without being called a second time.
    connect(m_students, &QRadioButton::clicked, this, [this] { chooseTable(Table::Students); });
    connect(m_staff, &QRadioButton::clicked, this, [this] { chooseTable(Table::Staff); });
    connect(m_display, &QRadioButton::clicked, this, [this] { chooseMode(false); });
    connect(m_updateOption, &QRadioButton::clicked, this, [this] { chooseMode(true); });
    connect(m_users, &grid::TxCombo::changed, this, &udeFormat::onUserChosen);
    connect(m_multi, &QToolButton::clicked, this, [this] {
        m_users->setMultiSelect(!m_users->MultiSelect());
        m_users->setFocus();
    });
    // An edited setting can carry on to rows below it. The grid counts rows from 1 and the list
    // from 0, so an edit in grid row 5 starts at rows[4]. Columns for which settingOf gives
    // nothing are left alone.
    connect(m_grid, &grid::Sheet::AfterEdit, this, [this](int r, int c) {
        const std::optional<Setting> setting = FieldFormatView::settingOf(c);
        if (!setting)
            return;
        FieldFormatView view(m_grid->model());
        QList<FormatRow> rows = view.rows();
        const int taken = propagateDown(rows, r - 1, *setting);
        view.showSetting(rows, r, taken, *setting);
    });
    connect(m_grid, &grid::Sheet::GridMouseUp, this, [this](int buttonCode, int, int, int) {
        if (buttonCode == 2)
            showFormPopup();
    });
    connect(m_grid, &grid::Sheet::Scrolled, m_grid, [this] { m_grid->setFocus(); });
}

void udeFormat::onLoad()
{
    AddFormMenu(s("Định dạng"));
    shell::ToolSpec refreshTool;
    refreshTool.command = QStringLiteral("refresh");
    refreshTool.caption = s("Đọc lại dữ liệu");
    refreshTool.icon = 67;
    refreshTool.keyCode = Qt::Key_F5;
    refreshTool.separatorAfter = true;
    refreshTool.captionShown = true;
    AddFormTool(refreshTool);
    shell::ToolSpec saveTool;
    saveTool.command = QStringLiteral("save");
    saveTool.caption = s("Lưu định dạng");
    saveTool.icon = 49;
    // The right needed for saving is attached to the tool itself; the commands "up" and "down",
    // for which no tool is added here, are tested in DoToolBar.
    saveTool.rightsNeeded = shell::RightBit::Edit;
    saveTool.captionShown = true;
    AddFormTool(saveTool);
    fillUsers();
    InitGridFormat();
}

void udeFormat::fillUsers()
{
    m_users->Clear();
    // Entry 0 has an empty key and stands for no user. GetListAcc relies on this position when it
    // starts at index 1, and after a failed query it is the one entry left.
    m_users->AddItem(QString(), QString());
    core::Database &db = host().database();
    // The comparison also drops rows whose account is NULL, as SQL does not count NULL <> '' as
    // true.
    auto rows = db.query(QStringLiteral("SELECT mahs, HoTen, account FROM udeHosoGV WHERE account <> '' ORDER BY tenViet")
                         + db.dialect().collateBinary() + QStringLiteral(", HoTen"));
    if (!rows.ok()) {
        core::ShowError(rows.error().message);
        return;
    }
    const core::QueryResult &r = rows.value();
    for (int i = 0; i < r.size(); ++i)
        m_users->AddItem(r.text(i, QStringLiteral("HoTen")) + QStringLiteral(" (") + r.text(i, QStringLiteral("account"))
                             + QLatin1Char(')'),
                         r.text(i, QStringLiteral("mahs")));
}

// Empty in display mode even when the hidden combo still holds a user, so that an earlier choice
// cannot leak into the general settings.
QString udeFormat::selectedUser() const
{
    return m_update ? m_users->SelectedKey() : QString();
}

void udeFormat::InitGridFormat()
{
    const int back = host().appearance().SkinEndColor.toInt();
    FieldFormatView view(m_grid->model());
    // The order matters: the columns are built first, then the stored layout and captions are put
    // on them, then the rows, and applyColumns comes last so that its headers and visibility win.
    view.setupGrid(formRights(), back);
    (void)m_grid->LoadLayout(core::programFolder() + QStringLiteral("syformat.bml"));
    const core::Status captions = grid::LoadColCaption(m_grid->model(), core::Config(host().database(), QString()),
                                                       QStringLiteral("udeFormat"));
    if (!captions.ok())
        core::ShowReadError(captions.error());
    // A failed read lays an empty list, so the grid does not go on showing the rows of the
    // previous table or user; the message follows once the grid is consistent.
    auto loaded = LoadFormat(host().database(), m_table, selectedUser());
    view.layRows(loaded.ok() ? loaded.value() : QList<FormatRow> {}, m_table, !selectedUser().isEmpty(), back);
    if (!loaded.ok())
        core::ShowError(loaded.error().message);
    applyColumns();
    m_grid->setEditable(shell::gridEditable(formRights()));
    m_grid->setEnableCopy(shell::gridCopyable(formRights()));
    m_grid->RefreshLayout();
}

// Two columns have a double meaning: ColViewList and ColTuyenSinh are list flags until update mode
// has a chosen user, then they become that user's rights and take another header and colour. Both
// branches set headers and colours in full, because the grid may come from the other state.
void udeFormat::applyColumns()
{
    const bool students = m_table == Table::Students;
    const bool userChosen = m_update && !m_users->SelectedKey().isEmpty();
    if (!m_update || !userChosen) {
        m_grid->setColumnHeader(Col::ColViewList, s("Hiện Danh sách Hồ sơ"));
        m_grid->setColumnHeader(Col::ColTuyenSinh, s("Hiện Danh sách Tuyển sinh"));
        m_grid->setColumnBackColor(Col::ColViewList, -1);
        m_grid->setColumnBackColor(Col::ColTuyenSinh, -1);
        for (int col = Col::ColViewList; col <= Col::ColSTT; ++col)
            m_grid->setColumnVisible(col, true);
    } else {
        m_grid->setColumnHeader(Col::ColViewList, s("Được cập nhật Hồ sơ"));
        m_grid->setColumnHeader(Col::ColTuyenSinh, s("Được cập nhật Tuyển sinh"));
        m_grid->setColumnBackColor(Col::ColViewList, FieldFormatView::kUpdateColumnColor);
        m_grid->setColumnBackColor(Col::ColTuyenSinh, FieldFormatView::kUpdateColumnColor);
        for (int col = Col::ColHocPhi; col <= Col::ColSTT; ++col)
            m_grid->setColumnVisible(col, false);
        m_grid->setColumnVisible(Col::ColTuyenSinh, students);
    }
    // Has to follow the branches above, since the first of them makes the whole range visible,
    // these student columns included.
    if (!students) {
        for (int col : {Col::ColTuyenSinh, Col::ColHocPhi, Col::ColKiemTra})
            m_grid->setColumnVisible(col, false);
    }
    m_grid->setColumnVisible(Col::ColBoSung, false);
}

// Also callable from outside, so it sets the radio button itself instead of counting on a click.
void udeFormat::chooseTable(Table table)
{
    m_table = table;
    (table == Table::Students ? m_students : m_staff)->setChecked(true);
    refresh();
}

void udeFormat::chooseMode(bool update)
{
    // Set before the reload, because selectedUser and applyColumns both read it. The combo keeps
    // its selection while hidden, so a return to update mode shows the same user again.
    m_update = update;
    (update ? m_updateOption : m_display)->setChecked(true);
    m_userFrame->setVisible(update);
    InitGridFormat();
}

void udeFormat::refresh()
{
    InitGridFormat();
}

// The grid follows SelectedKey even in multi-select, while the ticked entries count when
// GetListAcc builds the list for saving.
void udeFormat::onUserChosen()
{
    InitGridFormat();
}

// Gives an empty string in display mode. In update mode the keys are the ticked entries or the
// single selection: with entries 2 and 5 ticked, the list is built from the keys of 2 and 5.
QString udeFormat::GetListAcc(const QString &suffix) const
{
    if (!m_update)
        return {};
    QStringList keys;
    if (m_users->MultiSelect()) {
        // Starts at 1 to pass over the empty "no user" entry, even if it is ticked.
        for (int i = 1; i < m_users->ListCount(); ++i) {
            if (m_users->ItemChecked(i))
                keys << m_users->ItemKey(i);
        }
    } else {
        keys << m_users->SelectedKey();
    }
    // Qualified, because the plain name would find this member instead of the namespace function.
    return fieldmeta::GetListAcc(keys, suffix);
}

bool udeFormat::SaveFormat()
{
    // The accounts go in twice, once plain and once with the suffix "TS".
    auto saved = fieldmeta::SaveFormat(host().database(), FieldFormatView(m_grid->model()).rows(), m_table, GetListAcc(QString()),
                                       GetListAcc(QStringLiteral("TS")));
    // Bad input is something the user can correct, so it gets the plain message; other errors are
    // shown with their source and code.
    if (!saved.ok() && saved.error().code == core::kErrorBadInput) {
        core::ShowError(saved.error().message);
        return false;
    }
    if (!saved.ok()) {
        core::ShowErrorInfo(QStringLiteral("udeFormat"), saved.error().message, saved.error().code);
        return false;
    }
    // The options are copied, changed in one field and set back, which keeps the other options as
    // they were.
    core::DisplayOptions options = core::displayOptions();
    options.masvLabel = saved.value();
    core::setDisplayOptions(options);
    return true;
}

core::Status udeFormat::DoToolBar(const QString &vKey, bool bCheck, const QString &btnCap)
{
    Q_UNUSED(bCheck)
    Q_UNUSED(btnCap)
    if (vKey == QLatin1String("refresh")) {
        refresh();
    } else if (vKey == QLatin1String("up") || vKey == QLatin1String("down")) {
        if (!shell::toolAllowed(formRights(), shell::RightBit::Edit, formIsAdmin()))
            return core::Error {shell::kErrorNoRight, QString()};
        // Moves the row within the grid's model; the new order is stored by the next save.
        // Selecting the returned row lets a repeated command carry the same row further.
        const int target = MoveGridRow(m_grid->model(), m_grid->Row(), vKey == QLatin1String("up"), 0, true);
        m_grid->setRow(target);
    } else if (vKey == QLatin1String("save")) {
        // The result can be dropped, because SaveFormat has already shown its own errors.
        SaveFormat();
    }
    return {};
}

QString udeFormat::gridCaption() const
{
    return m_grid->Caption();
}

} // namespace records
