/*
 * Gives a child window its tool bar, rights, form menu, reload on saved changes and closing
 * sequence, around contents that the subclass builds in onLoad(). open() stores the rights before
 * the host shows the window, and load() runs the subclass's set-up once. A tool added with
 * AddFormTool exists twice, in the host's form menus and as a mirror on the window's own bar, and
 * signals keep the pair in step. m_loaded and m_closed bound the time in which saved changes may
 * reload the window.
 */
#include "shell/ui/childwindow.h"

#include <memory>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/activitylog.h"
#include "core/identity.h"
#include "core/messages.h"
#include "grid/ui/sheet.h"
#include "shell/rights.h"
#include "shell/savedchanges.h"
#include "shell/ui/formmenus.h"
#include "shell/ui/savekey.h"

namespace shell {

ChildWindow::ChildWindow(FormHost &host, const QString &formKey, QWidget *parent)
    : QWidget(parent)
    , m_host(host)
    , m_toolBar(new QToolBar(this))
    , m_layout(new QVBoxLayout(this))
{
    // The window id goes into formMenuKey() together with the form key, which keeps the menus of
    // two windows of the same form apart.
    setWindowId(host.newWindowId());
    setFormKey(formKey);
    setObjectName(formKey);
    m_toolBar->setObjectName(QStringLiteral("bmToolBar"));
    m_toolBar->setIconSize(QSize(16, 16));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toolBar->hide();
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_toolBar);
}

ChildWindow::~ChildWindow() = default;

QString ChildWindow::formMenuKey() const
{
    // The qualifier is needed: without it the name would find this member, which takes no
    // arguments, instead of the free function.
    return shell::formMenuKey(windowId(), formKey());
}

void ChildWindow::open(const CommandContext &context, const QString &caption)
{
    setFormRights(context.rights, m_host.currentUser().isAdmin);
    m_host.ShowChild(this, caption);
}

void ChildWindow::load()
{
    if (m_loaded)
        return;
    // Set before onLoad(), so a call to load() from inside it returns at once, and a tool added
    // there shows the bar.
    m_loaded = true;
    onLoad();
    // Runs after onLoad() because it reaches only the sheets that exist by then.
    applyCopyRight();
    m_toolBar->setVisible(!m_toolBar->actions().isEmpty());
}

void ChildWindow::applyCopyRight()
{
    // Ctrl+C and Ctrl+Insert copy a grid only with the print and export right, whatever the window set.
    for (grid::Sheet *sheet : findChildren<grid::Sheet *>())
        sheet->setCopyRight(gridCopyable(formRights()));
}

QMdiSubWindow *ChildWindow::subWindow() const
{
    // Null while the window has no MDI frame; the callers test for that.
    return qobject_cast<QMdiSubWindow *>(parentWidget());
}

void ChildWindow::activate()
{
    QMdiSubWindow *sub = subWindow();
    if (!sub)
        return;
    if (sub->isMinimized())
        sub->showNormal();
    if (QMdiArea *area = sub->mdiArea())
        area->setActiveSubWindow(sub);
    sub->raise();
}

void ChildWindow::AddFormMenu(const QString &caption)
{
    m_host.formMenus().AddFormMenu(windowId(), formKey(), caption);
}

bool ChildWindow::AddFormTool(const ToolSpec &spec)
{
    FormMenus &menus = m_host.formMenus();
    // Another window's menu may be the current one, so this window's menu is put in place before
    // the tool is added.
    if (menus.CurrentFormMenuKey() != formMenuKey())
        menus.AddFormMenu(windowId(), formKey(), windowTitle());
    ToolSpec tool = spec;
    // Every window's save tool answers the one save key, inside its own window.
    if (tool.keyCode == 0 && isSaveCommand(tool.command)) {
        // Only a save tool without a key of its own gets this one; a key given in the spec stays.
        tool.keyCode = Qt::Key_S;
        tool.shift = 2;
    }
    QAction *barTool = menus.AddFormTool(*this, tool, this);
    if (!barTool)
        return false;
    addMirror(barTool, tool);
    return true;
}

