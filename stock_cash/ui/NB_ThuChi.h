#pragma once

#include <QDate>
#include <QDialog>
#include <QString>

#include "stock_cash/cashvoucherdocument.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace core {
class IniFile;
}

namespace grid {
class DateBox;
class TxCombo;
} // namespace grid

namespace shell {
class FormHost;
}

namespace stock_cash {

// The cash voucher dialog "Thu - Chi": one receipt or payment numbered in a receipt book.
// Modeless over its owner; several may be open. It checks the rights of "nb_thu" / "nb_chi" itself: a new
// voucher needs bit 2, reading a saved one any right; only the creator with bit 2 saves, and only a user with
// bit 2 changes the shared bottom note.
class NB_ThuChi final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NB_ThuChi)

public:
    // The buttons by their numbers (Cmd(index)).
    enum Button : int { New = 0, Save = 1, Close = 2, Print = 3, People = 4, ButtonCount };

    explicit NB_ThuChi(shell::FormHost &host, QWidget *owner = nullptr);
    ~NB_ThuChi() override;

    // A new dialog for the voucher (0 for a new one) shown modeless over owner; nullptr when refused.
    static NB_ThuChi *openVoucher(shell::FormHost &host, QWidget *owner, qint64 id, CashKind kind);
    // The command key whose rights the kind needs: "nb_thu" or "nb_chi".
    static QString commandKey(CashKind kind);

    // SetupPhieu: prepares a new voucher (id <= 0) or loads one. False when the rights refuse it (the
    // refusal was shown) or the voucher could not be read.
    bool SetupPhieu(qint64 id, CashKind kind);
    // InitThuChi: prefills from a stock voucher (after SetupPhieu).
    void InitThuChi(qint64 stockVoucherId, const QDate &date, const QString &description, double amount,
                    const QString &note, const QString &personCode);
    // GetsoCTuMax: proposes the next number of the kind's book; true when a number was proposed.
    bool GetsoCTuMax();
    // LuuThuChi: the save; true when saved.
    bool LuuThuChi();
    // A button's click (Cmd(index)).
    void Cmd_Click(int index);

    qint64 voucherId() const { return m_doc.id(); }
    CashKind kind() const { return m_doc.kind(); }
    bool isChanged() const { return m_changed; }
    bool canSave() const;
    bool closed() const { return m_closed; }
    // The key of the draft on screen: made anew for a new or loaded voucher and after each save, kept by a save
    // that failed.
    const QString &draftKey() const { return m_doc.draftKey(); }

    QLabel &titleLabel() const { return *m_lblCap; }
    QLineEdit &bookBox() const { return *m_txtDau; }
    QLineEdit &numberBox() const { return *m_number; }
    grid::DateBox &dateBox() const { return *m_date; }
    grid::TxCombo &personCombo() const { return *m_cboKhach; }
    QLineEdit &representativeBox() const { return *m_nguoi; }
    grid::TxCombo &itemCombo() const { return *m_cboLydo; }
    QLineEdit &descriptionBox() const { return *m_diengiai; }
    QLineEdit &amountBox() const { return *m_amount; }
    QLineEdit &noteBox() const { return *m_note; }
    QCheckBox &directPrintBox() const { return *m_bmCheck1; }
    QLabel &creatorLabel() const { return *m_bmLabel1; }
    QPushButton *button(int index) const { return m_buttons[index]; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void ClearForm();
    bool LoadThuChi(qint64 id);
    // The loaded document shown as saved, its creator and whether the user may save it.
    void showLoaded();
    // The document in the boxes (the person box holds its person alone).
    void showDocument();
    void showNumber();
    void rememberNumber();
    // After the book chooser: the workstation's book in use and its next number, on a new voucher.
    void fillChosenBook();
    void proposeForBook();
    void reloadVoucher(qint64 id);
    void showAmount();
    void newVoucher();
    bool saveNote();
    void printVoucher();
    void closeDialog();
    void fillPeople();
    void markChanged();
    // The code of the person picked in the person box; empty when none is picked or a name was typed over it.
    QString pickedPerson() const;
    QString pickedItem() const;
    void takePerson();
    void showSaved(bool saved);
    core::IniFile &ini();

    shell::FormHost &m_host;
    CashVoucherDocument m_doc;
    int m_rights = 0;
    bool m_changed = false;
    bool m_closed = false;
    bool m_filling = false;   // the boxes show the document: their changes are not edits

    QLabel *m_bmCaptionF1 = nullptr;
    QLabel *m_lblCap = nullptr;
    QLineEdit *m_txtDau = nullptr;
    QLineEdit *m_number = nullptr;
    grid::DateBox *m_date = nullptr;
    QLabel *m_personLabel = nullptr;
    grid::TxCombo *m_cboKhach = nullptr;
    QLineEdit *m_nguoi = nullptr;
    grid::TxCombo *m_cboLydo = nullptr;
    QLineEdit *m_diengiai = nullptr;
    QLineEdit *m_amount = nullptr;
    QLabel *m_bmLabel1 = nullptr;
    QLineEdit *m_note = nullptr;
    QCheckBox *m_bmCheck1 = nullptr;
    QLabel *m_image1 = nullptr;
    QLabel *m_image2 = nullptr;
    QPushButton *m_buttons[ButtonCount] = {};
};

} // namespace stock_cash
