/*
 * Keeps the receipt books of udeQuyenThu and decides when one may be renamed, deleted or marked
 * full. Receipts and cash vouchers refer to a book by its code, not its id, so the kInUse test
 * guards both a change of code in saveRow and the delete. Loading, saving and deleting each open
 * one transaction and return before the commit on a failure. The other public functions work out
 * kinds, fullness and proposed numbers, or write the chosen book to the settings file.
 */
#include "fees/quyenthu.h"

#include <QSet>

#include "core/activitylog.h"
#include "core/database.h"
#include "core/inifile.h"
#include "fees/bookstats.h"

namespace fees::quyenthu {

namespace {

QString p(const char *name)
{
    return QString::fromLatin1(name);
}

// A code is in use once a receipt or a cash voucher carries it.
const QString kInUse = QStringLiteral(
    "(EXISTS (SELECT 1 FROM udeHocPhi WHERE Quyen = %1) OR EXISTS (SELECT 1 FROM kvPhieuThuChi WHERE Quyen = %1))");

// The id of another book with the code (any case), 0 when none.
core::Result<qint64> otherBookWith(core::Database &db, const QString &ma, qint64 exceptId)
{
    // MIN gives one row even when nothing matches, its value then NULL, which is what the return
    // below turns into 0.
    auto id = db.scalar(QStringLiteral("SELECT MIN(ID) FROM udeQuyenThu WHERE UPPER(ma) = UPPER(:ma) AND ID <> :id"),
                        {{p(":ma"), ma}, {p(":id"), exceptId}});
    if (!id.ok())
        return id.error();
    return id.value().isNull() ? 0 : id.value().toLongLong();
}

// The keys carry the colon of a bound parameter. saveRow cuts it off to name the columns of an
// insert, so each key must also be a column of udeQuyenThu.
core::Params bookValues(const BookEdit &row, int nam, const QString &loai)
{
    return {{p(":ma"), row.ma},
            {p(":ten"), row.ten},
            {p(":sobatdau"), row.soBatdau},
            {p(":sophieu"), row.soPhieu},
            {p(":ghichu"), row.ghichu},
            {p(":nam"), nam},
            {p(":loai"), loai}};
}

// Runs inside SaveQuyen's transaction. A refusal is an ordinary result, so the rows after it are
// still saved; an error is returned for database failures alone and ends the whole save.
core::Result<SaveResult> saveRow(core::Database &db, int nam, const QString &loai, const BookEdit &row)
{
    SaveResult result;
    result.id = row.id;
    if (row.ma.isEmpty())
        return result;

    QString stored;
    bool exists = false;
    // exists stays false both for a row never saved and for an id no longer in the table; both
    // take the insert path below.
    if (row.id > 0) {
        auto current = db.query(QStringLiteral("SELECT ma FROM udeQuyenThu WHERE ID = :id"), {{p(":id"), row.id}});
        if (!current.ok())
            return current.error();
        exists = !current.value().isEmpty();
        if (exists)
            stored = current.value().text(0, p("ma"));
    }
    // Set before the checks so that a refused row reports the code it keeps; for a row with no
    // stored book it is empty.
    result.storedCode = stored;

    // A book whose code is untouched skips this check, so its name or numbers can be saved even if
    // another book already shares the code. The comparison here minds case: "a1" to "A1" counts as
    // a change, but the book's own id is excepted and it does not collide with itself.
    if (!exists || stored != row.ma) {
        auto other = otherBookWith(db, row.ma, exists ? row.id : 0);
        if (!other.ok())
            return other.error();
        if (other.value() != 0) {
            result.outcome = SaveOutcome::Duplicate;
            return result;
        }
    }
    // The old code is the one tested, because that is what existing receipts carry; changing it
    // would cut them off from their book.
    if (exists && stored != row.ma) {
        auto used = bookInUse(db, stored);
        if (!used.ok())
            return used.error();
        if (used.value()) {
            result.outcome = SaveOutcome::InUse;
            return result;
        }
    }

    core::Params values = bookValues(row, nam, loai);
    if (exists) {
        values.insert(p(":id"), row.id);
        auto updated = db.exec(QStringLiteral("UPDATE udeQuyenThu SET ma = :ma, ten = :ten, SoBatdau = :sobatdau,"
                                              " soPhieu = :sophieu, ghichu = :ghichu, nam = :nam, loai = :loai"
                                              " WHERE ID = :id"),
                               values);
        if (!updated.ok())
            return updated.error();
    } else {
        // A row whose book was deleted meanwhile is written anew.
        QVariantMap record;
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            record.insert(it.key().mid(1), it.value());
        auto id = db.insert(QStringLiteral("udeQuyenThu"), record);
        if (!id.ok())
            return id.error();
        // The insert gives a new id, which replaces the 0 or outdated id the row came with.
        result.id = id.value();
    }
    db.noteChange(core::ChangeKind::ReceiptBook, result.id);
    result.outcome = SaveOutcome::Saved;
    result.storedCode = row.ma;
    return result;
}

} // namespace

QString kindFor(int iThuChi)
{
    return iThuChi == kTuitionCaller ? kindTuition : kindOther;
}

core::Result<bool> bookInUse(core::Database &db, const QString &ma)
{
    // Both EXISTS parts share the one bound :ma. The CASE makes the answer 1 or 0, so it reads the
    // same whether or not the engine has a boolean type.
    auto used = db.scalar(QStringLiteral("SELECT CASE WHEN ") + kInUse.arg(p(":ma"))
                              + QStringLiteral(" THEN 1 ELSE 0 END"),
                          {{p(":ma"), ma}});
    if (!used.ok())
        return used.error();
    return used.value().toInt() == 1;
}

bool isFull(qint64 soBatdau, qint64 soPhieu, qint64 lastUsed)
{
    // A book starting at 101 with 50 receipts ends at 150: it is full once the last number used is
    // 150, not at 149. The -1 is there because the first number counts as one of the 50.
    return soBatdau > 0 && soPhieu > 0 && soBatdau + soPhieu - 1 <= lastUsed;
}

core::Result<QList<Book>> LoadQuyen(core::Database &db, int nam, const QString &loai, bool hideFull)
{
    QString sql = QStringLiteral("SELECT ID, ma, ten, SoBatdau, soPhieu, ghichu FROM udeQuyenThu WHERE nam = :nam"
                                 " AND loai = :loai");
    // This goes by the flag as last stored. A book left out here is not recomputed below, so its
    // flag stays as it is until a load with hideFull false. NULL, a flag never written, counts as
    // not full.
    if (hideFull)
        sql += QStringLiteral(" AND (isDay = 0 OR isDay IS NULL)");
    auto rows = db.query(sql + QStringLiteral(" ORDER BY ID"), {{p(":nam"), nam}, {p(":loai"), loai}});
    if (!rows.ok())
        return rows.error();

    const core::QueryResult &r = rows.value();
    QList<Book> books;
    core::Transaction tx(db);
    if (!tx.started().ok())
        return tx.started().error();
    // The usage of every book read and the books a cash voucher carries, each read once for all of them.
    QStringList codes;
    for (int i = 0; i < r.size(); ++i)
        codes << r.text(i, p("ma"));
    auto usages = bookUsages(db, codes);
    if (!usages.ok())
        return usages.error();
    // Vouchers are looked up apart from the usages: they mark a book as in use but bring no
    // numbers, so a book found on vouchers alone keeps full false.
    auto vouchers = db.query(QStringLiteral("SELECT DISTINCT Quyen FROM kvPhieuThuChi WHERE Quyen IN"
                                            " (SELECT ma FROM udeQuyenThu WHERE nam = :nam AND loai = :loai)"),
                             {{p(":nam"), nam}, {p(":loai"), loai}});
    if (!vouchers.ok())
        return vouchers.error();
    QSet<QString> onVouchers;
    for (const QVariantList &v : vouchers.value().rows())
        onVouchers.insert(v.at(0).toString());
    for (int i = 0; i < r.size(); ++i) {
        Book book;
        book.id = r.value(i, p("ID")).toLongLong();
        book.ma = r.text(i, p("ma"));
        book.ten = r.text(i, p("ten"));
        book.soBatdau = r.value(i, p("SoBatdau")).toLongLong();
        book.soPhieu = r.value(i, p("soPhieu")).toLongLong();
        book.ghichu = r.text(i, p("ghichu"));
        const auto usage = usages.value().constFind(book.ma);
        book.inUse = usage != usages.value().cend() || onVouchers.contains(book.ma);
        if (usage != usages.value().cend()) {
            book.usage = usage.value();
            // A book never used is never full (no last number).
            book.full = book.usage.count > 0 && isFull(book.soBatdau, book.soPhieu, book.usage.last);
        }
        // Only a flag that differs is written, so an unchanged list updates no rows. NULL needs
        // its own test, since NULL <> 1 is not true in SQL.
        auto flagged = db.exec(QStringLiteral("UPDATE udeQuyenThu SET isDay = :full WHERE ID = :id"
                                              " AND (isDay IS NULL OR isDay <> :full)"),
                               {{p(":full"), book.full ? 1 : 0}, {p(":id"), book.id}});
        if (!flagged.ok())
            return flagged.error();
        // Drops a book that has just turned out full, after its flag was stored.
        if (!(hideFull && book.full))
            books << book;
    }
    const core::Status committed = tx.commit();
    if (!committed.ok())
        return committed.error();
    return books;
}

core::Result<QList<SaveResult>> SaveQuyen(core::Database &db, int nam, const QString &loai, const QList<BookEdit> &rows)
{
    QList<SaveResult> results;
    core::Transaction tx(db);
    if (!tx.started().ok())
        return tx.started().error();
    // The order of rows matters, as each sees the writes of those before it: of two new rows with
    // code "A1" the first is saved and the second is Duplicate, and a code given up by one row can
    // be taken by a later one.
    for (const BookEdit &row : rows) {
        auto saved = saveRow(db, nam, loai, row);
        if (!saved.ok())
            return saved.error();
        results << saved.value();
    }
    const core::Status committed = tx.commit();
    if (!committed.ok())
        return committed.error();
    return results;
}

core::Result<DeleteOutcome> DeleteQuyen(core::Database &db, qint64 id, core::ActivityLog *log, const QString &logText)
{
    core::Transaction tx(db);
    if (!tx.started().ok())
        return tx.started().error();
    // The in-use test is given the column, not a parameter, so it judges the code the record holds
    // at the moment of deletion.
    auto deleted = db.exec(QStringLiteral("DELETE FROM udeQuyenThu WHERE ID = :id AND NOT ")
                               + kInUse.arg(QStringLiteral("udeQuyenThu.ma")),
                           {{p(":id"), id}});
    if (!deleted.ok())
        return deleted.error();
    // No row deleted means either that the book is in use or that it is gone; the count tells the
    // two apart.
    if (deleted.value() == 0) {
        auto still = db.scalar(QStringLiteral("SELECT COUNT(*) FROM udeQuyenThu WHERE ID = :id"), {{p(":id"), id}});
        if (!still.ok())
            return still.error();
        return still.value().toLongLong() > 0 ? DeleteOutcome::InUse : DeleteOutcome::NotFound;
    }
    // The log line is written in the same transaction: a delete that cannot be logged is not done.
    if (log) {
        if (core::Status logged = log->GhiGiamSat(logText); !logged.ok())
            return logged.error();
    }
    db.noteChange(core::ChangeKind::ReceiptBook, id);
    if (core::Status committed = tx.commit(); !committed.ok())
        return committed.error();
    return DeleteOutcome::Deleted;
}

// After a book starting at 101 with 50 receipts, zeros propose 151 and 50. Numbers other than 0
// are kept as typed.
DefaultNumbers defaultNumbers(qint64 prevStart, qint64 prevCount, qint64 soBatdau, qint64 soPhieu)
{
    DefaultNumbers d {soBatdau, soPhieu};
    if (soBatdau == 0)
        d.soBatdau = prevStart + prevCount;
    if (soPhieu == 0)
        d.soPhieu = prevCount;
    return d;
}

core::Status writeChosenBook(core::IniFile &ini, int iThuChi, const QString &ma, qint64 soBatdau, qint64 soPhieu)
{
    QString section;
    QString suffix;
    // The suffix keeps one set of keys per kind of collection: caller 3 writes "Dau_soct3", while
    // tuition appends whatever "LoaiThu" holds at this moment.
    if (iThuChi == kTuitionCaller) {
        section = QStringLiteral("HocPhi");
        suffix = ini.read(section, QStringLiteral("LoaiThu"));
    } else {
        section = QStringLiteral("thuchikhac");
        suffix = QString::number(iThuChi);
    }
    const std::pair<QString, QString> values[] = {
        {QStringLiteral("Dau_soct"), ma},
        {QStringLiteral("HocPhiSobatdau"), QString::number(soBatdau)},
        {QStringLiteral("HocPhiSoCT"), QString::number(soPhieu)},
    };
    for (const auto &[key, value] : values) {
        // The first failure ends the loop, when the keys before it have already been handed to
        // save.
        const core::Status saved = ini.save(section, key + suffix, value);
        if (!saved.ok())
            return saved;
    }
    return {};
}

} // namespace fees::quyenthu
