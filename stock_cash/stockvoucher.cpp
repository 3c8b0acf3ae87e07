/*
 * Saves, loads and deletes goods receipts and issues, each a header row with its lines, and
 * refuses a write when the rows changed since they were read. loadStockVoucher fills a voucher
 * and, in its stored part, the values and versions as read; LuuCT compares the form with that
 * part, writes what differs and refreshes it. A draft key lets a repeated save find the voucher an
 * earlier one stored, so it is not added twice. Numbers are decided under a lock inside the save's
 * transaction. The log line and the cash vouchers linked through idNX are handled in the same
 * transaction as the voucher.
 */
#include "stock_cash/stockvoucher.h"

#include <algorithm>
#include <cmath>

#include <QSet>

#include "core/activitylog.h"
#include "core/clock.h"
#include "core/coderange.h"
#include "core/database.h"
#include "core/money.h"
#include "core/numberformat.h"
#include "core/rowguard.h"
#include "core/textcheck.h"
#include "fees/dichvuthang.h"
#include "stock_cash/numbering.h"

namespace stock_cash {

namespace {

// The texts hold Vietnamese letters as UTF-8 bytes, so they are decoded as such.
QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Shared by LuuCT, which checks the number before looking it up, and by checkInput, so both apply
// the same limit.
const core::TextField kNumberField {QStringLiteral("Số CT"), 50};

core::Error checkFailed(const char *text)
{
    return core::Error {kStockCheckFailed, s(text)};
}

// The keys are the columns of kvCT_NhapXuat behind a colon: lineValues cuts the colon off and uses
// the rest as column names, so a key must match its column. Whatever is added here is also
// compared when writeVoucher decides whether a stored line changed.
core::Params lineParams(const StockVoucher &v, const StockLine &line, int position)
{
    return {
        {QStringLiteral(":maphieu"), v.id},
        {QStringLiteral(":mavt"), line.itemCode},
        {QStringLiteral(":soluong"), line.quantity},
        {QStringLiteral(":dongia"), line.unitPrice},
        {QStringLiteral(":ghichu"), line.note},
        {QStringLiteral(":tt"), position},
        {QStringLiteral(":loai"), loaiOf(v.kind)},
        {QStringLiteral(":ngayct"), v.date},
        {QStringLiteral(":makh"), v.partnerCode},
        {QStringLiteral(":gtvon"), core::lineCost(line.quantity, line.unitCost)},
        {QStringLiteral(":giavon"), line.unitCost},
        {QStringLiteral(":soct"), v.number},
    };
}

// Must run inside the caller's transaction, after the caller has compared versions, since nothing
// is checked here. Unlink keeps the cash vouchers but sets their idNX to 0; raising rowver makes a
// desk that read them earlier find them changed. Lines go before the header they point to.
core::Status deleteRows(core::Database &db, qint64 id, GoodsKind kind, LinkedCashAction cash)
{
    const core::Params p {{QStringLiteral(":id"), id}};
    const QString cashSql = cash == LinkedCashAction::Delete
        ? QStringLiteral("DELETE FROM kvPhieuThuChi WHERE idNX = :id")
        : QStringLiteral("UPDATE kvPhieuThuChi SET idNX = 0, rowver = rowver + 1 WHERE idNX = :id");
    for (const QString &sql : {cashSql, QStringLiteral("DELETE FROM kvCT_NhapXuat WHERE maphieu = :id"),
                               QStringLiteral("DELETE FROM kvPhieuNhapXuat WHERE ID = :id")}) {
        if (auto r = db.exec(sql, p); !r.ok())
            return r.error();
    }
    db.noteChange(voucherChange(kind), id);
    return {};
}

const QString kHeaders = QStringLiteral("kvPhieuNhapXuat");
const QString kLines = QStringLiteral("kvCT_NhapXuat");

QString voucherName(GoodsKind kind, const QString &number)
{
    return (kind == kGoodsIssue ? s("Phiếu xuất kho ") : s("Phiếu nhập kho ")) + number;
}

// The refusal of a write that found its row changed: who changed it and when, as the row says now.
core::Error changedRefusal(core::Database &db, const QString &what, const QString &table, const core::RowKey &key)
{
    // When the current stamp can't be read, an empty one stands in, so the caller still gets the
    // refusal and not the error of this second read.
    auto now = core::currentStamp(db, table, key);
    return core::changedSince(db, what, now.ok() ? now.value() : core::RowStamp {0, {}, {}});
}

// A line as it goes into its row (the header's number, kind, date and partner copied).
QVariantMap lineValues(const StockVoucher &v, const StockLine &line, int position)
{
    QVariantMap values;
    const core::Params p = lineParams(v, line, position);
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        values.insert(it.key().mid(1), it.value());
    return values;
}

// The voucher as it was stored, in the shape of a voucher, so that its lines' rows can be compared.
StockVoucher asVoucher(const StoredVoucher &stored, qint64 id)
{
    // Only the header fields that lineParams copies into a line are needed, the id among them
    // because it becomes maphieu.
    StockVoucher v;
    v.id = id;
    v.kind = stored.kind;
    v.number = stored.number;
    v.date = stored.date;
    v.partnerCode = stored.partnerCode;
    return v;
}

// What the voucher's rows hold now, read inside the save's transaction.
core::Result<StoredVoucher> readStored(core::Database &db, const StockVoucher &v)
{
    // Runs after the writes, so the versions read are the ones this save has just produced. The
    // values come from v itself; only the stamps come from the database. The next save from the
    // same form is checked against this result.
    StoredVoucher stored;
    auto head = core::currentStamp(db, kHeaders, {{QStringLiteral("ID"), v.id}});
    if (!head.ok())
        return head.error();
    stored.stamp = head.value();
    stored.number = v.number;
    stored.date = v.date;
    stored.partnerCode = v.partnerCode;
    stored.kind = v.kind;
    auto rows = db.query(QStringLiteral("SELECT ID, ") + core::stampSelect()
                             + QStringLiteral(" FROM kvCT_NhapXuat WHERE maphieu = :v"),
                         {{QStringLiteral(":v"), v.id}});
    if (!rows.ok())
        return rows.error();
    QHash<qint64, core::RowStamp> stamps;
    for (int i = 0; i < rows.value().size(); ++i)
        stamps.insert(rows.value().value(i, QStringLiteral("ID")).toLongLong(), core::stampOf(rows.value(), i));
    int position = 0;
    for (const StockLine &line : v.lines) {
        StockLine kept = line;
        // The same position writeVoucher gave the row, so an untouched line compares equal at the
        // next save.
        kept.tt = ++position;
        kept.stamp = stamps.value(line.id);
        stored.lines << kept;
    }
    return stored;
}

// Writes the voucher into the open transaction, each stored row only while it is as v.stored says; v gets the new
// ids and what is stored.
core::Status writeVoucher(core::Database &db, StockVoucher &v, const QString &staffCode)
{
    QVariantMap header {
        {QStringLiteral("soct"), v.number},          {QStringLiteral("ngayCT"), v.date},
        {QStringLiteral("diengiai"), v.description}, {QStringLiteral("NhanVien"), staffCode},
        {QStringLiteral("MaKh"), v.partnerCode},     {QStringLiteral("loai"), loaiOf(v.kind)},
    };
    // loadStockVoucher does not read the key, so a loaded voucher has none here; leaving the
    // column out keeps the stored key instead of emptying it.
    if (!v.draftKey.isEmpty())
        header.insert(QStringLiteral("DraftKey"), v.draftKey);
    // A saved voucher is named by its stored number, because the form may hold an edited one that
    // nobody else has seen.
    const QString name = voucherName(v.kind, v.id > 0 ? v.stored.number : v.number);
    if (v.id > 0) {
        // The header counts every save of the voucher, its lines' too.
        const core::RowKey key {{QStringLiteral("ID"), v.id}};
        auto updated = core::updateIfUnchanged(db, kHeaders, key, header, v.stored.stamp, staffCode);
        if (!updated.ok())
            return updated.error();
        if (!updated.value())
            return changedRefusal(db, name, kHeaders, key);
    } else {
        auto id = core::insertStamped(db, kHeaders, header, staffCode);
        if (!id.ok())
            return id.error();
        v.id = id.value();
    }
    QHash<qint64, StockLine> before;
    for (const StockLine &line : std::as_const(v.stored.lines))
        before.insert(line.id, line);
    // The lines as read are turned into rows with the old header, and the form's lines with the
    // new one. Comparing whole rows thus also catches a change that was made only in the header.
    const StockVoucher was = asVoucher(v.stored, v.id);
    // maphieu is part of the key, so a line id that belongs to another voucher matches no row.
    const auto lineKey = [&v](qint64 id) -> core::RowKey {
        return {{QStringLiteral("ID"), id}, {QStringLiteral("maphieu"), v.id}};
    };
    for (qint64 removed : std::as_const(v.removedLineIds)) {
        // An id that was not among the stored lines yields an empty line here, with an empty stamp
        // for the check.
        const StockLine read = before.value(removed);
        auto gone = core::deleteIfUnchanged(db, kLines, lineKey(removed), read.stamp);
        if (!gone.ok())
            return gone.error();
        if (!gone.value())
            return changedRefusal(db, name + s(", dòng ") + read.itemName, kLines, lineKey(removed));
    }
    v.removedLineIds.clear();
    int position = 0;
    for (StockLine &line : v.lines) {
        ++position;
        const QVariantMap values = lineValues(v, line, position);
        if (line.id > 0) {
            const auto read = before.constFind(line.id);
            // A row that would be written with the same values is skipped and keeps its version.
            // With lines at 1, 2 and 3, removing the first moves the others to 1 and 2, so both
            // are rewritten for their tt; a new voucher date rewrites each remaining line, as
            // ngayct is copied into it. A skipped row is not checked itself, but the header's
            // version, checked above, counts the saves of lines too.
            if (read != before.cend() && lineValues(was, read.value(), read.value().tt) == values)
                continue;
            // A line with an id but no stored counterpart is tried with an empty stamp, so the
            // version check still applies and it is not written blindly.
            const core::RowStamp stamp = read != before.cend() ? read.value().stamp : core::RowStamp {};
            auto written = core::updateIfUnchanged(db, kLines, lineKey(line.id), values, stamp, staffCode);
            if (!written.ok())
                return written.error();
            if (!written.value())
                return changedRefusal(db, name + s(", dòng ") + line.itemName, kLines, lineKey(line.id));
        } else {
            auto id = core::insertStamped(db, kLines, values, staffCode);
            if (!id.ok())
                return id.error();
            line.id = id.value();
        }
    }
    auto stored = readStored(db, v);
    if (!stored.ok())
        return stored.error();
    v.stored = stored.value();
    return {};
}

// The texts against their columns and the numbers against what a money column holds: the first refusal.
core::Status checkInput(const StockVoucher &v)
{
    // The field checks return their own errors; each is wrapped again as kStockCheckFailed with
    // its message kept, so callers see one kind for all refused input.
    const core::TextField &number = kNumberField;
    const core::TextField description {QStringLiteral("Ghi chú"), 0, true};
    const core::TextField partner {QStringLiteral("Đối tác"), 12};
    const core::TextField note {QStringLiteral("Ghi chú"), 255};
    for (const auto &[text, field] : {std::pair {v.number, number}, std::pair {v.description, description},
                                      std::pair {v.partnerCode, partner}}) {
        if (core::Status st = core::CheckInputText(text, field); !st.ok())
            return core::Error {kStockCheckFailed, st.error().message};
    }
    // Quantity, price and amount must each stay below this in absolute value, so negative numbers
    // are bounded as well. isfinite is needed on top: NaN is not >= anything and would pass the
    // other comparisons.
    constexpr double kLargest = 1e15;
    int row = 0;
    for (const StockLine &line : v.lines) {
        ++row;
        if (core::Status st = core::CheckInputText(line.note, note, row); !st.ok())
            return core::Error {kStockCheckFailed, st.error().message};
        const double amount = line.amount();
        if (!std::isfinite(amount) || std::abs(line.quantity) >= kLargest || std::abs(line.unitPrice) >= kLargest
            || std::abs(amount) >= kLargest)
            return core::Error {kStockCheckFailed, s("Số lượng hoặc đơn giá tại dòng: %1 không hợp lệ.").arg(row)};
    }
    return {};
}

// The voucher an earlier save of the draft stored: its id, 0 when none.
core::Result<qint64> storedDraft(core::Database &db, const QString &draftKey)
{
    // Without a key there is no draft to find; looking up the empty text could match a voucher
    // that has nothing to do with this one.
    if (draftKey.isEmpty())
        return qint64(0);
    auto id = db.scalar(QStringLiteral("SELECT ID FROM kvPhieuNhapXuat WHERE DraftKey = :key"),
                        {{QStringLiteral(":key"), draftKey}});
    if (!id.ok())
        return id.error();
    return id.value().isNull() ? qint64(0) : id.value().toLongLong();
}

QString lineText(const StockLine &line)
{
    // The code stands in when the line has no name, as for a form line whose item the stored
    // voucher does not know.
    QString text = line.itemName.isEmpty() ? line.itemCode : line.itemName;
    text += QStringLiteral(" ") + core::generalNumber(line.quantity) + QStringLiteral(" x ")
        + core::formatNumber(line.unitPrice, kStockAmountFormat);
    if (!line.note.isEmpty())
        text += QStringLiteral(" (") + line.note + QLatin1Char(')');
    return text;
}

// Says whether two lines hold the same for the user: codes match regardless of case and prices by
// sameMoney, while quantity and note must be equal exactly. Row ids, positions and unit costs are
// left out.
bool sameLine(const StockLine &a, const StockLine &b)
{
    return a.itemCode.compare(b.itemCode, Qt::CaseInsensitive) == 0 && a.quantity == b.quantity
        && core::sameMoney(a.unitPrice, b.unitPrice) && a.note == b.note;
}

// What the stored voucher holds otherwise than the form, line by line in their order.
core::DraftDifferences stockDifferences(const StockVoucher &stored, const StockVoucher &form)
{
    // An empty result means the stored voucher holds what the form holds, and takeStored then
    // adopts it. Author and unit costs are not compared.
    core::DraftDifferences differences;
    // A proposed number may have moved on when the voucher was stored.
    if (!form.proposed)
        core::noteDifference(differences, s("Số chứng từ"), stored.number, form.number);
    const QString dateFormat = QStringLiteral("dd/MM/yyyy");
    core::noteDifference(differences, s("Ngày"), stored.date.toString(dateFormat), form.date.toString(dateFormat));
    core::noteDifference(differences, s("Đối tác"), stored.partnerCode, form.partnerCode);
    core::noteDifference(differences, s("Ghi chú"), stored.description, form.description);
    // Lines are named as the catalogue names them where the stored voucher knows the item.
    QHash<QString, QString> names;
    // Keyed in capitals because sameLine ignores case in item codes; otherwise the same item could
    // appear under two names.
    for (const StockLine &line : stored.lines)
        names.insert(line.itemCode.toUpper(), line.itemName);
    // Works on a copy, since rebaseOnStored changes ids and number and takeStored must leave the
    // form as typed when something differs.
    const StockVoucher rebased = [&] {
        StockVoucher v = form;
        rebaseOnStored(v, stored);
        for (StockLine &line : v.lines)
            line.itemName = names.value(line.itemCode.toUpper(), line.itemName);
        return v;
    }();
    // Lines are paired by position up to the longer list. With 2 stored lines and 3 in the form,
    // the third is reported as missing on the stored side. A line inserted at the top shifts the
    // rest, so the lines after it can be reported too.
    for (qsizetype i = 0; i < std::max(rebased.lines.size(), stored.lines.size()); ++i) {
        const bool inStored = i < stored.lines.size();
        const bool inForm = i < rebased.lines.size();
        if (inStored && inForm && sameLine(stored.lines.at(i), rebased.lines.at(i)))
            continue;
        differences.append({s("Dòng %1").arg(i + 1), inStored ? lineText(stored.lines.at(i)) : s("(không có)"),
                            inForm ? lineText(rebased.lines.at(i)) : s("(không có)")});
    }
    if (!core::sameMoney(stored.total(), form.total()))
        differences.append({s("Tổng tiền"), core::formatNumber(stored.total(), kStockAmountFormat),
                            core::formatNumber(form.total(), kStockAmountFormat)});
    return differences;
}

// An earlier save of the voucher's draft stored the voucher id: when it holds what the form holds, the voucher
// becomes it (storedBefore); otherwise the voucher is left as typed with what differs (storedBefore, differences).
core::Status takeStored(core::Database &db, StockVoucher &voucher, qint64 id)
{
    auto loaded = loadStockVoucher(db, id);
    if (!loaded.ok())
        return loaded.error();
    // Its save's commit went unanswered and announced nothing: the lists hear of it now.
    db.noteChange(voucherChange(loaded.value().kind), id);
    // Both outcomes return success. The caller tells them apart by differences: empty means the
    // voucher is now the stored one, otherwise nothing was saved and storedDraftId names the
    // voucher to compare with.
    core::DraftDifferences differences = stockDifferences(loaded.value(), voucher);
    if (!differences.isEmpty()) {
        voucher.storedBefore = true;
        voucher.storedDraftId = id;
        voucher.differences = std::move(differences);
        return {};
    }
    // The loaded voucher carries no draft key, so the key is put back after the assignment; a
    // later save can then still recognise the draft.
    const QString key = voucher.draftKey;
    voucher = loaded.value();
    voucher.draftKey = key;
    voucher.storedBefore = true;
    voucher.storedDraftId = id;
    return {};
}

// The number the voucher is saved under, decided with the numbering locked.
core::Status takeNumber(core::Database &db, StockVoucher &v)
{
    // Runs after lockStockNumbers in the same transaction, which makes this answer the deciding
    // one; the check LuuCT does earlier only refuses sooner.
    auto free = KiemTraSoCT(db, v.number, v.id);
    if (!free.ok())
        return free.error();
    if (free.value())
        return {};
    // Only a new voucher with a proposed number may move to another. A number the user typed, or
    // one on a voucher already saved, is refused and not silently replaced.
    if (!v.proposed || v.id > 0)
        return checkFailed("Số chứng từ này đã có");
    QString prefix;
    auto next = GetSoCT(db, v.kind == kGoodsIssue ? VoucherKind::GoodsIssue : VoucherKind::GoodsReceipt,
                        v.date.month(), prefix);
    if (!next.ok())
        return next.error();
    // The number first proposed is kept, so the user can be told that it moved; takenNumber stays
    // empty when it did not.
    v.takenNumber = v.number;
    v.number = next.value();
    return {};
}

} // namespace

QString movedStockNumberText(const QString &taken, const QString &number)
{
    return s("Số chứng từ ") + taken + s(" đã được dùng cho chứng từ khác trong lúc nhập, chứng từ này được lưu với số ")
        + number + QLatin1Char('.');
}

QString storedStockBeforeText(GoodsKind kind, const QString &number)
{
    return (kind == kGoodsIssue ? s("Phiếu xuất kho") : s("Phiếu nhập kho")) + s(" này đã được lưu với số ") + number
        + s(" ở lần lưu trước, nên không lưu thêm lần nữa.");
}

QString stockVoucherName(GoodsKind kind, const QString &number)
{
    return voucherName(kind, number);
}

// Turns the form into an edit of the voucher stored earlier: it takes over the id, versions and
// line rows, so saving it updates that voucher instead of adding another. The typed lines keep
// their contents and order.
void rebaseOnStored(StockVoucher &form, const StockVoucher &stored)
{
    // Must come before proposed is cleared below. A typed number stays as the user's wish, while a
    // proposed one gives way to the number already stored.
    if (form.proposed)
        form.number = stored.number;
    form.id = stored.id;
    form.proposed = false;
    form.stored = stored.stored;
    // Lines keep their stored rows by id; the lines added since the form was read take the rows the lost save
    // added, in their order; stored rows no line takes go.
    QList<qint64> free;
    QSet<qint64> taken;
    for (const StockLine &line : std::as_const(form.lines))
        taken.insert(line.id);
    for (const StockLine &line : stored.lines)
        if (!taken.contains(line.id))
            free << line.id;
    QSet<qint64> storedIds;
    for (const StockLine &line : stored.lines)
        storedIds.insert(line.id);
    // With stored rows 11, 12 and 13 and form lines with ids 11 and 0, the first line keeps 11,
    // the second takes 12, and 13 is left over for removedLineIds. A form line whose row is no
    // longer stored is treated like a new one; when no row is free it gets 0 and is inserted.
    for (StockLine &line : form.lines) {
        if (line.id > 0 && storedIds.contains(line.id))
            continue;
        line.id = free.isEmpty() ? 0 : free.takeFirst();
    }
    form.removedLineIds = free;
}

core::ChangeKind voucherChange(CashKind kind)
{
    return kind == CashKind::Payment ? core::ChangeKind::CashPayment : core::ChangeKind::CashReceipt;
}

core::ChangeKind voucherChange(GoodsKind kind)
{
    return kind == GoodsKind::Issue ? core::ChangeKind::GoodsIssue : core::ChangeKind::GoodsReceipt;
}

double StockVoucher::total() const
{
    double sum = 0;
    for (const StockLine &line : lines)
        sum += line.amount();
    return sum;
}

// Runs in stages: a voucher emptied of its lines is deleted; a draft stored earlier is taken over;
// then the input is checked, and finally the rows are written under the numbering lock. Success
// does not prove that this call wrote something: storedBefore and differences tell what happened.
core::Status LuuCT(core::Database &db, StockVoucher &voucher, const QString &staffCode, core::ActivityLog *log,
                   const QString &logLine)
{
    // Called after the rows are written and before the commit, so a log line that can't be written
    // stops the save. Without a log it succeeds at once.
    auto writeLog = [&]() -> core::Status { return log ? log->GhiGiamSat(logLine) : core::Status(); };
    // No lines is accepted only for a saved voucher whose lines were removed in the form; a new
    // voucher without goods is refused.
    if (voucher.lines.isEmpty() && !(voucher.id > 0 && !voucher.removedLineIds.isEmpty()))
        return checkFailed("Chưa có hàng hóa, không lưu được");
    if (voucher.lines.isEmpty()) {
        // Every line of a saved voucher went: the voucher goes with them, unless it changed since it was read.
        core::Transaction tx(db);
        if (!tx.started().ok())
            return tx.started();
        const core::RowKey key {{QStringLiteral("ID"), voucher.id}};
        auto now = core::currentStamp(db, kHeaders, key);
        if (!now.ok())
            return now.error();
        // deleteRows checks no versions, so this comparison is what keeps another desk's later
        // save from being deleted.
        if (now.value().version != voucher.stored.stamp.version)
            return core::changedSince(db, voucherName(voucher.kind, voucher.stored.number), now.value());
        // The cash vouchers stay and only lose their link, since deleting the goods lines in the
        // form says nothing about the money.
        core::Status gone = deleteRows(db, voucher.id, voucher.kind, LinkedCashAction::Unlink);
        if (!gone.ok())
            return gone;
        if (core::Status logged = writeLog(); !logged.ok())
            return logged;
        if (core::Status done = tx.commit(); !done.ok())
            return done;
        // With id 0 the form stands for a new voucher again, so a following save adds one and does
        // not look for the deleted row.
        voucher.id = 0;
        voucher.removedLineIds.clear();
        return {};
    }
    // These describe one save only; left standing, they would report an earlier outcome for this
    // one.
    voucher.takenNumber.clear();
    voucher.storedBefore = false;
    voucher.storedDraftId = 0;
    voucher.differences.clear();
    // Before the number is checked: the stored voucher of the draft holds it.
    auto stored = storedDraft(db, voucher.draftKey);
    if (!stored.ok())
        return stored.error();
    if (stored.value() > 0)
        return takeStored(db, voucher, stored.value());
    if (voucher.number.trimmed().isEmpty())
        return checkFailed("Thiếu số chứng từ nhập kho");
    // The number is looked up: it reaches the database only once it is a text its column holds.
    if (core::Status typed = core::CheckInputText(voucher.number, kNumberField); !typed.ok())
        return core::Error {kStockCheckFailed, typed.error().message};
    // A proposed number is not refused here, because takeNumber can still replace it. A typed
    // number, or that of a saved voucher, is refused now, before a transaction is opened.
    if (!voucher.proposed || voucher.id > 0) {
        auto free = KiemTraSoCT(db, voucher.number, voucher.id);
        if (!free.ok())
            return free.error();
        if (!free.value())
            return checkFailed("Số chứng từ này đã có");
    }
    if (!voucher.date.isValid())
        return checkFailed("Nhập sai ngày chứng từ");
    if (core::Status input = checkInput(voucher); !input.ok())
        return input;

    // New ids, number and versions go into a copy. If a step below fails, the caller's voucher
    // still describes the form as typed and can be saved again; it receives the copy only after
    // the commit.
    StockVoucher work = voucher;
    core::Transaction tx(db);
    if (!tx.started().ok())
        return tx.started();
    // Held while the number is chosen and the header written, so two desks saving at once can't
    // both settle on the same number. The draft lookup below depends on it as well.
    if (core::Status locked = lockStockNumbers(db); !locked.ok())
        return locked;
    // Looked up again under the lock: a save of the draft still under way on the server is over by now.
    auto storedNow = storedDraft(db, work.draftKey);
    if (!storedNow.ok())
        return storedNow.error();
    // Here the caller's voucher is changed, not the copy, and no row is written; the commit just
    // ends the transaction.
    if (storedNow.value() > 0) {
        if (core::Status taken = takeStored(db, voucher, storedNow.value()); !taken.ok())
            return taken;
        return tx.commit();
    }
    if (core::Status numbered = takeNumber(db, work); !numbered.ok())
        return numbered;
    // From here on the number belongs to the voucher, so later saves treat it as fixed.
    work.proposed = false;
    core::Status written = writeVoucher(db, work, staffCode);
    if (!written.ok())
        return written;
    if (core::Status logged = writeLog(); !logged.ok())
        return logged;
    db.noteChange(voucherChange(work.kind), work.id);
    core::Status committed = tx.commit();
    if (!committed.ok())
        return committed;
    voucher = std::move(work);
    return {};
}

core::Result<StockVoucher> loadStockVoucher(core::Database &db, qint64 id)
{
    StockVoucher v;
    auto head = db.query(QStringLiteral("SELECT ID, soct, ngayCT, diengiai, MaKh, loai, ") + core::stampSelect()
                             + QStringLiteral(" FROM kvPhieuNhapXuat WHERE ID = :id"),
                         {{QStringLiteral(":id"), id}});
    if (!head.ok())
        return head.error();
    // An unknown id is not an error: the voucher comes back without its id set, and the caller has
    // to look at that.
    if (head.value().isEmpty())
        return v;
    const core::QueryResult &h = head.value();
    v.id = id;
    v.number = h.text(0, QStringLiteral("soct"));
    v.date = h.value(0, QStringLiteral("ngayCT")).toDate();
    v.description = h.text(0, QStringLiteral("diengiai"));
    v.partnerCode = h.text(0, QStringLiteral("MaKh"));
    v.kind = goodsKindOfLoai(h.value(0, QStringLiteral("loai")).toInt());
    // The stored part gets the same values as the voucher. The form may then change the one while
    // the other stays as the measure for the next save.
    v.stored.stamp = core::stampOf(h, 0);
    v.stored.number = v.number;
    v.stored.date = v.date;
    v.stored.partnerCode = v.partnerCode;
    v.stored.kind = v.kind;
    // Needed only for lines from which no unit cost can be derived, but read once here so that the
    // loop runs no query per line.
    auto averages = averageReceiptPrices(db);
    if (!averages.ok())
        return averages.error();
    auto lines = db.query(QStringLiteral("SELECT l.ID, l.mavt, l.soluong, l.dongia, l.GTVON, l.GiaVon, l.ghichu, l.tt,"
                                         " t.ten, t.tenE, ")
                              + core::stampSelect(QStringLiteral("l"))
                              + QStringLiteral(" FROM kvCT_NhapXuat l INNER JOIN udeTieuthuc t ON t.ma = l.mavt"
                                               " WHERE l.maphieu = :id ORDER BY l.tt, l.ID"),
                          {{QStringLiteral(":id"), id}});
    if (!lines.ok())
        return lines.error();
    const core::QueryResult &r = lines.value();
    for (int i = 0; i < r.size(); ++i) {
        StockLine line;
        line.id = r.value(i, QStringLiteral("ID")).toLongLong();
        line.itemCode = r.text(i, QStringLiteral("mavt"));
        line.itemName = r.text(i, QStringLiteral("ten"));
        line.shortName = r.text(i, QStringLiteral("tenE"));
        line.quantity = r.value(i, QStringLiteral("soluong")).toDouble();
        line.unitPrice = r.value(i, QStringLiteral("dongia")).toDouble();
        const QVariant kept = r.value(i, QStringLiteral("GiaVon"));
        const double cost = r.value(i, QStringLiteral("GTVON")).toDouble();
        // A kept unit cost wins, even when it is 0. Without one it is worked out from the line's
        // cost: GTVON 120000 over a quantity of 4 gives 30000. A quantity of 0 can't be divided
        // by, so the item's average receipt price is used, with the line's own price passed along.
        if (!kept.isNull())
            line.unitCost = kept.toDouble();
        else if (line.quantity != 0)
            line.unitCost = cost / line.quantity;
        else
            line.unitCost = unitCostOf(averages.value(), line.itemCode, line.unitPrice);
        line.note = r.text(i, QStringLiteral("ghichu"));
        line.tt = r.value(i, QStringLiteral("tt")).toInt();
        line.stamp = core::stampOf(r, i);
        v.lines << line;
        v.stored.lines << line;
    }
    return v;
}

// Collects what deleteStockVoucher later needs to delete the linked cash vouchers: the stamps
// cover each of them, while id and amount describe only the one with the lowest ID.
core::Result<LinkedCash> linkedCashVoucher(core::Database &db, qint64 stockVoucherId)
{
    LinkedCash cash;
    // Unlinked cash vouchers have idNX 0, so a query for an unsaved voucher's id of 0 would return
    // those as if they belonged to it.
    if (stockVoucherId <= 0)
        return cash;
    auto r = db.query(QStringLiteral("SELECT ID, SoTien, ") + core::stampSelect()
                          + QStringLiteral(" FROM kvPhieuThuChi WHERE idNX = :id ORDER BY ID"),
                      {{QStringLiteral(":id"), stockVoucherId}});
    if (!r.ok())
        return r.error();
    for (int i = 0; i < r.value().size(); ++i) {
        if (i == 0) {
            cash.id = r.value().value(0, QStringLiteral("ID")).toLongLong();
            cash.amount = r.value().value(0, QStringLiteral("SoTien")).toDouble();
        }
        cash.stamps.insert(r.value().value(i, QStringLiteral("ID")).toLongLong(), core::stampOf(r.value(), i));
    }
    return cash;
}

// The check of the header, the cash vouchers and the goods rows share one transaction, so a
// refusal at a later step also keeps what was deleted before it. read is the stamp from the list
// or form, and linked is the result of linkedCashVoucher at the time the user was asked.
core::Status deleteStockVoucher(core::Database &db, qint64 id, const core::RowStamp &read, LinkedCashAction cash,
                                const LinkedCash &linked, core::ActivityLog *log)
{
    core::Transaction tx(db);
    if (!tx.started().ok())
        return tx.started();
    const core::RowKey key {{QStringLiteral("ID"), id}};
    auto head = db.query(QStringLiteral("SELECT soct, loai, ") + core::stampSelect()
                             + QStringLiteral(" FROM kvPhieuNhapXuat WHERE ID = :id"),
                         {{QStringLiteral(":id"), id}});
    if (!head.ok())
        return head.error();
    // Its header counts every save of the voucher, lines included. One gone already is not refused: what is
    // left of it goes.
    if (!head.value().isEmpty()) {
        const core::RowStamp now = core::stampOf(head.value(), 0);
        if (now.version != read.version)
            return core::changedSince(db,
                                      voucherName(goodsKindOfLoai(head.value().value(0, QStringLiteral("loai")).toInt()),
                                                  head.value().text(0, QStringLiteral("soct"))),
                                      now, core::Refused::Delete);
    }
    // Has to come before deleteRows, which sets idNX to 0: after that the cash vouchers could no
    // longer be found by this voucher's id.
    if (cash == LinkedCashAction::Delete) {
        // The cash vouchers as the question named them: one changed or linked since stays, and so does this.
        auto gone = core::deleteAsRead(
            db, QStringLiteral("kvPhieuThuChi"), QStringLiteral("Thu, soct"), QStringLiteral("idNX = :id"),
            {{QStringLiteral(":id"), id}},
            [&linked](const core::QueryResult &r, int i) {
                return linked.stamps.value(r.value(i, QStringLiteral("ID")).toLongLong()).version;
            },
            [](const core::QueryResult &r, int i) -> QString {
                QString what = cashKindOfThu(r.value(i, QStringLiteral("Thu")).toInt()) == CashKind::Receipt
                    ? s("Phiếu thu ")
                    : s("Phiếu chi ");
                what += r.text(i, QStringLiteral("soct"));
                return what;
            });
        if (!gone.ok())
            return gone.error();
        // The cash voucher's delete is logged as the cash list logs it.
        if (log && gone.value() > 0) {
            if (core::Status logged = log->GhiGiamSat(QStringLiteral("xoa chung tu thu chi")); !logged.ok())
                return logged;
        }
    }
    // With the header gone its kind is unknown and receipt is assumed; this affects only which
    // change is announced, as the rows are deleted by id.
    const GoodsKind kind = head.value().isEmpty() ? GoodsKind::Receipt
                                                  : goodsKindOfLoai(head.value().value(0, QStringLiteral("loai")).toInt());
    // Unlink is right for both choices: after a cash delete no linked row is left to change, and
    // otherwise the cash vouchers stay without their link.
    if (core::Status done = deleteRows(db, id, kind, LinkedCashAction::Unlink); !done.ok())
        return done;
    return tx.commit();
}

core::Result<QList<StockItem>> loadStockItems(core::Database &db, StockItemOrder order)
{
    const QString orderBy = order == StockItemOrder::ByName ? QStringLiteral("ten") : QStringLiteral("tenE");
    // Reads the uniform items by their code range; the length test leaves out codes of one or two
    // characters. Names sort by the Vietnamese collation, and the code decides between equal names
    // so that the order stays the same. The name "vu" must agree in codeRangeSql and
    // codeRangeParams, as it ties the condition to its values.
    auto r = db.query(QStringLiteral("SELECT ma, ten, tenE, trongso, MaDN FROM udeTieuthuc WHERE ")
                          + core::codeRangeSql(db.dialect(), u"ma", u"vu")
                          + QStringLiteral(" AND length(ma) > 2 ORDER BY ") + orderBy + db.dialect().collateVi()
                          + QStringLiteral(", ma"),
                      core::codeRangeParams(u"vu", fees::dichvu::kKindUniform));
    if (!r.ok())
        return r.error();
    QList<StockItem> items;
    for (int i = 0; i < r.value().size(); ++i) {
        const core::QueryResult &q = r.value();
        // The values fill StockItem by position, so their order here has to follow its fields.
        items.append({q.text(i, QStringLiteral("ma")), q.text(i, QStringLiteral("ten")), q.text(i, QStringLiteral("tenE")),
                      q.value(i, QStringLiteral("trongso")).toDouble(), q.text(i, QStringLiteral("MaDN"))});
    }
    return items;
}

} // namespace stock_cash
