/*
 * Shows, edits, saves, copies and prints the monthly fee levels of one block for one year. Levels
 * travel from the database into m_levels and on to the grid through m_view; edits come back
 * through takeAmounts before totals are computed or anything is saved. m_node and m_loadedYear say
 * what the grid holds, and saves go to that pair rather than to the tree's or combo's current
 * choice. m_changed guards the edits: a new block, a new year and closing go through askToSave
 * first and stop if it is still set. open() has to load the window before it sets the student
 * code, since the code's effects depend on the rights read there.
 */
#include "fees/ui/HP_udeMucHP.h"

#include <QAbstractItemDelegate>
#include <QCloseEvent>
#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include "core/activitylog.h"
#include "core/apppaths.h"
#include "core/appearance.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/database.h"
#include "core/identity.h"
#include "core/lookups.h"
#include "core/messages.h"
#include "core/rowguard.h"
#include "core/ui/controlstates.h"
#include "core/utility.h"
#include "fees/muchp.h"
#include "fees/ui/feelevelsview.h"
#include "grid/sheethelpers.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "reportlib/clsReport.h"
#include "shell/rights.h"
#include "shell/ui/formhost.h"
#include "shell/ui/savekey.h"
#include "shell/ui/unitselection.h"

namespace fees {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Besides naming the window, this keys the saved year choice and the column captions in the
// configuration, so a different value would no longer find what was stored.
const QString kFormName = QStringLiteral("HP_udeMucHP");
const QString kRightsKey = QStringLiteral("sys_hocphi");

// Rights bits each button needs: saving, copying and pasting levels 2, printing 8.
int buttonNeeds(int button)
{
    // Load and Close fall to the default and ask for no bit.
    switch (button) {
    case HP_udeMucHP::Save:
    case HP_udeMucHP::Copy:
    case HP_udeMucHP::Paste:
        return shell::RightBit::Edit;
    case HP_udeMucHP::Print:
        return shell::RightBit::Print;
    default:
        return 0;
    }
}

// The size the window asks for where the screen has room.
constexpr QSize kWantedSize(1160, 520);

// The window at its wanted size, no larger than its owner where the owner's screen shows it (else the screen's free
// area), centred over the owner and moved wholly inside that area (frame included).
void placeOver(QWidget &window, const QWidget *owner)
{
    const QScreen *screen = owner ? owner->screen() : window.screen();
    if (!screen)
        return;
    // Inside the main window that owns it, as far as the screen shows that window.
    QRect area = screen->availableGeometry();
    // A hidden or minimized owner, or one wholly off this screen, gives no useful bounds, so the
    // full free area is kept.
    if (owner && owner->isVisible() && !owner->isMinimized() && area.intersects(owner->frameGeometry()))
        area &= owner->frameGeometry();
    // Before it is first shown a window has no frame yet: a title bar and borders are counted all the same.
    QSize frame = (window.frameGeometry().size() - window.geometry().size()).expandedTo(QSize(0, 0));
    // At least 8 by 32 pixels are counted: 2 * 4 for the borders, plus 24 for the title bar in the
    // height. Without this allowance the frame, once added, could push the window's edges out of
    // the area.
    if (frame.isNull()) {
        const int border = 2 * qMax(4, window.style()->pixelMetric(QStyle::PM_DefaultFrameWidth));
        frame = QSize(border, border + qMax(24, window.style()->pixelMetric(QStyle::PM_TitleBarHeight)));
    }
    // Example with an owner frame of 1000 x 600 at (100, 100), wholly on screen, and a frame of 8
    // x 32: the bound is 992 x 568, so the size is 992 x 520 and the outer size 1000 x 552. The
    // minimum size hint is applied last and wins over the area.
    const QSize size = kWantedSize.boundedTo(area.size() - frame).expandedTo(window.minimumSizeHint());
    window.resize(size);
    const QPoint centre = owner ? owner->frameGeometry().center() : area.center();
    const QSize outer = size + frame;
    // QRect::right() is left + width - 1, hence the + 1. In the example above the centre is (599,
    // 399), so x = 599 - 500 = 99 is raised to 100 and y = 399 - 276 = 123 stands. The inner qMax
    // keeps the upper limit from falling below the lower one when the window is larger than the
    // area; it then sits at the area's left or top edge.
    const int x = qBound(area.left(), centre.x() - outer.width() / 2, qMax(area.left(), area.right() + 1 - outer.width()));
    const int y = qBound(area.top(), centre.y() - outer.height() / 2, qMax(area.top(), area.bottom() + 1 - outer.height()));
    window.move(x, y);
}

} // namespace

