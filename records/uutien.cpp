/*
 * Loads, edits and saves the discount group that students hold for one term, stored in udemiengiam
 * under mahs and HocKy. LoadHoSo builds the sheet and, when asked, a map of row stamps; tickGroup
 * and fillDown then edit rows in memory and mark them changed; SaveMienGiam writes the marked rows
 * back, checking each against its stamp. The stamps must come from a load of the same term,
 * because a student missing from the map is taken to have no row. ChuyenKyTruoc bypasses the sheet
 * and compares no stamps, so a sheet loaded before it has to be loaded again.
 */
#include "records/uutien.h"

#include <QDateTime>
#include <QHash>

#include "core/clock.h"
#include "core/coderange.h"
#include "core/database.h"
#include "core/lookups.h"
#include "core/rowguard.h"
#include "fees/udeHocPhi.h"

namespace records::uutien {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QString kAutoNote = QString::fromUtf8("Tự động chuyển");

// A value that does not convert to a date as a whole is retried by its first ten characters, so
// "2004-09-05 00:00:00" still gives 5 September 2004. A null or unreadable value ends as an
// invalid date.
QDate storedDay(const QVariant &value)
{
    const QDate day = value.toDate();
    return day.isValid() ? day : QDate::fromString(value.toString().left(10), Qt::ISODate);
}

// Writes the term's row of a student, stamped with `by`: updated when there is one, added otherwise.
core::Status writeRow(core::Database &db, const QString &mahs, int term, const QString &group, const QString &note,
                      const QString &by)
{
    // An empty `by` is stored as NULL rather than as an empty text.
    core::Params values {{QStringLiteral(":mahs"), mahs}, {QStringLiteral(":hk"), term},
                         {QStringLiteral(":dt"), group}, {QStringLiteral(":gc"), note},
                         {QStringLiteral(":by"), by.isEmpty() ? QVariant() : QVariant(by)}};
    // The returned SQL text is spliced into both statements below, and the bindings are handed
    // over here, so this runs before they are used or copied.
    const QString at = core::stampTime(db, values, QStringLiteral(":at"));
    // The UPDATE goes first and its row count decides: one or more rows means done, zero means the
    // term has no row yet and the INSERT follows.
    auto updated = db.exec(QStringLiteral("UPDATE udemiengiam SET Doituong = :dt, Ghichu = :gc, rowver = rowver + 1, "
                                          "nguoisua = :by, ngaysua = ")
                               + at + QStringLiteral(" WHERE mahs = :mahs AND HocKy = :hk"),
                           values);
    if (!updated.ok())
        return updated.error();
    if (updated.value() > 0)
        return {};
    // The copy keeps :ver out of the UPDATE's bindings, as only the INSERT has that placeholder.
    core::Params row = values;
    row.insert(QStringLiteral(":ver"), core::addedVersion());
    auto added = db.exec(QStringLiteral("INSERT INTO udemiengiam (mahs, HocKy, Doituong, Ghichu, rowver, nguoisua,"
                                        " ngaysua) VALUES (:mahs, :hk, :dt, :gc, :ver, :by, ")
                             + at + QLatin1Char(')'),
                         row);
    if (!added.ok())
        return added.error();
    return {};
}

// The count of deleted rows is not looked at, so a student who has no row of the term is a success
// too.
core::Status deleteRow(core::Database &db, const QString &mahs, int term)
{
    auto gone = db.exec(QStringLiteral("DELETE FROM udemiengiam WHERE mahs = :mahs AND HocKy = :hk"),
                        {{QStringLiteral(":mahs"), mahs}, {QStringLiteral(":hk"), term}});
    if (!gone.ok())
        return gone.error();
    return {};
}

// Both columns are needed: mahs alone would match the student's rows of other terms.
core::RowKey termRowKey(const QString &mahs, int term)
{
    return {{QStringLiteral("mahs"), mahs}, {QStringLiteral("HocKy"), term}};
}

} // namespace

core::Result<QList<Group>> loadGroups(core::Database &db)
{
    // LIKE 'DO%' also matches the bare "DO", which the length test drops while a code such as
    // "DO1" stays. The collation belongs to the name only; ma settles the order of equal names.
    auto rows = db.query(QStringLiteral("SELECT ma, ten FROM udeTieuthuc WHERE ma LIKE 'DO%' AND length(ma) > 2 "
                                        "ORDER BY ten")
                         + db.dialect().collateVi() + QStringLiteral(", ma"));
    if (!rows.ok())
        return rows.error();
    QList<Group> groups;
    const core::QueryResult &r = rows.value();
    for (int i = 0; i < r.size(); ++i)
        groups.append({r.text(i, QStringLiteral("ma")), r.text(i, QStringLiteral("ten"))});
    return groups;
}

