#pragma once

#include <functional>

#include <QList>
#include <QPointer>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

#include "core/changes.h"
#include "shell/childform.h"
#include "shell/commandregistry.h"
#include "shell/ui/formhost.h"

class QAction;
class QMdiSubWindow;
class QToolBar;

namespace shell {

// Base of every child window of the main window. A form derives from it, builds its tools and grids in
// onLoad() and carries out its commands in DoToolBar(). The protocol, in order:
//  - the command's handler creates the form and calls open() (or showSingle() for a single-instance form):
//    the form takes the rights of the command that opened it, then ShowChild loads it once (onLoad), applies
//    the appearance, sets the caption and shows it;
//  - onLoad calls AddFormMenu, then AddFormTool per command: a tool the rights do not allow is left out, and
//    its command is refused where it runs (RunToolBar) even if it reaches the window another way;
//  - the form's tool bar shows the form's pop-up; its clicks run the command and write
//    "<caption> -> <tool caption>: <grid caption>"; the same tools reach the window through the router;
//  - closing (when queryClose agrees) withdraws the tools and writes "<caption> -> Đóng cửa sổ".
class ChildWindow : public QWidget, public ChildForm
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChildWindow)

public:
    ChildWindow(FormHost &host, const QString &formKey, QWidget *parent = nullptr);
    ~ChildWindow() override;

    QString formCaption() const override { return windowTitle(); }
    FormHost &host() { return m_host; }
    const FormHost &host() const { return m_host; }
    // ChildForm's check and command, and the refusal of a missing right shown ("Bạn không có quyền …").
    core::Status RunToolBar(const QString &vKey, bool bCheck, const QString &btnCap) override;

    // Takes the context's rights and shows the window (ShowChild).
    void open(const CommandContext &context, const QString &caption = {});
    // Activates the window in slot when it is open; otherwise makes one with make(), stores it in slot and
    // opens it. The form class keeps the slot, so a second command brings the same window forward.
    template<typename Form, typename Make>
    static Form *showSingle(QPointer<Form> &slot, const CommandContext &context, const QString &caption, Make make)
    {
        if (slot) {
            slot->activate();
            return slot.data();
        }
        Form *form = make();
        slot = form;
        form->open(context, caption);
        return form;
    }

    // Runs onLoad once; ShowChild calls it.
    void load();
    bool isLoaded() const { return m_loaded; }
    // Brings the window to the front of the client area.
    void activate();
    QMdiSubWindow *subWindow() const;

    // The tag other windows look a window up by ("LISTN", ...); "NO" keeps the tab strip from closing it.
    const QString &tag() const { return m_tag; }
    void setTag(const QString &tag) { m_tag = tag; }

    // The form's own tool bar (bmToolBar), showing its pop-up; hidden until the first tool.
    QToolBar *toolBar() const { return m_toolBar; }
    // The form's pop-up at the mouse (the right button over its grid).
    void showFormPopup();
    QString formMenuKey() const;

protected:
    // Set-up of the form (its Load): AddFormMenu, AddFormTool, grids. Runs once, before the window shows.
    virtual void onLoad() { }
    // Whether the window may close (unsaved changes); true closes it.
    virtual bool queryClose() { return true; }
    // The window became the active child of the client area.
    virtual void onActivated() { }
    // The window stopped being the active child (another one, or none, is active now).
    virtual void onDeactivated() { }
    // The caption of the window's main grid, for the log line of its own tool bar.
    virtual QString gridCaption() const { return {}; }

    // Calls reload when a change of one of kinds another window committed is announced (shell::SavedChanges):
    // once for a burst of announcements, from the event loop, and only once the window is loaded. The window's
    // own saves, made under a SavedChanges::Saving of it, do not call it.
    void reloadOnChanges(QList<core::ChangeKind> kinds, std::function<void()> reload);

    void AddFormMenu(const QString &caption);
    // Adds a tool to the form's pop-up and tool bar when the rights allow it; returns whether it was added.
    bool AddFormTool(const ToolSpec &spec);
    // Rights of a fixed key (CheckFormRight): become the form's rights and switch its buttons (dynamic property
    // "itemRight" = the bits a button needs) and grids (editable with bit 2) accordingly.
    int CheckFormRight(const QString &key);
    // Where the form puts its contents, under the tool bar.
    QVBoxLayout *formLayout() const { return m_layout; }

    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyCopyRight();
    void addMirror(QAction *barTool, const ToolSpec &spec);
    void onOwnTool(const QString &command, bool checked, const QString &caption);

    FormHost &m_host;
    QString m_tag;
    bool m_loaded = false;
    bool m_closed = false;
    bool m_frameClosing = false;
    QToolBar *m_toolBar;
    QVBoxLayout *m_layout;
    QPointer<QMdiSubWindow> m_watchedFrame;
};

} // namespace shell
