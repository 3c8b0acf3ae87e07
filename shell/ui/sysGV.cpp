/*
 * Shows the user accounts of one organisation unit in a grid and lets an administrator propose
 * account names, set passwords, open the rights editor and copy rights between people. Toolbar
 * commands arrive in DoToolBar, which checks the administrator right and hands each to its method.
 * Edits stay in the grid, with new passwords and proposals held beside it by staff key, until
 * Saveaccount writes the changed rows. LoadData fixes the unit and drops such pending edits. Scope
 * changes made by the editor or by a paste come back through showScope, so the list agrees with
 * what was stored.
 */
#include "shell/ui/sysGV.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include "core/appearance.h"
#include "core/apppaths.h"
#include "core/colors.h"
#include "core/config.h"
#include "core/database.h"
#include "core/displayoptions.h"
#include "core/identity.h"
#include "core/lookups.h"
#include "core/messages.h"
#include "core/textcheck.h"
#include "core/ui/dialogs.h"
#include "grid/sheethelpers.h"
#include "grid/ui/sheet.h"
#include "shell/rights.h"
#include "shell/rightseditor.h"
#include "shell/ui/gridmenu.h"
#include "shell/ui/sysRights.h"

namespace shell {

namespace {

// One limit serves the two dialog fields, the grid's account and password columns and the cut in
// setRowPassword; change it here so that they stay equal.
constexpr int kPasswordLength = 12;

QString tr8(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

sysGV::sysGV(FormHost &host, UnitSource unitOfKind0, QWidget *rightsOwner, QString menuFilePath, QWidget *parent)
    : ChildWindow(host, QStringLiteral("sysgv"), parent)
    , m_admin(host.database(), host.currentUser())
    , m_unitSource(std::move(unitOfKind0))
    , m_rightsOwner(rightsOwner)
    , m_menuFilePath(std::move(menuFilePath))
    , m_grid(new grid::Sheet(this))
{
    setWindowTitle(QStringLiteral("Quản trị người dùng"));
    // The list shows one unit's accounts, the one chosen in the organisation tree: the window says so.
    auto *hint = new QLabel(QStringLiteral("Danh sách tài khoản của đơn vị đang chọn trên cây tổ chức; chọn đơn vị "
                                           "khác trên cây rồi bấm \"Dữ liệu\" để xem tài khoản của đơn vị đó."),
                            this);
    hint->setObjectName(QStringLiteral("lblHuongDan"));
    hint->setWordWrap(true);
    formLayout()->addWidget(hint);
    formLayout()->addWidget(m_grid);
}

// The editor may belong to another window, so destroying this one would not take it along by
// ownership. Deleting a null pointer does nothing, which covers an editor that was never opened.
sysGV::~sysGV()
{
    // The rights editor lives as long as the list that opened it.
    delete m_rights.data();
}

sysRights *sysGV::rightsEditor() const
{
    return m_rights.data();
}

QString sysGV::gridCaption() const
{
    return m_grid->Caption();
}

// The grid must have its columns before LoadData fills it, so buildGrid comes first. The first
// read happens at once, for whatever unit the source names at that moment.
void sysGV::onLoad()
{
    AddFormMenu(QStringLiteral("Quản trị hệ thống"));
    auto tool = [](const char *command, const char *caption, const char *tip, int icon, int needs, bool separator) {
        ToolSpec spec;
        spec.command = QString::fromLatin1(command);
        spec.caption = tr8(caption);
        spec.tip = tr8(tip);
        spec.icon = icon;
        spec.rightsNeeded = needs;
        spec.separatorAfter = separator;
        spec.shift = 2;
        spec.captionShown = true;
        return spec;
    };
    AddFormTool(tool("refresh", "Dữ liệu", "Đọc dữ liệu", 67, 0, false));
    AddFormTool(tool("init", "Tạo tài khoản MÃ", "Khởi tạo tài khoản MÃ", 154, shell::RightBit::Edit, false));
    AddFormTool(tool("initten", "Tạo tài khoản TÊN", "Khởi tạo tài khoản TÊN", 159, shell::RightBit::Edit, false));
    AddFormTool(tool("save", "Lưu", "Lưu danh sách hồ sơ", 49, shell::RightBit::Edit, true));
    // The rights command is offered to administrators only, while the editing tools merely ask for
    // the Edit right; DoToolBar still tests for the administrator on each command.
    if (m_admin.allowed())
        AddFormTool(tool("sysaccount", "Cấp quyền", "Quyền cập nhật", 120, 0, true));
    AddFormTool(tool("copy", "Copy", "Copy quyển", 46, shell::RightBit::Edit, false));
    AddFormTool(tool("paste", "Paste", "Paste quyển", 238, shell::RightBit::Edit, false));

    buildGrid();
    LoadData();
}

void sysGV::buildGrid()
{
    grid::Sheet &g = *m_grid;
    // Drawing is off while columns, fonts and the stored layout are put in place, and comes back
    // once the grid is complete.
    g.setRedraw(false);
    g.Clear(true);
    g.setTag(QStringLiteral("sysgv"));
    g.setName(QStringLiteral("Grid"));
    g.setAutoNumber(true);
    g.setHeaderHeight(40);
    g.setDefaultRowHeight(22);
    using namespace grid;
    // The columns must be added in the order of the Col constants, because cells are addressed by
    // those numbers everywhere else. A column inserted here needs its constant moved as well.
    g.AddColumn(QStringLiteral("~tt"), QStringLiteral("TT"), HeaderCentre, AlignCentre, -1, 30, true, QString(),
        SortText, ReadOnlyText);
    g.setColumnBackColor(ColNo, 15329760);
    g.AddColumn(QStringLiteral("mahs"), QStringLiteral("Mã"), HeaderCentre, AlignLeft, -1, 70, true, QString(),
        SortText, ReadOnlyText);
    g.AddColumn(QStringLiteral("Hoten"), QStringLiteral("Họ và Tên"), HeaderCentre, AlignLeft, -1, 150, true, QString(),
        SortText, ReadOnlyText);
    g.AddColumn(QStringLiteral("cv"), QStringLiteral("Chức vụ"), HeaderCentre, AlignLeft, -1, 90, true, QString(),
        SortText, ReadOnlyText);
    // The closing true makes the account column unique: a value held by another row is refused and
    // reported through DuplicateValue, which proposeAccounts relies on.
    g.AddColumn(QStringLiteral("taikhoan"), QStringLiteral("Tài khoản"), HeaderCentre, AlignCentre, -1, 90, true,
        QString(), SortText, EditText, kPasswordLength, true);
    g.setColumnBackColor(ColAccount, core::colors::ColorRose);
    g.setColumnFont(ColAccount, core::toQFont(core::displayOptions().font2));
    // The password is typed into a masked box (EditorRequest), never into the cell.
    g.AddColumn(QStringLiteral("matkhau"), QStringLiteral("Mật khẩu Phần mềm"), HeaderCentre, AlignCentre, -1, 90, true,
        QString(), SortText, EditLongText, kPasswordLength);
    // The scope comes from the rights editor; its text only names it.
    g.AddColumn(QStringLiteral("loai"), QStringLiteral("Phân quyền"), HeaderCentre, AlignLeft, -1, 100, true, QString(),
        SortText, ReadOnlyText);
    g.setFont(core::toQFont(core::displayOptions().font1));
    g.setLayoutName(QStringLiteral("sysgv"));
    (void)g.LoadLayout(core::programFolder() + QStringLiteral("sysgv.bml"));
    // Captions are looked up for the current user's staff code. A failed read is reported, yet the
    // grid is still finished and usable.
    const core::Config config(host().database(), host().currentUser().staffCode);
    const core::Status captions = grid::LoadColCaption(g.model(), config, objectName());
    if (!captions.ok())
        core::ShowReadError(captions.error());
    g.setEditable(shell::gridEditable(formRights()));
    g.setEnableCopy(shell::gridCopyable(formRights()));
    // The accounts are read per unit: an empty list says how to have it read.
    g.setEmptyText(tr8("Chọn đơn vị trên cây tổ chức, rồi bấm \"Dữ liệu\" để xem tài khoản của đơn vị."));
    g.setRedraw(true);
    g.RefreshLayout();

    // Typed accounts are put in upper case before they are stored, as proposals are, so "an01" and
    // "AN01" cannot stand in the list as two accounts.
    connect(m_grid, &grid::Sheet::ValidateText, this, [](int, int col, QString &text, bool &) {
        if (col == ColAccount)
            text = text.toUpper();
    });
    connect(m_grid, &grid::Sheet::DuplicateValue, this,
        [this](int row, int) { core::ShowError(QStringLiteral("Trùng Account: ") + m_grid->CellText(row, ColName)); });
    connect(m_grid, &grid::Sheet::EditorRequest, this, [this](int row, int col, int, int) {
        if (col == ColPassword)
            askPassword(row);
    });
    connect(m_grid, &grid::Sheet::GridMouseUp, this, [this](int button, int, int, int) {
        if (button == 2)
            showFormPopup();
    });
    wireGridMenu(*this, *m_grid, QStringLiteral("sysGV"));
}

// Caption, rows, pending passwords and proposals are cleared before any check, so a refused or
// failed read leaves an empty list and not the rows of the former unit. Unsaved edits are lost
// without a question.
void sysGV::LoadData()
{
    m_grid->setCaption(QString());
    m_grid->Clear();
    m_newPasswords.clear();
    m_proposed.clear();
    QString code, name;
    if (m_unitSource)
        m_unitSource(code, name);
    // The code is kept even when empty: Saveaccount then returns at once, as there is no unit
    // whose rows could be saved.
    m_unitCode = code;
    if (code.isEmpty()) {
        core::ShowError(QStringLiteral("Phải xác định bộ phận cụ thể để đọc danh sách"));
        return;
    }
    if (!m_admin.allowed()) {
        core::ShowKhongCoQuyen();
        return;
    }
    m_grid->setCaption(code + QStringLiteral(": ") + name);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto rows = m_admin.LoadData(code);
    if (!rows.ok()) {
        QApplication::restoreOverrideCursor();
        core::ShowReadError(rows.error());
        return;
    }
    // Only the first failure to name a scope is kept, so a list of 50 rows with the same trouble
    // gives one message, shown after the fill has ended and the wait cursor is gone.
    core::Status named;
    {
        grid::FillScope fill(m_grid->model());
        for (const UserRecord &r : rows.value()) {
            const int row = m_grid->AddRow(-1, r.mahs);
            m_grid->setRowHeight(row, 22);
            m_grid->setCellText(row, ColCode, r.mahs);
            m_grid->setCellText(row, ColName, r.hoten);
            m_grid->setCellText(row, ColPosition, r.chucvu);
            m_grid->setCellText(row, ColAccount, r.account);
            // The cell tells only whether a password exists. The mask is also what Saveaccount
            // later recognises as "leave the password as it is".
            m_grid->setCellText(row, ColPassword, r.hasPassword ? passwordMask() : QString());
            if (core::Status shown = showScope(row, r.scope); !shown.ok() && named.ok())
                named = shown;
        }
    }
    QApplication::restoreOverrideCursor();
    if (!named.ok())
        core::ShowReadError(named.error());
}

// Writes a scope into the row in two forms. Scope 3 gives the key "3" and the data 3; no scope
// gives an empty key and the data 0. If the name cannot be read, the key and data are already set,
// the text stays blank and the error goes to the caller.
core::Status sysGV::showScope(int row, std::optional<int> scope)
{
    const QString key = scope ? QString::number(*scope) : QString();
    m_grid->setCellKey(row, ColScope, key);
    m_grid->setCellData(row, ColScope, scope.value_or(0));
    m_grid->setCellData(row, ColAccount, scope.value_or(0));
    auto text = m_admin.scopeText(scope);
    m_grid->setCellText(row, ColScope, text.valueOr(QString()));
    if (!text.ok())
        return text.error();
    return {};
}

// Reads the key and not the cell data, since the data holds 0 both for scope 0 and for no scope at
// all.
std::optional<int> sysGV::rowScope(int row) const
{
    const QString key = m_grid->CellKey(row, ColScope);
    if (key.isEmpty())
        return std::nullopt;
    return key.toInt();
}

// Rows count from 1 and those that already have an account are passed over. A row whose proposal
// is refused keeps its empty account and is not noted in m_proposed, so the command may be run
// again after the clash is settled.
void sysGV::proposeAccounts(const QString &command)
{
    for (int row = 1; row <= m_grid->Rows(); ++row) {
        if (!m_grid->CellText(row, ColAccount).trimmed().isEmpty())
            continue;
        const QString account
            = UserAdmin::proposedAccount(command, m_grid->RowKey(row), m_grid->CellText(row, ColName)).toUpper();
        // A proposal another row already holds is refused by the unique column (DuplicateValue says whose).
        if (!m_grid->setCellText(row, ColAccount, account))
            continue;
        // No password comes with a proposal: the account stays locked until the administrator gives one.
        m_grid->setCellText(row, ColPassword, QString());
        // A password typed earlier for this row is forgotten; otherwise the next save would send
        // it along with the new account.
        m_newPasswords.remove(m_grid->RowKey(row));
        // The note makes Saveaccount ask for a lock if the row is saved while its password is
        // still empty.
        m_proposed.insert(m_grid->RowKey(row));
    }
}

// Keeps the real text in m_newPasswords under the staff key and puts only the mask in the cell. An
// empty password is stored too, and differs from no entry: it tells the save to send an empty
// password, not the old mask.
void sysGV::setRowPassword(int row, const QString &password)
{
    if (row < 1 || row > m_grid->Rows())
        return;
    m_newPasswords.insert(m_grid->RowKey(row), password.left(kPasswordLength));
    m_grid->setCellText(row, ColPassword, password.isEmpty() ? QString() : passwordMask());
    // A new password over an old one leaves the mask as it was, so the row is marked for the save here.
    m_grid->setRowChanged(row, true);
}

void sysGV::askPassword(int row)
{
    // The editor request comes from the grid, not through DoToolBar, so the administrator right is
    // tested here again.
    if (!m_grid->Editable() || !m_admin.allowed())
        return;
    // The box lives on the stack and owns its fields. They are still alive when the text is read
    // after exec, and go with the box when the method ends.
    QDialog box(this);
    box.setWindowTitle(windowTitle());
    auto *form = new QFormLayout(&box);
    auto *field = new QLineEdit(&box);
    field->setEchoMode(QLineEdit::Password);
    field->setMaxLength(kPasswordLength);
    field->setObjectName(QStringLiteral("txtMatKhau"));
    auto *repeat = new QLineEdit(&box);
    repeat->setEchoMode(QLineEdit::Password);
    repeat->setMaxLength(kPasswordLength);
    repeat->setObjectName(QStringLiteral("txtNhapLai"));
    form->addRow(m_grid->ColumnHeader(ColPassword), field);
    form->addRow(QStringLiteral("Nhập lại:"), repeat);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &box);
    form->addRow(buttons);
    // The password is typed twice: two different texts are refused and the second is typed again.
    connect(buttons, &QDialogButtonBox::accepted, &box, [&box, field, repeat] {
        if (field->text() != repeat->text()) {
            core::ShowError(QStringLiteral("Mật khẩu nhập lại không khớp, hãy gõ lại."));
            repeat->clear();
            repeat->setFocus();
            return;
        }
        box.accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    if (box.exec() == QDialog::Accepted)
        setRowPassword(row, field->text());
}

// Writes the changed rows one at a time and stops at the first failure. Rows saved before it are
// already unmarked and those after it keep their mark, so a second save resumes with the row that
// failed.
void sysGV::Saveaccount()
{
    if (m_unitCode.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (int row = 1; row <= m_grid->Rows(); ++row) {
        if (!m_grid->RowChanged(row))
            continue;
        const QString code = m_grid->RowKey(row);
        UserEdit edit;
        edit.mahs = code;
        edit.account = m_grid->CellText(row, ColAccount).trimmed();
        // A pending password wins, even an empty one. Without it the cell text is sent, which is
        // the mask for an account that has a password and empty for one that has none.
        edit.password = m_newPasswords.contains(code) ? m_newPasswords.value(code) : m_grid->CellText(row, ColPassword);
        edit.scope = rowScope(row);
        edit.lockEmptyPassword = m_proposed.contains(code);
        edit.row = row;
        const core::Status saved = m_admin.saveAccount(edit);
        if (!saved.ok()) {
            QApplication::restoreOverrideCursor();
            // A duplicate account or bad input can be mended in the list, so the account cell is
            // opened for editing; other failures are shown with their code. The wait cursor is
            // taken off first, so it does not cover the message.
            if (saved.error().code == kErrorDuplicateAccount || saved.error().code == core::kErrorBadInput) {
                core::ShowError(saved.error().message);
                m_grid->EditCell(row, ColAccount);
            } else {
                core::ShowErrorInfo(QStringLiteral("Saveaccount"), saved.error().message, saved.error().code);
            }
            return;
        }
        // What the row now holds, as a fresh read would show it.
        const bool keep = edit.password == passwordMask();
        // With account "AN01", a new password "abc" gives the mask, and so does an empty password
        // on a proposal, because the account is locked. An empty password on a row that was not
        // proposed gives a blank cell.
        const bool hasPassword
            = keep || (!edit.account.isEmpty() && (!edit.password.isEmpty() || edit.lockEmptyPassword));
        m_grid->setLoading(true);
        m_grid->setCellText(row, ColPassword, hasPassword ? passwordMask() : QString());
        m_grid->setLoading(false);
        // Both notes must go once the row is stored, or a later change of, say, the account alone
        // would send the same password or lock again.
        m_newPasswords.remove(code);
        m_proposed.remove(code);
        // The mark is cleared last, after the password cell has been rewritten, so that the row
        // does not count as changed by its own save.
        m_grid->setRowChanged(row, false);
    }
    QApplication::restoreOverrideCursor();
}

// Copies the rights of the person in m_copied to the current row's person, after a question. The
// copied key must have exactly 7 characters, so a paste with nothing copied ends in the same
// message.
void sysGV::PasteRights()
{
    const int row = m_grid->Row();
    if (m_copied.size() != 7) {
        core::ShowError(QStringLiteral("Cần chọn cán bộ đã phân quyền để copy"));
        return;
    }
    if (row < 1)
        return;
    // The key is taken now and the row is looked up again after the paste, so the update follows
    // the person and not a row number.
    const QString target = m_grid->RowKey(row);
    auto question = m_admin.pasteQuestion(m_copied, target);
    if (!question.ok()) {
        core::ShowReadError(question.error());
        return;
    }
    if (!core::AskYesNo(question.value()))
        return;
    const core::Status pasted = m_admin.PasteRights(m_copied, target);
    if (!pasted.ok()) {
        core::ShowErrorInfo(QStringLiteral("dootoolbar"), pasted.error().message, pasted.error().code);
        return;
    }
    // The paste may have given the target a new scope: his row shows it, so that saving the list keeps it.
    const int targetRow = m_grid->FindRow(target);
    auto scope = storedScope(host().database(), target);
    if (targetRow < 1 || !scope.ok())
        return;
    // The scope shown is already stored, so writing it must not mark the row for saving; an
    // unsaved account or password in that row must keep its mark. The flag is therefore read
    // before and put back after, even if naming the scope fails.
    const bool changed = m_grid->RowChanged(targetRow);
    if (core::Status shown = showScope(targetRow, scope.value()); !shown.ok())
        core::ShowReadError(shown.error());
    m_grid->setRowChanged(targetRow, changed);
}

// One editor serves the whole list: it is created and wired on first use, then pointed at the
// current row's person each time.
void sysGV::openRightsEditor()
{
    const int row = m_grid->Row();
    if (row < 1)
        return;
    if (!m_rights) {
        // Without a given owner the window that holds this list becomes the parent.
        m_rights = new sysRights(host().database(), host().currentUser(), host().activityLog(), host().appearance(),
            m_menuFilePath, m_rightsOwner ? m_rightsOwner.data() : window());
        connect(m_rights, &sysRights::Phamvi, this, &sysGV::MyRights_Phamvi);
        // The editor is a dialog outside the child windows: its grid menu takes the user list's rights.
        grid::Sheet *rightsGrid = m_rights->grid();
        connect(rightsGrid, &grid::Sheet::HeaderClick, this, [this, rightsGrid](int col) {
            shell::checkGridMenu(host(), rightsGrid, col, 2, formRights(), QStringLiteral("sysRights"));
        });
    }
    // The editor gets the scope as the list shows it, which may include edits of the row not yet
    // saved; no scope is passed as empty text, not as "0".
    const std::optional<int> scope = rowScope(row);
    m_rights->CheckUser(m_grid->RowKey(row), m_grid->CellText(row, ColAccount), m_grid->CellText(row, ColName),
        scope ? QString::number(*scope) : QString());
    m_rights->show();
    m_rights->raise();
    m_rights->activateWindow();
}

// Answers the editor's signal. The editor can outlast a reload for another unit, so the person may
// no longer be listed, and the call then does nothing. The row's changed mark is kept as in
// PasteRights.
void sysGV::MyRights_Phamvi(const QString &staffCode, int scope, bool any)
{
    Q_UNUSED(any)
    const int row = m_grid->FindRow(staffCode);
    if (row < 1)
        return;
    const bool changed = m_grid->RowChanged(row);
    if (core::Status shown = showScope(row, scope); !shown.ok())
        core::ShowReadError(shown.error());
    m_grid->setRowChanged(row, changed);
}

// The only error returned is the missing administrator right. Trouble inside a command is shown by
// its own method and success is still returned, as it is for a command not known here.
core::Status sysGV::DoToolBar(const QString &vKey, bool bCheck, const QString &btnCap)
{
    Q_UNUSED(bCheck)
    Q_UNUSED(btnCap)
    // The list is the administrator's alone, whichever way a command reaches it.
    if (!m_admin.allowed()) {
        core::ShowKhongCoQuyen();
        return core::Error { kErrorNotAdmin, core::NoRightText() };
    }
    if (vKey == QStringLiteral("refresh")) {
        LoadData();
    } else if (vKey == QStringLiteral("init") || vKey == QStringLiteral("initten")) {
        proposeAccounts(vKey);
    } else if (vKey == QStringLiteral("save")) {
        Saveaccount();
    } else if (vKey == QStringLiteral("sysaccount")) {
        openRightsEditor();
    } else if (vKey == QStringLiteral("copy")) {
        // Only the staff key is remembered, and LoadData does not clear it, so a person can be
        // copied in one unit and pasted after another unit has been read.
        if (m_grid->Row() < 1)
            core::ShowError(QStringLiteral("Chọn cán bộ để COPY"));
        else
            m_copied = m_grid->RowKey(m_grid->Row());
    } else if (vKey == QStringLiteral("paste")) {
        PasteRights();
    }
    return {};
}

} // namespace shell
