/*
 * Looks up catalogue, student, major, staff and course rows, keeps saved texts, and carries a
 * changed code through the tables that hold it. A failed query comes back as the error of the
 * Result or Status, apart from TableExists, which answers false; a missing row is an ordinary
 * value such as an empty text. The two writing routines run their statements inside a Transaction
 * and return before the commit as soon as one fails. Table and column names read from metadata are
 * matched against the live schema before they enter a statement.
 */
#include "core/trainingroutines.h"

#include "core/database.h"
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlRecord>

#include "core/coderange.h"
#include "core/rowguard.h"

namespace core {

namespace {

// Guards names that CapNhatMaLienQuan splices into SQL without quotes: a blank, quote or dot
// inside one makes it fail. The first character is matched apart, so {0,62} allows 63 in all.
bool isIdentifier(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return plain.match(name).hasMatch();
}

QSqlDatabase connectionOf(const Database &db)
{
    // The false keeps this look-up from opening a closed connection. Table and column lists are
    // thus read on the same named connection the Database uses.
    return QSqlDatabase::database(db.connectionName(), false);
}

// The tables of the connection's own schema as the driver lists them (with their schema where the driver adds one).
// On PostgreSQL the driver lists the tables of every schema of the database ("schema.table", a table of public
// bare), and a database may hold several schools.
Result<QStringList> ownTables(Database &db)
{
    QStringList tables = connectionOf(db).tables();
    if (db.engine() != Engine::Postgres)
        return tables;
    auto current = db.scalar(QStringLiteral("SELECT current_schema()"));
    if (!current.ok())
        return current.error();
    const QString schema = current.value().toString();
    tables.removeIf([&schema](const QString &table) {
        const qsizetype dot = table.lastIndexOf(QLatin1Char('.'));
        // An entry without a dot counts as public: with current schema "a", "a.udeLop" stays while
        // "udeLop" and "b.udeLop" go. A null current schema becomes an empty text, which matches
        // nothing and leaves the list empty.
        return (dot < 0 ? QStringLiteral("public") : table.left(dot)) != schema;
    });
    return tables;
}

// The table of that name among tables, case ignored; "" when there is none.
QString tableNamed(const QStringList &tables, const QString &name)
{
    for (const QString &table : tables)
        if (table.section(QLatin1Char('.'), -1).compare(name, Qt::CaseInsensitive) == 0)
            return table;
    return {};
}

bool hasColumn(const Database &db, const QString &table, const QString &column)
{
    // The driver gives an empty record for a table it does not find, so the loop is skipped and
    // the answer is false.
    const QSqlRecord record = connectionOf(db).record(table);
    for (int i = 0; i < record.count(); ++i)
        if (record.fieldName(i).compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

// A failure to read the current schema also gives false, so false alone does not prove the table
// is absent.
bool TableExists(Database &db, const QString &name)
{
    const auto tables = ownTables(db);
    return tables.ok() && !tableNamed(tables.value(), name).isEmpty();
}

QString GetThuVN(const QDate &date)
{
    const int day = date.dayOfWeek(); // 1 Monday … 7 Sunday
    // Qt's day is shifted by one, Saturday 6 giving "7", and Sunday is set apart. An invalid date
    // has day 0 and gives "1", which no real weekday yields.
    return day == 7 ? QStringLiteral("0") : QString::number(day + 1);
}

QString ThayKDBang5(const QString &formula)
{
    QString text = formula;
    text.remove(QLatin1Char('\t'));
    // A token ends at the first closing bracket and case is ignored: "[KD01]*2+[kd]" becomes
    // "5*2+5". An opening "[KD" that is never closed stays as written.
    static const QRegularExpression token(QStringLiteral("\\[KD[^\\]]*\\]"), QRegularExpression::CaseInsensitiveOption);
    return text.replace(token, QStringLiteral("5"));
}

Result<QString> GetMaKD100(Database &db)
{
    // Ordering by ID makes the choice stable when several items qualify: the lowest ID wins.
    auto code = db.scalar(QStringLiteral("SELECT ma FROM udeTieuthuc WHERE substr(ma, 1, 2) = 'KD' AND trongso = 100"
                                         " ORDER BY ID") + db.dialect().limit(1));
    if (!code.ok())
        return code.error();
    return code.value().toString();
}

Result<QString> GetTenTieuThucE(Database &db, const QString &code, QString &english)
{
    auto rows = db.query(QStringLiteral("SELECT ten, tenE FROM udeTieuthuc WHERE ma = :ma"), {{QStringLiteral(":ma"), code}});
    if (!rows.ok())
        return rows.error();
    // Cleared only once the query has succeeded; after an error the caller's english keeps its
    // earlier value.
    english.clear();
    if (rows.value().size() == 0)
        return QString();
    english = rows.value().text(0, QStringLiteral("tenE"));
    return rows.value().text(0, QStringLiteral("ten"));
}

Result<qint64> CountHoSoSV(Database &db, const QString &prefix)
{
    // The null test is needed because luu = 0 is not true for a null. The range condition and its
    // parameters must be given the same name, here p.
    auto count = db.scalar(QStringLiteral("SELECT COUNT(*) FROM udeHosoSV WHERE ")
                               + codeRangeSql(db.dialect(), u"MaHS", u"p")
                               + QStringLiteral(" AND (luu = 0 OR luu IS NULL)"),
                           codeRangeParams(u"p", prefix));
    if (!count.ok())
        return count.error();
    return count.value().toLongLong();
}

Result<int> GetSoHK(Database &db, const QString &classCode)
{
    // The class code is read by position, as in GetNamHocLop: in "CNTT121A" the major is "CNTT1"
    // and the cohort year "21".
    auto terms = db.scalar(QStringLiteral("SELECT SoHK FROM udeNganh WHERE manganh = :m"),
                           {{QStringLiteral(":m"), classCode.left(5)}});
    if (!terms.ok())
        return terms.error();
    return terms.value().toInt();
}

QString GetNamHocLop(const QString &classCode, int term)
{
    bool ok = false;
    const int cohort = classCode.mid(5, 2).toInt(&ok);
    if (!ok)
        return {};
    // Two terms make a year, so the integer division adds one year from term 3 on: cohort 21 with
    // term 2 gives "2021-2022", with term 3 "2022-2023". A term of 0 or less counts as the first
    // year.
    const int first = cohort + (term > 0 ? (term - 1) / 2 : 0);
    return QStringLiteral("20%1-20%2").arg(first % 100, 2, 10, QLatin1Char('0')).arg((first + 1) % 100, 2, 10, QLatin1Char('0'));
}

Result<QString> GetVietTatGV(Database &db, const QString &staffCode)
{
    auto rows = db.query(QStringLiteral("SELECT Viettat, HoTen FROM udeHosoGV WHERE mahs = :m"),
                         {{QStringLiteral(":m"), staffCode}});
    if (!rows.ok())
        return rows.error();
    if (rows.value().size() == 0)
        return QString();
    // Trimmed before the test, so a short name of blanks alone also falls back to HoTen.
    const QString shortName = rows.value().text(0, QStringLiteral("Viettat")).trimmed();
    return shortName.isEmpty() ? rows.value().text(0, QStringLiteral("HoTen")) : shortName;
}

Result<QString> GetHocPhan(Database &db, const QString &courseCode, double &heso)
{
    // Zeroed before the query, so heso is 0 after an error as well as for a missing course.
    heso = 0;
    auto rows = db.query(QStringLiteral("SELECT Viettat, heso FROM udeHocPhan WHERE mahp = :m"),
                         {{QStringLiteral(":m"), courseCode}});
    if (!rows.ok())
        return rows.error();
    if (rows.value().size() == 0)
        return QString();
    heso = rows.value().value(0, QStringLiteral("heso")).toDouble();
    return rows.value().text(0, QStringLiteral("Viettat"));
}

Status SaveBaoCao(Database &db, const QString &staffCode, const QString &title, const QString &content, bool perUser)
{
    // GetBaoCao builds its personal key the same way; both must change together or texts saved per
    // user are no longer found.
    const QString key = (perUser ? staffCode : QString()) + title;
    Transaction tx(db);
    if (!tx.started().ok())
        return tx.started().error();
    auto changed = db.exec(QStringLiteral("UPDATE udeBaocao SET NoiDung = :c WHERE Tieude = :t AND loai = 5"),
                           {{QStringLiteral(":c"), content}, {QStringLiteral(":t"), key}});
    if (!changed.ok())
        return changed.error();
    // No row changed means the key is new, so it is inserted. Both statements share the
    // transaction.
    if (changed.value() == 0) {
        auto added = db.exec(QStringLiteral("INSERT INTO udeBaocao (Tieude, NoiDung, loai) VALUES (:t, :c, 5)"),
                             {{QStringLiteral(":c"), content}, {QStringLiteral(":t"), key}});
        if (!added.ok())
            return added.error();
    }
    return tx.commit();
}

Result<QString> GetBaoCao(Database &db, const QString &staffCode, const QString &title, const QString &fallback,
                          bool perUser)
{
    QStringList keys;
    if (perUser)
        keys << staffCode + title;
    keys << title;
    // The personal key is tried before the shared one. A row ends the search even when its text is
    // empty, so fallback serves only when neither key has a row; a failed query returns at once.
    for (const QString &key : keys) {
        auto rows = db.query(QStringLiteral("SELECT NoiDung FROM udeBaocao WHERE Tieude = :t AND loai = 5 ORDER BY ID"),
                             {{QStringLiteral(":t"), key}});
        if (!rows.ok())
            return rows.error();
        if (rows.value().size() > 0)
            return rows.value().text(0, QStringLiteral("NoiDung"));
    }
    return fallback;
}

Result<int> CapNhatMaLienQuan(Database &db, const QString &kind, const QString &oldCode, const QString &newCode)
{
    // An empty old code would rewrite every empty field of the listed columns.
    if (oldCode.trimmed().isEmpty())
        return Error {-1, QStringLiteral("CapNhatMaLienQuan: empty old code")};
    auto fields = db.query(QStringLiteral("SELECT Tab, TenField FROM udeSysFields WHERE Kieu = :k ORDER BY STT, ID"),
                           {{QStringLiteral(":k"), kind}});
    if (!fields.ok())
        return fields.error();
    Transaction tx(db);
    if (!tx.started().ok())
        return tx.started().error();
    const auto tables = ownTables(db);
    if (!tables.ok())
        return tables.error();
    int changed = 0;
    // Each listed field gets its own UPDATE. One that fails the checks is passed over without an
    // error, and the rest still run.
    for (int r = 0; r < fields.value().size(); ++r) {
        const QString table = fields.value().text(r, QStringLiteral("Tab"));
        const QString field = fields.value().text(r, QStringLiteral("TenField"));
        // Names from the metadata reach the statement only as real tables and columns.
        const QString real = isIdentifier(table) && isIdentifier(field) ? tableNamed(tables.value(), table) : QString();
        // The engine's own tables are never rewritten.
        if (real.isEmpty() || real.section(QLatin1Char('.'), -1).startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)
            || !hasColumn(db, real, field))
            continue;
        // A row of a table that counts its writes counts this one, so that a window that read it before notices.
        Params params {{QStringLiteral(":n"), newCode}, {QStringLiteral(":o"), oldCode}};
        // Must come before the exec: it is handed the parameters, and the text it returns is
        // spliced into the SET part.
        const QString counted = countedWrite(table, params);
        // Compares the whole field with the old code, so a longer code that merely begins with it
        // is not matched.
        auto done = db.exec(QStringLiteral("UPDATE %1 SET %2 = :n%3 WHERE %2 = :o").arg(table, field, counted), params);
        if (!done.ok())
            return done.error();
        // Adds up rows per statement, so a row with the old code in two listed fields counts
        // twice.
        changed += done.value();
    }
    // The count is handed back only after the commit succeeded; otherwise the caller gets the
    // commit's error.
    const Status committed = tx.commit();
    if (!committed.ok())
        return committed.error();
    return changed;
}

} // namespace core
