#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "fees/muchp.h"
#include "fees/ui/feelevelsview.h"

class QLabel;
class QPushButton;
class QRadioButton;

namespace grid {
class Sheet;
class TxCombo;
} // namespace grid

namespace core {
struct Error;
}

namespace shell {
class FormHost;
}

namespace fees {

// The fee levels window "Định mức học phí": the levels of one block (a five-character node of the
// organisation tree) for a year, one row per fee item and one column per month. One instance per main window,
// modeless, owned by the main window and centred on it. Opened empty; "Xem theo cây tổ chức" loads the tree's block.
// With a student code (vMasv) it shows the levels of the student's block, read-only.
class HP_udeMucHP final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HP_udeMucHP)

public:
    // The buttons by the numbers the window gives them (Cmd(index)).
    enum Button : int { Save = 0, Load = 1, Close = 2, Copy = 3, Print = 4, Paste = 5, ButtonCount };

    explicit HP_udeMucHP(shell::FormHost &host, QWidget *owner = nullptr);
    ~HP_udeMucHP() override;

    // Opens the host's one window (or brings it forward) with vMasv set; the caller then clicks "Xem theo cây tổ
    // chức" (Cmd_Click(Load)). The rights are the user's on "sys_hocphi".
    static HP_udeMucHP *open(shell::FormHost &host, QWidget *owner, const QString &vMasv = {});
    // The window opened last.
    static HP_udeMucHP *instance();

    // A student's code of 12 characters: the student view (read-only, the student's block); anything else
    // the tree view.
    void setVMasv(const QString &code);
    const QString &vMasv() const { return m_vMasv; }
    bool studentView() const { return m_vMasv.size() == 12; }

    // The window's load: the year list and its saved choice, the empty grid, the rights.
    void loadWindow();

    // A button's click: the log line, the rights check, then its action.
    void Cmd_Click(int index);
    // Savedata for the loaded block and the year shown; true when saved.
    bool Savedata();

    // The program-wide copy source: node followed by the four-digit year.
    static QString copySource() { return s_copySource; }
    static void setCopySource(const QString &source) { s_copySource = source; }

    const QString &loadedNode() const { return m_node; }
    int year() const;
    bool changed() const { return m_changed; }
    grid::Sheet &grid() const { return *m_grid; }
    grid::TxCombo &yearCombo() const { return *m_years; }
    QPushButton *button(int index) const;
    QLabel *nodeLabel() const { return m_nodeLabel; }

protected:
    void closeEvent(QCloseEvent *event) override;
    // Escape closes the window (asking to save first), unless a cell's editor took it.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildControls();
    void applyRights();
    bool allowed(int bits) const;
    void Loaddata(const QString &node);
    void loadTreeNode();
    void onYearChanged();
    void askToSave();
    bool saveInto(const QString &node, int nam);
    // A save refused because another workstation changed a level: the message, then the offer to read again.
    void offerReload(const core::Error &refusal);
    void paste();
    void print();
    void onBeforeEdit(int row, int col, bool &cancel);
    void onEditorClosed();
    QString nodeName(const QString &code);

    shell::FormHost &m_host;
    QString m_vMasv;
    QString m_node;
    int m_loadedYear = 0;
    muchp::LevelSheet m_levels;
    std::unique_ptr<muchp::FeeLevelsView> m_view;
    int m_rights = 0;
    bool m_isAdmin = false;
    bool m_changed = false;
    // An edit that started from a proposed amount: the cell and the text it held before.
    struct Prefill
    {
        int row = 0;
        int col = 0;
        QString before;
    };
    std::optional<Prefill> m_prefill;

    QLabel *m_nodeLabel = nullptr;
    grid::TxCombo *m_years = nullptr;
    grid::Sheet *m_grid = nullptr;
    QRadioButton *m_modes[3] = {};
    QPushButton *m_buttons[ButtonCount] = {};

    static inline QPointer<HP_udeMucHP> s_instance;
    static inline QHash<const shell::FormHost *, QPointer<HP_udeMucHP>> s_perHost;
    static inline QString s_copySource;
};

} // namespace fees
