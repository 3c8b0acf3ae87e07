#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include "core/result.h"

namespace shell {

// Keys of the child-form protocol. A window id is the shell's own number for an open child window
// (it stands where the system writes a window handle), written in decimal.
QString formMenuKey(int windowId, const QString &formKey);      // "form:<id><formKey>"   (AddFormMenu)
QString formMenuKey2(int windowId, const QString &formKey);     // "form<id><formKey>"    (AddFormMenu2)
QString formToolKey(const QString &menuKey, const QString &command);    // "<menuKey>_<command>"
QString separatorKey(const QString &toolKey);                           // "<toolKey>:separator"
// GetToolCmd: the text after the first "_" of a tool key; the whole key when it has none.
QString GetToolCmd(const QString &toolKey);
// The window id written after "form:" or "form" in a tool key; -1 when there is none.
int windowIdFromFormKey(const QString &toolKey);

// Activity-log lines of a child window: a click on its own tool bar "<form caption> -> <tool caption>: <grid
// caption>", and its closing "<form caption> -> Đóng cửa sổ".
QString toolLogText(const QString &formCaption, const QString &toolCaption, const QString &gridCaption);
QString closeLogText(const QString &formCaption);

// One tool a form declares (AddFormTool's arguments).
struct ToolSpec
{
    QString command;
    QString caption;
    int icon = 0;
    QString tip;            // empty: the caption
    int keyCode = 0;        // shortcut key code (Qt::Key), 0 none
    int shift = 0;          // 2 = Ctrl
    bool separatorAfter = false;
    bool checkBox = false;
    int rightsNeeded = 0;
    QString tag;
    bool captionShown = false;
};

// What every child window of the main window offers to the shell, free of widgets: the ui layer's child
// window base derives from it. The window keeps the rights of the command that opened it for its life and
// the bits each of its tools needs, so a tool command is checked again where it runs (RunToolBar), not only
// by leaving the tool out.
class ChildForm
{
public:
    virtual ~ChildForm();

    int windowId() const { return m_windowId; }
    void setWindowId(int id) { m_windowId = id; }
    const QString &formKey() const { return m_formKey; }
    void setFormKey(const QString &key) { m_formKey = key; }
    // The window's caption as shown (for the activity log).
    virtual QString formCaption() const = 0;

    // The rights word taken at opening (GetRight of the opening key, or CheckFormRight of a fixed key).
    int formRights() const { return m_rights; }
    bool formIsAdmin() const { return m_isAdmin; }
    void setFormRights(int rights, bool isAdmin);

    // Records the bits the tool needs (also when the user lacks them) and says whether the tool is offered.
    bool declareTool(const ToolSpec &spec);
    // Bits the command needs; 0 for a command never declared.
    int toolNeeds(const QString &command) const;

    // The one road to DoToolBar (router, own tool bar, shortcuts): refuses with an error of code kErrorNoRight
    // (core::NoRightText) when the window's rights lack a bit the command needs; otherwise DoToolBar's own
    // result. The window shows the refusal (shell::ChildWindow).
    virtual core::Status RunToolBar(const QString &vKey, bool bCheck, const QString &btnCap);

protected:
    // Carries out the command vKey (a tool key after its first "_"); bCheck is the tool's checked state.
    virtual core::Status DoToolBar(const QString &vKey, bool bCheck, const QString &btnCap) = 0;

private:
    int m_windowId = 0;
    QString m_formKey;
    int m_rights = 0;
    bool m_isAdmin = false;
    QHash<QString, int> m_needs;
};

// Error code of RunToolBar's refusal.
constexpr int kErrorNoRight = -403;

// ChildWindowList: the child windows shown so far (window id and the icon of the command that opened them),
// in order of first showing; an id appears at most once.
class ChildWindowList
{
public:
    struct Entry
    {
        int windowId = 0;
        int icon = 0;
    };

    // Appends unless the id is listed already; returns whether it was appended.
    bool add(int windowId, int icon);
    // Removes the id's entry (later entries move up); false when it is not listed.
    bool remove(int windowId);
    bool contains(int windowId) const;
    // ShowMyChild's icon: the entry's icon, or 154 when the id is not listed or its icon is 0 or less.
    int iconFor(int windowId) const;
    const QList<Entry> &entries() const { return m_entries; }
    void clear() { m_entries.clear(); }

private:
    QList<Entry> m_entries;
};

// The command of one of the form's tool keys: the text after the form's own pop-up key and its "_", so that a
// form key holding "_" ("Luong_Thang") keeps its commands whole; GetToolCmd for any other key.
QString toolCommand(const ChildForm &form, const QString &toolKey);

} // namespace shell