// A row without an amount counts as 0, and so does a row edited through tickGroup, so the total
// leaves those students out until the sheet is loaded again.
double DiscountSheet::total() const
{
    double sum = 0;
    for (const StudentRow &row : rows)
        sum += row.amount.value_or(0);
    return sum;
}

// Reads the discounts and the students separately and joins them in memory by mahs, so students
// without a discount still get a row. Entries are only added to `stamps`, so the map should be
// empty on entry, and it may already be filled when a lookup failure is returned at the end.
core::Result<DiscountSheet> LoadHoSo(core::Database &db, const LoadArgs &args, TermStamps *stamps)
{
    DiscountSheet sheet;
    const QString unit = args.unitCode;
    // Returns before any query with `loaded` still false, which tells this case from a unit that
    // has no students.
    if (unit.size() <= 4) {
        sheet.caption = s("Chọn Ngành/Lớp");
        return sheet;
    }
    const bool isClass = unit.size() == 10;
    core::Params params = args.statusParams;
    core::bindCodeRange(params, u"unit", unit);
    // Only the discount query has a :hk placeholder, so the term goes into a copy and the student
    // query binds the plain set.
    core::Params termParams = params;
    termParams.insert(QStringLiteral(":hk"), args.term);
    // The status condition brings its own trailing "and ", so the code range can follow it
    // directly whether or not the condition is empty.
    auto discounts = db.query(QStringLiteral("SELECT udemiengiam.mahs, udemiengiam.DoiTuong, udemiengiam.GhiChu, ")
                                  + core::stampSelect(QStringLiteral("udemiengiam"))
                                  + QStringLiteral(" FROM udeHoSoSV, udemiengiam"
                                                   " WHERE udemiengiam.mahs = udeHoSoSV.mahs "
                                             "AND ")
                                  + args.statusCondition
                                  + QStringLiteral(" ") + core::codeRangeSql(db.dialect(), u"udeHoSoSV.mahs", u"unit")
                                  + QStringLiteral(" AND udemiengiam.HocKy = :hk"),
                              termParams);
    if (!discounts.ok())
        return discounts.error();
    auto students = db.query(QStringLiteral("SELECT mahs, masv, HoTen, ngaySinh, NoiSinh, Doituong FROM udeHoSoSV WHERE ")
                                 + args.statusCondition
                                 + QStringLiteral(" ") + core::codeRangeSql(db.dialect(), u"udeHoSoSV.mahs", u"unit")
                                 + QStringLiteral(" ORDER BY substr(mahs, 1, 10), stt"),
                             params);
    if (!students.ok())
        return students.error();

    // The price levels are read only when the term has discount rows. The loop asks for a price
    // only for students found among those rows, so an unread table is not consulted.
    fees::TermDiscountLevels prices;
    if (!discounts.value().isEmpty()) {
        if (core::Status read = prices.read(db, unit, args.term); !read.ok())
            return read.error();
    }
    // Maps a student code to its row in the discount result. If a code came back twice, the first
    // row would win for the group, the note and the stamp alike.
    QHash<QString, int> discountRow;
    const core::QueryResult &d = discounts.value();
    const int dCode = d.columnIndex(QStringLiteral("mahs"));
    const int dGroup = d.columnIndex(QStringLiteral("DoiTuong"));
    const int dNote = d.columnIndex(QStringLiteral("GhiChu"));
    for (int i = 0; i < d.size(); ++i) {
        const QString code = d.text(i, dCode);
        if (!discountRow.contains(code))
            discountRow.insert(code, i);
    }

    core::Lookups lookups(db);
    QHash<QString, QString> classNames;
    if (!isClass) {
        // The names of the unit's classes in one read; a class without its row is looked up as before.
        auto classes = db.query(QStringLiteral("SELECT malop, TenLop FROM udeLop WHERE ")
                                    + core::codeRangeSql(db.dialect(), u"malop", u"cls"),
                                core::codeRangeParams(u"cls", unit));
        if (!classes.ok())
            return classes.error();
        const core::QueryResult &c = classes.value();
        for (int i = 0; i < c.size(); ++i)
            classNames.insert(c.text(i, 0), c.text(i, 1));
    }
    // Each distinct code is looked up once per load: forty students from the same birthplace cost
    // one lookup. An empty birthplace code gets an empty name without a lookup.
    QHash<QString, QString> placeNames;
    QHash<QString, QString> groupNames;

    sheet.loaded = true;
    sheet.editable = args.editRight && isClass;
    sheet.copyable = args.copyRight;
    sheet.caption = args.unitName;
    const core::QueryResult &st = students.value();
    const int sCode = st.columnIndex(QStringLiteral("mahs"));
    const int sNumber = st.columnIndex(QStringLiteral("masv"));
    const int sName = st.columnIndex(QStringLiteral("HoTen"));
    const int sBorn = st.columnIndex(QStringLiteral("ngaySinh"));
    const int sPlace = st.columnIndex(QStringLiteral("NoiSinh"));
    const int sGroup = st.columnIndex(QStringLiteral("Doituong"));
    // Asked once before the loop, and not at all for a major, whose rows show the class name.
    const bool showNumber = isClass && lookups.showStudentNumber();
    sheet.rows.reserve(st.size());
    for (int i = 0; i < st.size(); ++i) {
        if (args.progress)
            args.progress(i + 1, st.size());
        StudentRow row;
        row.mahs = st.text(i, sCode);
        // A reference into the row, good until the row is moved into the sheet at the end of this
        // pass.
        const QString &code = row.mahs;
        if (isClass) {
            row.shownCode = showNumber ? st.text(i, sNumber) : code;
        } else {
            const QString cls = code.left(10);
            auto name = classNames.constFind(cls);
            // The looked-up name is stored even when it is empty, so the other students of the
            // class do not repeat the lookup.
            if (name == classNames.constEnd()) {
                core::ClassDetails details;
                name = classNames.insert(cls, lookups.GetThongTinLop(cls, details));
            }
            row.shownCode = *name;
        }
        row.name = st.text(i, sName);
        row.born = storedDay(st.value(i, sBorn));
        const QString place = st.text(i, sPlace);
        auto placeName = placeNames.constFind(place);
        if (placeName == placeNames.constEnd())
            placeName = placeNames.insert(place, place.isEmpty() ? QString() : lookups.GetTenDiaPhuong(place));
        row.placeName = *placeName;
        const QString own = st.text(i, sGroup);
        auto groupName = groupNames.constFind(own);
        if (groupName == groupNames.constEnd())
            groupName = groupNames.insert(own, lookups.GetTenTieuThuc(own));
        row.ownGroupName = *groupName;

        const auto found = discountRow.constFind(code);
        if (found != discountRow.constEnd()) {
            // The stamp is taken from the same result row as the group and note shown, so a later
            // save compares the table with what the user saw.
            if (stamps)
                stamps->insert(code, core::stampOf(d, *found));
            row.group = d.text(*found, dGroup);
            row.amount = prices.price(code, row.group);
            row.note = d.text(*found, dNote);
        }
        sheet.rows.append(std::move(row));
    }
    // The lookups return plain texts, so their failure is collected here once. The whole sheet is
    // then given up instead of being shown with missing names.
    if (core::Status looked = lookups.takeFailure(); !looked.ok())
        return looked.error();
    return sheet;
}

