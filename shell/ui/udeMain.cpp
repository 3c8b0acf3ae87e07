/*
 * Builds the application's main window and carries it through its start. The constructor lays out
 * the menu, ribbon, the three panes and the status bar, connects them to the shared services of
 * the context, and then lets InitMain read options, menu, logo and tree. Most failed reads during
 * the start are shown and passed over, so the window still opens. The context's router, database
 * and utility hold this window as host, listener or progress sink, and the destructor takes it out
 * of each again. Settings come from the local file through m_ini and from the shared configuration
 * through m_config.
 */
#include "shell/ui/udeMain.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/activitylog.h"
#include "core/appinfo.h"
#include "core/apppaths.h"
#include "core/clock.h"
#include "core/database.h"
#include "core/displayoptions.h"
#include "core/lookups.h"
#include "core/machine.h"
#include "core/messages.h"
#include "core/ui/dialogs.h"
#include "shell/commandregistry.h"
#include "shell/menufile.h"
#include "shell/rights.h"
#include "shell/ui/commandbar.h"
#include "shell/ui/formmenus.h"
#include "shell/ui/headerband.h"
#include "shell/ui/icons.h"
#include "shell/ui/mainbackground.h"
#include "shell/ui/mainstart.h"
#include "shell/ui/recordstatusfilter.h"
#include "shell/ui/rightpane.h"
#include "shell/ui/simpleribbon.h"
#include "shell/ui/skin.h"
#include "shell/ui/wincolor.h"

