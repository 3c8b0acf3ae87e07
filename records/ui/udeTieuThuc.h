#pragma once

#include <functional>

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "records/loadedrows.h"

class QLabel;
class QPushButton;

namespace grid {
class Sheet;
class TxCombo;
} // namespace grid

namespace core {
struct Error;
}

namespace shell {
class FormHost;
struct CommandContext;
} // namespace shell

namespace records {

// The code catalogue window "Danh mục tiêu thức": the items of one kind at a time in a grid, edited, coded,
// saved, deleted (a used code never) and moved. One instance per main window, modeless, owned by it; the
// command that opens it fixes the kinds it offers (vChucNang) until it closes.
class udeTieuThuc final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(udeTieuThuc)

public:
    // The buttons by the numbers the window gives them.
    enum Button : int {
        Delete = 0,
        Save = 1,
        Paste = 2,
        MakeCodes = 3,
        Close = 4,
        Help = 5,
        Export = 6,
        PrintCodes = 7,
        Up = 8,
        Down = 9,
        ButtonCount
    };

    udeTieuThuc(shell::FormHost &host, QWidget *owner = nullptr);
    ~udeTieuThuc() override;

    // Opens the one window for a command (vChucNang by command key) or brings it forward unchanged.
    static udeTieuThuc *open(shell::FormHost &host, QWidget *owner, const shell::CommandContext &context,
                             const QString &vChucNang);
    // vChucNang of the catalogue's command keys ("" for "sys_data").
    static QString vChucNangOf(const QString &commandKey);
    // The print of the stock items' codes (tool 7), installed by the stock side at start.
    static void setPrintCodes(std::function<void()> print) { s_printCodes = std::move(print); }

    QString vChucNang() const { return m_vChucNang; }
    void setVChucNang(const QString &kinds) { m_vChucNang = kinds; }
    void setRights(int rights, bool isAdmin);
    // The window's load: the kinds of vChucNang (one kind alone is chosen at once) and the rights.
    void loadWindow();

    // Chooses a kind as the combo does (asks to save pending changes first); false for a kind not offered.
    bool chooseKind(const QString &kind);
    QString currentKind() const { return m_kind; }
    bool changed() const { return m_changed; }
    // How many times a kind was read (by its own loads and by changes saved in other windows).
    int loads() const { return m_loads; }
    // Runs a button's action as a click does (rights checked again here).
    void clickButton(int button);
    // savedata of the current kind; true when saved.
    bool savedata();

    grid::Sheet &grid() const { return *m_grid; }
    grid::TxCombo &kindCombo() const { return *m_kinds; }
    QPushButton *button(int index) const;
    QLabel *helpPanel() const { return m_help; }

protected:
    void closeEvent(QCloseEvent *event) override;
    // Escape that no box or cell editor took closes the window, as it closes a dialog.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildControls();
    void reloadOnCatalogueChanges();
    void onKindChanged();
    void loadKind();
    void onEditorRequest(int row, int col);
    void onChoicePicked();
    void onDuplicate(int row, int col);
    void deleteRows();
    void pasteRows();
    // New items are typed into a blank last row, kept after every load, edit, paste and "Tạo mã".
    bool isBlankRow(int row) const;
    int addBlankRow(int position);
    void keepBlankRow();
    void onKeyDown(int keyCode);
    void moveRow(bool up);
    void log(const QString &caption);
    bool allowed(int bits) const;
    // After a save refused because items changed since they were read: shows the refusal and, when the user
    // agrees, reads the kind again (what was typed goes); otherwise everything typed stays.
    void offerReload(const core::Error &refusal);

    shell::FormHost &m_host;
    QString m_vChucNang;
    QString m_kind;
    QString m_typed;
    int m_rights = 0;
    bool m_isAdmin = false;
    bool m_changed = false;
    bool m_loading = false;
    bool m_reloadPending = false;
    int m_loads = 0;
    LoadedRows m_loaded;
    grid::TxCombo *m_kinds = nullptr;
    QLabel *m_kindCode = nullptr;
    grid::Sheet *m_grid = nullptr;
    QLabel *m_help = nullptr;
    grid::TxCombo *m_cellList = nullptr;
    QPushButton *m_buttons[ButtonCount] = {};

    // The one window of each main window.
    static inline QHash<const shell::FormHost *, QPointer<udeTieuThuc>> s_instances;
    static inline std::function<void()> s_printCodes;
};

} // namespace records
