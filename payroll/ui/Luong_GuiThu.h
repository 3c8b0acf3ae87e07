#pragma once

#include <QPointer>
#include <QString>

#include "shell/ui/childwindow.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTextBrowser;

namespace grid {
class Sheet;
class TxCombo;
} // namespace grid

namespace payroll {

class MailBatch;

// Payslips by e-mail: the unit's staff, the chosen recipients, the sender and the message, a preview of one
// payslip, and the sending with a progress bar and a cancel button.
class Luong_GuiThu final : public shell::ChildWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Luong_GuiThu)

public:
    explicit Luong_GuiThu(shell::FormHost &host, const shell::CommandContext &context);
    ~Luong_GuiThu() override;

    static Luong_GuiThu *openSingle(shell::FormHost &host, const shell::CommandContext &context);

    // LoadCanBoEmail for the tree's unit; a seven-character code lists that staff member alone.
    void LoadCanBoEmail(const QString &mahs = {});
    // butChon: the ticked staff with an address become recipients (an address already listed is skipped).
    void choose();
    // ButXoa: the ticked recipients are hidden and not sent to.
    void removeTicked();
    // A double click on a row of either grid: that staff member's payslip in the preview.
    void previewRow(const grid::Sheet &grid, int row);
    // ButGui: checks, sends to every visible recipient and stores the subject, the sender and (after a
    // successful send) the password. Returns how many messages went out.
    int send();
    // DaChonEmail: a visible recipient already has the address.
    bool DaChonEmail(const QString &address) const;

    grid::Sheet &staffGrid() const { return *m_grid; }
    grid::Sheet &recipientGrid() const { return *m_chosen; }
    grid::TxCombo &yearCombo() const { return *m_year; }
    grid::TxCombo &monthCombo() const { return *m_month; }
    QLineEdit &senderName() const { return *m_senderName; }
    QLineEdit &senderAddress() const { return *m_senderAddress; }
    QLineEdit &senderPassword() const { return *m_password; }
    QComboBox &subject() const { return *m_subject; }
    QPlainTextEdit &note() const { return *m_note; }
    QCheckBox &noPayBox() const { return *m_noPay; }
    QTextBrowser &preview() const { return *m_preview; }
    QProgressBar &progressBar() const { return *m_bar; }
    QPushButton &cancelButton() const { return *m_cancel; }

protected:
    void onLoad() override;
    bool queryClose() override;
    core::Status DoToolBar(const QString &vKey, bool bCheck, const QString &btnCap) override;
    QString gridCaption() const override;

private:
    void buildControls();
    void setupGrids();
    void fillPeriod();
    void LoadTieuDe(const QString &keep);
    core::Result<QString> payslip(const QString &mahs, const QString &name);
    void printPreview();
    int year() const;
    int month() const;

    QString m_openingCode;
    QString m_openingName;
    grid::Sheet *m_grid = nullptr;
    grid::Sheet *m_chosen = nullptr;
    grid::TxCombo *m_year = nullptr;
    grid::TxCombo *m_month = nullptr;
    QLineEdit *m_senderName = nullptr;
    QLineEdit *m_senderAddress = nullptr;
    QLineEdit *m_password = nullptr;
    QComboBox *m_subject = nullptr;
    QPlainTextEdit *m_note = nullptr;
    QCheckBox *m_noPay = nullptr;
    QPushButton *m_send = nullptr;
    QPushButton *m_cancel = nullptr;
    QProgressBar *m_bar = nullptr;
    QLabel *m_status = nullptr;
    QTextBrowser *m_preview = nullptr;
    MailBatch *m_batch = nullptr;
    bool m_closeWhenSent = false;
    static inline QPointer<Luong_GuiThu> s_instance;
};

} // namespace payroll
