/*
 * Lets a user edit the items of one catalogue kind in a grid and writes them back through the
 * catalogue functions. open() reuses or builds the window of a FormHost, then sets the kinds
 * offered, the rights and the kind list in that order, since loading depends on the first two.
 * Choosing a kind leads through onKindChanged() to loadKind(), which fills the grid and records in
 * m_loaded what was read; saving and deleting hand m_loaded back so that rows changed elsewhere
 * can be refused. m_changed carries the unsaved state between the edit handlers, the kind change,
 * the reload after other windows' saves, and closing.
 */
#include "records/ui/udeTieuThuc.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "core/activitylog.h"
#include "core/identity.h"
#include "core/messages.h"
#include "core/rowguard.h"
#include "core/ui/windowplace.h"
#include "grid/sheethelpers.h"
#include "grid/ui/celleditors.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "records/catalogue.h"
#include "records/ui/catalogueview.h"
#include "records/ui/gridrows.h"
#include "records/ui/clipboardrows.h"
#include "shell/commandregistry.h"
#include "shell/rights.h"
#include "shell/savedchanges.h"
#include "shell/ui/formhost.h"
#include "shell/ui/savekey.h"
#include "shell/ui/sheetplace.h"

namespace records {

namespace {

// The captions are Vietnamese, so the literals have to be decoded as UTF-8; a Latin-1 conversion
// would garble the accented letters.
QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QString kTitle = QString::fromUtf8("Danh mục tiêu thức");
// The size the window asks for where the client area has room.
constexpr QSize kWantedSize(820, 520);

// Rights bits each button needs (Delete 4, Close none, all others 2).
int buttonNeeds(int button)
{
    // The result is used twice, in setRights() to enable the buttons and in clickButton() before
    // the action runs. A new button falls under Edit unless it gets its own case here.
    switch (button) {
    case udeTieuThuc::Delete:
        return shell::RightBit::Delete;
    case udeTieuThuc::Close:
        return 0;
    default:
        return shell::RightBit::Edit;
    }
}

} // namespace

// Qt::Window keeps this a top-level window although it has a parent, and the parent still deletes
// it. The grid must exist before reloadOnCatalogueChanges() connects, because the reload works on
// it. Rights and kinds are not set here; open() supplies them afterwards.
udeTieuThuc::udeTieuThuc(shell::FormHost &host, QWidget *owner)
    : QWidget(owner, Qt::Window)
    , m_host(host)
{
    setObjectName(QStringLiteral("udeTieuThuc"));
    setWindowTitle(kTitle);
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
    resize(kWantedSize);
    reloadOnCatalogueChanges();
}

udeTieuThuc::~udeTieuThuc() = default;

// The result is a comma-separated list of two-letter kind codes. The length matters later:
// loadWindow() takes a list of exactly two characters, such as "VU", as a single kind and selects
// it, while "TH,CH" has five and leaves the choice to the user. An unlisted key gives an empty
// string.
QString udeTieuThuc::vChucNangOf(const QString &commandKey)
{
    if (commandKey == QLatin1String("luong_dn"))
        return QStringLiteral("LL,LM,LT");
    if (commandKey == QLatin1String("nb_dm"))
        return QStringLiteral("TH,CH");
    if (commandKey == QLatin1String("dp_ma"))
        return QStringLiteral("VU");
    if (commandKey == QLatin1String("hp_kt"))
        return QStringLiteral("TO,DO,H1,TX,AN");
    return {};
}

udeTieuThuc *udeTieuThuc::open(shell::FormHost &host, QWidget *owner, const shell::CommandContext &context,
                               const QString &vChucNang)
{
    // Without an owner or an MDI area inside it, area is null; the window then keeps the size set
    // in the constructor and is centred over the owner instead.
    auto *area = owner ? owner->findChild<QMdiArea *>() : nullptr;
    // The stored QPointer turns null when a closed window is destroyed, so the next call finds
    // nothing here, builds a new window and overwrites the old entry.
    if (udeTieuThuc *shown = s_instances.value(&host)) {
        // Shown again over the client area as it is now: the main window may have changed its size meanwhile.
        if (area && !shown->isVisible())
            core::fitOver(shown, area, kWantedSize);
        shown->show();
        shown->raise();
        shown->activateWindow();
        return shown;
    }
    auto *window = new udeTieuThuc(host, owner);
    s_instances.insert(&host, window);
    // The kinds and the rights must be in place before loadWindow(). It reads m_vChucNang, and
    // when it selects a single kind at once, the blank typing row is added only if setRights() has
    // already made the grid editable.
    window->setVChucNang(vChucNang);
    window->setRights(context.rights, host.currentUser().isAdmin);
    window->loadWindow();
    if (auto *mainServices = host.mainWindowServices())
        mainServices->ApplySkin(window);
    // Over the main window's client area, beside the tree, as large as that room allows.
    if (area)
        core::fitOver(window, area, kWantedSize);
    window->show();
    if (area)
        core::centreOver(window, area);
    else
        core::centreOver(window, owner);
    return window;
}

void udeTieuThuc::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(s("Tiêu thức:"), this));
    m_kinds = new grid::TxCombo(this);
    m_kinds->setObjectName(QStringLiteral("cboTieuThuc"));
    m_kinds->setHeader(QStringLiteral("<header |<"));
    m_kinds->setHeaderVisible(false);
    // Two columns: the kind's name and its code, matching the tab-separated text that loadWindow()
    // adds for an item.
    m_kinds->setColumnWidths({400, 50});
    m_kinds->setMinimumWidth(320);
    top->addWidget(m_kinds, 1);
    m_kindCode = new QLabel(this);
    m_kindCode->setObjectName(QStringLiteral("lblMa"));
    top->addWidget(m_kindCode);
    layout->addLayout(top);

    m_grid = new grid::Sheet(this);
    m_grid->setObjectName(QStringLiteral("Grid"));
    CatalogueView(m_grid->model()).setupGrid(800);
    layout->addWidget(m_grid, 1);
    // The window is no child window: the grid menu takes its rights as handed in here.
    connect(m_grid, &grid::Sheet::HeaderClick, this,
            [this](int col) { shell::checkGridMenu(m_host, m_grid, col, 2, m_rights, objectName()); });
    // The help panel and the grid share the same stretch in the layout and take turns: one is
    // hidden while the other is shown, so the help fills the grid's place.
    m_help = new QLabel(this);
    m_help->setObjectName(QStringLiteral("lblHuongDan"));
    m_help->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_help->setWordWrap(true);
    m_help->hide();
    layout->addWidget(m_help, 1);
    // Parented to the grid and kept out of the layout, because it is laid over a single cell when
    // that cell asks for an editor.
    m_cellList = new grid::TxCombo(m_grid);
    m_cellList->setObjectName(QStringLiteral("cboInCell"));
    m_cellList->hide();

    struct Spec
    {
        const char *caption;
        const char *tip;
        QStyle::StandardPixmap icon;
    };
    // The rows must stay in the order of the Button enum: the index picks the caption, the needed
    // rights, the object name and the action. SP_CustomBase stands for "no icon" here and is
    // skipped below.
    const Spec specs[ButtonCount] = {
        {"Xóa", "Xóa dòng dữ liệu", QStyle::SP_CustomBase},
        {"Lưu", "Lưu danh mục", QStyle::SP_CustomBase},
        {"", "Cập nhật từ excel", QStyle::SP_DialogOpenButton},
        {"Tạo mã", "Phát sinh mã khóa tự động", QStyle::SP_CustomBase},
        {"Xong", "Đóng cửa sổ", QStyle::SP_CustomBase},
        {"", "Thông tin hướng cẫn cài đặt", QStyle::SP_MessageBoxInformation},
        {"", "Xuất ra excel", QStyle::SP_DialogSaveButton},
        {"", "", QStyle::SP_FileIcon},
        {"", "", QStyle::SP_ArrowUp},
        {"", "", QStyle::SP_ArrowDown},
    };
    auto *bottom = new QHBoxLayout;
    for (int i = 0; i < ButtonCount; ++i) {
        auto *b = new QPushButton(s(specs[i].caption), this);
        b->setObjectName(QStringLiteral("Cmd%1").arg(i));
        b->setToolTip(s(specs[i].tip));
        if (specs[i].icon != QStyle::SP_CustomBase)
            b->setIcon(style()->standardIcon(specs[i].icon));
        b->setProperty("itemRight", buttonNeeds(i));
        connect(b, &QPushButton::clicked, this, [this, i] { clickButton(i); });
        m_buttons[i] = b;
    }
    // The help button stands beside the kind combo; the rest at the bottom.
    top->insertWidget(2, m_buttons[Help]);
    // Together with Help above, these two lists place all ten buttons. A button added to the enum
    // must also go into one of them, or it would sit unplaced in the window's corner.
    for (int i : {Up, Down, Paste, Export, PrintCodes})
        bottom->addWidget(m_buttons[i]);
    bottom->addStretch(1);
    for (int i : {MakeCodes, Delete, Save, Close})
        bottom->addWidget(m_buttons[i]);
    layout->addLayout(bottom);
    m_buttons[Help]->hide();
    m_buttons[PrintCodes]->hide();
    shell::answerSaveKey(this, m_buttons[Save]);

    connect(m_kinds, &grid::TxCombo::changed, this, &udeTieuThuc::onKindChanged);
    // An edit may have filled the blank last row, so a new one is added at once when needed.
    connect(m_grid, &grid::Sheet::AfterEdit, this, [this] {
        m_changed = true;
        keepBlankRow();
    });
    connect(m_grid, &grid::Sheet::KeyDown, this, [this](int key, int shift) {
        if (shift == 0)
            onKeyDown(key);
    });
    // The typed text is kept because onDuplicate() receives only the cell's position and needs the
    // text to find the row it clashes with.
    connect(m_grid, &grid::Sheet::ValidateText, this,
            [this](int, int, QString &text, bool &) { m_typed = text; });
    connect(m_grid, &grid::Sheet::DuplicateValue, this, &udeTieuThuc::onDuplicate);
    connect(m_grid, &grid::Sheet::EditorRequest, this,
            [this](int row, int col, int, int) { onEditorRequest(row, col); });
    // The list is positioned for one cell and would be left hanging over another once the grid
    // scrolls.
    connect(m_grid, &grid::Sheet::Scrolled, m_cellList, &QWidget::hide);
    connect(m_cellList, &grid::TxCombo::changed, this, &udeTieuThuc::onChoicePicked);
}

