#pragma once

#include <functional>

#include <QStringList>
#include <QWidget>

#include "core/database.h"
#include "core/result.h"
#include "shell/basket.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace core {
class Database;
class IniFile;
} // namespace core

namespace grid {
class Sheet;
} // namespace grid

namespace shell {

struct CommandContext;

// What the basket's commands reach outside the shell: the student windows. Each hook checks the rights of
// the command it stands for. The pane works before the program gives them (an empty hook leaves its command
// without effect); the main window fills in its own (pane, grid menu, pop-up, name box) and refuses the rest
// when one is missing (udeMain::setBasketHooks).
struct BasketHooks
{
    std::function<void(const QString &code)> openRecord;         // "clip_chitiet"
    std::function<void(const QString &code)> findInList;         // "clip_dotim"
    std::function<void(const QStringList &codes)> moveGroup;     // "clip_chuyen"
    std::function<StudentCondition()> studentCondition;          // GetDieuKienHoSoSV of the main window
    std::function<QString(const QString &title, const QString &prompt)> askName;  // "clip_luu"'s input box
    std::function<void()> showPane;                              // the right-hand pane, shown
    std::function<void(int col)> gridMenu;                       // a header click: the grid menu
    std::function<void()> popupMenu;                             // the right mouse button: "mnuClip"

    // The names of the empty members.
    QStringList missing() const;
};

// "clip_luu"'s name box: the name typed, empty when cancelled.
QString askNameByDialog(QWidget *parent, const QString &title, const QString &prompt);

// The student basket as the main window shows it: the grid "Grid" (one row per code, LoadClip) and the quick
// search frame "bmFrame1" (cboFind, txtTim, btnTim, bmCheck1). Runs the basket commands (DoClipMenu).
class BasketPane final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BasketPane)

public:
    BasketPane(core::Database &db, Baskets &baskets, QWidget *parent = nullptr);
    ~BasketPane() override;

    void setHooks(BasketHooks hooks) { m_hooks = std::move(hooks); }
    // Quick-find set-up from the settings file ("CotTimNhanh", "XoaBoNhoTam" of section "options").
    void setUpQuickFind(const core::IniFile &ini);

    Baskets &baskets() { return m_baskets; }
    void AddClipHS(const QString &code, bool refresh);
    void LoadClip();
    void QuickSearch();
    void SortByName();
    // "clip_luu": false when nothing was saved.
    bool SaveAsList();
    // Runs the basket command of context.key; other keys return at once. togglePane runs "clip"/"clip_dong".
    core::Status DoClipMenu(const CommandContext &context, const std::function<void()> &togglePane);
    // "toclipd" / "toclipall": the basket grid's current row, or every row, into the basket with refresh.
    void AddCurrentRow();
    void AddAllRows();

    grid::Sheet &grid() const { return *m_grid; }
    QComboBox &cboFind() const { return *m_find; }
    QLineEdit &txtTim() const { return *m_text; }
    QPushButton &btnTim() const { return *m_button; }
    QCheckBox &bmCheck1() const { return *m_clearFirst; }
    QGroupBox &searchFrame() const { return *m_frame; }

private:
    core::Database &m_db;
    Baskets &m_baskets;
    BasketHooks m_hooks;
    grid::Sheet *m_grid;
    QGroupBox *m_frame;
    QComboBox *m_find;
    QLineEdit *m_text;
    QPushButton *m_button;
    QCheckBox *m_clearFirst;
};

} // namespace shell