// Only builds the controls; the years, the saved choice and the rights come from loadWindow, which
// open() calls.
HP_udeMucHP::HP_udeMucHP(shell::FormHost &host, QWidget *owner)
    : QWidget(owner, Qt::Window)
    , m_host(host)
{
    setObjectName(kFormName);
    setWindowTitle(s("Định mức học phí"));
    // Closing destroys the window, which empties the QPointers in s_perHost and s_instance. The
    // next open() therefore builds and loads a new one, while the static copy source survives.
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
    resize(kWantedSize);
}

HP_udeMucHP::~HP_udeMucHP() = default;

// Null before the first open() and again once that window has been destroyed.
HP_udeMucHP *HP_udeMucHP::instance()
{
    return s_instance.data();
}

// The owner matters only when the window is created: an existing window keeps its parent and its
// place. The student code is set on each call, so one window can switch between the tree view and
// the student view; the levels shown change only with the next load.
HP_udeMucHP *HP_udeMucHP::open(shell::FormHost &host, QWidget *owner, const QString &vMasv)
{
    QPointer<HP_udeMucHP> &slot = s_perHost[&host];
    HP_udeMucHP *window = slot.data();
    if (!window) {
        window = new HP_udeMucHP(host, owner);
        slot = window;
        window->loadWindow();
        if (auto *mainServices = host.mainWindowServices())
            mainServices->ApplySkin(window);
        placeOver(*window, owner);
    }
    s_instance = window;
    window->setVMasv(vMasv);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

void HP_udeMucHP::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    // The index is at once the Button value, the slot in m_buttons and the number in the object
    // name, so Save becomes "Cmd0" and Paste "Cmd5".
    auto makeButton = [this](int index, const char *caption, const char *tip) {
        auto *b = new QPushButton(s(caption), this);
        b->setObjectName(QStringLiteral("Cmd%1").arg(index));
        b->setToolTip(s(tip));
        b->setProperty("itemRight", buttonNeeds(index));
        connect(b, &QPushButton::clicked, this, [this, index] { Cmd_Click(index); });
        m_buttons[index] = b;
    };
    makeButton(Load, "Xem theo cây tổ chức", "");
    makeButton(Save, "Lưu", "Lưu định mức");
    makeButton(Close, "Xong", "Đóng cửa sổ");
    makeButton(Copy, "Copy", "");
    makeButton(Print, "In", "");
    makeButton(Paste, "Paste", "");
    shell::answerSaveKey(this, m_buttons[Save]);

    top->addWidget(m_buttons[Load]);
    m_nodeLabel = new QLabel(this);
    m_nodeLabel->setObjectName(QStringLiteral("lblLop"));
    top->addWidget(m_nodeLabel, 1);
    auto *yearCaption = new QLabel(s("Năm:"), this);
    yearCaption->setObjectName(QStringLiteral("bmLabel3"));
    top->addWidget(yearCaption);
    m_years = new grid::TxCombo(this);
    m_years->setObjectName(QStringLiteral("cboNam"));
    m_years->setHeader(QStringLiteral("<header"));
    m_years->setHeaderVisible(false);
    m_years->setMinimumWidth(80);
    top->addWidget(m_years);
    layout->addLayout(top);

    m_grid = new grid::Sheet(this);
    m_grid->setObjectName(QStringLiteral("Grid"));
    muchp::SetupGrid(m_grid->model());
    m_view = std::make_unique<muchp::FeeLevelsView>(m_grid->model());
    layout->addWidget(m_grid, 1);

    // The fee period mode: the levels are always kept per month ("Theo đợt"); the others stay hidden.
    const char *modes[3] = {"Học phí theo học kỳ", "Học phí theo mức điểm TBC học tập", "Theo đợt"};
    for (int i = 0; i < 3; ++i) {
        m_modes[i] = new QRadioButton(s(modes[i]), this);
        m_modes[i]->setObjectName(QStringLiteral("bmOption%1").arg(i + 1));
        m_modes[i]->hide();
    }
    m_modes[2]->setChecked(true);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_buttons[Copy]);
    bottom->addWidget(m_buttons[Paste]);
    bottom->addStretch(1);
    for (int i : {Save, Print, Close})
        bottom->addWidget(m_buttons[i]);
    layout->addLayout(bottom);

    connect(m_years, &grid::TxCombo::changed, this, &HP_udeMucHP::onYearChanged);
    connect(m_grid, &grid::Sheet::BeforeEdit, this,
            [this](int row, int col, bool &cancel, const QString &) { onBeforeEdit(row, col, cancel); });
    connect(m_grid, &grid::Sheet::ValidateText, this, [this](int row, int col, QString &, bool &) {
        // The edit is committed: the cell gets its own text back first, so that the typed text (the proposal
        // accepted as it stands too) is an edit of the cell.
        if (m_prefill && m_prefill->row == row && m_prefill->col == col) {
            m_grid->setLoading(true);
            m_grid->setCellText(row, col, m_prefill->before);
            m_grid->setLoading(false);
            m_prefill.reset();
        }
    });
    connect(m_grid->view()->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            &HP_udeMucHP::onEditorClosed);
    // The order matters: the typed amount has to reach m_levels before the totals are worked out
    // from it.
    connect(m_grid, &grid::Sheet::AfterEdit, this, [this] {
        m_changed = true;
        m_view->takeAmounts(m_levels);
        m_view->showTotals(m_levels);
    });
    connect(m_grid, &grid::Sheet::HeaderClick, this,
            [this](int col) { shell::checkGridMenu(m_host, m_grid, col, 2, m_rights, kFormName); });
}