void udeTieuThuc::reloadOnCatalogueChanges()
{
    // Items saved or deleted in another window are read again in place, once for a burst; the window's own saves
    // and a kind holding unsaved edits are left as they are.
    shell::SavedChanges &changes = m_host.savedChanges();
    // The first catalogue change sets m_reloadPending and queues one read; further changes before
    // it runs return early, so three saves in a row cost one loadKind().
    connect(&changes, &shell::SavedChanges::changed, this, [this, &changes](shell::ChangeKind kind, qint64) {
        if (m_reloadPending || kind != shell::ChangeKind::Catalogue || changes.source() == this)
            return;
        m_reloadPending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The flag is cleared before reading, so a change announced from here on can queue
                // another read. Kind and edits are tested now rather than when the signal came,
                // because the user may have typed or switched in between. With this as the context
                // object, Qt drops the call if the window is gone.
                m_reloadPending = false;
                if (!m_kind.isEmpty() && !m_changed)
                    shell::readAgainInPlace(*m_grid, [this] { loadKind(); });
            },
            Qt::QueuedConnection);
    });
}

QPushButton *udeTieuThuc::button(int index) const
{
    return index >= 0 && index < ButtonCount ? m_buttons[index] : nullptr;
}

bool udeTieuThuc::allowed(int bits) const
{
    return shell::toolAllowed(m_rights, bits, m_isAdmin);
}

