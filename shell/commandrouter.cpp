/*
 * Sends a click to the grid menu, a child window, the window list or a main command, chosen from
 * the text of its key alone. bmCmdbar1_Click and ribbonClick note the key first, because
 * DoMainMenu takes its command from that shared field and not from an argument. Rights are checked
 * at a different place on each road: in routeGridMenu, in the child's RunToolBar, or in
 * DoMainMenu. Failures come back as a status together with the notices to show.
 */
#include "shell/commandrouter.h"

#include "core/activitylog.h"
#include "shell/childform.h"
#include "shell/commandregistry.h"
#include "shell/rights.h"

namespace shell {

namespace {

QString notUsableText()
{
    return QStringLiteral("Cửa sổ làm việc hiện thời trong chương trình không dùng được với chức năng này");
}

QString arrow()
{
    return QStringLiteral(" -> ");
}

const QString &invoiceFormKey()
{
    static const QString key = QStringLiteral("mauinhoadon");
    return key;
}

// A failed command says so; a refusal was said where it was made.
void noteFailure(const core::Status &status, core::Notices &notices)
{
    if (status.ok() || status.error().code == kErrorNoRight)
        return;
    core::logErrorInfo(QStringLiteral("bmCmdbar1_Click"), status.error().message, status.error().code);
    notices << core::Notice::error(status.error().message);
}

} // namespace

// The order of the tests decides keys that fit more than one. "form12mauinhoadon_in" begins with
// "form" but goes to the invoice designer, because that test comes before the one for child tools.
Route routeOf(const QString &key)
{
    if (key.startsWith(QStringLiteral("g_")))
        return Route::GridMenu;
    if (key.contains(invoiceFormKey()))
        return Route::InvoiceDesigner;
    if (key.contains(QStringLiteral("TaoKhoaThi")))
        return Route::Ignored;
    if (key.startsWith(QStringLiteral("form")))
        return Route::ChildTool;
    if (key.startsWith(QStringLiteral("mnu")))
        return Route::WindowList;
    return Route::MainMenu;
}

// "mnu12" gives 12 and "mnu 7x" gives 7, while "mnuclose" has no leading digit and gives -1. Ten
// digits can exceed an int: for "mnu9999999999" toInt fails and the result is -1 as well.
int windowIdFromMenuKey(const QString &key)
{
    const QString text = key.mid(3, 10).trimmed();
    qsizetype end = 0;
    while (end < text.size() && text.at(end).unicode() >= '0' && text.at(end).unicode() <= '9')
        ++end;
    if (end == 0)
        return -1;
    bool ok = false;
    const int id = text.left(end).toInt(&ok);
    return ok ? id : -1;
}

CommandRouter::CommandRouter(CommandRegistry &registry, Rights &rights, core::ActivityLog &log)
    : m_registry(registry)
    , m_rights(rights)
    , m_log(log)
{
}

QString CommandRouter::mainMenuLogText(const QString &unitName, const QString &caption)
{
    return QStringLiteral("Chương trình chính") + arrow() + unitName + arrow() + caption;
}

void CommandRouter::writeLog(const QString &text)
{
    // The log never stops a command: a failed write is passed over.
    (void)m_log.GhiGiamSat(text);
}

RouteOutcome CommandRouter::bmCmdbar1_Click(const ToolClick &tool)
{
    // Key and icon are noted and the command runs without yielding in between, so a second click cannot
    // hand this command's window the other key's rights.
    m_lastKey = tool.key;
    m_lastIcon = tool.icon;

    RouteOutcome out;
    out.route = routeOf(tool.key);
    switch (out.route) {
    case Route::GridMenu:
        out.status = routeGridMenu(tool, out.notices);
        noteFailure(out.status, out.notices);
        break;
    case Route::InvoiceDesigner: {
        ChildForm *designer = nullptr;
        if (m_host) {
            const int id = windowIdFromFormKey(tool.key);
            designer = id >= 0 ? m_host->childByWindowId(id) : nullptr;
            // The id in the key counts only if its window really is an invoice designer. Otherwise
            // the first open designer takes the command, so a key without a usable id still works.
            if (!designer || designer->formKey() != invoiceFormKey())
                designer = m_host->childByFormKey(invoiceFormKey());
        }
        if (!designer) {
            out.notices << core::Notice::error(notUsableText());
            break;
        }
        writeLog(designer->formCaption() + arrow() + tool.caption);
        out.status = designer->RunToolBar(GetToolCmd(tool.key), tool.checked, tool.caption);
        noteFailure(out.status, out.notices);
        break;
    }
    case Route::Ignored:
        break;
    case Route::ChildTool: {
        // The tool belongs to the window whose id its key carries; a key without one goes to the active child.
        ChildForm *form = nullptr;
        if (m_host) {
            const int id = windowIdFromFormKey(tool.key);
            // When the key carries an id whose window is closed, the result is null and not the
            // active child, so the command cannot run in a window it was not meant for.
            form = id >= 0 ? m_host->childByWindowId(id) : m_host->activeChild();
        }
        out.status = routeChildTool(form, tool, out.notices);
        noteFailure(out.status, out.notices);
        break;
    }
    case Route::WindowList: {
        const int id = windowIdFromMenuKey(tool.key);
        // Pop-up keys such as "mnuclose" also take this route; their id is -1 and nothing is
        // brought forward.
        if (m_host && id >= 0)
            m_host->bringToFront(id);
        break;
    }
    case Route::MainMenu: {
        // The line is written before the command runs, so a refused or failed command leaves its
        // trace too.
        writeLog(mainMenuLogText(m_host ? m_host->selectedUnitName() : QString(), tool.caption));
        // DoMainMenu has already put its failures into its own notices. Calling noteFailure here
        // again would log and show the same error twice.
        RouteOutcome ran = DoMainMenu(tool.checked, tool.caption);
        out.status = ran.status;
        out.notices = ran.notices;
        break;
    }
    }
    return out;
}

core::Status CommandRouter::routeGridMenu(const ToolClick &tool, core::Notices &notices)
{
    if (!m_host)
        return {};
    ChildForm *active = m_host->activeChild();
    writeLog((active ? active->formCaption() : m_host->gridMenuWindowCaption()) + arrow() + tool.caption);
    const int rights = m_host->gridMenuRights();
    // -1 is a marker and not a rights word, so it has to be sorted out before hasRights sees it.
    if (rights < 0)
        return {};  // no grid header clicked yet: the grid commands have nothing to act on
    if (!hasRights(rights, gridCommandNeeds(tool.key))) {
        notices << core::Notice::info(core::NoRightText());
        // The message stays empty because the notice above already holds the text; noteFailure
        // recognises the code and adds nothing.
        return core::Error {kErrorNoRight, QString()};
    }
    return m_host->DoGridMenu(tool.key);
}

// The rights check is left to RunToolBar. toolCommand needs the form to strip its whole key: for
// form key "Luong_Thang", "form:5Luong_Thang_in" yields "in", where a cut at the first "_" would
// yield "Thang_in".
core::Status CommandRouter::routeChildTool(ChildForm *form, const ToolClick &tool, core::Notices &notices)
{
    if (!form) {
        notices << core::Notice::error(notUsableText());
        return {};
    }
    writeLog(form->formCaption() + arrow() + tool.caption);
    return form->RunToolBar(toolCommand(*form, tool.key), tool.checked, tool.caption);
}

// A flag other than 0 only notes the key and runs nothing.
RouteOutcome CommandRouter::ribbonClick(const QString &key, int flag)
{
    m_lastKey = key;
    if (flag == 0)
        return DoMainMenu(false, QString());
    return {};
}

// Skips the basket and the rights check of DoMainMenu: the handler works with the rights the
// caller put into context, so the caller must fill them in. LastCommandKey stays as it was.
RouteOutcome CommandRouter::runWindowKey(const CommandContext &context)
{
    RouteOutcome out;
    const CommandHandler *handler = m_registry.find(context.key);
    out.status = handler
        ? (*handler)(context)
        : core::Status(core::Error {-1, QStringLiteral("Chương trình chưa đăng ký lệnh ") + context.key});
    noteFailure(out.status, out.notices);
    return out;
}

// The order is fixed: basket, rights check, handler. Without a host the unit fields stay empty and
// the basket step is left out.
RouteOutcome CommandRouter::DoMainMenu(bool checked, const QString &caption)
{
    CommandContext context;
    context.key = m_lastKey;
    context.caption = caption;
    context.checked = checked;
    context.icon = m_lastIcon;
    if (m_host) {
        context.unitCode = m_host->selectedUnitCode();
        context.unitName = m_host->selectedUnitName();
    }

    RouteOutcome out;
    if (m_host)
        out.status = m_host->DoClipMenu(context);
    if (!out.status.ok()) {
        noteFailure(out.status, out.notices);
        return out;
    }

    // Two outcomes are kept apart: a check that could not be made is reported as an error, while a
    // completed check that says no gives the refusal notice.
    auto access = m_rights.checkCommand(context.key);
    if (!access.ok()) {
        out.status = access.error();
        noteFailure(out.status, out.notices);
        return out;
    }
    if (!access.value().allowed) {
        out.notices << core::Notice::info(core::NoRightText());
        out.status = core::Error {kErrorNoRight, core::NoRightText()};
        return out;
    }
    // Set only after the check has passed, so the handler receives the rights of this very key.
    context.rights = access.value().rights;

    if (const CommandHandler *handler = m_registry.find(context.key)) {
        out.status = (*handler)(context);
        noteFailure(out.status, out.notices);
        return out;
    }
    // Reached only without a handler. "ql_the" would show the not-ready notice and "sys_dp"
    // nothing; in both cases the status stays ok.
    if (CommandRegistry::isDispatchKey(context.key))
        out.notices << core::Notice::info(core::NotReadyText());
    return out;
}

} // namespace shell
