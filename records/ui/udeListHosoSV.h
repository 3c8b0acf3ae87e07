#pragma once

#include <functional>
#include <memory>

#include <QFont>
#include <QString>
#include <QStringList>

#include "core/recordfilter.h"
#include "records/hososv.h"
#include "shell/ui/childwindow.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace core {
class Lookups;
}

namespace grid {
class DateBox;
class LongTextBox;
class Sheet;
class TxCombo;
} // namespace grid

namespace records {

class AddressEditor;
class SchoolPicker;

// What the student register needs from the main window beyond the child-form protocol. Every member is given:
// the registration refuses hooks with an empty one.
struct StudentWindowHooks
{
    std::function<core::StatusChecks()> statusChecks;   // the status filter (cboKetqua)
    std::function<void(const QString &, bool)> addClipHS;  // AddClipHS(code, refresh)
    std::function<QStringList *()> basket;                 // the student basket's codes (never null)
    std::function<void()> showBasket;

    // The names of the empty members.
    QStringList missing() const;
};

// The student register "udeListHosoSV": the students of one group of the organisation tree in an editable
// grid built from the field metadata. A class (10-character code) may be edited; a major lists its running
// classes read-only. Opened as a new window for each command.
class udeListHosoSV final : public shell::ChildWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(udeListHosoSV)

public:
    udeListHosoSV(shell::FormHost &host, StudentWindowHooks hooks);
    ~udeListHosoSV() override;

    // The command: a new window for the selected tree node (context.unitCode / unitName).
    static udeListHosoSV *open(shell::FormHost &host, const StudentWindowHooks &hooks,
                               const shell::CommandContext &context);

    void setBoPhanten(const QString &name) { m_boPhanTen = name; }
    // Stores the group code, sets the caption text and loads the list.
    void setBoPhanma(const QString &code);
    const QString &boPhanma() const { return m_boPhanMa; }
    void setVMaLopHP(const QString &code) { m_maLopHP = code; }

    void LoadHoSo();
    // Writes the changed rows; false when something was left unsaved.
    bool SaveHoso();
    // Re-reads one student's row from column 2 on.
    void UpdateMotHoso(const QString &bmahs);

    // Pending edits: the changed flag, or a row marked changed (cells written by code count as edits).
    bool changed() const;
    bool allStatuses() const { return m_allStatuses; }
    grid::Sheet &grid() const { return *m_grid; }
    QGroupBox &codePanel() const { return *m_panel; }
    // Runs a command as the tool bar does (rights checked).
    core::Status runCommand(const QString &command);

    // The code-generation panel's controls (bmOption1/2, txtHe, txtNganh, bmCheck1, txtSTT, cboKhoa).
    QRadioButton &mode1() const { return *m_mode1; }
    QRadioButton &mode2() const { return *m_mode2; }
    QLineEdit &txtHe() const { return *m_he; }
    QLineEdit &txtNganh() const { return *m_nganh; }
    QLineEdit &txtSTT() const { return *m_stt; }
    QCheckBox &bmCheck1() const { return *m_useStart; }
    grid::TxCombo &cboKhoa() const { return *m_cohort; }
    void PhatSinhMaSV();

    // The in-cell editors: the calendar, the long-text box and the five lists.
    grid::DateBox &calendar() const { return *m_date; }
    grid::LongTextBox &longTextEditor() const { return *m_text; }
    grid::TxCombo &listEditor(const QString &kind) const;
    SchoolPicker &schoolPicker() const { return *m_schoolPicker; }
    AddressEditor &addressEditor() const { return *m_addressEditor; }

protected:
    void onLoad() override;
    core::Status DoToolBar(const QString &vKey, bool bCheck, const QString &btnCap) override;
    QString gridCaption() const override;
    bool queryClose() override;
    void onDeactivated() override;

private:
    void buildControls();
    void buildCodePanel();
    void addTools();
    void setupGrid();
    void hideEditors();
    void setChanged(bool on) { m_changed = on; }
    bool isClass() const;
    bool saveAllowed() const;
    void log(const QString &text);
    // After a save refused because rows changed since they were read: shows the refusal and, when the user
    // agrees, reads the list again (what was typed goes); otherwise everything typed stays.
    void offerReload(const core::Error &refusal);

    // Grid events.
    void onBeforeEdit(int row, int col, bool &cancel);
    void onValidateText(int row, int col, QString &text, bool &cancel);
    void onAfterEditText(int row, int col);
    void onAfterEdit(int row, int col);
    void onDuplicateValue(int row, int col);
    void onEditorRequest(int row, int col);
    void onKeyDown(int keyCode);
    void onComboPicked(grid::TxCombo *combo);
    void onDatePicked();

    // Commands.
    void cmdNew();
    void cmdEdit();
    void cmdDel();
    void cmdCopy();
    void cmdMove(bool up);
    void SapXepTen();
    void cmdClipSel(bool all);
    void cmdClipMove();
    void cmdPrint();
    void cmdChuyenNhom();
    void showCodePanel();
    void setPanelMode(int mode);
    void onCohortChosen();

    StudentWindowHooks m_hooks;
    std::unique_ptr<core::Lookups> m_lookups;
    hososv::RegisterOptions m_options;
    hososv::RegisterLayout m_layout;
    QFont m_codeFont;   // the code columns' font
    QString m_boPhanMa;
    QString m_boPhanTen;
    QString m_maLopHP;
    LoadedRows m_loaded;
    bool m_changed = false;
    bool m_refused = false;  // the last save was refused: rows changed since they were read
    bool m_allStatuses = false;
    bool m_hasLayout = false;

    grid::Sheet *m_grid = nullptr;
    grid::DateBox *m_date = nullptr;
    grid::LongTextBox *m_text = nullptr;
    grid::TxCombo *m_cboDP = nullptr;
    grid::TxCombo *m_cboTr = nullptr;
    grid::TxCombo *m_cboDQ = nullptr;
    grid::TxCombo *m_bmCbo = nullptr;
    grid::TxCombo *m_cboTinhTrang = nullptr;
    SchoolPicker *m_schoolPicker = nullptr;
    AddressEditor *m_addressEditor = nullptr;
    int m_editRow = 0;
    int m_editCol = 0;

    QGroupBox *m_panel = nullptr;
    QRadioButton *m_mode1 = nullptr;
    QRadioButton *m_mode2 = nullptr;
    QLabel *m_l1 = nullptr;
    QLabel *m_l2 = nullptr;
    QLabel *m_l3 = nullptr;
    QLabel *m_l4 = nullptr;
    QLabel *m_cohortCount = nullptr;
    grid::TxCombo *m_cohort = nullptr;
    QLineEdit *m_he = nullptr;
    QLineEdit *m_nganh = nullptr;
    QLineEdit *m_stt = nullptr;
    QCheckBox *m_useStart = nullptr;
};

} // namespace records
