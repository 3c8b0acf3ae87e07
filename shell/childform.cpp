/*
 * Builds and takes apart the text keys that tie a toolbar button to a child window, checks the
 * rights for a form's commands, and keeps the list of open windows with their icons. A key is the
 * menu key of window id and form key, then "_" and the command; toolCommand and
 * windowIdFromFormKey read those parts back. A form gets its rights first, then declares its
 * tools, and RunToolBar checks against both before DoToolBar runs.
 */
#include "shell/childform.h"

#include "core/notice.h"
#include "shell/rights.h"

namespace shell {

QString formMenuKey(int windowId, const QString &formKey)
{
    return QStringLiteral("form:") + QString::number(windowId) + formKey;
}

QString formMenuKey2(int windowId, const QString &formKey)
{
    return QStringLiteral("form") + QString::number(windowId) + formKey;
}

QString formToolKey(const QString &menuKey, const QString &command)
{
    return menuKey + QLatin1Char('_') + command;
}

QString separatorKey(const QString &toolKey)
{
    return toolKey + QStringLiteral(":separator");
}

QString GetToolCmd(const QString &toolKey)
{
    // Cuts at the first underscore, so "a_b_c" gives "b_c"; a key without one is returned whole.
    const qsizetype at = toolKey.indexOf(QLatin1Char('_'));
    return at < 0 ? toolKey : toolKey.mid(at + 1);
}

QString toolCommand(const ChildForm &form, const QString &toolKey)
{
    for (const QString &menuKey : {formMenuKey(form.windowId(), form.formKey()), formMenuKey2(form.windowId(), form.formKey())}) {
        // Matching the form's whole menu key allows underscores in the form key: for window 7 and
        // form "ho_so", "form:7ho_so_In" gives "In", where GetToolCmd alone would give "so_In".
        // The size test must come first, as it keeps at() within the text.
        if (toolKey.size() > menuKey.size() && toolKey.startsWith(menuKey) && toolKey.at(menuKey.size()) == QLatin1Char('_'))
            return toolKey.mid(menuKey.size() + 1);
    }
    return GetToolCmd(toolKey);
}

int windowIdFromFormKey(const QString &toolKey)
{
    if (!toolKey.startsWith(QStringLiteral("form")))
        return -1;
    qsizetype at = 4;
    if (at < toolKey.size() && toolKey.at(at) == QLatin1Char(':'))
        ++at;
    qsizetype end = at;
    // Reading stops at the first character that is not an ASCII digit: "form:12abc_In" gives 12. A
    // form key must therefore not begin with a digit, or it would run into the id.
    while (end < toolKey.size() && toolKey.at(end).unicode() >= '0' && toolKey.at(end).unicode() <= '9')
        ++end;
    if (end == at)
        return -1;
    bool ok = false;
    const int id = toolKey.mid(at, end - at).toInt(&ok);
    // Digits too large for an int give -1, the same as a key without an id.
    return ok ? id : -1;
}

QString toolLogText(const QString &formCaption, const QString &toolCaption, const QString &gridCaption)
{
    return formCaption + QStringLiteral(" -> ") + toolCaption + QStringLiteral(": ") + gridCaption;
}

QString closeLogText(const QString &formCaption)
{
    return formCaption + QStringLiteral(" -> Đóng cửa sổ");
}

ChildForm::~ChildForm() = default;

void ChildForm::setFormRights(int rights, bool isAdmin)
{
    m_rights = isAdmin ? kAdminRights : rights;
    m_isAdmin = isAdmin;
}

bool ChildForm::declareTool(const ToolSpec &spec)
{
    // The need is recorded even when the tool is refused, so that RunToolBar can refuse the
    // command later as well.
    m_needs.insert(spec.command, spec.rightsNeeded);
    return toolAllowed(m_rights, spec.rightsNeeded, m_isAdmin);
}

int ChildForm::toolNeeds(const QString &command) const
{
    // A command that was never declared needs 0.
    return m_needs.value(command, 0);
}

core::Status ChildForm::RunToolBar(const QString &vKey, bool bCheck, const QString &btnCap)
{
    // Checked on every run, whatever declareTool answered earlier. vKey must be the bare command,
    // since the needs are stored under it.
    if (!toolAllowed(m_rights, toolNeeds(vKey), m_isAdmin))
        return core::Error {kErrorNoRight, core::NoRightText()};
    return DoToolBar(vKey, bCheck, btnCap);
}

bool ChildWindowList::add(int windowId, int icon)
{
    if (contains(windowId))
        return false;
    m_entries.append({windowId, icon});
    return true;
}

bool ChildWindowList::remove(int windowId)
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).windowId == windowId) {
            m_entries.removeAt(i);
            return true;
        }
    }
    return false;
}

bool ChildWindowList::contains(int windowId) const
{
    for (const Entry &e : m_entries) {
        if (e.windowId == windowId)
            return true;
    }
    return false;
}

int ChildWindowList::iconFor(int windowId) const
{
    for (const Entry &e : m_entries) {
        // An icon of zero or less gets the same fallback as an unknown window.
        if (e.windowId == windowId)
            return e.icon > 0 ? e.icon : 154;
    }
    return 154;
}

} // namespace shell
