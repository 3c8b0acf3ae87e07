/*
 * Fills a picker with staff or students and saves the edited rows as partners in kivDoiTac. LoadT
 * leaves partnerId at 0, so the first save of a loaded person inserts a partner and a later save
 * of the same list updates it. LuuDS works in two passes: it writes the changed rows inside one
 * transaction, then updates the caller's list once the commit has succeeded. A failure on the way
 * therefore leaves the list as it was, with its changed marks intact for another try.
 */
#include "records/doitac.h"

#include <QVariant>

#include "core/coderange.h"
#include "core/database.h"
#include "records/codemakers.h"

namespace records::doitac {

core::Result<QList<Person>> LoadT(core::Database &db, const QString &treeCode)
{
    const QString code = treeCode.trimmed();
    QString sql;
    core::Params params;
    if (code.isEmpty()) {
        sql = QStringLiteral("SELECT * FROM udeHosoGV WHERE mahs <> :reserved ORDER BY HoTen") + db.dialect().collateVi();
        params.insert(QStringLiteral(":reserved"), kReservedCode);
    } else {
        // Only the length decides the table: a 3-character code reads staff, while a 5-character
        // major code or a 10-character class code reads students.
        const QString table = code.size() == kUnitCodeLength ? QStringLiteral("udeHosoGV") : QStringLiteral("udeHosoSV");
        sql = QStringLiteral("SELECT * FROM %1 WHERE ").arg(table)
            + core::codeRangeSql(db.dialect(), u"mahs", u"code")
            + QStringLiteral(" AND mahs <> :reserved ORDER BY HoTen")
            + db.dialect().collateVi();
        // The range parameters share the name "code" with the SQL built above; both must change
        // together.
        params = core::withCodeRange({{QStringLiteral(":reserved"), kReservedCode}}, u"code", code);
    }
    auto read = db.query(sql, params);
    if (!read.ok())
        return read.error();
    const core::QueryResult &r = read.value();
    QList<Person> people;
    people.reserve(r.size());
    for (int i = 0; i < r.size(); ++i) {
        Person p;
        p.code = r.text(i, QStringLiteral("mahs"));
        p.personId = r.value(i, QStringLiteral("ID")).toLongLong();
        p.name = r.text(i, QStringLiteral("HoTen"));
        p.address = r.text(i, QStringLiteral("diachi"));
        p.phone = r.text(i, QStringLiteral("dienthoai"));
        people << p;
    }
    return people;
}

core::Result<SaveOutcome> LuuDS(core::Database &db, QList<Person> &people)
{
    SaveOutcome out;
    // Pairs of list index and partner id, held back until the commit so that the list never shows
    // ids of rows that were not kept.
    QList<std::pair<int, qint64>> written;
    core::Transaction tx(db);
    if (!tx.started().ok())
        return tx.started().error();
    for (int r = 0; r < people.size(); ++r) {
        const Person &person = people.at(r);
        // A changed row with a blank name is passed over without an error and stays marked as
        // changed.
        if (!person.changed || person.name.trimmed().isEmpty())
            continue;
        QVariantMap values {{QStringLiteral("donvi"), person.name},
                            {QStringLiteral("diachi"), person.address},
                            {QStringLiteral("dienthoai"), person.phone}};
        qint64 id = person.partnerId;
        core::Status st;
        if (id > 0) {
            values.insert(QStringLiteral("MaKH"), QString::number(id));
            auto done = db.exec(QStringLiteral("UPDATE kivDoiTac SET donvi = :donvi, diachi = :diachi,"
                                               " dienthoai = :dienthoai, MaKH = :makh WHERE ID = :id"),
                                {{QStringLiteral(":donvi"), values.value(QStringLiteral("donvi"))},
                                 {QStringLiteral(":diachi"), values.value(QStringLiteral("diachi"))},
                                 {QStringLiteral(":dienthoai"), values.value(QStringLiteral("dienthoai"))},
                                 {QStringLiteral(":makh"), QString::number(id)},
                                 {QStringLiteral(":id"), id}});
            if (!done.ok())
                st = done.error();
        } else {
            // MaKH repeats the generated id, which is known only after the insert, hence the
            // second statement.
            auto made = db.insert(QStringLiteral("kivDoiTac"), values);
            if (made.ok()) {
                id = made.value();
                auto code = db.exec(QStringLiteral("UPDATE kivDoiTac SET MaKH = :makh WHERE ID = :id"),
                                    {{QStringLiteral(":makh"), QString::number(id)}, {QStringLiteral(":id"), id}});
                if (!code.ok())
                    st = code.error();
            } else {
                st = made.error();
            }
        }
        // A failed write comes back as an ok result with failedRow set, so callers must check
        // failedRow too; index 2 is reported as 3. Returning here skips the commit.
        if (!st.ok()) {
            out.failedRow = r + 1;
            out.failure = st.error();
            return out;
        }
        written.append({r, id});
    }
    if (const core::Status committed = tx.commit(); !committed.ok())
        return committed.error();
    for (const auto &[index, id] : written) {
        Person &person = people[index];
        person.partnerId = id;
        // An empty code marks a typed row. A staff member or student keeps the code and record ID
        // it was loaded with.
        if (person.code.isEmpty()) {
            person.code = QString::number(id);
            person.personId = id;
        }
        person.changed = false;
        ++out.saved;
    }
    return out;
}

} // namespace records::doitac