QPushButton *HP_udeMucHP::button(int index) const
{
    return index >= 0 && index < ButtonCount ? m_buttons[index] : nullptr;
}

// 0 stands for no year chosen; Loaddata, saveInto and paste treat it as nothing to work on.
int HP_udeMucHP::year() const
{
    return m_years->ListIndex() < 0 ? 0 : m_years->currentText().toInt();
}

bool HP_udeMucHP::allowed(int bits) const
{
    return shell::toolAllowed(m_rights, bits, m_isAdmin);
}

void HP_udeMucHP::loadWindow()
{
    m_modes[2]->setChecked(true);
    const int current = core::today().year();
    m_years->Clear();
    // Seven years around the current one: in 2025 the list runs from 2022 to 2028, with "22" to
    // "28" as the second values.
    for (int y = current - 3; y <= current + 3; ++y)
        m_years->AddItem(QString::number(y), QString::number(y).right(2));
    // Starts with no choice, so year() is 0 unless the saved state selects one.
    m_years->setListIndex(-1);
    core::Config config(m_host.database(), QString());
    (void)core::LoadComboState(config, kFormName, *m_years, true, false);
    muchp::SetupGrid(m_grid->model());
    m_changed = false;

    m_isAdmin = m_host.currentUser().isAdmin;
    auto rights = m_host.rights().rightsFor(kRightsKey);
    if (!rights.ok())
        core::ShowError(rights.error().message);
    // If the rights can't be read, a user who is not an administrator goes on with 0, that is with
    // no rights bits, after the error is shown.
    m_rights = m_isAdmin ? shell::kAdminRights : rights.valueOr(0);
    applyRights();
}

