#pragma once

#include <QPointer>
#include <QString>

#include "fees/receiptdocument.h"
#include "fees/thuhocphilist.h"
#include "fees/ui/feeswindows.h"
#include "shell/ui/childwindow.h"

class QCheckBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace core {
class IniFile;
}

namespace grid {
class DateBox;
class Sheet;
class TxCombo;
} // namespace grid

namespace fees {

struct BookRange;
struct SavedReceipt;

// The cashier's receipt window "Lập Phiếu thu": a student's charges of the month and old debt in the entry
// panel, saved as one numbered receipt; below it the receipts of the day. One instance.
class HP_udeThuHocPhi final : public shell::ChildWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HP_udeThuHocPhi)

public:
    HP_udeThuHocPhi(shell::FormHost &host, FeeWindowHooks hooks);
    ~HP_udeThuHocPhi() override;

    static HP_udeThuHocPhi *openSingle(shell::FormHost &host, const FeeWindowHooks &hooks,
                                       const shell::CommandContext &context);

    // The window's keys (F2, F3, F5, F6, F11, F12, Ctrl+Delete), each checked against its tool's rights.
    void handleKey(int key, Qt::KeyboardModifiers modifiers);

    // Entry steps as the handlers run them.
    void TimSinhVien();
    void GetThongTin(const QString &mahs);
    void TaoMoi();
    bool Savehocphi();
    void DelPhieu();
    // Prints the receipt of the list's current row or the one on screen, as the layout box and the item box say.
    void InPhieu();
    void LoadCT(const QString &mahs, int limit);
    void LoadSinhVien();
    void showStudentHint();
    // Shows the items total and the amount collected, as the rules compute them from the entry.
    void recompute();

    const QString &studentCode() const { return m_mahs; }
    qint64 keptId() const { return m_receipt.keptId(); }
    // The key of the receipt being typed: made when a receipt is begun or other items are loaded, kept while
    // a save of it is tried again.
    const QString &draftKey() const { return m_receipt.draftKey(); }
    double oldDebt() const { return m_receipt.entry().oldDebt; }
    double amountCollected() const;
    // What the cashier is collecting: the student's month as loaded, with his ticks and edits.
    const ReceiptEntry &entry() const { return m_receipt.entry(); }

    grid::Sheet &itemGrid() const { return *m_gridK; }
    grid::Sheet &receiptList() const { return *m_grid; }
    grid::TxCombo &studentBox() const { return *m_cboSV; }
    grid::TxCombo &monthBox() const { return *m_cboThang; }
    grid::TxCombo &yearBox() const { return *m_cboNam; }
    grid::TxCombo &cashierBox() const { return *m_cboNhanVien; }
    grid::TxCombo &paymentBox() const { return *m_cboHinhThuc; }
    grid::TxCombo &itemBox() const { return *m_cboLoai; }
    grid::TxCombo &hospitalBox() const { return *m_cbo; }
    grid::DateBox &dayBox() const { return *m_ngay; }
    QLineEdit &bookBox() const { return *m_txtDau; }
    QLineEdit &numberBox() const { return *m_txtSau; }
    QLineEdit &itemsTotalBox() const { return *m_txtThuKhac; }
    QLineEdit &amountBox() const { return *m_txtTThu; }
    QLabel &nameLabel() const { return *m_lblName; }
    QLabel &classLabel() const { return *m_lblClass; }
    QPushButton &oldDebtButton() const { return *m_lblNo1; }
    QPushButton &selectAllButton() const { return *m_btnAll; }
    QCheckBox &tickAllBox() const { return *m_chkAll; }

