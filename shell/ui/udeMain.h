#pragma once

#include <memory>

#include <QAction>
#include <QElapsedTimer>
#include <QIcon>
#include <QMainWindow>
#include <QPointer>

#include "core/config.h"
#include "core/database.h"
#include "core/inifile.h"
#include "core/utility.h"
#include "shell/commandrouter.h"
#include "shell/ui/formhost.h"
#include "shell/ui/gridmenu.h"
#include "shell/ui/maincontext.h"
#include "shell/ui/orgtree.h"
#include "shell/basket.h"
#include "shell/savedchanges.h"
#include "shell/ui/basketpane.h"


class QFrame;
class QLabel;
class QMenuBar;
class QMdiSubWindow;
class QProgressBar;
class QSplitter;
class QToolBar;
class QToolButton;

namespace shell {

class CommandBar;
class FormMenus;
class HeaderBand;
class MainBackground;
class MenuFile;
class RecordStatusFilter;
class RightPane;
class SimpleRibbon;

// The program's one MDI main window. Around the client area (MainBackground) it holds the menu bar and the
// ribbon built from the menu file, the header band with the school's logo and name, the left pane with the
// record-status filter and the organisation tree, a right pane for the side panels, and the status bar with
// the server text, the progress box and the status strip. Every command of its bars goes to the router; it is
// the router's host and the child windows' host.
//
// Construction runs the window's start (Load and InitMain): menus, tree, position. Closing runs the exit path
// once: the automatic backup, "Kết thúc chương trình" in the activity log, the child windows closed, the
// position saved and "BatDau<account>" set to "0".
class udeMain final : public QMainWindow,
                      public RouterHost,
                      public FormHost,
                      public MainWindowServices,
                      public core::ProgressSink
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(udeMain)

public:
    explicit udeMain(MainContext context, QWidget *parent = nullptr);
    ~udeMain() override;

    // Start-up pieces, public as the system names them.
    void InitMain();
    void InitMenuBar(const MenuFile &file);
    void InitLocKetQua();
    void SavePosition(bool save);
    void UnloadAllChild();
    void ResizeChildren();
    void refeshData_Init();
    void UpdateTree();

    // sys_exit: refuses while the automatic backup has no folder, otherwise closes the window.
    void exitProgram();
    // A look saved by the appearance dialog: the ribbon and this window take it at once, the windows opened
    // later through ShowChild and appearance().
    void setAppearance(const core::Appearance &look);
    // The reminder note "nhacviec<staff code>" as read at start ("" when the user has none).
    const QString &reminderNote() const { return m_reminderNote; }

    CommandBar &commandBar() { return *m_bar; }
    SimpleRibbon *ribbon() const { return m_ribbon; }
    OrgTree *tree() const { return m_tree; }
    MainBackground *mdiArea() const { return m_mdi; }
    RecordStatusFilter *recordFilter() const { return m_filter; }
    HeaderBand *header() const { return m_header; }
    QLabel *statusLabel() const { return m_status; }
    QToolBar *statusStrip() const { return m_statusStrip; }
    QWidget *leftPane() const { return m_left; }
    QWidget *rightPane() const { return m_right; }
    bool MdiTabMode() const { return m_tabMode; }
    void setMdiTabMode(bool on);
    bool leftPaneShown() const;
    void setLeftPaneShown(bool shown);
    // The narrowest tree pane whose nodes read whole enough to be used; a narrower width is not remembered.
    int leastLeftWidth() const;
    QString lastPopupKey() const { return m_lastPopup; }
    // The window whose window-list tool was last right-clicked (0 for none).
    int listWindowId() const { return m_listWindowId; }
    const MainContext &context() const { return m_ctx; }

    // The baskets (ClipHS, ClipGV) and the right-hand pane that shows the student basket and the side panels.
    Baskets &baskets() { return m_baskets; }
    RightPane &rightPanel() const { return *m_rightPane; }
    BasketPane &basketPane() const;
    // Hooks of the basket's commands; the main window's own (pane, grid menu, pop-up, name box) are filled in
    // when left empty. Refuses hooks with another member empty and keeps the pane's.
    core::Status setBasketHooks(BasketHooks hooks);
    // "clip" / "clip_dong": toggles the right-hand pane, rebuilding the basket grid when it appears.
    void toggleRightPane();

    // RouterHost
    ChildForm *activeChild() override;
    ChildForm *childByWindowId(int windowId) override;
    ChildForm *childByFormKey(const QString &formKey) override;
    bool bringToFront(int windowId) override;
    QString selectedUnitCode() const override { return m_unit.code; }
    QString selectedUnitName() const override { return m_unit.name; }
    int gridMenuRights() const override;
    QString gridMenuWindowCaption() const override;
    // Runs a grid-menu command on the remembered grid after checking it against the rights of the window that
    // owns the grid; does nothing without a grid. Errors are shown here; a refusal comes back as kErrorNoRight.
    core::Status DoGridMenu(const QString &key) override;
    core::Status DoClipMenu(const CommandContext &context) override;

