#pragma once

#include <QObject>
#include <QtGlobal>

namespace shell {

// What a saved or deleted record was, for the open lists that show such records.
enum class ChangeKind
{
    CashReceipt,   // a cash receipt voucher (kvPhieuThuChi, Thu = 1)
    CashPayment,   // a cash payment voucher (kvPhieuThuChi, Thu = 0)
    GoodsReceipt,  // a goods receipt voucher (kvPhieuNhapXuat, loai 2)
    GoodsIssue,    // a goods issue voucher (kvPhieuNhapXuat, loai 3)
};

// The changes one program's windows committed, announced to its other windows: a window calls announce()
// after its save or delete committed, never inside the transaction; a list connects to changed() and reloads
// when the kind is one it shows. The host owns one; it reaches no other workstation.
class SavedChanges final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SavedChanges)

public:
    explicit SavedChanges(QObject *parent = nullptr);

    // Emits changed(kind, id) at once, to every connected list in connection order. id is the record's ID
    // (0 when a change touched several records); from is the announcing window, which has shown the change
    // itself.
    void announce(ChangeKind kind, qint64 id, const QObject *from = nullptr);

    // The window announcing the change changed() reports; nullptr outside changed().
    const QObject *source() const { return m_source; }

signals:
    void changed(shell::ChangeKind kind, qint64 id);

private:
    const QObject *m_source = nullptr;
};

} // namespace shell