void ChildWindow::addMirror(QAction *barTool, const ToolSpec &spec)
{
    // The tool bar holds its own action: a click there runs the command directly and logs the grid's caption,
    // while the bar's tool (pop-up, shortcut) goes through the router.
    auto *mirror = new QAction(barTool->icon(), barTool->text(), m_toolBar);
    mirror->setObjectName(spec.command);
    mirror->setToolTip(barTool->toolTip());
    mirror->setCheckable(barTool->isCheckable());
    mirror->setChecked(barTool->isChecked());
    // Tools carry their captions beside their icons in every window's bar.
    mirror->setPriority(QAction::NormalPriority);
    // The state runs from the menu's tool to the mirror, so code that disables or renames a tool
    // needs to touch only the former.
    connect(barTool, &QAction::changed, mirror, [mirror, barTool] {
        mirror->setEnabled(barTool->isEnabled());
        mirror->setVisible(barTool->isVisible());
        mirror->setText(barTool->text());
        mirror->setIcon(barTool->icon());
    });
    // The two connections cannot run in a circle, since setChecked emits toggled only on a real
    // change: the second call finds the state already set.
    connect(barTool, &QAction::toggled, mirror, &QAction::setChecked);
    connect(mirror, &QAction::toggled, barTool, &QAction::setChecked);
    // When the form menu's tool is destroyed, its mirror leaves the tool bar with it.
    connect(barTool, &QObject::destroyed, mirror, &QObject::deleteLater);
    const QString command = spec.command;
    connect(mirror, &QAction::triggered, this,
            [this, mirror, command] { onOwnTool(command, mirror->isChecked(), mirror->text()); });
    m_toolBar->addAction(mirror);
    if (spec.separatorAfter)
        m_toolBar->addSeparator();
    // Before loading, load() decides whether the bar is shown; a tool added later has to show it
    // here.
    if (m_loaded)
        m_toolBar->show();
}

core::Status ChildWindow::RunToolBar(const QString &vKey, bool bCheck, const QString &btnCap)
{
    const core::Status done = ChildForm::RunToolBar(vKey, bCheck, btnCap);
    // Only a missing right is reported here. Other errors go back to the caller, and onOwnTool
    // leaves out this code so that the user gets one message, not two.
    if (!done.ok() && done.error().code == kErrorNoRight)
        core::ShowKhongCoQuyen();
    return done;
}

void ChildWindow::onOwnTool(const QString &command, bool checked, const QString &caption)
{
    // Both captions are read before the command runs, so the log line describes the window as it
    // was at the click, whatever the command does to it. The line is written for failed commands
    // too.
    const QString formText = formCaption();
    const QString gridText = gridCaption();
    core::ActivityLog &log = m_host.activityLog();
    const core::Status done = RunToolBar(command, checked, caption);
    (void)log.GhiGiamSat(toolLogText(formText, core::ActivityLog::caption(caption), gridText));
    if (!done.ok() && done.error().code != kErrorNoRight)
        core::ShowErrorInfo(QStringLiteral("bmToolBar_Click"), done.error().message, done.error().code);
}

void ChildWindow::reloadOnChanges(QList<core::ChangeKind> kinds, std::function<void()> reload)
{
    SavedChanges &changes = m_host.savedChanges();
    // One flag shared by both lambdas merges a burst of changes: of three signals in a row, the
    // first queues a reload, the other two return, and the window is read once.
    auto pending = std::make_shared<bool>(false);
    connect(&changes, &SavedChanges::changed, this,
            [this, &changes, kinds = std::move(kinds), reload = std::move(reload), pending](ChangeKind kind, qint64) {
                if (*pending || !m_loaded || m_closed || changes.source() == this || !kinds.contains(kind))
                    return;
                *pending = true;
                // The queued call puts the reload off until control is back in the event loop,
                // outside the code that saved. The window may close in between, hence the second
                // test of m_closed.
                QMetaObject::invokeMethod(
                    this,
                    [this, &changes, reload, pending] {
                        *pending = false;
                        if (m_closed)
                            return;
                        // What the reading writes (a layout, a sheet's missing rows) is the window's own: it does not
                        // read the window again.
                        const SavedChanges::Saving reading(changes, this);
                        reload();
                    },
                    Qt::QueuedConnection);
            });
}