    // FormHost
    core::Database &database() override { return m_ctx.db; }
    core::ActivityLog &activityLog() override { return m_ctx.log; }
    const core::CurrentUser &currentUser() const override { return m_ctx.user; }
    const core::Appearance &appearance() const override { return m_ctx.appearance; }
    Rights &rights() override { return m_ctx.rights; }
    FormMenus &formMenus() override { return *m_formMenus; }
    core::IniFile &settings() override { return m_ini; }
    const UnitSelection &selectedUnit() const override { return m_unit; }
    core::ProgressSink &progress() override { return *this; }
    const core::OrgIdentity &organisation() const override { return m_ctx.org; }
    SavedChanges &savedChanges() override { return m_changes; }
    CommandRouter &router() override { return m_ctx.router; }
    int newWindowId() override { return m_nextWindowId++; }
    void ShowChild(ChildWindow *form, const QString &caption) override;
    MainWindowServices *mainWindowServices() override { return this; }

    // MainWindowServices
    QWidget *hostWindow() override { return this; }
    QWidget *activeChildFrame() override;
    void MyPopupMenu(const QString &key) override;
    void ShowMyChild(const QString &formKey, int windowId) override;
    void HideMyChild() override;
    void ApplySkin(QWidget *form) override;
    bool ShowAnh(const QString &code) override;
    bool ShowAnhGV(const QString &staffCode) override;
    void HideAnh() override;
    // The photo frame (fraAnh) and its stretched picture (imgAnh), in the client area's lower right corner.
    QFrame *photoFrame() const { return m_photoFrame; }
    QLabel *photoImage() const { return m_photo; }
    void CheckGridMenu(grid::Sheet *grd, int CurCol, int m_Colma, int m_userRight, const QString &vFormName) override;
    void ExportGridToExcel(const grid::SheetModel &grid) override;
    core::Result<ChildWindow *> ShowReport(const QString &rptKey, const grid::SheetModel *Grid,
                                           const report::TemplateReportTexts &texts, bool coSum,
                                           bool MauMangLan) override;
    const GridMenuTarget &gridMenu() const { return m_gridMenu; }

    // core::ProgressSink
    void progressStart(int maximum, const QString &caption) override;
    void progressStep(int value, int maximum, const QString &caption) override;
    void progressEnd() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    BasketHooks withOwnBasketHooks(BasketHooks hooks);
    void buildLayout();
    void buildStatusBar();
    void buildPhotoFrame();
    void placePhotoFrame();
    void addStatusTools();
    void addTreeMenus();
    void onToolClicked(const ToolClick &tool);
    void addWindowTool(ChildWindow *form);
    void onRibbonClicked(const QString &key, int flag);
    void fillPopup(const QString &popupKey, const QStringList &entries);
    void registerCommands();
    void handOverDateLine();
    void loadLogo();
    void showReminderNote();
    void chooseLogo();
    void runExit();
    QList<QMdiSubWindow *> childWindows() const;
    ChildWindow *childOf(QMdiSubWindow *sub) const;
    void enableGridTools(int rights);
    core::Status runGridCommand(const QString &key, grid::Sheet &sheet);

    MainContext m_ctx;
    core::IniFile m_ini;
    core::Config m_config;
    CommandBar *m_bar;
    std::unique_ptr<FormMenus> m_formMenus;
    QMenuBar *m_menuBar = nullptr;
    SimpleRibbon *m_ribbon = nullptr;
    HeaderBand *m_header = nullptr;
    QSplitter *m_split = nullptr;
    QWidget *m_left = nullptr;
    RecordStatusFilter *m_filter = nullptr;
    QToolButton *m_refresh = nullptr;
    OrgTree *m_tree = nullptr;
    MainBackground *m_mdi = nullptr;
    QWidget *m_right = nullptr;
    Baskets m_baskets;
    RightPane *m_rightPane = nullptr;
    QLabel *m_status = nullptr;
    QFrame *m_photoFrame = nullptr;
    QLabel *m_photo = nullptr;
    QProgressBar *m_progress = nullptr;
    QElapsedTimer m_progressShown;   // since the bar last moved
    static constexpr int kProgressStepMs = 100;
    QToolBar *m_statusStrip = nullptr;
    QPointer<QAction> m_windowsSeparator;
    UnitSelection m_unit;
    SavedChanges m_changes;
    GridMenuTarget m_gridMenu;
    QMetaObject::Connection m_gridGone;
    QString m_reportDateLine;  // the place-and-date line last handed to the report library
    QString m_lastPopup;
    QIcon m_lastCommandIcon;
    QStringList m_ownKeys;
    QString m_reminderNote;
    int m_nextWindowId = 1;
    int m_listWindowId = 0;
    // The tree's width to show it at: the last one it was used at, never a collapsed one.
    int m_leftWidth = 285;
    bool m_tabMode = false;
    bool m_firstActivation = true;
    bool m_exitDone = false;
};

} // namespace shell