namespace shell {

namespace {

constexpr int kStatusColour = 8421504;
// 10000 x 8000 twips, the smallest the window gets.
constexpr int kMinWidth = 10000 / kTwipsPerPixel;
constexpr int kMinHeight = 8000 / kTwipsPerPixel;
// Below 13000 twips the school's name and address leave the header.
constexpr int kHeaderTextsWidth = 13000 / kTwipsPerPixel;

// A size of zero or less becomes 9 points, since Qt refuses a point size that is not positive.
QFont toFont(const core::FontSpec &spec)
{
    QFont font(spec.family);
    font.setPointSizeF(spec.size > 0 ? spec.size : 9);
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    return font;
}

// A path given in the context wins over the standard settings file.
QString settingsPathOf(const MainContext &context)
{
    return context.settingsPath.isEmpty() ? core::settingsFilePath() : context.settingsPath;
}

} // namespace

// The later initialisers read m_ctx, not the parameter, which has been moved from by then; m_ctx
// must therefore stay declared ahead of m_ini and m_config.
udeMain::udeMain(MainContext context, QWidget *parent)
    : QMainWindow(parent)
    , m_ctx(std::move(context))
    , m_ini(settingsPathOf(m_ctx))
    , m_config(m_ctx.db, m_ctx.user.staffCode)
    , m_bar(new CommandBar(this))
    , m_formMenus(std::make_unique<FormMenus>(*m_bar))
{
    setObjectName(QStringLiteral("udeMain"));
    setWindowTitle(core::ProductCode + QLatin1Char(' ') + core::AppVersion
                   + QStringLiteral(" ..:: Quan ly Hoc phi va cac khoan thu chi ::.."));
    setMinimumSize(kMinWidth, kMinHeight);
    setWindowState(Qt::WindowMaximized);
    buildLayout();
    buildPhotoFrame();
    buildStatusBar();
    connect(m_bar, &CommandBar::toolClicked, this, &udeMain::onToolClicked);
    connect(m_ribbon, &SimpleRibbon::itemClicked, this, &udeMain::onRibbonClicked);
    m_ctx.router.setHost(this);
    m_changes.listenTo(m_ctx.db);
    // A save waiting for another workstation's lock says so in the status bar while it waits: the bar is painted
    // at once, as the save holds the event loop until the wait ends.
    m_ctx.db.setLockWaitListener([this, before = QString()](bool waiting) mutable {
        // The text shown before the wait is kept inside the lambda between its two calls. Override
        // cursors stack in Qt, so each call with true needs its call with false, or the wait
        // cursor would remain.
        if (waiting) {
            before = m_status->text();
            m_status->setText(core::lockWaitNotice());
            QApplication::setOverrideCursor(Qt::WaitCursor);
        } else {
            m_status->setText(before);
            QApplication::restoreOverrideCursor();
        }
        m_status->repaint();
    });
    // A class saved or deleted in any window: the tree reads its nodes again where the user left it.
    connect(&m_changes, &SavedChanges::changed, this, [this](ChangeKind kind, qint64) {
        // Other kinds of change do not alter the tree, so they cause no read.
        if (kind != ChangeKind::Class)
            return;
        const core::Status loaded = m_tree->reloadKeepingPlace(m_ctx.db, m_ctx.org.orgName, scopeUnitCode(m_ctx.user));
        if (!loaded.ok())
            core::ShowReadError(loaded.error());
    });
    registerCommands();

    InitMain();

    // With the default look neither ribbon style nor skin is applied at the start; setAppearance
    // applies both without this test.
    if (!m_ctx.appearance.DefaultLook) {
        m_ribbon->setColorStyle(m_ctx.appearance.MenuStyle);
        ApplySkin(this);
    }
    handOverDateLine();
    QPalette pal = m_status->palette();
    pal.setColor(QPalette::WindowText, winColor(kStatusColour));
    m_status->setPalette(pal);
    if (m_ctx.utility)
        m_ctx.utility->setProgressSink(this);
}

// Undoes what the constructor handed out. The lock listener, the progress sink and the router host
// all lead back to this object and would be called on a destroyed window if they stayed. Only the
// keys listed in m_ownKeys leave the registry.
udeMain::~udeMain()
{
    disconnect(m_gridGone);  // the child windows and their grids go after the bar
    m_ctx.db.setLockWaitListener({});
    if (m_ctx.utility)
        m_ctx.utility->setProgressSink(nullptr);
    m_ctx.router.setHost(nullptr);
    for (const QString &key : m_ownKeys)
        m_ctx.registry.remove(key);
    // The settings file goes with this object, before the widgets: a tree that loses the focus as the window
    // closes must not write to it then.
    m_tree->setSettings(nullptr);
    m_filter->setSettings(nullptr);
}

// The splitter holds the navigation pane at index 0, the client area at 1 and the right pane at 2.
// setLeftPaneShown works with indexes 0 and 1, so this order must be kept.
void udeMain::buildLayout()
{
    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("pTop"));
    auto *topColumn = new QVBoxLayout(top);
    topColumn->setContentsMargins(0, 0, 0, 0);
    topColumn->setSpacing(0);
    m_menuBar = new QMenuBar(top);
    topColumn->addWidget(m_menuBar);
    auto *band = new QWidget(top);
    auto *bandRow = new QHBoxLayout(band);
    bandRow->setContentsMargins(0, 0, 0, 0);
    bandRow->setSpacing(0);
    m_ribbon = new SimpleRibbon(band);
    m_header = new HeaderBand(band);
    bandRow->addWidget(m_ribbon, 1);
    bandRow->addWidget(m_header);
    topColumn->addWidget(band);
    // The whole column of menu bar, ribbon and header takes the place of QMainWindow's own menu
    // bar.
    setMenuWidget(top);
    connect(m_header, &HeaderBand::logoClicked, this, &udeMain::chooseLogo);

    m_split = new QSplitter(Qt::Horizontal, this);
    m_split->setObjectName(QStringLiteral("vSplit"));
    // Dragging a handle cannot fold a pane away; panes disappear only through hide or setVisible.
    m_split->setChildrenCollapsible(false);
    m_split->setHandleWidth(4);

