#pragma once

#include <array>

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace shell {
class FormHost;
}

namespace fees {

// "Tùy biến thông tin phiếu thu": the seven shared texts printed on receipts (signers, tax code, book, debit
// and credit accounts). Not modal; each opening reads the values afresh.
class udeThuHocPhi_tuychon final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(udeThuHocPhi_tuychon)

public:
    udeThuHocPhi_tuychon(shell::FormHost &host, QWidget *owner);
    ~udeThuHocPhi_tuychon() override;

    // Creates the dialog over owner, fills it and shows it; it deletes itself when closed.
    static udeThuHocPhi_tuychon *open(shell::FormHost &host, QWidget *owner);

    // The udeConfig keys in box order.
    static const std::array<const char *, 7> &keys();

    void loadValues();
    // Cmd_Click: 0 saves, any other index closes.
    void Cmd_Click(int index);

    QLineEdit &box(int index) const { return *m_boxes[size_t(index)]; }

private:
    shell::FormHost &m_host;
    std::array<QLineEdit *, 7> m_boxes {};
};

} // namespace fees