// Reads the rights for the key, stores them and switches the window's buttons and views
// accordingly. If the reading fails it returns 0 and leaves rights and controls as they were. The
// return value is what was read, while the controls follow formRights(), taken after the
// administrator flag was passed on.
int ChildWindow::CheckFormRight(const QString &key)
{
    auto read = m_host.rights().rightsFor(key);
    if (!read.ok()) {
        core::ShowError(read.error().message + QStringLiteral(" CheckFormRight"));
        return 0;
    }
    const int rights = read.value();
    setFormRights(rights, m_host.currentUser().isAdmin);
    const int effective = formRights();
    for (QAbstractButton *button : findChildren<QAbstractButton *>()) {
        // Buttons without the "itemRight" property are not governed by rights and keep their
        // state.
        const QVariant need = button->property("itemRight");
        if (need.isValid())
            button->setEnabled(buttonEnabled(effective, need.toInt()));
    }
    applyCopyRight();
    for (QAbstractItemView *grid : findChildren<QAbstractItemView *>()) {
        // The grid control takes its own switches; any other view only stops editing.
        if (grid->metaObject()->indexOfProperty("Editable") >= 0) {
            grid->setProperty("Editable", gridEditable(effective));
            grid->setProperty("EnableCopy", gridCopyable(effective));
        } else if (!gridEditable(effective)) {
            grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        }
    }
    return rights;
}

void ChildWindow::showFormPopup()
{
    if (MainWindowServices *main = m_host.mainWindowServices())
        main->MyPopupMenu(formMenuKey());
}

bool ChildWindow::event(QEvent *event)
{
    // The MDI area takes a window in by giving it a new parent, so this is the moment when the
    // frame becomes known. m_watchedFrame keeps the same frame from being connected twice.
    if (event->type() == QEvent::ParentChange) {
        QMdiSubWindow *sub = subWindow();
        if (sub && sub != m_watchedFrame) {
            sub->installEventFilter(this);
            m_watchedFrame = sub;
            connect(sub, &QMdiSubWindow::windowStateChanged, this,
                    [this](Qt::WindowStates before, Qt::WindowStates now) {
                        // Only a change of the active flag counts; maximising a window that stays
                        // active calls neither method.
                        if (before.testFlag(Qt::WindowActive) && !now.testFlag(Qt::WindowActive))
                            onDeactivated();
                        else if (!before.testFlag(Qt::WindowActive) && now.testFlag(Qt::WindowActive))
                            onActivated();
                    });
        }
    }
    return QWidget::event(event);
}

bool ChildWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees the frame's Close event before the frame does, so the mark is set by the
    // time closeEvent runs here. The event itself is passed on.
    if (watched == subWindow() && event->type() == QEvent::Close)
        m_frameClosing = true;
    return QWidget::eventFilter(watched, event);
}

void ChildWindow::closeEvent(QCloseEvent *event)
{
    // The mark is taken and cleared at once, so a close that is refused below does not leave it
    // set for the next attempt.
    const bool fromFrame = m_frameClosing;
    m_frameClosing = false;
    if (m_closed) {
        event->accept();
        return;
    }
    // A refusal comes before anything is undone: the form menu stays, nothing is logged and the
    // window goes on working.
    if (!queryClose()) {
        event->ignore();
        return;
    }
    // From here on a further close is accepted without a question or a second log line, and
    // pending reloads do nothing.
    m_closed = true;
    m_host.formMenus().RemoveFormMenu(formKey(), windowId());
    (void)m_host.activityLog().GhiGiamSat(closeLogText(formCaption()));
    event->accept();
    // A form that closes itself takes its frame along; the frame's close finds this one already under way.
    if (!fromFrame) {
        if (QMdiSubWindow *sub = subWindow())
            sub->close();
    }
}

} // namespace shell