// Reloads nothing: the grid keeps the block it had until Load is clicked. applyRights comes last
// because the grid's editability depends on the view just set.
void HP_udeMucHP::setVMasv(const QString &code)
{
    m_vMasv = code;
    const bool student = studentView();
    for (QRadioButton *mode : m_modes)
        mode->setEnabled(!student);
    m_buttons[Load]->setVisible(!student);
    m_buttons[Save]->setVisible(!student);
    // The student view writes nothing: pasting is no more offered than saving.
    m_buttons[Paste]->setVisible(!student);
    m_buttons[Copy]->setVisible(true);
    m_nodeLabel->setVisible(!student);
    applyRights();
}

// Depends on m_rights, m_vMasv and m_node, so it has to run again after any of them changes;
// loadWindow, setVMasv and Loaddata each do so.
void HP_udeMucHP::applyRights()
{
    for (int i = 0; i < ButtonCount; ++i)
        m_buttons[i]->setEnabled(allowed(buttonNeeds(i)));
    // Levels are edited only for a loaded block, never in the student view.
    m_grid->setEditable(shell::gridEditable(m_rights) && !studentView() && muchp::isBlock(m_node));
    m_grid->setEnableCopy(shell::gridCopyable(m_rights));
}

// Logs before checking rights, so refused clicks are recorded too. The check is repeated here
// although the buttons are disabled or hidden, because this method is public and can be called
// without a click. An index outside the buttons is ignored without a log line.
void HP_udeMucHP::Cmd_Click(int index)
{
    QPushButton *b = button(index);
    if (!b)
        return;
    (void)m_host.activityLog().GhiGiamSat(windowTitle() + QStringLiteral(" -> ") + core::ActivityLog::caption(b->text()));
    if (!allowed(buttonNeeds(index)) || (studentView() && (index == Save || index == Paste))) {
        core::ShowKhongCoQuyen();
        return;
    }
    switch (index) {
    case Save:
        // Saved: read again, so that the next save starts from the stored levels and their stamps.
        if (Savedata())
            Loaddata(m_node);
        break;
    case Load:
        loadTreeNode();
        break;
    case Close:
        close();
        break;
    // Remembers only the node and year, not the amounts, so edits not yet saved are no part of the
    // copy. The source is static and thus shared by the windows of all hosts.
    case Copy:
        if (muchp::isBlock(m_node) && m_loadedYear > 0)
            s_copySource = muchp::copySource(m_node, m_loadedYear);
        else
            core::ShowInfo(muchp::chooseBlockText());
        break;
    case Print:
        print();
        break;
    case Paste:
        paste();
        break;
    default:
        break;
    }
}

void HP_udeMucHP::loadTreeNode()
{
    // Still changed after the question means the save failed and the edits are still on screen;
    // loading now would lose them.
    if (m_changed) {
        askToSave();
        if (m_changed)
            return;
    }
    QString node;
    QString name;
    if (studentView()) {
        node = muchp::studentBlock(m_vMasv);
    } else {
        node = m_host.selectedUnit().code;
        name = m_host.selectedUnit().name;
    }
    // Checked before the label or m_node is touched, so a refused choice leaves the loaded block
    // in place.
    if (!muchp::isBlock(node)) {
        core::ShowInfo(muchp::chooseBlockText());
        return;
    }
    m_nodeLabel->setText(name);
    m_nodeLabel->setProperty("Tag", node);
    Loaddata(node);
}