    m_left = new QWidget(m_split);
    m_left->setObjectName(QStringLiteral("pLeft"));
    auto *leftColumn = new QVBoxLayout(m_left);
    leftColumn->setContentsMargins(2, 2, 0, 2);
    leftColumn->setSpacing(2);
    auto *bar = new QWidget(m_left);
    bar->setObjectName(QStringLiteral("bmBar1"));
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(0, 0, 0, 0);
    barRow->setSpacing(2);
    m_refresh = new QToolButton(bar);
    m_refresh->setObjectName(QStringLiteral("bmButton1"));
    m_refresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    m_refresh->setAutoRaise(true);
    m_filter = new RecordStatusFilter(bar);
    // The filter and the tree borrow m_ini. The destructor sets both pointers back to null before
    // m_ini goes.
    m_filter->setSettings(&m_ini);
    barRow->addWidget(m_refresh);
    barRow->addWidget(m_filter, 1);
    leftColumn->addWidget(bar);
    m_tree = new OrgTree(m_left);
    m_tree->setSettings(&m_ini);
    leftColumn->addWidget(m_tree, 1);
    connect(m_refresh, &QToolButton::clicked, this, [this] {
        // The upgrade callback is optional and runs before the tree is read again.
        if (m_ctx.upgrade)
            m_ctx.upgrade();
        UpdateTree();
    });
    connect(m_tree, &OrgTree::unitPublished, this, [this](const UnitSelection &unit) { m_unit = unit; });
    // The tree decides whether the "ql_sv" tool is shown.
    connect(m_tree, &OrgTree::studentToolVisible, this,
            [this](bool visible) { m_bar->setToolVisible(QStringLiteral("ql_sv"), visible); });
    connect(m_tree, &OrgTree::popupRequested, this, &udeMain::MyPopupMenu);

    m_mdi = new MainBackground(m_split);
    m_mdi->setObjectName(QStringLiteral("MDIClient"));
    // An MDI area is a scroll area, and the size its children live in is that of the viewport, so
    // the viewport is watched rather than the area itself.
    m_mdi->viewport()->installEventFilter(this);
    m_mdi->setIdentity(m_ctx.org);

    m_right = new QWidget(m_split);
    m_right->setObjectName(QStringLiteral("pRight"));
    auto *rightColumn = new QVBoxLayout(m_right);
    rightColumn->setContentsMargins(0, 2, 2, 2);
    m_rightPane = new RightPane(m_ctx.db, m_ctx.user, m_baskets, m_right);
    m_rightPane->setObjectName(QStringLiteral("RightPane"));
    rightColumn->addWidget(m_rightPane);
    m_rightPane->basket().setHooks(withOwnBasketHooks({}));

    m_split->addWidget(m_left);
    m_split->addWidget(m_mdi);
    m_split->addWidget(m_right);
    // Only the client area has a stretch factor, so extra window width goes to it and the side
    // panes keep theirs.
    m_split->setStretchFactor(0, 0);
    m_split->setStretchFactor(1, 1);
    m_split->setStretchFactor(2, 0);
    m_left->hide();
    m_right->hide();
    setCentralWidget(m_split);
}

void udeMain::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("bmCmdBar1_1"));
    bar->setSizeGripEnabled(false);
    m_status = new QLabel(bar);
    m_status->setObjectName(QStringLiteral("lblTB"));
    m_progress = new QProgressBar(bar);
    m_progress->setObjectName(QStringLiteral("Progress"));
    m_progress->setMaximumWidth(180);
    m_progress->setMaximumHeight(16);
    m_progress->setTextVisible(false);
    m_progress->hide();
    m_statusStrip = new QToolBar(bar);
    m_statusStrip->setObjectName(QStringLiteral("toolstat"));
    m_statusStrip->setIconSize(QSize(16, 16));
    m_statusStrip->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_statusStrip->setStyleSheet(QStringLiteral("QToolBar { border: none; background: transparent; }"));
    // The label takes all free width. The progress bar and the strip are permanent widgets, which
    // a temporary status-bar message does not cover.
    bar->addWidget(m_status, 1);
    bar->addPermanentWidget(m_progress);
    bar->addPermanentWidget(m_statusStrip);
}

