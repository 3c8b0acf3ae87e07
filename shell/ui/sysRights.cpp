/*
 * Shows the menu commands as rows with a tick each and writes the ticks back for one staff member.
 * CheckUser sets the staff code, loads the rows through LoadRights and fills the scope combo.
 * After that the grid itself holds the state: rows() rebuilds the list from the cells whenever a
 * tick has to spread or the rights are saved. Changing the scope reloads the rows or clears and
 * hides them, and a successful save reports back through the Phamvi signal.
 */
#include "shell/ui/sysRights.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/activitylog.h"
#include "core/colors.h"
#include "core/identity.h"
#include "core/messages.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "shell/menufile.h"
#include "shell/ui/savekey.h"
#include "shell/ui/skin.h"

namespace shell {

namespace {

constexpr int kMenuWidth = 420;
// 16711680 is 0xFF0000; in this byte order blue is 255 while green and red are 0. Read as RGB, the
// same number would be red.
constexpr int kBlue = 16711680; // 0xBBGGRR

} // namespace

sysRights::sysRights(core::Database &db, const core::CurrentUser &user, core::ActivityLog &log,
    const core::Appearance &appearance, QString menuFilePath, QWidget *owner)
    : QDialog(owner)
    , m_db(db)
    , m_user(user)
    , m_log(log)
    , m_appearance(appearance)
    , m_menuFilePath(std::move(menuFilePath))
    , m_account(new QLabel(this))
    , m_name(new QLabel(this))
    , m_scope(new grid::TxCombo(this))
    , m_grid(new grid::Sheet(this))
{
    setObjectName(QStringLiteral("sysRights"));
    setWindowTitle(QStringLiteral("Phân quyền truy cập"));
    setModal(false);

    QFont bold = m_account->font();
    bold.setBold(true);
    m_account->setFont(bold);
    m_scope->setObjectName(QStringLiteral("cboDonvi"));
    m_scope->setMinimumWidth(240);

    auto *head = new QGridLayout;
    head->addWidget(new QLabel(QStringLiteral("Tài khoản:"), this), 0, 0);
    head->addWidget(m_account, 0, 1);
    head->addWidget(m_name, 1, 1);
    head->addWidget(new QLabel(QStringLiteral("Phân quyền"), this), 2, 0);
    head->addWidget(m_scope, 2, 1);
    head->setColumnStretch(1, 1);

    auto *buttons = new QHBoxLayout;
    // Builds one button of the bottom row. The click is logged under the caption before the
    // handler runs, so an action that then fails is logged as well. Caption and handler are
    // captured by value because the connection outlives the constructor.
    auto button = [this, buttons](const QString &caption, auto handler) {
        auto *b = new QPushButton(caption, this);
        // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
        // one of them, such as the save button, while the grid is in use.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, caption, handler] {
            logButton(caption);
            handler();
        });
        return b;
    };
    QPushButton *save = button(QStringLiteral("&Lưu"), [this] { (void)saveRights(); });
    answerSaveKey(this, save);
    button(QStringLiteral("Chọn tất"), [this] { tickAll(true); });
    button(QStringLiteral("Xóa tất"), [this] { tickAll(false); });
    button(QStringLiteral("Xem tất"), [this] { showAll(); });
    buttons->addStretch(1);
    button(QStringLiteral("X&ong"), [this] { close(); });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    using namespace grid;
    m_grid->setName(QStringLiteral("Grid"));
    m_grid->setAutoNumber(false);
    m_grid->setEditable(true);
    m_grid->AddColumn(QStringLiteral("menu"), QStringLiteral("Chức năng"), HeaderCentre, AlignLeft, -1, kMenuWidth,
        true, QString(), SortText, ReadOnlyText);
    m_grid->AddColumn(QStringLiteral("value"), QStringLiteral("Quyền"), HeaderCentre, AlignCentre, -1, 55, true,
        QString(), SortText, EditCheck);
    connect(m_grid, &grid::Sheet::AfterEdit, this, &sysRights::onTicked);
    connect(m_scope, &grid::TxCombo::changed, this, &sysRights::onScopeChanged);

    resize(kMenuWidth + 120, 600);
    ApplySkin(this, m_appearance);
}

sysRights::~sysRights() = default;

void sysRights::logButton(const QString &caption)
{
    (void)m_log.GhiGiamSat(windowTitle() + QStringLiteral(" -> ") + core::ActivityLog::caption(caption));
}

// The code must be set before LoadRights, which reads the stored rights by it; saveRights later
// writes under the same code. If the scope list cannot be read, the rows are already loaded but
// the combo has no entries.
void sysRights::CheckUser(const QString &code, const QString &account, const QString &name, const QString &scopeText)
{
    m_code = code;
    m_account->setText(account);
    m_name->setText(name);
    LoadRights();

    m_scope->Clear();
    auto items = scopeItems(m_db);
    if (!items.ok()) {
        core::ShowError(items.error().message);
        return;
    }
    for (const ScopeItem &item : items.value())
        m_scope->AddItem(item.text, QString(), item.data);
    // The text becomes the number the combo entry carries, so " 12 " selects the entry with data
    // 12. With blank text nothing is selected here, and saveRights refuses as long as the combo
    // has no selection.
    if (!scopeText.trimmed().isEmpty())
        m_scope->SelectByData(scopeText.trimmed().toInt());
}