// Replaces the grid and clears m_changed without asking, so callers must have settled unsaved
// edits first. m_node is set before applyRights, which opens the grid for editing only when it is
// a block.
void HP_udeMucHP::Loaddata(const QString &node)
{
    m_prefill.reset();
    m_node = node;
    core::Database &db = m_host.database();
    grid::SheetModel &model = m_grid->model();
    muchp::SetupGrid(model);
    (void)model.LoadLayout(core::programFolder() + muchp::layoutName() + QStringLiteral(".bml"));
    (void)grid::LoadColCaption(model, core::Config(db, QString()), kFormName);
    model.RefreshLayout();
    applyRights();
    m_modes[2]->setChecked(true);
    m_changed = false;
    // Emptied before the year check, so that no levels of the previous block or year remain when
    // the method returns early.
    m_levels = muchp::LevelSheet {};
    // Fixes the year the levels belong to. The combo may move on later, but saving, copying and
    // pasting keep using this one.
    m_loadedYear = year();
    if (m_loadedYear <= 0) {
        core::ShowInfo(muchp::chooseYearText());
        return;
    }
    const core::Status loaded = muchp::Loaddata(db, m_levels, node, m_loadedYear);
    // On failure the grid shows what was read.
    m_view->lay(m_levels, m_host.appearance().SkinEndColor.toInt());
    if (!loaded.ok())
        core::ShowErrorInfo(QStringLiteral("Loaddata"), loaded.error().message, loaded.error().code);
}

// The combo already shows the new year here. Example: 2024 is loaded with edits and the user picks
// 2025; answering yes saves under m_loadedYear, 2024. If that save fails, the combo goes back to
// 2024; otherwise 2025 is read.
void HP_udeMucHP::onYearChanged()
{
    if (m_changed) {
        askToSave();
        if (m_changed) {
            // Not saved: the year shown stays, with the edits.
            m_years->SelectByText(QString::number(m_loadedYear));
            return;
        }
    }
    Loaddata(m_node);
    // Reached only when the change went through, so a year that was turned back is not remembered.
    core::Config config(m_host.database(), QString());
    (void)core::SaveComboState(config, kFormName, *m_years, true);
}

// Callers read the outcome from m_changed: false after a save, after the user declines to save, or
// after a refused save followed by a reload; true only when the save failed and the edits were
// kept.
void HP_udeMucHP::askToSave()
{
    if (!m_changed)
        return;
    if (core::AskYesNo(s("Dữ liệu có thay đổi, Lưu lại không?")))
        saveInto(m_node, m_loadedYear);
    else
        m_changed = false;
}

bool HP_udeMucHP::Savedata()
{
    return saveInto(m_node, m_loadedYear);
}

// Returns false even when a refusal ended in a reload, so Cmd_Click does not read the levels a
// second time. On any failure without a reload, m_changed and the row marks stay as they were.
bool HP_udeMucHP::saveInto(const QString &node, int nam)
{
    if (!muchp::isBlock(node) || nam <= 0) {
        core::ShowInfo(muchp::isBlock(node) ? muchp::chooseYearText() : muchp::chooseBlockText());
        return false;
    }
    // Every month as the grid shows it, typed or pasted.
    m_view->takeAmounts(m_levels);
    const core::Status saved = muchp::Savedata(m_host.database(), m_levels, node, nam,
                                               m_host.currentUser().staffCode, &m_host.progress());
    if (!saved.ok()) {
        if (saved.error().kind == core::ErrorKind::Changed)
            offerReload(saved.error());
        else
            core::ShowErrorInfo(QStringLiteral("savedata"), saved.error().message, saved.error().code);
        return false;
    }
    // Sheet rows count from 1, so the last one is Rows() itself.
    for (int r = 1; r <= m_grid->Rows(); ++r)
        m_grid->setRowChanged(r, false);
    m_changed = false;
    return true;
}

void HP_udeMucHP::offerReload(const core::Error &refusal)
{
    // What was typed stays on screen until the user agrees to drop it.
    core::ShowError(refusal.message);
    // Declining leaves m_changed set, which makes a pending load, year change or close stop;
    // agreeing clears it and lets them go on.
    if (!core::AskYesNo(core::reloadQuestion()))
        return;
    m_changed = false;
    Loaddata(m_node);
}