protected:
    void onLoad() override;
    core::Status DoToolBar(const QString &vKey, bool bCheck, const QString &btnCap) override;
    QString gridCaption() const override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildControls();
    QWidget *buildFilterStrip();
    QWidget *buildEntryPanel();
    // Lays the filter strip and the entry panel out for the window's width: as many boxes a row as fit, the
    // panel's notes and options beside the items when there is room, else below them in two columns.
    void arrangeForWidth(int width);
    void fitBookBox();
    void addTools();
    void fillCombos();
    void clearStudentLabels();
    // Empties the student's labels, items and amounts (the receipt's note and papers stay).
    void clearEntry();
    // The student box: a pick loads the item's student; Return finds the typed one (TimSinhVien).
    void onStudentPicked();
    // The item whose name is the typed text or begins with it; -1 when none.
    int listedStudent(const QString &typed) const;
    // Shows the student of a 12-character code, else says he is not found and clears the entry.
    void loadStudent(const QString &code);
    void onPeriodChanged(grid::TxCombo *combo);
    void onItemEdited(int row, int col);
    // Shows the entry's lines in the item grid and the amounts.
    void showEntry();
    void onItemEditorRequest(int row, int col);
    void onHospitalEnter();
    void onHospitalPicked();
    void proposeNumber();
    // The receipt stored under the draft's key holds other money than the form: the cashier keeps it (the form
    // shows it) or saves what it has not collected as a new receipt. True when a receipt was saved now.
    bool chooseStoredOrDifference(const SavedReceipt &found);
    // The stored receipt in the form, kept: its lines ticked, its number.
    void showStored(const SavedReceipt &found);
    // The button of the book box: the chooser of tuition books, then a new proposal.
    void chooseBook();
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool commandAllowed(const QString &command);
    void showFailure(const core::Status &status);
    core::IniFile &ini();
    BookRange book();
    int month() const;
    int year() const;

    FeeWindowHooks m_hooks;

    // Entry state: the student, the receipt being made (its money, key and kept receipt), and the receipts
    // listed below.
    QString m_mahs;
    ReceiptDocument m_receipt;
    QList<ListedReceipt> m_listed;
    bool m_saved = true;
    bool m_printFromList = false;
    bool m_numberProposed = false;

    // The arrangement arrangeForWidth changes: the filter strip's cells, the panel's three parts and the cells of
    // its notes and options.
    QGridLayout *m_stripGrid = nullptr;
    QList<QWidget *> m_stripCells;
    QGridLayout *m_panelGrid = nullptr;
    QWidget *m_leftPart = nullptr;
    QWidget *m_middlePart = nullptr;
    QWidget *m_rightPart = nullptr;
    QGridLayout *m_rightGrid = nullptr;
    QList<QWidget *> m_rightCells;
    bool m_notesBelow = false;

    grid::DateBox *m_ngay = nullptr;
    grid::TxCombo *m_cboNhanVien = nullptr;
    grid::TxCombo *m_cboLoai = nullptr;
    grid::TxCombo *m_cboHinhThuc = nullptr;
    grid::TxCombo *m_cboThang = nullptr;
    grid::TxCombo *m_cboNam = nullptr;
    QFrame *m_panel = nullptr;
    grid::TxCombo *m_cboSV = nullptr;
    QLabel *m_lblNoBook = nullptr;
    QLabel *m_lblName = nullptr;
    QLabel *m_lblBirth = nullptr;
    QLabel *m_lblPlace = nullptr;
    QLabel *m_lblClass = nullptr;
    QLabel *m_lblKhoa = nullptr;
    QLabel *m_lblNo = nullptr;
    QPushButton *m_lblNo1 = nullptr;
    grid::Sheet *m_gridK = nullptr;
    grid::TxCombo *m_cbo = nullptr;
    QLineEdit *m_txtDau = nullptr;
    QLineEdit *m_txtSau = nullptr;
    QLineEdit *m_txtThuKhac = nullptr;
    QLineEdit *m_txtTThu = nullptr;
    QLineEdit *m_txtTien = nullptr;
    QLineEdit *m_txtMG = nullptr;
    QLineEdit *m_txtGiam = nullptr;
    QLineEdit *m_txtGhiChu = nullptr;
    QLineEdit *m_txtChungTu = nullptr;
    QLineEdit *m_txtLyDo = nullptr;
    QLineEdit *m_txtGhiNho = nullptr;
    grid::TxCombo *m_cboMau = nullptr;
    QCheckBox *m_chkPrint = nullptr;
    QCheckBox *m_chkLoadHP = nullptr;
    QCheckBox *m_chkAll = nullptr;
    QPushButton *m_btnPanel = nullptr;
    QPushButton *m_btnAll = nullptr;
    grid::Sheet *m_grid = nullptr;
};

} // namespace fees