// An administrator's own rights value is replaced by the full set, so the grid checks, which see
// only m_rights, agree with the buttons.
void udeTieuThuc::setRights(int rights, bool isAdmin)
{
    m_rights = isAdmin ? shell::kAdminRights : rights;
    m_isAdmin = isAdmin;
    for (int i = 0; i < ButtonCount; ++i)
        m_buttons[i]->setEnabled(allowed(buttonNeeds(i)));
    m_grid->setEditable(shell::gridEditable(m_rights));
    m_grid->setEnableCopy(shell::gridCopyable(m_rights));
}

void udeTieuThuc::loadWindow()
{
    m_kinds->Clear();
    auto kinds = catalogue::loadKinds(m_host.database(), m_vChucNang);
    if (!kinds.ok()) {
        core::ShowError(kinds.error().message);
        return;
    }
    for (const catalogue::Kind &k : kinds.value())
        m_kinds->AddItem(k.name + QLatin1Char('\t') + k.code, k.code);
    // Cleared before the selection below, so that choosing the first kind does not ask about
    // unsaved changes.
    m_changed = false;
    if (m_vChucNang.size() == 2 && m_kinds->ListCount() > 0)
        m_kinds->setListIndex(0, true);
}

bool udeTieuThuc::chooseKind(const QString &kind)
{
    return m_kinds->SelectByKey(kind, true) >= 0;
}