// Runs once from the constructor, after the widgets and connections exist, because every step
// writes into them.
void udeMain::InitMain()
{
    m_status->setText(serverStatusText(m_ctx.db.settings(), core::GetTenMay()));
    // Tabs are used only when the stored value is exactly "1"; a missing entry gives separate
    // sub-windows.
    setMdiTabMode(m_ini.read(QStringLiteral("Option"), QStringLiteral("MdiTabs"), QStringLiteral("0"))
                  == QStringLiteral("1"));
    InitLocKetQua();
    if (m_ctx.upgrade)
        m_ctx.upgrade();

    // From here on a failing step is passed over and the start goes on.
    m_bar->addPopup(QStringLiteral("toolstat"));
    m_bar->appendSeparator(QStringLiteral("toolstat"), QStringLiteral("toolstat:s2:separator"));
    // The start goes on, but a failed read or a stored switch that is not a number is shown.
    const auto loaded = core::LoadOptions(m_ini, m_ctx.db);
    if (!loaded.ok())
        core::ShowErrorInfo(QStringLiteral("LoadOptions"), loaded.error().message, loaded.error().code);
    const QString menuPath = m_ctx.menuFilePath.isEmpty() ? MenuFile::defaultPath() : m_ctx.menuFilePath;
    auto menu = MenuFile::load(menuPath);
    // A menu file that cannot be loaded is replaced by an empty one, so the bar is still set up.
    InitMenuBar(menu.ok() ? menu.value() : MenuFile());
    m_baskets.students.clear();
    m_baskets.staff.clear();
    if (m_ctx.emptyBaskets)
        m_ctx.emptyBaskets();
    m_rightPane->basket().setUpQuickFind(m_ini);

    // Replaces the provisional title set in the constructor.
    setWindowTitle(mainCaption());
    auto schoolName = m_config.GetConfigShared(QStringLiteral("tengoitruong"), QString());
    // The organisation's name serves both when the read fails and when the configured name is
    // empty.
    const QString name = schoolName.ok() && !schoolName.value().isEmpty() ? schoolName.value() : m_ctx.org.orgName;
    m_header->setSchoolName(name);
    m_header->setAddress(m_ctx.org.address);
    loadLogo();
    if (!m_ctx.appearance.DefaultLook) {
        // The picture is kept per user: account "anna" reads the key "ANNAlogoResX".
        m_mdi->setPicturePath(m_ini.read(QStringLiteral("Options"),
                                         m_ctx.user.account.toUpper() + QStringLiteral("logoResX")));
    }

    const core::DisplayOptions &options = core::displayOptions();
    m_tree->SetupTreeView();
    m_tree->setNodeFonts(toFont(options.font3), toFont(options.font2));
    UpdateTree();
    showReminderNote();
    SavePosition(false);
    refeshData_Init();
}

// A failed read is reported and leaves m_reminderNote unchanged, with no balloon.
void udeMain::showReminderNote()
{
    // The staff code follows the name and there is no fallback to a shared note: each user has his own.
    const auto note = m_config.GetConfigShared(QStringLiteral("nhacviec") + m_ctx.user.staffCode, QString());
    if (!note.ok()) {
        core::ShowReadError(note.error());
        return;
    }
    m_reminderNote = note.value();
    core::ShowBalloonTip(m_tree, this, m_reminderNote, QStringLiteral("Nhắc việc"));
}

void udeMain::setAppearance(const core::Appearance &look)
{
    m_ctx.appearance = look;
    m_ribbon->setColorStyle(look.MenuStyle);
    ApplySkin(this);
}

