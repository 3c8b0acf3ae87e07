#pragma once

#include <functional>

#include <QHash>

#include <QString>

#include "core/result.h"

namespace core {
class Database;
}

namespace fees {

// What the posting of a services sheet ("Kết Chuyển") is about: the sheet's kind, node, month and year.
struct PostingRequest
{
    QString kind;       // "TX", "AN" or "VU"
    QString nodeCode;
    QString nodeName;
    int thang = 0;
    int nam = 0;
};

// A posting that passed its checks: the fee item that receives the totals in the month after the shown one,
// and the question the user confirms.
struct PostingPlan
{
    PostingRequest request;
    QString item;           // the "TO" item whose tenE marks the kind
    QString itemName;
    int targetThang = 0;
    int targetNam = 0;
    QString question;
};

// The fee item of kind "TO" that receives a kind's posting (the first item whose tenE is the kind's mark);
// empty when the catalogue has none.
core::Result<QString> postingItem(core::Database &db, const QString &kind);

// The refusal when a kind has no posting item.
QString missingItemText(const QString &kind);

// Checks a posting: a posting item exists, uniforms come from a block (five characters), the target month is
// not locked ("Học phí tháng <m>/<y> đã khóa, không thể kết chuyển"). An error carries the refusal's text.
core::Result<PostingPlan> preparePosting(core::Database &db, const PostingRequest &request);

// GetSoCT for goods issues (kind 3): "X<MM>/<n>", n = the issues dated in that month of any year + 1,
// skipping numbers that exist.
core::Result<QString> nextIssueNumber(core::Database &db, int month);

// The rows a posting writes over, as the services sheet read them with its quantities: the posting item's charges
// of the month after for the node's students (by student code in upper case) and, for uniforms, the issue vouchers
// of the block and month (by ID); each with its row version.
struct PostedStamps
{
    QHash<QString, qint64> charges;
    QHash<qint64, qint64> vouchers;
};
// Reads them for the sheet's kind, node, month and year (none without a posting item or a node).
core::Result<PostedStamps> readPosted(core::Database &db, const PostingRequest &request);

struct ServiceSheet;

// KetChuyen: in one transaction, each shown student's total becomes the posting item's charge of the target
// month (a student at 0 ends without that charge), and for uniforms the goods-issue voucher of the block and
// month is written anew with one line per item whose positive quantities add up above 0 (tt the item's place on
// the sheet), its GTVON the line's cost (core/stockcost.h). The voucher number is
// drawn inside the transaction; a clash with a number saved meanwhile draws again. On failure nothing stays.
// The posting runs only over what the sheet read: the quantities at the versions of its stamps, and the charges
// and vouchers it replaces at the versions in `posted`; one changed, added or removed since (another desk's
// save or posting) refuses the whole posting (ErrorKind::Changed, naming the cell, charge or voucher, who and
// when) and nothing is written. Postings of one node and month wait for each other. On success `posted` holds
// the rows as written, for the next posting from the same sheet.
core::Status KetChuyen(core::Database &db, const ServiceSheet &sheet, const PostingPlan &plan,
                       const QString &staffCode, PostedStamps &posted,
                       const std::function<void(int, int)> &progress = {});

} // namespace fees