// Reads the menu file and the stored rights anew on each call, so ticks not yet saved are lost.
void sysRights::LoadRights()
{
    // A menu file or a database that cannot be read leaves the list empty.
    auto menu = MenuFile::load(m_menuFilePath.isEmpty() ? MenuFile::defaultPath() : m_menuFilePath);
    auto held = storedRights(m_db, m_code);
    if (!menu.ok() || !held.ok()) {
        fillRows({});
        return;
    }
    fillRows(buildRightsRows(menu.value().rightsEditorItems(), held.value()));
}

// Replaces the whole grid. The level is stored with the menu cell and the tick as "1" or "0" in
// the value cell, which is where rows() and tickAll read them back; changing either form means
// changing those methods too.
void sysRights::fillRows(const QList<RightsRow> &rows)
{
    QFont groupFont = m_grid->Font();
    groupFont.setBold(true);
    QFont rightFont = m_grid->Font();
    rightFont.setItalic(true);
    const int groupBack = core::colorFromText(m_appearance.SkinEndColor);

    grid::FillScope fill(m_grid->model());
    m_grid->Clear();
    for (const RightsRow &r : rows) {
        // The row may start hidden, as r.visible says; it still exists in the grid, and showAll
        // reveals it.
        const int row = m_grid->AddRow(-1, r.key, 0, r.visible);
        m_grid->setCellText(row, ColMenu, r.caption);
        m_grid->setCellLevel(row, ColMenu, r.level);
        m_grid->setCellText(row, ColValue, r.ticked ? QStringLiteral("1") : QStringLiteral("0"));
        if (r.level == RightsLevel::Group) {
            m_grid->setCellFont(row, ColMenu, groupFont);
            m_grid->setRowBackColor(row, groupBack);
        } else if (r.level == RightsLevel::Right) {
            m_grid->setCellFont(row, ColMenu, rightFont);
            m_grid->setCellForeColor(row, ColMenu, kBlue);
        }
    }
}

// Grid rows count from 1 and the list from 0, so grid row n is list item n - 1. Hidden rows are
// included; leaving them out would break that match, on which onTicked relies.
QList<RightsRow> sysRights::rows() const
{
    QList<RightsRow> list;
    list.reserve(m_grid->Rows());
    for (int row = 1; row <= m_grid->Rows(); ++row)
        list.append({ m_grid->RowKey(row), m_grid->CellText(row, ColMenu), m_grid->CellLevel(row, ColMenu),
            m_grid->CellText(row, ColValue) == QStringLiteral("1"), m_grid->RowVisible(row) });
    return list;
}

void sysRights::onTicked(int row, int col)
{
    if (col != ColValue)
        return;
    QList<RightsRow> list = rows();
    // Passes the new tick to the list rules and writes the result back from the next row down. For
    // a tick in grid row 5 the item is 4, and the loop starts at item 5, which is grid row 6.
    setRowTick(list, row - 1, m_grid->CellText(row, ColValue) == QStringLiteral("1"));
    for (qsizetype i = row; i < list.size(); ++i)
        m_grid->setCellText(int(i) + 1, ColValue, list.at(i).ticked ? QStringLiteral("1") : QStringLiteral("0"));
}

// An entry after the first brings back the stored rights and shows every row. The first entry
// unticks and hides them all. With no selection the grid stays as it is.
void sysRights::onScopeChanged()
{
    if (m_scope->ListIndex() > 0) {
        LoadRights();
        showAll();
        return;
    }
    if (m_scope->ListIndex() == 0) {
        tickAll(false);
        for (int row = 1; row <= m_grid->Rows(); ++row)
            m_grid->setRowVisible(row, false);
    }
}

// The first combo entry, index 0, is a valid choice; only a negative index counts as no scope.
// Hidden rows go to SaveRights along with the visible ones, and Phamvi is emitted only once the
// save has succeeded.
bool sysRights::saveRights()
{
    if (m_scope->ListIndex() < 0) {
        core::ShowError(QStringLiteral("Phải xác định phạm vi tác nghiệp của tài khoản này"));
        return false;
    }
    const int scope = m_scope->SelectedData();
    auto saved = SaveRights(m_db, m_user, m_code, scope, rows());
    if (!saved.ok()) {
        core::ShowError(saved.error().message);
        return false;
    }
    emit Phamvi(m_code, scope, saved.value());
    return true;
}

void sysRights::tickAll(bool ticked)
{
    for (int row = 1; row <= m_grid->Rows(); ++row) {
        // Depends on the numeric order of RightsLevel: Group and any level with a smaller value
        // are skipped. When clearing, the first operand is false, so headings lose their ticks
        // too.
        if (ticked && m_grid->CellLevel(row, ColMenu) <= RightsLevel::Group)
            continue;
        m_grid->setCellText(row, ColValue, ticked ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

// Changes visibility only; the ticks stay as they are.
void sysRights::showAll()
{
    for (int row = 1; row <= m_grid->Rows(); ++row)
        m_grid->setRowVisible(row, true);
}

} // namespace shell
