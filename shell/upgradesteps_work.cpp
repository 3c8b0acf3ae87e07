/*
 * Does the database work of eight of the nine one-time upgrade steps: views, indexes, columns,
 * seeded catalogue groups and row clean-ups. Each step gets a fresh StepWork from
 * UpgradeSteps::UpdateCSDL and sends its statements through it. A failure is collected there
 * instead of being returned, so later statements of the step still run unless the step itself
 * stops. UpdateCSDL sets the step's marker only when no error was collected and the step is not
 * pending. Otherwise the whole step runs again at the next call, so every statement here has to
 * tolerate being repeated.
 */
#include "shell/upgradesteps_p.h"

#include "core/database.h"
#include "core/fieldkind.h"
#include "core/migrations/migrations.h"
#include "core/rowguard.h"
#include "core/schemaprobe.h"

namespace shell::detail {

namespace {

// Shortens the column names and placeholders in the parameter maps. It reads Latin-1, so
// Vietnamese text must go through QStringLiteral instead.
QString p(const char *name)
{
    return QString::fromLatin1(name);
}

} // namespace

StepWork::StepWork(core::Database &db, QString marker)
    : m_db(db)
    , m_marker(std::move(marker))
{
}

void StepWork::fail(const core::Error &error)
{
    // The code is kept and only the message gains the marker: "locked" in step UPDATE_9.10.17
    // becomes "UPDATE_9.10.17: locked". One entry here is enough to keep the step's marker unset.
    m_errors << core::Error {error.code, m_marker + QStringLiteral(": ") + error.message};
}

bool StepWork::has(const QString &table)
{
    auto r = core::tableExists(m_db, table);
    if (!r.ok()) {
        // The caller sees the same false as for an absent table, but the recorded error makes the
        // step run again.
        fail(r.error());
        return false;
    }
    return r.value();
}

// False means either a missing column or a failed probe. A caller about to add the column must
// tell them apart by the error count, as addTextColumn does.
bool StepWork::hasColumn(const QString &table, const QString &column)
{
    auto r = core::columnExists(m_db, table, column);
    if (!r.ok()) {
        fail(r.error());
        return false;
    }
    return r.value();
}

// A failure does not end the step. Callers test the result only where the next statement depends
// on this one.
bool StepWork::exec(const QString &sql, const core::Params &params)
{
    auto r = m_db.exec(sql, params);
    if (!r.ok()) {
        fail(r.error());
        return false;
    }
    return true;
}

// An absent table gives false without an error and without setPending, so it does not hold the
// step's marker back.
bool StepWork::execOn(const QString &table, const QString &sql, const core::Params &params)
{
    return has(table) && exec(sql, params);
}

void seedGroup(StepWork &work, const QString &group, const QString &ten, const QList<SeedItem> &items)
{
    core::Database &db = work.db();
    if (!work.has(QStringLiteral("udeTieuthuc")))
        return;
    // Only the group's own code is counted, not its items: a group whose items were deleted or
    // renamed by the school is not filled up again.
    const QString count = QStringLiteral("SELECT COUNT(*) FROM udeTieuthuc WHERE ma = :ma");
    const core::Params key {{p(":ma"), group}};
    auto found = db.scalar(count, key);
    if (!found.ok()) {
        work.fail(found.error());
        return;
    }
    if (found.value().toLongLong() > 0)
        return;

    // Group row and items are committed together. If the group row were stored alone, the count
    // above would find it at the next run and the items would never be added.
    core::Transaction transaction(db);
    core::Status status = transaction.started();
    if (status.ok()) {
        auto row = db.insert(QStringLiteral("udeTieuthuc"), {{p("ma"), group}, {p("ten"), ten}});
        if (!row.ok())
            status = row.error();
    }
    for (const SeedItem &item : items) {
        if (!status.ok())
            break;
        QVariantMap values {{p("ma"), item.ma}, {p("ten"), item.ten}, {p("Defa"), item.defa}};
        // A null trongso is left out of the insert, because passing it would store NULL in place
        // of the column's default.
        if (!item.trongso.isNull())
            values.insert(p("trongso"), item.trongso);
        auto row = db.insert(QStringLiteral("udeTieuthuc"), values);
        if (!row.ok())
            status = row.error();
    }
    if (status.ok())
        status = transaction.commit();
    if (status.ok())
        return;
    // Another workstation may have seeded the group in the meantime: the unique code then refuses ours.
    auto again = db.scalar(count, key);
    // When the recount fails too, the error reported is the one of the seeding, which tells more
    // about the cause.
    if (again.ok() && again.value().toLongLong() > 0)
        return;
    work.fail(status.error());
}

void addTextColumn(StepWork &work, const QString &table, const QString &column, int length)
{
    // hasColumn gives false for a failed probe as well. With 2 errors before and 3 after, the
    // column's state is unknown and no ALTER is tried.
    const auto before = work.errors().size();
    if (!work.has(table))
        return;
    const bool present = work.hasColumn(table, column);
    if (present || work.errors().size() != before)
        return;
    // Names cannot be bound as parameters, so table and column go into the statement as they are;
    // pass fixed identifiers only.
    work.exec(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD COLUMN ") + column
              + QStringLiteral(" VARCHAR(") + QString::number(length) + QLatin1Char(')'));
}

core::Status addFieldRow(core::Database &db, const QString &tab, const QString &field, const QString &caption,
                         const QString &kieu, int size)
{
    // Both sides are lowered, so a row for "udeHosoGV" also counts for "udehosogv". An existing
    // row keeps its caption, type and size.
    auto found = db.scalar(QStringLiteral("SELECT COUNT(*) FROM udeSysFields WHERE lower(Tab) = lower(:tab) "
                                          "AND lower(TenField) = lower(:field)"),
                           {{p(":tab"), tab}, {p(":field"), field}});
    if (!found.ok())
        return found.error();
    if (found.value().toLongLong() > 0)
        return {};
    auto row = db.insert(QStringLiteral("udeSysFields"),
                         {{p("STT"), 10}, {p("Tab"), tab}, {p("TenField"), field}, {p("TenGoi"), caption},
                          {p("Kieu"), kieu}, {p("KichThuoc"), size}, {p("Hidden"), 0}, {p("ViewList"), 1},
                          {p("tuyensinh"), 1}});
    if (!row.ok())
        return row.error();
    return {};
}

// The %…% names are placeholders that must pass through the dialect's expandDdl before they reach
// the database. A type that is no number, such as "TK", and a number outside the four cases both
// end as VARCHAR.
QString columnType(int size, const QString &type)
{
    bool numeric = false;
    const int code = type.trimmed().toInt(&numeric);
    if (numeric) {
        switch (code) {
        case 3:
            return QStringLiteral("%INT%");
        case 4:
            return QStringLiteral("%MONEY%");
        case 135:
            return QStringLiteral("%DATETIME%");
        case 11:
            return QStringLiteral("%BOOL%");
        default:
            break;
        }
    }
    // A size of 0 or less becomes VARCHAR(1), since a length below 1 is not valid DDL.
    return QStringLiteral("VARCHAR(") + QString::number(qMax(size, 1)) + QLatin1Char(')');
}

void stepFeeTables(StepWork &work)
{
    // One row per mahs, dot and nam. ThangNam counts on across the year: dot 12 of 2017 gives 12 +
    // 24204 = 24216, and dot 1 of 2018 gives 24217. MaThangNam joins the values without a
    // separator, so HS01, 9 and 2017 give HS0192017.
    const QString select = QStringLiteral(
        "SELECT mahs || CAST(dot AS VARCHAR(10)) || CAST(nam AS VARCHAR(10)) AS MaThangNam, "
        "SUM(sotien) AS Danop, dot + nam * 12 AS ThangNam FROM udeHocPhi GROUP BY mahs, dot, nam");
    if (work.has(QStringLiteral("udeHocPhi"))) {
        // SQLite has no CREATE OR REPLACE VIEW. The view is created only after the drop succeeded,
        // as its name would still be taken.
        if (work.db().engine() == core::Engine::Sqlite) {
            if (work.exec(QStringLiteral("DROP VIEW IF EXISTS V_Danop")))
                work.exec(QStringLiteral("CREATE VIEW V_Danop AS ") + select);
        } else {
            // Other views may read this one; replacing keeps them valid where dropping would fail.
            work.exec(QStringLiteral("CREATE OR REPLACE VIEW V_Danop AS ") + select);
        }
    } else {
        // Pending is no error, so the user sees nothing, yet the clean-ups below are repeated at
        // each call until the table exists.
        work.setPending();  // the view waits for the receipts table
    }

    const core::Params note {{p(":note"), QStringLiteral("GhiChu")}};
    const QString emptyNotes = QStringLiteral(" WHERE loai = :note AND (Ghichu = '' OR Ghichu IS NULL)");
    work.execOn(QStringLiteral("udeHocPhiThang"), QStringLiteral("DELETE FROM udeHocPhiThang") + emptyNotes, note);
    work.execOn(QStringLiteral("kivThueXeThang"), QStringLiteral("DELETE FROM kivThueXeThang") + emptyNotes, note);
    // Note rows are spared here even with an amount of 0, since they carry text. Rows where loai
    // or sotien is NULL do not match either.
    work.execOn(QStringLiteral("udeHocPhiThang"),
                QStringLiteral("DELETE FROM udeHocPhiThang WHERE loai <> :note AND sotien = 0"), note);
    // A note row set to 0 counts the write, so that a charge sheet that read it before notices.
    core::Params zeroed = note;
    // The amount test leaves out notes already at 0, so a repeat of the step writes no row twice.
    work.execOn(QStringLiteral("udeHocPhiThang"),
                QStringLiteral("UPDATE udeHocPhiThang SET sotien = 0")
                    + core::countedWrite(QStringLiteral("udeHocPhiThang"), zeroed)
                    + QStringLiteral(" WHERE loai = :note AND (sotien IS NULL OR sotien <> 0)"),
                zeroed);
    work.execOn(QStringLiteral("udeHocPhiThang"),
                QStringLiteral("CREATE INDEX IF NOT EXISTS idclu ON udeHocPhiThang (mahs, thang, nam, ID)"));
}

void stepIncomeTax(StepWork &work)
{
    seedGroup(work, QStringLiteral("TK"), QStringLiteral("Thuế TNCN"),
              {{QStringLiteral("TK01"), QStringLiteral("Cư trú có HĐLD >=3 tháng"), 1, 0},
               {QStringLiteral("TK02"), QStringLiteral("Cư trú có HĐLD <3 tháng"), 2, 0},
               {QStringLiteral("TK03"), QStringLiteral("Không cư trú"), 3, 0}});
    addTextColumn(work, QStringLiteral("udeHosoGV"), QStringLiteral("LoaiTinhTNCN"), 7);
    // addFieldRow queries udeSysFields without looking for the table first, so its absence would
    // otherwise count as a failure.
    if (work.has(QStringLiteral("udeSysFields"))) {
        // The type code "TK" is the code of the group seeded above. addFieldRow only returns its
        // status, so the step has to record the failure itself.
        const auto row = addFieldRow(work.db(), QStringLiteral("udehosogv"), QStringLiteral("LoaiTinhTNCN"),
                                     QStringLiteral("Cách tính Thuế TNCN"), QStringLiteral("TK"), 7);
        if (!row.ok())
            work.fail(row.error());
    }
}

void stepBankAndPayroll(StepWork &work)
{
    addTextColumn(work, QStringLiteral("udeHosoGV"), QStringLiteral("TaiNganHan"), 255);
    if (work.has(QStringLiteral("udeSysFields"))) {
        const auto row = addFieldRow(work.db(), QStringLiteral("udehosogv"), QStringLiteral("TaiNganHan"),
                                     QStringLiteral("Tại ngân hàng"), core::fieldkind::Text, 255);
        if (!row.ok())
            work.fail(row.error());
    }
    // A null weight makes seedGroup leave trongso to the table's default.
    const QVariant none;
    seedGroup(work, QStringLiteral("LM"), QStringLiteral("Định nghĩa các mẫu lương"),
              {{QStringLiteral("LM01"), QStringLiteral("Lương cơ hưu"), none, 0},
               {QStringLiteral("LM02"), QStringLiteral("Lương hợp đồng"), none, 0}});
    seedGroup(work, QStringLiteral("LL"), QStringLiteral("Định nghĩa các khoản lương"),
              {{QStringLiteral("LL01"), QStringLiteral("Lương cơ bản"), none, 0},
               {QStringLiteral("LL02"), QStringLiteral("Tạm ứng"), none, 0}});
    seedGroup(work, QStringLiteral("LT"), QStringLiteral("Phân nhóm bảng lương"),
              {{QStringLiteral("LT01"), QStringLiteral("Lương cơ bản"), none, 0},
               {QStringLiteral("LT02"), QStringLiteral("Tạm ứng"), none, 0}});
}

// Both tables are probed because the subquery would fail without the vouchers. The IS NOT NULL
// test matters when kvPhieuNhapXuat is empty: NOT IN over no rows is true even for NULL, and lines
// without a voucher number would go too.
void stepStockLines(StepWork &work)
{
    // The fixed cost written into one line of one school's data has no meaning in another database and is
    // left out; only the lines whose voucher is gone are removed.
    if (work.has(QStringLiteral("kvCT_NhapXuat")) && work.has(QStringLiteral("kvPhieuNhapXuat")))
        work.exec(QStringLiteral("DELETE FROM kvCT_NhapXuat WHERE maphieu IS NOT NULL "
                                 "AND maphieu NOT IN (SELECT ID FROM kvPhieuNhapXuat)"));
}

void stepVoucherNumbers(StepWork &work)
{
    // SQLite does not enforce a declared length; PostgreSQL columns are widened, never narrowed.
    if (work.db().engine() == core::Engine::Sqlite)
        return;
    for (const QString &table : {QStringLiteral("kvPhieuNhapXuat"), QStringLiteral("kvPhieuThuChi"),
                                 QStringLiteral("udeChiTietHP")}) {
        if (!work.has(table) || !work.hasColumn(table, QStringLiteral("soct")))
            continue;
        auto length = core::columnLength(work.db(), table, QStringLiteral("soct"));
        if (!length.ok()) {
            work.fail(length.error());
            continue;
        }
        // A length of 20 is widened to 50; 50 or more stays, so a repeat finds nothing to alter. A
        // length of 0 or less is passed over.
        if (length.value() <= 0 || length.value() >= 50)
            continue;
        // PostgreSQL does not change a column that a view reads: v_nhapXuat is made again around it.
        const bool stockView = table == QStringLiteral("kvPhieuNhapXuat") && work.has(QStringLiteral("v_nhapXuat"));
        if (stockView && !work.exec(QStringLiteral("DROP VIEW v_nhapXuat")))
            continue;
        work.exec(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ALTER COLUMN soct TYPE VARCHAR(50)"));
        // The view is made again even when the ALTER failed, so that a failed widening does not
        // leave the database without it.
        if (stockView)
            work.exec(QStringLiteral("CREATE VIEW v_nhapXuat AS ") + core::migrations::vNhapXuatSelect());
    }
}

void stepOldBusRows(StepWork &work)
{
    work.execOn(QStringLiteral("udeHocPhiThang"), QStringLiteral("DELETE FROM udeHocPhiThang WHERE Loai = :loai"),
                {{p(":loai"), QStringLiteral("ThueXe")}});
}

void stepSortNames(StepWork &work, const UpgradeSteps::SortKey &sortKey, const UpgradeSteps::Progress &progress)
{
    core::Database &db = work.db();
    if (!work.has(QStringLiteral("udeHosoSV")))
        return;
    // Only the students without a key: the registers write it with every name they save.
    auto rows = db.query(QStringLiteral("SELECT ID, HoTen FROM udeHosoSV WHERE tenViet IS NULL OR tenViet = ''"));
    if (!rows.ok()) {
        work.fail(rows.error());
        return;
    }
    const core::QueryResult &students = rows.value();
    const int total = students.size();
    // Called before the empty check, so a listener gets (0, 0) when no student lacks a key. An
    // unset std::function would throw if called.
    if (progress)
        progress(0, total);
    if (total == 0)
        return;

    // One commit serves all students, which is much quicker than one for each. After a failure the
    // loop stops and nothing is committed.
    core::Transaction transaction(db);
    core::Status status = transaction.started();
    for (int i = 0; i < total && status.ok(); ++i) {
        const QString name = students.text(i, QStringLiteral("HoTen"));
        // Without a sort key function the name itself is stored.
        const QString key = sortKey ? sortKey(name) : name;
        auto r = db.exec(QStringLiteral("UPDATE udeHosoSV SET tenViet = :k, rowver = rowver + 1 WHERE ID = :id"),
                         {{p(":k"), key}, {p(":id"), students.value(i, QStringLiteral("ID"))}});
        if (!r.ok())
            status = r.error();
        // Reported for a failed row too, so the number means rows tried, not rows saved.
        if (progress)
            progress(i + 1, total);
    }
    if (status.ok())
        status = transaction.commit();
    if (!status.ok())
        work.fail(status.error());
}

// Needs the UpgradeSteps object because ThemUdeHoSoSV both adds the column and registers its
// field.
void stepMonthlyServices(StepWork &work, UpgradeSteps &steps)
{
    const auto column = steps.ThemUdeHoSoSV(QStringLiteral("ThueXe"), QStringLiteral("Thuê xe"), 1,
                                            core::fieldkind::YesNo);
    if (!column.ok())
        work.fail(column.error());
    addTextColumn(work, QStringLiteral("kvPhieuNhapXuat"), QStringLiteral("MaKetXuat"), 20);

    const core::Dialect &dialect = work.db().dialect();
    for (const QString &table : {QStringLiteral("kivDongPhucThang"), QStringLiteral("kivThueXeThang")}) {
        // The index below needs the table, so a failed CREATE skips to the next one.
        if (!work.exec(dialect.expandDdl(QStringLiteral("CREATE TABLE IF NOT EXISTS ") + table
                                         + QStringLiteral(" (ID %ID%, MaHS VARCHAR(12), Thang %INT%, Nam %INT%, "
                                                          "Loai VARCHAR(6), SoLuong %MONEY%, DonGia %MONEY%, "
                                                          "GhiChu VARCHAR(250))"))))
            continue;
        // Index names are shared by all tables of a schema, so each takes its table's name, as in
        // kivThueXeThang_thang.
        work.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS ") + table + QStringLiteral("_thang ON ") + table
                  + QStringLiteral(" (MaHS, Nam, Thang)"));
    }

    const QVariant none;
    seedGroup(work, QStringLiteral("TX"), QStringLiteral("Quản lý xe đưa rước"),
              {{QStringLiteral("TX01"), QStringLiteral("T1"), none, 0},
               {QStringLiteral("TX02"), QStringLiteral("T2"), none, 0}});
    // The 31000 goes into Defa; trongso is again left to its default.
    seedGroup(work, QStringLiteral("AN"), QStringLiteral("Quản lý tiền ăn"),
              {{QStringLiteral("AN01"), QStringLiteral("T1"), none, 31000},
               {QStringLiteral("AN02"), QStringLiteral("T2"), none, 31000}});
}

} // namespace shell::detail