// The combo already shows the new kind while m_kind still names the old one. Saving must come
// before m_kind is updated, otherwise the old kind's rows would be stored under the new kind's
// code.
void udeTieuThuc::onKindChanged()
{
    if (m_changed) {
        if (core::AskSaveChangesReset(m_changed))
            savedata();
        m_changed = false;
    }
    m_kind = m_kinds->SelectedKey();
    m_kindCode->setText(m_kind);
    loadKind();
}

void udeTieuThuc::loadKind()
{
    m_cellList->hide();
    if (m_kind.isEmpty())
        return;
    m_loading = true;
    ++m_loads;
    // Emptied first so that no rows of the previous kind remain in the record that savedata() and
    // deleteTicked() compare against.
    m_loaded.clear();
    auto loaded = catalogue::LoadTieuThuc(m_host.database(), m_kind, &m_loaded);
    // A failed read lays out an empty list, so the former kind's items do not stay visible under
    // the new code.
    CatalogueView(m_grid->model()).layItems(m_kind, loaded.ok() ? loaded.value() : QList<catalogue::Item> {});
    m_loading = false;
    if (!loaded.ok())
        core::ShowError(loaded.error().message);
    grid::AutoSizeCols(m_grid->model(), 50);
    // The blank row comes before m_changed is cleared; it belongs to the freshly loaded state and
    // is no edit.
    keepBlankRow();
    m_changed = false;
    const QString help = catalogue::HienChuThich(m_kind);
    m_help->setText(help);
    m_buttons[Help]->setVisible(help.size() > 2);
    m_buttons[PrintCodes]->setVisible(m_kind == QLatin1String("VU"));
    // If the help was open and the new kind has none, the grid must be brought back here, because
    // the Help button that would switch back has just been hidden.
    if (help.size() <= 2 && m_help->isVisible()) {
        m_help->hide();
        m_grid->show();
    }
}

// Collects the items from the grid, passes them with m_loaded to the catalogue, and returns true
// only when they were stored. On success m_changed is left alone: clickButton() and
// onKindChanged() clear it themselves. With no kind chosen nothing is written and the result is
// false.
bool udeTieuThuc::savedata()
{
    if (m_kind.isEmpty())
        return false;
    CatalogueView view(m_grid->model());
    QList<catalogue::Item> items = view.items(m_kind);
    // Held until the function returns, so that changes announced during the save carry this window
    // as their source and reloadOnCatalogueChanges() ignores them.
    const shell::SavedChanges::Saving saving(m_host.savedChanges(), this);
    auto saved = catalogue::savedata(m_host.database(), items, m_kind, m_host.currentUser().staffCode, m_loaded);
    // Done before the result is checked, so the grid shows the codes now in the items even when
    // the save is refused.
    view.showCodes(items);
    if (!saved.ok()) {
        // Must precede offerReload(): if the user agrees, loadKind() clears the flag again. Set
        // afterwards, it would mark freshly read rows as edited.
        m_changed = true;
        if (saved.error().kind == core::ErrorKind::Changed)
            offerReload(saved.error());
        else
            core::ShowErrorInfo(QStringLiteral("savedata"), saved.error().message, saved.error().code);
        return false;
    }
    // The call itself worked but the items were refused; the reason is shown and the edits stay
    // pending.
    if (!saved.value().saved()) {
        core::ShowError(saved.value().refusal->message);
        m_changed = true;
        return false;
    }
    view.showSaved(items);
    return true;
}

void udeTieuThuc::offerReload(const core::Error &refusal)
{
    core::ShowError(refusal.message);
    if (core::AskYesNo(core::reloadQuestion()))
        loadKind();
}

void udeTieuThuc::log(const QString &caption)
{
    (void)m_host.activityLog().GhiGiamSat(windowTitle() + QStringLiteral(" -> ") + m_kinds->currentText()
                                           + QStringLiteral(" -> ") + core::ActivityLog::caption(caption));
}