// Fills the tree for the units the user's scope allows. Saved or deleted classes go through
// reloadKeepingPlace instead, which keeps the user's position.
void udeMain::UpdateTree()
{
    const core::Status loaded = m_tree->UpdateTree(m_ctx.db, m_ctx.org.orgName, scopeUnitCode(m_ctx.user));
    if (!loaded.ok())
        core::ShowReadError(loaded.error());
}

void udeMain::InitLocKetQua()
{
    const core::Status filled = m_filter->InitLocKetQua(m_ctx.db);
    if (!filled.ok())
        core::ShowReadError(filled.error());
}

// The cache is optional, and a failed load is only reported. The progress sink is set after it;
// the constructor sets the same sink once more at its end.
void udeMain::refeshData_Init()
{
    if (m_ctx.referenceCache) {
        const core::Status loaded = m_ctx.referenceCache->load();
        if (!loaded.ok())
            core::ShowReadError(loaded.error());
    }
    if (m_ctx.utility)
        m_ctx.utility->setProgressSink(this);
}

// Works out the date line for reports in steps: the user's own line, else the shared one under
// "cuoibc0000000", else the built-in default. The result is saved under the user's key, so for
// staff code "12" a line first taken from the shared entry is stored as "cuoibc12" and found there
// as his own at the next start.
void udeMain::handOverDateLine()
{
    const QString staff = m_ctx.user.staffCode;
    const QString shared = m_config.GetConfigShared(QStringLiteral("cuoibc0000000"), defaultReportDateLine())
                               .valueOr(defaultReportDateLine());
    const QString own = m_config.GetConfigShared(QStringLiteral("cuoibc") + staff, shared).valueOr(shared);
    // Only a stored "1" switches this on; a failed read counts as off.
    const bool withToday = m_config.GetConfigShared(QStringLiteral("cuoibcHT") + staff, QString()).valueOr(QString())
        == QStringLiteral("1");
    const auto serverDate = core::GetServerDate(m_ctx.db);
    // The server's date is preferred, and core::today() steps in when it cannot be read.
    const QDate today = serverDate.ok() ? serverDate.value().date() : core::today();
    const QString line = reportDateLine(own, withToday, today);
    m_reportDateLine = line;
    if (m_ctx.reportDateLine)
        m_ctx.reportDateLine(line);
    (void)m_config.SaveConfigShared(QStringLiteral("cuoibc") + staff, line);
}

// Without a stored path the header is left as it is.
void udeMain::loadLogo()
{
    const QString path = m_ini.read(QStringLiteral("Option"), QStringLiteral("LogoTruong"));
    if (!path.isEmpty())
        m_header->setLogoFile(path);
}

void udeMain::chooseLogo()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Chọn Logo 100x100"),
                                                      core::programFolder(),
                                                      QStringLiteral("Picture (*.gif *.bmp *.jpg)"));
    // A cancelled dialog returns an empty path, and then the logo, the setting and the reports all
    // stay unchanged.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    m_header->setLogoFile(path);
    (void)m_ini.save(QStringLiteral("Option"), QStringLiteral("LogoTruong"), path);
    // Showing the logo in the header and printing it are separate choices. Unless "inlogo" is "1",
    // reports receive an empty path; a failed read also ends in not printing.
    const bool printLogo = m_config.GetConfigShared(QStringLiteral("inlogo"), QStringLiteral("0")).valueOr(QString())
        == QStringLiteral("1");
    if (m_ctx.reportLogo)
        m_ctx.reportLogo(printLogo ? path : QString());
}

// The three tab settings are not taken back when tabs are switched off, because they have no
// effect in the sub-window view.
void udeMain::setMdiTabMode(bool on)
{
    m_tabMode = on;
    m_mdi->setViewMode(on ? QMdiArea::TabbedView : QMdiArea::SubWindowView);
    if (on) {
        m_mdi->setTabsClosable(true);
        m_mdi->setTabsMovable(true);
        m_mdi->setDocumentMode(true);
    }
}

