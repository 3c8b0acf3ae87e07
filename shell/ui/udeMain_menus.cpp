/*
 * Builds the menu bar, ribbon, status tools and tree pop-ups from the menu file and passes their
 * clicks to the router. InitMenuBar loads the file into the ribbon and the command bar first; the
 * later steps add to or override what was loaded. registerCommands supplies the handlers for
 * commands that the window carries out itself. A click also leaves its icon in m_lastCommandIcon,
 * which ShowChild gives to a window opened by that command.
 */
#include "shell/ui/udeMain.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "core/messages.h"
#include "shell/commandregistry.h"
#include "shell/menufile.h"
#include "shell/ui/childwindow.h"
#include "shell/ui/commandbar.h"
#include "shell/ui/icons.h"
#include "shell/ui/mainbackground.h"
#include "shell/ui/simpleribbon.h"

namespace shell {

namespace {

const QString kSeparator = QStringLiteral("-");

// The tools a user other than the administrator always keeps enabled.
const QStringList &everydayKeys()
{
    static const QStringList keys {
        QStringLiteral("sys_pass"),  QStringLiteral("sys_exit"),   QStringLiteral("sys_gd"),
        QStringLiteral("help_help"), QStringLiteral("help_about"), QStringLiteral("help_site"),
    };
    return keys;
}

} // namespace

// The file must be loaded into m_bar before anything else here, because the menu bar entries, the
// enabling and the pop-ups all look tools up by key. The menu bar and status strip are emptied
// before being filled, so a second run does not double their entries.
void udeMain::InitMenuBar(const MenuFile &file)
{
    m_ribbon->load(file);
    m_bar->load(file);
    m_menuBar->clear();
    for (QAction *entry : m_bar->popupTools(QStringLiteral("MENU")))
        m_menuBar->addAction(entry);

    // The administrator alone manages users; the router refuses sys_user to anyone else as well.
    const QString sysUser = QStringLiteral("sys_user");
    const bool admin = m_ctx.user.isAdmin;
    // The bar and the ribbon are switched separately, so a change of rights has to be made in both
    // or the command stays reachable from one of them.
    m_bar->setToolEnabled(sysUser, admin);
    m_ribbon->setItemEnabled(sysUser, admin);
    if (!admin) {
        for (const QString &key : everydayKeys()) {
            m_bar->setToolEnabled(key, true);
            m_ribbon->setItemEnabled(key, true);
        }
    }

    // The window tool shows only while a window that uses it is active (ShowMyChild).
    m_bar->setToolVisible(QStringLiteral("mychild"), false);

    const QString help = QStringLiteral("help");
    if (m_bar->hasPopup(help)) {
        ToolDef close;
        close.key = QStringLiteral("closeform");
        close.caption = QStringLiteral("Đóng cửa sổ");
        close.icon = toolIcon(Icon::CloseForm);
        close.iconNumber = Icon::CloseForm;
        close.shortcut = QKeySequence(Qt::CTRL | Qt::Key_F4);
        // Looked up before defineTool, to learn whether the menu file itself had put "closeform"
        // under help. The definition is then applied in either case, but the separator and entry
        // are added only when it was not listed.
        const bool listed = m_bar->popupTools(help).contains(m_bar->tool(close.key));
        m_bar->defineTool(close);
        if (!listed) {
            m_bar->appendSeparator(help, QStringLiteral("help:separator"));
            m_bar->appendToPopup(help, close.key);
        }
    }
    addStatusTools();
    addTreeMenus();
}

// Fills the pop-up "toolstat" first and then copies its tools to the status strip. Window tools
// are added later to both by addWindowTool.
void udeMain::addStatusTools()
{
    const QString strip = QStringLiteral("toolstat");
    m_bar->addPopup(strip);
    m_bar->appendSeparator(strip, QStringLiteral("toolstat:s3:separator"));
    ToolDef panel;
    panel.key = QStringLiteral("help_panel");
    panel.caption = QStringLiteral("Ẩn/Hiện");
    panel.icon = toolIcon(Icon::Panel);
    panel.iconNumber = Icon::Panel;
    panel.tip = QStringLiteral("Bật / Tắt hệ thống tổ chức");
    panel.shortcut = QKeySequence(Qt::CTRL | Qt::Key_T);
    panel.checkable = true;
    m_bar->defineTool(panel);
    m_bar->appendToPopup(strip, panel.key);
    m_bar->appendSeparator(strip, QStringLiteral("toolstat:s12:separator"));
    ToolDef clip;
    clip.key = QStringLiteral("clip");
    clip.caption = QStringLiteral("Tiện ích");
    clip.icon = toolIcon(Icon::Clip);
    clip.iconNumber = Icon::Clip;
    clip.tip = QStringLiteral("Danh sách đang xử lư");
    m_bar->defineTool(clip);
    m_bar->appendToPopup(strip, clip.key);
    m_bar->appendSeparator(strip, QStringLiteral("toolstat:s6:separator"));
    ToolDef user;
    user.key = QStringLiteral("nguoidung");
    user.caption = QStringLiteral("Acc: ") + m_ctx.user.account;
    user.icon = toolIcon(Icon::User);
    user.iconNumber = Icon::User;
    m_bar->defineTool(user);
    m_bar->appendToPopup(strip, user.key);

    // The strip shows the pop-up's tools; separators only between tools.
    m_statusStrip->clear();
    // The window separator went with the clear; with the pointer reset, addWindowTool makes a new
    // one for the next window.
    m_windowsSeparator = nullptr;
    // A separator is held back until a tool follows it. With just the entries added above, the
    // strip reads help_panel, separator, clip, separator, nguoidung: the leading one is dropped
    // because the strip is still empty, and a trailing one would never be placed.
    bool pendingSeparator = false;
    for (QAction *action : m_bar->popupTools(strip)) {
        if (action->isSeparator()) {
            pendingSeparator = !m_statusStrip->actions().isEmpty();
            continue;
        }
        if (pendingSeparator)
            m_statusStrip->addSeparator();
        pendingSeparator = false;
        m_statusStrip->addAction(action);
    }
    // Ticked means hidden, so a pane on show gives an unticked tool. The "help_panel" handler
    // reads the tick in the same sense.
    if (QAction *tool = m_bar->tool(panel.key))
        tool->setChecked(!leftPaneShown());
}

void udeMain::fillPopup(const QString &popupKey, const QStringList &entries)
{
    // An entry "-name" is a separator of that key; a tool the menu file lacks is left out.
    m_bar->addPopup(popupKey);
    for (const QString &entry : entries) {
        // For example, "-qkhung1" adds a separator with the key "qkhung1", while "ql_the" adds the
        // tool of that key.
        if (entry.startsWith(kSeparator))
            m_bar->appendSeparator(popupKey, entry.mid(1));
        else
            m_bar->appendToPopup(popupKey, entry);
    }
}

// Has to run after the menu file is loaded, since entries refer to tools by key and those not yet
// defined would be left out. The services block is shared by "qkhung" and "qsv", so a change to it
// shows in both. Each separator has a key of its own across the pop-ups.
void udeMain::addTreeMenus()
{
    const QString sv = QStringLiteral("ql_sv");
    const QStringList services {
        QStringLiteral("ql_xe"), QStringLiteral("ql_an"), QStringLiteral("ql_dplop"),
    };
    fillPopup(QStringLiteral("qkhoa"), {QStringLiteral("ql_canbo"), sv});
    fillPopup(QStringLiteral("hp"), {QStringLiteral("ql_hocphan")});
    fillPopup(QStringLiteral("nganh"), {QStringLiteral("ql_khung")});
    fillPopup(QStringLiteral("gv"), {QStringLiteral("ql_canbo")});
    fillPopup(QStringLiteral("dt"), {QStringLiteral("ql_doitac")});
    fillPopup(QStringLiteral("qkhung"),
              QStringList {QStringLiteral("ql_canbo"), QStringLiteral("-qkhung1"), QStringLiteral("ql_loplist"),
                           QStringLiteral("-qkhung4"), sv, QStringLiteral("-qkhung4qsv111")}
                  + services
                  + QStringList {QStringLiteral("-qkhung4qsv1"), QStringLiteral("ql_thang"),
                                 QStringLiteral("-qkhung4qsv222"), QStringLiteral("ql_thang_nam"),
                                 QStringLiteral("-qkhung4qsv233"), QStringLiteral("ql_the")});
    fillPopup(QStringLiteral("qsv"),
              QStringList {sv, QStringLiteral("-qsv111")} + services
                  + QStringList {QStringLiteral("-qsv333"), QStringLiteral("ql_thang"), QStringLiteral("-qsv222"),
                                 QStringLiteral("ql_thang_nam"), QStringLiteral("-qsv2223"), QStringLiteral("ql_the")});
}

void udeMain::registerCommands()
{
    CommandRegistry &registry = m_ctx.registry;
    // The handlers capture this and may run only while the window exists; m_ownKeys records which
    // registry entries are the window's.
    auto own = [this, &registry](const QString &key, CommandHandler handler) {
        registry.add(key, std::move(handler));
        m_ownKeys << key;
    };
    own(QStringLiteral("help_panel"), [this](const CommandContext &c) {
        // The tool is ticked to hide the pane; the ribbon never ticks, so it always shows it.
        setLeftPaneShown(!c.checked);
        return core::Status();
    });
    own(QStringLiteral("help_find"), [this](const CommandContext &) {
        m_left->updateGeometry();
        return core::Status();
    });
    own(QStringLiteral("sys_exit"), [this](const CommandContext &) {
        exitProgram();
        return core::Status();
    });
    own(QStringLiteral("closeform"), [this](const CommandContext &) {
        // close() goes through the sub-window's close event, so the form can still refuse. Without
        // a current window the command does nothing.
        if (QMdiSubWindow *sub = m_mdi->currentSubWindow())
            sub->close();
        return core::Status();
    });
    // "Đóng cửa sổ này" of the window list's menu: the window whose tool was right-clicked, else the active one.
    own(QStringLiteral("closewin"), [this](const CommandContext &) {
        auto *listed = dynamic_cast<ChildWindow *>(childByWindowId(m_listWindowId));
        // Reset once used, so that the next "closewin" without a right click goes to the current
        // window. With 3 remembered, window 3 is closed and the value returns to 0.
        m_listWindowId = 0;
        QMdiSubWindow *sub = listed ? listed->subWindow() : m_mdi->currentSubWindow();
        if (sub)
            sub->close();
        return core::Status();
    });
}

void udeMain::onToolClicked(const ToolClick &tool)
{
    // Stored before the router runs, because the command may open its window during that call. A
    // tool without an icon leaves the previous one in place.
    if (QAction *action = m_bar->tool(tool.key); action && !action->icon().isNull())
        m_lastCommandIcon = action->icon();
    core::ShowNotices(m_ctx.router.bmCmdbar1_Click(tool).notices);
}

void udeMain::onRibbonClicked(const QString &key, int flag)
{
    // The ribbon passes only a key, so the icon comes from the command bar's tool of the same key.
    if (QAction *action = m_bar->tool(key); action && !action->icon().isNull())
        m_lastCommandIcon = action->icon();
    core::ShowNotices(m_ctx.router.ribbonClick(key, flag).notices);
}

void udeMain::exitProgram()
{
    // Without a backup in the program the setting asks for nothing: the exit never waits on a folder.
    const QString section = QStringLiteral("Option");
    const bool automatic
        = m_ini.read(section, QStringLiteral("pathbackupAuto"), QStringLiteral("0")) == QStringLiteral("1");
    // The exit is refused only when all three hold: a backup is present, "pathbackupAuto" is
    // exactly "1", and "pathbackup" is empty. A missing "pathbackupAuto" reads as "0" and lets the
    // window close.
    if (m_ctx.backup && automatic && m_ini.read(section, QStringLiteral("pathbackup")).isEmpty()) {
        core::ShowError(QStringLiteral("Phải chọn đường dẫn lưu trữ CSDL trong Tuỳ chọn hệ thống"));
        return;
    }
    close();
}

} // namespace shell