// Unticking clears the group only if the row holds that very one: unticking "DO2" on a row with
// "DO1" leaves "DO1". The amount still drops to 0 and the row is marked, since the price levels
// are not kept after the load.
void tickGroup(StudentRow &row, const QString &group, bool ticked)
{
    if (ticked)
        row.group = group;
    else if (row.group == group)
        row.group.clear();
    row.amount = 0;
    row.changed = true;
}

bool fillDown(QList<StudentRow> &rows, int index, const QString &group)
{
    if (index < 0 || index >= rows.size() || group.isEmpty())
        return false;
    // Read once from the row at index, which is itself left alone. With groups DO1, DO2, none, DO1
    // and group DO1, filling from the first row gives DO1 to all below it; filling from the second
    // clears only the last.
    const bool ticked = rows.at(index).group == group;
    for (int i = index + 1; i < rows.size(); ++i) {
        StudentRow &row = rows[i];
        if (ticked || row.group == group)
            tickGroup(row, group, ticked);
        else
            row.changed = true;
    }
    return true;
}

core::Status SaveMienGiam(core::Database &db, QList<StudentRow> &rows, int term, const QString &by,
                          TermStamps &stamps)
{
    if (rows.isEmpty())
        return {};
    // One time serves for the new stamps of all rows in this save.
    const QDateTime now = core::now();
    core::Transaction tx(db);
    if (!tx.started().ok())
        return tx.started();
    // New stamps wait here until the commit succeeds, so after a failure the rows keep their marks
    // and `stamps` still describes what was read.
    QList<std::pair<int, core::RowStamp>> saved;
    for (int row = 0; row < rows.size(); ++row) {
        const StudentRow &student = rows.at(row);
        const QString &mahs = student.mahs;
        if (mahs.isEmpty() || !student.changed)
            continue;
        const QString &group = student.group;
        const core::RowKey key = termRowKey(mahs, term);
        // A code not in the map yields a default stamp, whose exists() is false: no row was there
        // when the list was read.
        const core::RowStamp read = stamps.value(mahs);
        core::Result<bool> done = true;
        core::RowStamp after;
        // Group and stamp together choose the action: both present updates, a group alone inserts,
        // a stamp alone deletes, and neither only checks that there is still no row.
        if (!group.isEmpty()) {
            const QVariantMap values {{QStringLiteral("Doituong"), group},
                                      {QStringLiteral("Ghichu"), student.note}};
            qint64 added = -1;
            done = read.exists() ? core::updateIfUnchanged(db, QStringLiteral("udemiengiam"), key, values, read, by)
                                 : core::insertIfAbsent(db, QStringLiteral("udemiengiam"), key, values, by, {}, &added);
            // The new stamp is worked out instead of read back: a row read at version 4 is now at
            // 5, and an inserted row has the version returned in `added`. After a delete it stays
            // at its default.
            after = core::RowStamp {read.exists() ? read.version + 1 : added, by, now};
        } else if (read.exists()) {
            done = core::deleteIfUnchanged(db, QStringLiteral("udemiengiam"), key, read);
        } else {
            // Nothing was there when read: a row another workstation added since is not taken away unseen.
            auto there = core::currentStamp(db, QStringLiteral("udemiengiam"), key);
            done = there.ok() ? core::Result<bool>(!there.value().exists()) : core::Result<bool>(there.error());
        }
        if (!done.ok())
            return done.error();
        // A false value is not a database error: it means the row is no longer as it was read. The
        // current stamp is fetched so that the refusal can describe the change.
        if (!done.value()) {
            auto current = core::currentStamp(db, QStringLiteral("udemiengiam"), key);
            if (!current.ok())
                return current.error();
            return core::changedSince(db,
                                      s("Miễn giảm học kỳ ") + QString::number(term) + s(" của ")
                                          + student.name.trimmed(),
                                      current.value());
        }
        saved.append({row, after});
    }
    if (core::Status committed = tx.commit(); !committed.ok())
        return committed;
    for (const auto &[row, stamp] : saved) {
        rows[row].changed = false;
        // A deleted or absent row must leave the map, or the next save would try to update or
        // delete a row that is gone.
        if (stamp.exists())
            stamps.insert(rows.at(row).mahs, stamp);
        else
            stamps.remove(rows.at(row).mahs);
    }
    return {};
}