// Accepts a bare node as well as a copy source with the year attached. Example: block "12345"
// copied for 2024 is "123452024", nine characters, so its first three, "123", are looked up just
// as for the bare block. From ten characters on, the first ten are taken as a class code. A failed
// lookup is reported, and whatever name came back is still returned.
QString HP_udeMucHP::nodeName(const QString &code)
{
    core::Lookups lookups(m_host.database());
    core::ClassDetails details;
    const QString name = code.size() >= 10 ? lookups.GetThongTinLop(code.left(10), details)
                                           : lookups.GetTenDonVi(code.left(3));
    if (core::Status looked = lookups.takeFailure(); !looked.ok())
        core::ShowReadError(looked.error());
    return name;
}

void HP_udeMucHP::paste()
{
    if (!muchp::isBlock(m_node) || m_loadedYear <= 0) {
        core::ShowInfo(muchp::chooseBlockText());
        return;
    }
    // The levels shown are the ones copied: there is nothing to paste.
    if (s_copySource == muchp::copySource(m_node, m_loadedYear))
        return;
    const QString target = nodeName(m_node);
    const QString source = s_copySource.isEmpty() ? QString() : nodeName(s_copySource);
    if (!core::AskYesNo(s("Chắc chắn Copy định mức học phí lớp <<") + source + s(">> cho lớp <<") + target
                        + QStringLiteral(">>?")))
        return;
    const auto pasted = muchp::Copydata(m_host.database(), m_node, m_loadedYear, s_copySource,
                                        m_host.currentUser().staffCode, &m_host.progress());
    if (!pasted.ok()) {
        core::ShowErrorInfo(QStringLiteral("Copydata"), pasted.error().message, pasted.error().code);
        return;
    }
    // Copydata works on the database and not on the grid, so the levels have to be read again to
    // appear.
    Loaddata(m_node);
}

// Prints from the grid's own model, so edits not yet saved appear as well.
void HP_udeMucHP::print()
{
    report::TemplateReportTexts texts;
    texts.rptHeaderCenter = m_grid->CaptionText();
    auto shown = shell::showReport(m_host, m_grid->LayoutName(), &m_grid->model(), texts, false, false);
    // An error without a message or with code 0 ends the printing silently.
    if (!shown.ok() && !shown.error().message.isEmpty() && shown.error().code != 0)
        core::ShowError(shown.error().message);
}

// Prepares a cell for its editor. Example: a cell holds "0" and the proposal is "150". The cell
// shows "150" while the editor is open and m_prefill keeps "0". On commit, ValidateText puts "0"
// back first, so "150" counts as a change; on Escape, onEditorClosed restores "0".
void HP_udeMucHP::onBeforeEdit(int row, int col, bool &cancel)
{
    // The totals are computed, never typed.
    if (muchp::isTotalRow(m_grid->model(), row)) {
        cancel = true;
        return;
    }
    // Brings m_levels up to date with the grid first, because the proposal is worked out from
    // them.
    m_view->takeAmounts(m_levels);
    const std::optional<QString> proposal = m_view->prefillText(m_levels, row, col);
    if (!proposal)
        return;
    // The editor opens on the cell's text: the proposal stands there while the editor is open.
    m_prefill = Prefill {row, col, m_grid->CellText(row, col)};
    m_grid->setLoading(true);
    m_grid->setCellText(row, col, *proposal);
    m_grid->setLoading(false);
}

// Runs after a commit too, but ValidateText has cleared m_prefill by then, so the committed text
// is not overwritten with the old one.
void HP_udeMucHP::onEditorClosed()
{
    // Closed without a commit (Escape): the cell gets its own text back.
    if (!m_prefill)
        return;
    m_grid->setLoading(true);
    m_grid->setCellText(m_prefill->row, m_prefill->col, m_prefill->before);
    m_grid->setLoading(false);
    m_prefill.reset();
}

void HP_udeMucHP::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void HP_udeMucHP::closeEvent(QCloseEvent *event)
{
    if (m_changed) {
        askToSave();
        // A failed save keeps the window open; accepting the event would destroy it together with
        // the edits.
        if (m_changed) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

} // namespace fees
