/*
 * Reads, checks, numbers, stores and deletes rows of kvPhieuThuChi, with receipts and payments
 * sharing the table and told apart by the Thu column. A save first runs the form through
 * checkCashVoucher, then opens a transaction, locks the book, looks for an earlier save of the
 * same draft, settles the number and writes the row. The lock must come before the last three
 * steps, because each relies on no other save changing the book meanwhile. Row stamps tie loading
 * to writing: LoadThuChi hands one out, and an update or delete goes through only while the row
 * still carries it. User refusals travel as result text or outcome values, while database failures
 * and changed rows travel as errors.
 */
#include "stock_cash/cashvoucher.h"

#include <cmath>

#include "core/activitylog.h"
#include "core/clock.h"
#include "core/database.h"
#include "core/draftcheck.h"
#include "core/inifile.h"
#include "core/lookups.h"
#include "core/messages.h"
#include "core/money.h"
#include "core/numberformat.h"
#include "core/rowguard.h"
#include "core/strutil.h"
#include "core/textcheck.h"
#include "fees/udeHocPhi.h"
#include "stock_cash/period.h"
#include "stock_cash/stockvoucher.h"

namespace stock_cash {

namespace {

// Used by the row guard calls of the save. The SQL texts and deleteCashVoucher spell the table
// name out themselves, so a rename has to reach those too.
const QString kTable = QStringLiteral("kvPhieuThuChi");

qint64 wholeNumber(const QString &text)
{
    // In the default rounding mode nearbyint sends halves to the even neighbour: 12.5 becomes 12
    // and 13.5 becomes 14.
    return qint64(std::nearbyint(core::LeadingNumber(text)));
}

QString kindSuffix(CashKind kind)
{
    // The kind's number ends the ini key names, so each kind keeps its own settings within one
    // section.
    return QString::number(kindNumber(kind));
}

// The number box holds a positive whole number the number column can store, and nothing else.
bool isVoucherNumber(const QString &text, qint64 &number)
{
    bool ok = false;
    // The whole trimmed text must parse, so "12a" is refused, and a failed parse leaves 0 in
    // number. A number that parses but is out of range stays in number, so callers must go by the
    // return value.
    number = text.trimmed().toLongLong(&ok);
    return ok && number > 0 && number <= fees::kLastDocumentNumber;
}

} // namespace

QString cashItemKind(CashKind kind)
{
    return kind == kCashReceiptKind ? QStringLiteral("TH") : QStringLiteral("CH");
}

QString personLabel(CashKind kind)
{
    return kind == kCashReceiptKind ? QStringLiteral("Nhận của:") : QStringLiteral("Chi cho:");
}

fees::BookRange readCashBook(const core::IniFile &ini, CashKind kind)
{
    // An absent start or count is read as "0", so an unconfigured book comes back with first and
    // count both 0 instead of failing.
    fees::BookRange range;
    const QString k = kindSuffix(kind);
    range.book = ini.read(kCashSection, QStringLiteral("Dau_soct") + k).trimmed();
    range.first = wholeNumber(ini.read(kCashSection, QStringLiteral("HocPhiSobatdau") + k, QStringLiteral("0")));
    range.count = wholeNumber(ini.read(kCashSection, QStringLiteral("HocPhiSoCT") + k, QStringLiteral("0")));
    return range;
}

// The query does not filter on Thu: receipts and payments entered in the same book draw on one
// series of numbers. COALESCE puts rows with a NULL book together with those whose book is an
// empty string.
core::Result<qint64> highestCashNumber(core::Database &db, const QString &book)
{
    auto top = db.scalar(QStringLiteral("SELECT MAX(So) FROM kvPhieuThuChi WHERE COALESCE(Quyen, '') = :book"),
                         {{QStringLiteral(":book"), fees::bookKey(book)}});
    if (!top.ok())
        return top.error();
    // MAX over no rows still returns one row, holding NULL, which is why an unused book is
    // recognised by isNull and gives 0.
    return top.value().isNull() ? 0 : top.value().toLongLong();
}

// Reads without taking the book's lock. A number shown in the dialog can therefore be used by
// someone else before the save, and takeCashNumber asks again under the lock.
core::Result<fees::NumberProposal> GetsoCTuMax(core::Database &db, const fees::BookRange &range, qint64 currentBox)
{
    auto top = highestCashNumber(db, range.book);
    if (!top.ok())
        return top.error();
    return fees::proposeNumber(range, top.value(), currentBox);
}

core::Status rememberProposed(core::IniFile &ini, const QString &book, CashKind kind, const QString &number)
{
    // The book code is part of the section name and the kind part of the key: book "KC01" is kept
    // under "thuchikhacKC01".
    return ini.save(kCashSection + book, QStringLiteral("Sau_soct") + kindSuffix(kind), number);
}

// Works on the form alone and stops at the first refusal, so the order of the checks decides which
// message the user sees. LuuThuChi relies on it having passed: afterwards it uses the number and
// the amount without testing them again.
QString checkCashVoucher(const CashVoucherForm &form)
{
    if (form.number.trimmed().isEmpty())
        return kMissingNumber;
    const core::AmountText amount = core::readAmount(form.amountText);
    if (!amount.ok)
        return amount.refusal;
    // Only an exact zero is refused here; whether a text is an acceptable amount at all is left to
    // readAmount above.
    if (amount.value == 0)
        return kMissingAmount;
    if (form.personText.trimmed().isEmpty())
        return kMissingPrefix + personLabel(form.kind);
    if (!form.date.isValid())
        return kBadDate;
    // A voucher tied to a stock voucher needs no item; one that stands alone does.
    if (form.stockVoucherId == 0 && form.itemKey.isEmpty())
        return kMissingPrefix + kReasonLabel;
    // A full book leaves its text in the number box; any other text is no number either.
    qint64 number = 0;
    if (!isVoucherNumber(form.number, number))
        return form.number.trimmed() == kBookFullText ? kBookFullText : kMissingNumber;
    // The label ends in a colon, which is chopped so the caption reads properly inside a message:
    // "Nhận của:" becomes "Nhận của".
    const QString personCaption = personLabel(form.kind).chopped(1);
    const struct
    {
        // The last entry refers to a temporary string. Brace initialization of this aggregate
        // keeps that temporary alive as long as the array; giving the struct a constructor would
        // leave the reference dangling.
        const QString &text;
        core::TextField field;
    } texts[] = {
        {form.personText, {personCaption, 225}},
        {form.book, {QStringLiteral("Quyển"), 50}},
        {form.representative, {QStringLiteral("Đại diện"), 225}},
        {form.description, {QStringLiteral("Ghi chú"), 225}},
        {form.book + QLatin1Char('/') + QString::number(number), {QStringLiteral("Số CT"), 50}},
    };
    // The limits are checked before the transaction opens, so a text that is too long is reported
    // by its caption instead of failing at the write. The last entry measures book, slash and
    // number together, since they are stored as one text in soct.
    for (const auto &t : texts) {
        if (const core::Status st = core::CheckInputText(t.text, t.field); !st.ok())
            return st.error().message;
    }
    return {};
}

namespace {

// The number the voucher is saved under, decided with the book locked.
core::Result<CashSaveResult> takeCashNumber(core::Database &db, const CashVoucherForm &form, qint64 typed)
{
    // Must run with the book locked, otherwise two saves could both find the same number free.
    // Excluding the form's own id lets a saved voucher keep its number; a new voucher has id 0.
    CashSaveResult result;
    auto taken = db.scalar(QStringLiteral("SELECT COUNT(*) FROM kvPhieuThuChi WHERE COALESCE(Quyen, '') = :book"
                                          " AND So = :so AND ID <> :id"),
                           {{QStringLiteral(":book"), fees::bookKey(form.book)},
                            {QStringLiteral(":so"), typed},
                            {QStringLiteral(":id"), form.id}});
    if (!taken.ok())
        return taken.error();
    result.number = typed;
    if (taken.value().toLongLong() == 0)
        return result;
    // A number typed by hand, or one belonging to a saved voucher, is never replaced silently.
    // Only an untouched proposal of a new voucher goes on to the search below.
    if (!form.proposed || form.id > 0) {
        result.refusal = kNumberTaken;
        return result;
    }
    // The proposal the dialog would make now, in the voucher's own book.
    const fees::BookRange range = form.range.book == form.book ? form.range : fees::BookRange {form.book, 0, 0};
    // The range is used only if it belongs to the book now in the form; after a change of book an
    // empty range stands in for it. 0 is passed as the box's number because the typed one is known
    // to be taken.
    auto next = stock_cash::GetsoCTuMax(db, range, 0);
    if (!next.ok())
        return next.error();
    const fees::NumberProposal &p = next.value();
    // A full book is reported first, then the proposal's own explanation, and the plain "already
    // exists" text when it gives none. On success taken keeps the old number: if 7 was proposed
    // and 10 is now free, number is 10 and taken is 7, which movedNumberText puts into words.
    if (!p.ok || !isVoucherNumber(p.boxText, result.number))
        result.refusal = p.boxText == kBookFullText ? kBookFullText : p.info.isEmpty() ? kNumberTaken : p.info;
    else
        result.taken = typed;
    return result;
}

QString voucherName(CashKind kind, const QString &soct)
{
    return (kind == kCashPaymentKind ? QStringLiteral("Phiếu chi ") : QStringLiteral("Phiếu thu ")) + soct;
}

QString numberInBook(const QString &book, qint64 number)
{
    // Without a book there is no slash: number 12 reads "12", and in book KC01 it reads "KC01/12".
    return book.isEmpty() ? QString::number(number) : book + QLatin1Char('/') + QString::number(number);
}

// What the stored voucher holds otherwise than the form, in the texts the dialog shows. The number counts only when
// typed by hand: a proposed one may have moved on when the voucher was stored.
core::Result<core::DraftDifferences> cashDifferences(core::Database &db, const core::QueryResult &r,
                                                     const CashVoucherForm &form)
{
    core::DraftDifferences differences;
    const QString book = r.text(0, QStringLiteral("Quyen"));
    // A different book makes the number worth showing even when it was proposed, because the pair
    // no longer names the same voucher.
    if (!form.proposed || fees::bookKey(form.book) != book)
        core::noteDifference(differences, QStringLiteral("Số chứng từ"),
                             numberInBook(book, r.value(0, QStringLiteral("So")).toLongLong()),
                             numberInBook(fees::bookKey(form.book), form.number.trimmed().toLongLong()));
    core::noteDifference(differences, QStringLiteral("Ngày"), dateOf(r.value(0, QStringLiteral("ngayCT"))).toString(QStringLiteral("dd/MM/yyyy")),
                         form.date.toString(QStringLiteral("dd/MM/yyyy")));
    const QString storedKey = r.text(0, QStringLiteral("maKH"));
    QString storedPerson = r.text(0, QStringLiteral("TenKH"));
    // A row with a person code is stored with an empty TenKH, so the name to show has to be looked
    // up from the code.
    if (!storedKey.isEmpty()) {
        auto name = personName(db, storedKey);
        if (!name.ok())
            return name.error();
        storedPerson = name.value();
    }
    // Codes decide when there is one; the texts are compared only if neither side has a code. A
    // picked person whose name is spelled differently by now is thus no difference.
    if (storedKey != form.personKey || (storedKey.isEmpty() && storedPerson != form.personText.trimmed()))
        differences.append({personLabel(form.kind).chopped(1), storedPerson, form.personText.trimmed()});
    core::noteDifference(differences, QStringLiteral("Đại diện"), r.text(0, QStringLiteral("nguoi")), form.representative);
    core::noteDifference(differences, QStringLiteral("Ghi chú"), r.text(0, QStringLiteral("diengiai")), form.description);
    const QString storedItem = r.text(0, QStringLiteral("Khoan"));
    // Items are compared by key and names fetched only for display. A key without a name is shown
    // as the key itself, so the difference never appears blank.
    if (storedItem != form.itemKey) {
        core::Lookups lookups(db);
        const QString storedName = lookups.GetTenTieuThuc(storedItem);
        const QString formName = lookups.GetTenTieuThuc(form.itemKey);
        // The lookups return plain strings, so a failed read would look like a missing name.
        // Asking once after both calls covers the two of them.
        if (core::Status looked = lookups.takeFailure(); !looked.ok())
            return looked.error();
        differences.append({kReasonLabel.chopped(1), storedName.isEmpty() ? storedItem : storedName,
                            formName.isEmpty() ? form.itemKey : formName});
    }
    const double storedAmount = r.value(0, QStringLiteral("SoTien")).toDouble();
    const double formAmount = core::readAmount(form.amountText).value;
    // Compared through sameMoney because both amounts are doubles, one from the database and one
    // parsed from text. The parse succeeded in checkCashVoucher, so its ok flag is not tested
    // here.
    if (!core::sameMoney(storedAmount, formAmount))
        differences.append({QStringLiteral("Số tiền"), core::formatNumber(storedAmount, kCashAmountFormat),
                            core::formatNumber(formAmount, kCashAmountFormat)});
    if (r.value(0, QStringLiteral("idNX")).toLongLong() != form.stockVoucherId)
        differences.append({QStringLiteral("Phiếu kho"), QString::number(r.value(0, QStringLiteral("idNX")).toLongLong()),
                            QString::number(form.stockVoucherId)});
    return differences;
}

// The voucher an earlier save of the draft stored, when there is one, and what it holds otherwise than the form;
// read with the book locked, so that a save of the draft still under way on the server is over first.
core::Result<std::optional<CashSaveResult>> storedDraft(core::Database &db, const CashVoucherForm &form)
{
    // A draft without a key cannot be recognised, so it counts as not stored. An empty optional
    // means go on and save; a filled one means the save must stop.
    if (form.draftKey.isEmpty())
        return std::optional<CashSaveResult>();
    auto rows = db.query(QStringLiteral("SELECT ID, So, Quyen, ngayCT, maKH, TenKH, nguoi, diengiai, Khoan, SoTien, idNX, ")
                             + core::stampSelect() + QStringLiteral(" FROM kvPhieuThuChi WHERE DraftKey = :key"),
                         {{QStringLiteral(":key"), form.draftKey}});
    if (!rows.ok())
        return rows.error();
    if (rows.value().isEmpty())
        return std::optional<CashSaveResult>();
    CashSaveResult found;
    found.id = rows.value().value(0, QStringLiteral("ID")).toLongLong();
    found.number = rows.value().value(0, QStringLiteral("So")).toLongLong();
    found.stamp = core::stampOf(rows.value(), 0);
    // This flag, not the refusal text, tells the caller that nothing new was written: saved() is
    // true for this result as well.
    found.storedBefore = true;
    auto differences = cashDifferences(db, rows.value(), form);
    if (!differences.ok())
        return differences.error();
    found.differences = differences.value();
    return std::optional<CashSaveResult>(found);
}

} // namespace

QString movedNumberText(const QString &book, qint64 taken, qint64 number)
{
    return QStringLiteral("Số chứng từ ") + numberInBook(book, taken)
        + QStringLiteral(" đã được dùng cho chứng từ khác trong lúc nhập, chứng từ này được lưu với số ")
        + numberInBook(book, number) + QLatin1Char('.');
}

QString storedBeforeText(CashKind kind, const QString &book, qint64 number)
{
    return (kind == kCashPaymentKind ? QStringLiteral("Phiếu chi") : QStringLiteral("Phiếu thu"))
        + QStringLiteral(" này đã được lưu với số ") + numberInBook(book, number)
        + QStringLiteral(" ở lần lưu trước, nên không lưu thêm lần nữa.");
}

QString cashVoucherName(CashKind kind, const QString &book, qint64 number)
{
    return voucherName(kind, numberInBook(book, number));
}

// Applied before both a save and a delete. Case is ignored, so "nv01" may change what "NV01"
// created.
bool isCreator(const QString &creator, const QString &staffCode)
{
    return creator.compare(staffCode, Qt::CaseInsensitive) == 0;
}

core::Result<CashSaveResult> LuuThuChi(core::Database &db, const CashVoucherForm &form, const QString &staffCode,
                                       core::ActivityLog *log)
{
    CashSaveResult result;
    result.id = form.id;
    result.refusal = checkCashVoucher(form);
    if (!result.saved())
        return result;
    qint64 typed = 0;
    // The return value can be ignored, since checkCashVoucher has already accepted this text as a
    // number.
    isVoucherNumber(form.number, typed);

    // Every refusal or error from here on returns before tx.commit(), so nothing done in the
    // transaction is committed.
    core::Transaction tx(db);
    if (!tx.started().ok())
        return tx.started().error();
    QString savedAs; // the voucher's number as stored, naming it in a refusal
    if (form.id > 0) {
        auto creator = db.query(QStringLiteral("SELECT NhanVien, soct FROM kvPhieuThuChi WHERE ID = :id"),
                                {{QStringLiteral(":id"), form.id}});
        if (!creator.ok())
            return creator.error();
        // The row was deleted after it was loaded. Its stored soct is gone with it, so the message
        // names the voucher from the form, and an empty stamp stands for the missing row.
        if (creator.value().isEmpty())
            return core::changedSince(db, voucherName(form.kind, form.book + QLatin1Char('/') + form.number.trimmed()),
                                      core::RowStamp {});
        savedAs = creator.value().text(0, QStringLiteral("soct"));
        // Checked against the stored creator, not against anything in the form, and before the
        // lock, so a user without the right does not hold up the book.
        if (!isCreator(creator.value().text(0, QStringLiteral("NhanVien")), staffCode)) {
            result.refusal = core::NoRightText();
            return result;
        }
    }
    // Has to stay ahead of storedDraft and takeCashNumber. Without it a save still in progress
    // could be missed by the first, and its number handed out again by the second.
    if (core::Status locked = fees::lockBook(db, form.book); !locked.ok())
        return locked.error();
    auto stored = storedDraft(db, form);
    if (!stored.ok())
        return stored.error();
    if (stored.value()) {
        // Its save's commit went unanswered and announced nothing: the lists hear of it now. A stored voucher that
        // differs from the form is not written either: the user chooses.
        db.noteChange(voucherChange(form.kind), stored.value()->id);
        if (auto done = tx.commit(); !done.ok())
            return done.error();
        return *stored.value();
    }
    // The number typed in the form is not used directly beyond this point; the result may hold a
    // later one.
    auto numbered = takeCashNumber(db, form, typed);
    if (!numbered.ok())
        return numbered.error();
    if (!numbered.value().saved()) {
        result.refusal = numbered.value().refusal;
        return result;
    }
    const qint64 number = numbered.value().number;
    result.number = number;
    result.taken = numbered.value().taken;
    // Built from the number actually granted, so it agrees with the So column. Book KC01 and
    // number 7 give "KC01/7".
    const QString soct = form.book + QLatin1Char('/') + QString::number(number);
    // One map serves both insert and update, so an update rewrites all these columns, not just the
    // edited ones. Quyen takes the bookKey form because the number queries compare against that
    // form.
    QVariantMap values {
        {QStringLiteral("soct"), soct},
        {QStringLiteral("So"), number},
        {QStringLiteral("Quyen"), fees::bookKey(form.book)},
        {QStringLiteral("ngayCT"), form.date},
        {QStringLiteral("maKH"), form.personKey},
        // A person typed by name, picked from no list, is the name as typed.
        {QStringLiteral("TenKH"), form.personKey.isEmpty() ? form.personText.trimmed() : QString()},
        {QStringLiteral("nguoi"), form.representative},
        {QStringLiteral("diengiai"), form.description},
        {QStringLiteral("SoTien"), core::readAmount(form.amountText).value},
        {QStringLiteral("NhanVien"), staffCode},
        {QStringLiteral("Thu"), thuOfKind(form.kind)},
        {QStringLiteral("Khoan"), form.itemKey},
        {QStringLiteral("idNX"), form.stockVoucherId},
    };
    // Without a key the column is left out of the write altogether, so no empty key is stored for
    // a later draft to match.
    if (!form.draftKey.isEmpty())
        values.insert(QStringLiteral("DraftKey"), form.draftKey);
    const core::RowKey key {{QStringLiteral("ID"), form.id}};
    if (form.id > 0) {
        // A false value means the row no longer carries form.read, and nothing was written. That
        // is reported as a change by someone else, not as a database failure.
        auto updated = core::updateIfUnchanged(db, kTable, key, values, form.read, staffCode);
        if (!updated.ok())
            return updated.error();
        if (!updated.value()) {
            // The current stamp only serves the message. If it cannot be read, a blank one is used
            // so the user still gets the refusal.
            auto now = core::currentStamp(db, kTable, key);
            return core::changedSince(db, voucherName(form.kind, savedAs),
                                      now.ok() ? now.value() : core::RowStamp {0, {}, {}});
        }
    } else {
        auto inserted = core::insertStamped(db, kTable, values, staffCode);
        if (!inserted.ok())
            return inserted.error();
        result.id = inserted.value();
    }
    // Read again inside the transaction, so it belongs to the row just written. The caller can use
    // it as form.read for the next save without loading the voucher again.
    auto stamp = core::currentStamp(db, kTable, {{QStringLiteral("ID"), result.id}});
    if (!stamp.ok())
        return stamp.error();
    result.stamp = stamp.value();
    if (log) {
        const QString line =
            form.kind == kCashReceiptKind ? QStringLiteral("luu phieu thu") : QStringLiteral("luu phieu chi");
        // A failed log line returns before the commit and takes the voucher down with it. With a
        // null log the step is skipped and the save goes ahead.
        if (core::Status logged = log->GhiGiamSat(line); !logged.ok())
            return logged.error();
    }
    db.noteChange(voucherChange(form.kind), result.id);
    if (auto done = tx.commit(); !done.ok())
        return done.error();
    return result;
}

core::Result<QString> personName(core::Database &db, const QString &code)
{
    // The length of the code alone picks the source. The student lookup returns its own error,
    // while the staff lookup keeps its failure aside until takeFailure asks for it. Both callers
    // test for an empty code first, since it would be looked up as staff.
    if (code.size() == 12)
        return fees::udeHocPhi(db, QString()).GetHoTenSV(code);
    core::Lookups lookups(db);
    const QString name = lookups.GetHoTenGV(code);
    if (core::Status looked = lookups.takeFailure(); !looked.ok())
        return looked.error();
    return name;
}

core::Result<std::optional<CashVoucher>> LoadThuChi(core::Database &db, qint64 id)
{
    auto rows = db.query(QStringLiteral("SELECT ID, soct, So, Quyen, ngayCT, maKH, TenKH, nguoi, diengiai, Khoan,"
                                        " SoTien, idNX, NhanVien, Thu, ")
                             + core::stampSelect() + QStringLiteral(" FROM kvPhieuThuChi WHERE ID = :id"),
                         {{QStringLiteral(":id"), id}});
    if (!rows.ok())
        return rows.error();
    if (rows.value().isEmpty())
        return std::optional<CashVoucher>();
    const core::QueryResult &r = rows.value();
    CashVoucher v;
    v.id = id;
    // Only 1 counts as a receipt; a NULL or different value loads as a payment.
    v.receipt = r.value(0, QStringLiteral("Thu")).toInt() == 1;
    v.soct = r.text(0, QStringLiteral("soct"));
    const QVariant so = r.value(0, QStringLiteral("So"));
    // A NULL number becomes an empty text, so the dialog does not show a 0 that was never
    // assigned.
    v.number = so.isNull() ? QString() : QString::number(so.toLongLong());
    v.book = r.text(0, QStringLiteral("Quyen"));
    v.date = dateOf(r.value(0, QStringLiteral("ngayCT")));
    v.personKey = r.text(0, QStringLiteral("maKH"));
    v.representative = r.text(0, QStringLiteral("nguoi"));
    v.description = r.text(0, QStringLiteral("diengiai"));
    v.itemKey = r.text(0, QStringLiteral("Khoan"));
    v.amount = r.value(0, QStringLiteral("SoTien")).toDouble();
    v.stockVoucherId = r.value(0, QStringLiteral("idNX")).toLongLong();
    v.creator = r.text(0, QStringLiteral("NhanVien"));
    v.stamp = core::stampOf(r, 0);
    // The mirror of the save: without a code the name typed for the voucher is in TenKH, with one
    // it comes from the lookup.
    if (v.personKey.isEmpty()) {
        v.personName = r.text(0, QStringLiteral("TenKH"));
    } else {
        auto person = personName(db, v.personKey);
        if (!person.ok())
            return person.error();
        v.personName = person.value();
    }
    core::Lookups lookups(db);
    v.creatorName = lookups.GetHoTenGV(v.creator);
    if (core::Status looked = lookups.takeFailure(); !looked.ok())
        return looked.error();
    return std::optional<CashVoucher>(v);
}

// Existence is tested first, then the creator, then the stamp, so someone else's voucher gives
// NotCreator even if it has also changed. The first two are ordinary outcomes; a changed row is an
// error.
core::Result<CashDeleteOutcome> deleteCashVoucher(core::Database &db, qint64 id, const core::RowStamp &read,
                                                  const QString &staffCode, core::ActivityLog *log)
{
    core::Transaction tx(db);
    if (!tx.started().ok())
        return tx.started().error();
    auto stored = db.query(QStringLiteral("SELECT Thu, soct, NhanVien, ") + core::stampSelect()
                               + QStringLiteral(" FROM kvPhieuThuChi WHERE ID = :id"),
                           {{QStringLiteral(":id"), id}});
    if (!stored.ok())
        return stored.error();
    if (stored.value().isEmpty())
        return CashDeleteOutcome::NotFound;
    const core::QueryResult &r = stored.value();
    if (!isCreator(r.text(0, QStringLiteral("NhanVien")), staffCode))
        return CashDeleteOutcome::NotCreator;
    // Deleted only as it was read: the creator's change on another workstation is not removed unseen.
    const CashKind kind = cashKindOfThu(r.value(0, QStringLiteral("Thu")).toInt());
    // Kind and number are taken before the delete, because the refusal text and the change notice
    // need them once the row may be gone.
    const QString what = voucherName(kind, r.text(0, QStringLiteral("soct")));
    auto deleted = core::deleteIfUnchanged(db, QStringLiteral("kvPhieuThuChi"), {{QStringLiteral("ID"), id}}, read);
    if (!deleted.ok())
        return deleted.error();
    // A caller without a stamp from an existing row is refused even if the delete went through;
    // returning here leaves it uncommitted. Unlike in the save, failing to read the current stamp
    // is returned as its own error.
    if (!read.exists() || !deleted.value()) {
        auto now = core::currentStamp(db, QStringLiteral("kvPhieuThuChi"), {{QStringLiteral("ID"), id}});
        if (!now.ok())
            return now.error();
        return core::changedSince(db, what, now.value(), core::Refused::Delete);
    }
    // The log line is written in the same transaction: a delete that cannot be logged is not done.
    if (log) {
        if (core::Status logged = log->GhiGiamSat(QStringLiteral("xoa chung tu thu chi")); !logged.ok())
            return logged.error();
    }
    db.noteChange(voucherChange(kind), id);
    if (core::Status committed = tx.commit(); !committed.ok())
        return committed.error();
    return CashDeleteOutcome::Deleted;
}

} // namespace stock_cash