void udeTieuThuc::clickButton(int index)
{
    QPushButton *b = button(index);
    if (!b)
        return;
    if (!allowed(buttonNeeds(index))) {
        core::ShowKhongCoQuyen();
        return;
    }
    if (index == Up || index == Down)
        (void)m_host.activityLog().GhiGiamSat(windowTitle() + QStringLiteral(" -> ") + core::ActivityLog::caption(b->text()));
    else
        log(b->text());
    switch (index) {
    case Delete:
        deleteRows();
        break;
    case Save:
        if (savedata()) {
            // Cleared, then read anew, so that the grid and m_loaded match what is now stored and
            // the next save starts from there.
            m_changed = false;
            loadKind();
        }
        break;
    case Paste:
        pasteRows();
        break;
    case MakeCodes: {
        // The codes are made in a copy of the grid's items and then written back to the cells; the
        // items go to the database through savedata().
        CatalogueView view(m_grid->model());
        QList<catalogue::Item> items = view.items(m_kind);
        catalogue::TaoMaTuDong(items, m_kind);
        view.showCodes(items);
        keepBlankRow();
        break;
    }
    case Close:
        close();
        break;
    case Help: {
        const bool showHelp = !m_help->isVisible();
        m_help->setVisible(showHelp);
        m_grid->setVisible(!showHelp);
        break;
    }
    case Export:
        if (auto *mainServices = m_host.mainWindowServices())
            mainServices->ExportGridToExcel(m_grid->model());
        break;
    case PrintCodes:
        // The print function is installed from outside through setPrintCodes(); until then the
        // user gets the "not ready" message.
        if (s_printCodes)
            s_printCodes();
        else
            core::ShowChuaSanSang();
        break;
    case Up:
    case Down:
        moveRow(index == Up);
        break;
    default:
        break;
    }
}

// Deletes the ticked items after a confirmation. Answering No skips the deletion but still ends in
// onKindChanged(), so pending edits are offered for saving and the kind is read again. Only a
// refusal because rows changed elsewhere leaves early, with the grid kept unless the user accepts
// the reload.
void udeTieuThuc::deleteRows()
{
    if (core::AskYesNo(s("Chắc chắn xóa thông tin này?")) && !m_kind.isEmpty()) {
        const shell::SavedChanges::Saving saving(m_host.savedChanges(), this);
        const catalogue::DeleteOutcome done = catalogue::deleteTicked(
            m_host.database(), CatalogueView(m_grid->model()).items(m_kind), m_kind, m_loaded);
        // Items refused individually are listed first, separately from an error of the whole
        // operation below.
        core::ShowRowErrors(done.refused);
        if (!done.status.ok() && done.status.error().kind == core::ErrorKind::Changed) {
            // Nothing was deleted; the rows stay as shown unless the user reads them again.
            offerReload(done.status.error());
            return;
        }
        if (!done.status.ok())
            core::ShowError(done.status.error().message);
    }
    // The kind is chosen again: pending changes are offered for saving, then the items are read anew.
    onKindChanged();
}

void udeTieuThuc::pasteRows()
{
    // Pasted rows follow the items, not the blank row kept for typing.
    const int last = m_grid->Rows();
    // Left in place, the blank row would end up between the old items and the pasted ones.
    // keepBlankRow() puts one back at the end, even when nothing was pasted.
    if (last > 0 && isBlankRow(last))
        m_grid->RemoveRow(last);
    if (pasteClipboardRows(*m_grid, false) > 0)
        m_changed = true;
    keepBlankRow();
}

bool udeTieuThuc::isBlankRow(int row) const
{
    // Grid rows and columns count from 1. Cells holding only spaces count as empty.
    for (int col = 1; col <= m_grid->Columns(); ++col) {
        if (!m_grid->CellText(row, col).trimmed().isEmpty())
            return false;
    }
    return true;
}

// Returns the new row's number, or 0 when no kind is chosen or the grid is read-only. A position
// of -1 appends at the end.
int udeTieuThuc::addBlankRow(int position)
{
    if (m_kind.isEmpty() || !m_grid->Editable())
        return 0;
    // The earlier loading state is restored instead of plain false, so a caller that had already
    // set it keeps it.
    const bool loading = m_grid->Loading();
    m_grid->setLoading(true);
    const int row = m_grid->AddRow(position, QString(), 0);
    m_grid->setLoading(loading);
    return row;
}