bool udeMain::leftPaneShown() const
{
    // isHidden tells whether the pane itself was hidden. isVisible would also be false while the
    // main window is not yet on screen.
    return !m_left->isHidden();
}

void udeMain::setLeftPaneShown(bool shown)
{
    if (shown == leftPaneShown())
        return;
    // The width is remembered only from a pane really on screen and not squeezed below the
    // minimum; otherwise it would come back unreadably narrow.
    if (!shown && m_left->isVisible() && m_left->width() >= leastLeftWidth())
        m_leftWidth = m_left->width();
    m_left->setVisible(shown);
    if (shown) {
        // Back at its remembered width, leaving the client area at least as much.
        QList<int> sizes = m_split->sizes();
        // Only the left pane and the client area share this width; the right pane's size is passed
        // back as it was.
        const int total = sizes.value(0) + sizes.value(1);
        // With a total of 1000, a remembered 200 stays 200, while 600 is cut to 500. With a total
        // of 250 the minimum of 150 wins over the half, 125. A total of 0 means no sizes are known
        // yet, so only the minimum applies.
        const int width = total > 0 ? qBound(leastLeftWidth(), m_leftWidth, qMax(leastLeftWidth(), total / 2))
                                    : qMax(leastLeftWidth(), m_leftWidth);
        sizes[0] = width;
        sizes[1] = qMax(1, total - width);
        m_split->setSizes(sizes);
    }
    if (QAction *panel = m_bar->tool(QStringLiteral("help_panel"))) {
        // The tool is checked while the pane is hidden. Signals are blocked so that bringing the
        // mark in line does not emit toggled.
        const QSignalBlocker quiet(panel);
        panel->setChecked(!shown);
    }
}

int udeMain::leastLeftWidth() const
{
    // Below this a node's caption shows a few letters ("Côn…"): the width of a pane squeezed, not chosen.
    return 150;
}

void udeMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Checked at each resize, so the texts return as soon as the window is wide enough.
    m_header->setTextsVisible(width() >= kHeaderTextsWidth);
    placePhotoFrame();
}

bool udeMain::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate && m_firstActivation) {
        // The flag is cleared before the callback: a dialog opened there would activate this
        // window again on closing and start the callback a second time.
        m_firstActivation = false;
        if (m_ctx.firstActivation)
            m_ctx.firstActivation();
    }
    return QMainWindow::event(event);
}

bool udeMain::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed and still reaches the viewport through the base class.
    if (watched == m_mdi->viewport() && event->type() == QEvent::Resize)
        ResizeChildren();
    return QMainWindow::eventFilter(watched, event);
}

void udeMain::progressStart(int maximum, const QString &caption)
{
    // A range of 0 to 0 would turn Qt's bar into an endless busy indicator, so the maximum is at
    // least 1.
    m_progress->setRange(0, qMax(1, maximum));
    m_progress->setValue(0);
    m_progress->setFormat(caption);
    m_progress->show();
    // An invalid timer lets the first step through at once, whatever time the previous run ended.
    m_progressShown.invalidate();
}

void udeMain::progressStep(int value, int maximum, const QString &caption)
{
    // A load steps once a row while it holds the event loop, and the bar paints itself at once when it moves: it
    // moves at most every tenth of a second, and at the last step.
    if (value < maximum && m_progressShown.isValid() && m_progressShown.elapsed() < kProgressStepMs)
        return;
    // The timer restarts only when the bar moves. Steps at 40 and 80 ms are dropped without
    // pushing the next one back, so a step at 120 ms is shown.
    m_progressShown.start();
    m_progress->setRange(0, qMax(1, maximum));
    m_progress->setValue(value);
    // An empty caption keeps the one already set.
    if (!caption.isEmpty())
        m_progress->setFormat(caption);
}

// Only hides the bar; range and value are reset by the next progressStart.
void udeMain::progressEnd()
{
    m_progress->hide();
}

} // namespace shell
