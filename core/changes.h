#pragma once

#include <functional>

#include <QList>
#include <QtGlobal>

namespace core {

// What a saved or deleted record was, for the open lists and sheets that show such records.
enum class ChangeKind
{
    Receipt,        // a fee receipt (udeHocPhi, udeChitietHP)
    ReceiptBook,    // a receipt book (udeQuyenThu)
    Student,        // a student's record (udeHosoSV)
    Class,          // a node of the tree: a class, major or unit (udeLop, udeNganh, udeDonvi)
    Staff,          // a staff member's record (udeHosoGV)
    FeeLevel,       // a fee level of a term or month (udeMucHP)
    Charge,         // a student's month charges (udeHocPhiThang)
    Service,        // a student's month services (kivThueXeThang and the uniform sales per class)
    CashReceipt,    // a cash receipt voucher (kvPhieuThuChi, Thu = 1)
    CashPayment,    // a cash payment voucher (kvPhieuThuChi, Thu = 0)
    GoodsReceipt,   // a goods receipt voucher (kvPhieuNhapXuat, loai 2)
    GoodsIssue,     // a goods issue voucher (kvPhieuNhapXuat, loai 3)
    PaySheet,       // a month's pay (kvLuongThang)
    PayTemplate,    // a pay template and its items (kvCachTinhLuong)
    Catalogue,      // a catalogue item or look-up row (udeTieuthuc, places, partners, rooms, courses)
};

// One saved or deleted record: its kind and ID (0 when the change touched several records).
struct Change
{
    ChangeKind kind = ChangeKind::Receipt;
    qint64 id = 0;

    friend bool operator==(const Change &, const Change &) = default;
};

using Changes = QList<Change>;

// Told the changes of each transaction that committed, once, after the commit, in the order they were noted.
using ChangeListener = std::function<void(const Changes &)>;

} // namespace core