// Can be called at any time without piling up rows: with five rows and the fifth blank nothing
// happens, and once the fifth is filled a sixth is added.
void udeTieuThuc::keepBlankRow()
{
    const int last = m_grid->Rows();
    if (last == 0 || !isBlankRow(last))
        (void)addBlankRow(-1);
}

void udeTieuThuc::onKeyDown(int keyCode)
{
    // Down on the last row steps into a new blank row; Insert puts one in at the cursor.
    constexpr int kDown = 40;
    constexpr int kInsert = 45;
    const int row = m_grid->Row();
    // Only the row is provided here; the cursor is not moved by this branch. If the last row is
    // still blank, no further one is added.
    if (keyCode == kDown && row == m_grid->Rows()) {
        keepBlankRow();
    } else if (keyCode == kInsert) {
        const int added = addBlankRow(row >= 1 ? row : -1);
        if (added > 0) {
            m_grid->setRow(added);
            m_grid->setCol(CatalogueView::ColTen);
        }
    }
}

void udeTieuThuc::moveRow(bool up)
{
    const int target = MoveGridRow(m_grid->model(), m_grid->Row(), up, 0, false);
    // An unchanged row number means nothing moved, so m_changed stays as it was. Otherwise the
    // cursor follows the moved row.
    if (target != m_grid->Row()) {
        m_grid->setRow(target);
        m_changed = true;
    }
}

void udeTieuThuc::onEditorRequest(int row, int col)
{
    const QList<catalogue::Choice> choices = CatalogueView::cellChoices(m_kind, col);
    if (choices.isEmpty())
        return;
    m_cellList->Clear();
    m_cellList->setRowHeight(22);
    for (const catalogue::Choice &c : choices)
        m_cellList->AddItem(c.text, QString::number(c.data), c.data);
    // The current cell is set before the list appears, because onChoicePicked() writes to the
    // grid's current cell, and because a scroll caused by the move would hide a list already
    // shown.
    m_grid->setRow(row);
    m_grid->setCol(col);
    grid::ShowCboInCell(*m_grid, row, col, *m_cellList, grid::CellMatch::ItemData);
}

void udeTieuThuc::onChoicePicked()
{
    const int row = m_grid->Row();
    const int col = m_grid->Col();
    // The combo's signal counts only while it is shown over a cell; changes while it is hidden,
    // for instance during refilling, must not overwrite the current cell.
    if (row < 1 || col < 1 || !m_cellList->isVisible())
        return;
    // Text and number are stored together: the text is what the user reads, the number is what the
    // list is matched by when it opens on this cell again.
    m_grid->setCellText(row, col, m_cellList->currentText());
    m_grid->setCellData(row, col, m_cellList->SelectedData());
    m_grid->RefreshCell(row, col);
    m_cellList->hide();
    m_grid->setFocus();
    m_changed = true;
}

void udeTieuThuc::onDuplicate(int row, int col)
{
    int other = 0;
    // Finds the first other row with the same text, ignoring case and outer spaces: " ab " typed
    // in row 5 matches "AB" in row 2, and the message names row 2.
    for (int r = 1; r <= m_grid->Rows() && other == 0; ++r) {
        if (r != row && m_grid->CellText(r, col).trimmed().compare(m_typed.trimmed(), Qt::CaseInsensitive) == 0)
            other = r;
    }
    core::ShowError(s("Trùng dữ liệu với dòng thứ ") + QString::number(other));
    m_grid->RefreshCell(row, col);
}

void udeTieuThuc::keyPressEvent(QKeyEvent *event)
{
    // Goes through close(), so closeEvent() still asks about unsaved changes. Escape with a
    // modifier is passed on.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void udeTieuThuc::closeEvent(QCloseEvent *event)
{
    // Answering No closes without saving. Ignoring the event also stops the deletion that
    // WA_DeleteOnClose would bring, so the window and its rows survive a refused save.
    if (m_changed) {
        const bool save = core::AskSaveChangesReset(m_changed);
        // A failed save keeps the window open, with what was typed unless the user had it read again.
        if (save && !savedata()) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

} // namespace records