core::Status ChuyenKyTruoc(core::Database &db, const QStringList &students, int term, const QString &by)
{
    // Term 1 has no earlier term to copy from; returning here keeps its rows from being deleted as
    // "without a group".
    if (term <= 1 || students.isEmpty())
        return {};
    core::Transaction tx(db);
    if (!tx.started().ok())
        return tx.started();
    fees::udeHocPhi fees(db, QString());
    for (const QString &mahs : students) {
        if (mahs.isEmpty())
            continue;
        // Declared inside the loop so that a group found for one student cannot carry over to the
        // next.
        QString group;
        auto priced = fees.GetMienGiam(mahs, term - 1, group);
        if (!priced.ok())
            return priced.error();
        // The term's row is replaced whatever it holds, its note included. Reads touch term - 1
        // and writes touch term, so a code listed twice ends with the same group.
        const core::Status done = group.isEmpty() ? deleteRow(db, mahs, term)
                                                  : writeRow(db, mahs, term, group, kAutoNote, by);
        if (!done.ok())
            return done;
    }
    return tx.commit();
}

// Rows without a code are left out even when all are asked for; the others keep the order of the
// list.
QStringList basketCodes(const QList<StudentRow> &rows, bool all)
{
    QStringList codes;
    for (const StudentRow &row : rows) {
        if (!row.mahs.isEmpty() && (all || row.ticked))
            codes << row.mahs;
    }
    return codes;
}

} // namespace records::uutien
