#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace grid {
class Sheet;
class TxCombo;
} // namespace grid

namespace shell {
class FormHost;
}

namespace fees {

// The receipt books window "Sổ thu học phí" (udeQuyenThu) and the book chooser. One instance, owned by the main
// window and centred on it. The command "ql_dmso" shows it modeless on the tuition books; the receipt entry
// window and the cash voucher window open it as the chooser (choose()). Saving needs rights bit 2 of "ql_dmso",
// deleting bit 4; choosing and viewing need none.
class HP_udeQuyenThu final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HP_udeQuyenThu)

public:
    // The buttons by the numbers the window gives them (Cmd(index)).
    enum Button : int { Save = 0, Delete = 1, Close = 2, Choose = 3, View = 4, ButtonCount };
    // Grid columns.
    enum Column : int { ColStt = 1, ColMa, ColTen, ColSoBatdau, ColSoPhieu, ColGhiChu, ColTong, ColTuSo, ColDenSo, ColThieu };

    explicit HP_udeQuyenThu(shell::FormHost &host, QWidget *owner = nullptr);
    ~HP_udeQuyenThu() override;

    // The one window, created and loaded when missing; nullptr when none.
    static HP_udeQuyenThu *instance();
    static HP_udeQuyenThu *create(shell::FormHost &host, QWidget *owner);
    // "ql_dmso": shows the window modeless (without Init).
    static HP_udeQuyenThu *open(shell::FormHost &host, QWidget *owner);
    // The chooser: Init(true, iThuChi) and a modal wait. The caller writes its "LoaiThu" key first (section
    // "HocPhi" for the tuition caller 10, "thuchikhac" with its kind for cash vouchers). True when a book was
    // chosen: its code, first number and count are then in the settings file (quyenthu::writeChosenBook).
    static bool choose(shell::FormHost &host, QWidget *owner, int iThuChi);

    // Init: shows "Chọn" when laySo, fixes the kind by the caller (10 tuition books, else other books), loads.
    void Init(bool laySo, int iThuChi);
    // A button's click: the log line, the rights check, then its action.
    void Cmd_Click(int index);
    // LoadQuyen: the list of the year and kind shown.
    void LoadQuyen();
    bool chosen() const { return m_chosen; }
    // How many times the list was read (by its own loads and by changes saved in other windows).
    int loads() const { return m_loads; }

    QString kind() const;
    int year() const;
    grid::Sheet &grid() const { return *m_grid; }
    grid::TxCombo &yearCombo() const { return *m_years; }
    QCheckBox *hideFull() const { return m_hideFull; }
    QRadioButton *option(int index) const { return m_options[index]; }
    QLineEdit *prefix(int index) const { return m_prefixes[index]; }
    QPushButton *button(int index) const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void reloadOnBookChanges();
    bool holdsUnsavedRows() const;
    void loadWindow();
    bool allowed(int bits) const;
    void SaveQuyen();
    void deleteBook();
    void chooseBook();
    void addEmptyRow();
    void onBeforeEdit(int row, int col, bool &cancel);
    void onAfterEditText(int row, int col);
    void onEditorClosed();
    void onYearChanged();

    shell::FormHost &m_host;
    int m_rights = 0;
    bool m_isAdmin = false;
    int m_iThuChi = 10;
    bool m_chosen = false;
    int m_prefillRow = 0;   // the row whose empty code cell shows the prefix while its editor is open
    int m_loads = 0;
    bool m_reloadPending = false;

    QCheckBox *m_hideFull = nullptr;
    QRadioButton *m_options[2] = {};
    QLineEdit *m_prefixes[2] = {};
    grid::TxCombo *m_years = nullptr;
    grid::Sheet *m_grid = nullptr;
    QPushButton *m_buttons[ButtonCount] = {};

    static inline QPointer<HP_udeQuyenThu> s_instance;
};

} // namespace fees
