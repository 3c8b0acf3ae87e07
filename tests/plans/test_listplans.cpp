// The main list reads of each subsystem, run as the program runs them for one node, must reach the large tables
// through an index. Every statement a read runs is explained: on SQLite (EXPLAIN QUERY PLAN) a full scan of a large
// table fails; on PostgreSQL (EXPLAIN, sequential scans priced out) a sequential scan or an index scan without an
// index condition on a large table fails.

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "core/config.h"
#include "core/database.h"
#include "core/lookups.h"
#include "core/recordfilter.h"
#include "fees/bhyt.h"
#include "fees/debtmonth.h"
#include "fees/debtsheet.h"
#include "fees/debtyear.h"
#include "fees/feenotices_data.h"
#include "fees/hocphithang.h"
#include "fees/nodestudents.h"
#include "fees/receiptstats.h"
#include "fees/thuhocphi.h"
#include "fees/udeHocPhi.h"
#include "payroll/paystats.h"
#include "records/hosogv.h"
#include "records/hososv.h"
#include "records/uutien.h"
#include "shell/quicksearch.h"
#include "stock_cash/cashbook.h"
#include "stock_cash/cashlist.h"
#include "stock_cash/people.h"
#include "stock_cash/stockbalance.h"
#include "stock_cash/stocklist.h"
#include "tests/fixtures/schooltest.h"

namespace {

using testing_support::school::classAccounting;
using testing_support::school::classRunning;
using testing_support::school::majorIT;
using testing_support::school::studentAnh;
using testing_support::school::studentArchived;
using testing_support::school::unitFinance;
using testing_support::school::unitIT;

// The tables that grow with the school.
const std::set<std::string> kLargeTables = {
    "udehososv", "udehosogv", "udehocphithang", "udehocphi", "udechitiethp", "kivthuexethang", "kivdongphucthang",
    "udemiengiam", "kvphieuthuchi", "kvphieunhapxuat", "kvct_nhapxuat", "kvluongthang",
};

struct ListRead
{
    const char *name;
    std::function<bool(core::Database &)> run;   // false when the read failed
};

// Takes the cash book's rows and keeps none.
struct NoCashBookRows final : stock_cash::CashBookSink
{
    void begin(const QList<stock_cash::FeeItem> &, double, qsizetype) override { }
    void day(const QDate &, double, bool) override { }
    void movement(const stock_cash::CashBookEntry &) override { }
    void end(const stock_cash::CashBookTotals &) override { }
};

stock_cash::Period september()
{
    stock_cash::Period p;
    p.month = 9;
    p.first = QDate(2024, 9, 1);
    p.end = QDate(2024, 10, 1);
    return p;
}

// The lists' condition of a user kept to the IT unit, with the students' status and, when given, a class list.
core::RecordCondition scopedCondition(core::Database &db, const QString &classList = {})
{
    core::StatusChecks status;
    status.items = {{QStringLiteral("TC"), false}, {QStringLiteral("HT"), true}};
    status.current = 0;
    status.scopeUnit = unitIT;
    return core::GetDieuKienHoSoSV(db.dialect(), status, classList);
}

const std::vector<ListRead> &listReads()
{
    static const std::vector<ListRead> reads = {
        {"student register of a major",
         [](core::Database &db) {
             core::Lookups lookups(db);
             return records::hososv::LoadHoSo(db, lookups, {}, majorIT, {}, [](const records::hososv::StudentRow &) {})
                 .ok();
         }},
        {"staff register of a unit",
         [](core::Database &db) {
             core::Lookups lookups(db);
             return records::hosogv::LoadHoSo(db, lookups, {}, unitFinance, {}, [](const records::hosogv::StaffRow &) {})
                 .ok();
         }},
        {"discount list of a major",
         [](core::Database &db) {
             records::uutien::LoadArgs args;
             args.unitCode = majorIT;
             return records::uutien::LoadHoSo(db, args).ok();
         }},
        {"quick search of a scoped user",
         [](core::Database &db) {
             const core::RecordCondition c = scopedCondition(db);
             return shell::findStudents(db, QStringLiteral("HoTen"), QStringLiteral("Nguyễn"), {c.sql, c.params})
                 .ok();
         }},
        {"quick search of a scoped user in a class list",
         [](core::Database &db) {
             const core::RecordCondition c = scopedCondition(db, classRunning + QLatin1Char(',') + classAccounting);
             return shell::findStudents(db, QStringLiteral("MaSV"), QStringLiteral("24"), {c.sql, c.params}).ok();
         }},
        {"student register of a unit for a scoped user",
         [](core::Database &db) {
             core::Lookups lookups(db);
             return records::hososv::LoadHoSo(db, lookups, {}, unitIT, scopedCondition(db),
                                              [](const records::hososv::StudentRow &) {})
                 .ok();
         }},
        {"discount list of a major for a scoped user",
         [](core::Database &db) {
             const core::RecordCondition c = scopedCondition(db);
             records::uutien::LoadArgs args;
             args.unitCode = majorIT;
             args.statusCondition = c.sql;
             args.statusParams = c.params;
             return records::uutien::LoadHoSo(db, args).ok();
         }},
        {"students of a class",
         [](core::Database &db) { return fees::loadNodeStudents(db, classRunning, {}, {}, {}).ok(); }},
        {"monthly charge sheet of a major",
         [](core::Database &db) {
             auto items = fees::loadChargeItems(db);
             if (!items.ok())
                 return false;
             fees::ChargeSheet sheet;
             sheet.items = items.value();
             fees::HPThangRequest r;
             r.node = majorIT;
             r.thang = 9;
             r.nam = 2024;
             return fees::loadChargeSheet(db, r, sheet).ok();
         }},
        {"annual debt sheet of a major",
         [](core::Database &db) {
             fees::MonthBoxes boxes {};
             boxes.fill(true);
             fees::DebtSheetRequest r;
             r.node = majorIT;
             return fees::loadAnnualDebt(db, r, boxes, 2024).ok();
         }},
        {"debt balance of a major",
         [](core::Database &db) {
             fees::DebtSheetRequest r;
             r.node = majorIT;
             return fees::loadDebtBalance(db, r, 10, 2024, QStringLiteral("92024,102024,")).ok();
         }},
        {"receipt statistics of a major",
         [](core::Database &db) {
             fees::ReceiptStatsFilter f;
             f.unitCode = majorIT;
             f.year = 2024;
             f.details = true;
             return fees::LoadPhieu(db, f, nullptr).ok();
         }},
        {"insurance list of a major",
         [](core::Database &db) {
             return fees::bhyt::LoadBHYT(db, QDate(2024, 9, 1), QDate(2024, 12, 31), majorIT).ok();
         }},
        {"old debt of a student",
         [](core::Database &db) {
             return fees::udeHocPhi(db, QString()).GetNoCu(studentAnh, 10, 2024, QStringLiteral("92024,102024,")).ok();
         }},
        {"fee notices of two students",
         [](core::Database &db) {
             const QString staff = QStringLiteral("NV01");
             return core::Config(db, staff).SaveConfig(QStringLiteral("danhsachThang"), QStringLiteral("92024,"), {}, true).ok()
                 && fees::loadFeeNotices(db, staff, studentAnh + QLatin1Char(',') + studentArchived, 2024, 10).ok();
         }},
        {"class old debt",
         [](core::Database &db) { return core::Lookups(db).GetCongNoLop(classRunning, 10, 2024).ok(); }},
        {"cash vouchers of a month",
         [](core::Database &db) {
             stock_cash::CashListFilter f;
             f.period = september();
             return stock_cash::loadCashList(db, f).ok();
         }},
        {"stock vouchers of a month",
         [](core::Database &db) { return stock_cash::loadStockVoucherList(db, stock_cash::kGoodsIssue, september()).ok(); }},
        {"partner people of a major",
         [](core::Database &db) { return stock_cash::loadPartnerPeople(db, majorIT).ok(); }},
        {"yearly pay of a unit",
         [](core::Database &db) { return payroll::LoadLuongNam(db, unitFinance, {}, 2024).ok(); }},
    };
    return reads;
}

// A receipt of studentAnh dated 3 September 2024 for that month, with one line of the item TO01.
bool septemberReceipt(core::Database &db, double amount, double lineAmount)
{
    const auto receipt = db.insert(QStringLiteral("udeHocPhi"), {{QStringLiteral("soct"), QStringLiteral("HP01/1")},
                                                                 {QStringLiteral("ngayCT"), QDate(2024, 9, 3)},
                                                                 {QStringLiteral("mahs"), studentAnh},
                                                                 {QStringLiteral("dot"), 9},
                                                                 {QStringLiteral("nam"), 2024},
                                                                 {QStringLiteral("SoTien"), amount}});
    return receipt.ok()
        && db.insert(QStringLiteral("udeChitietHP"), {{QStringLiteral("IDphieu"), receipt.value()},
                                                      {QStringLiteral("MaHS"), studentAnh},
                                                      {QStringLiteral("khoan"), QStringLiteral("TO01")},
                                                      {QStringLiteral("dot"), 9},
                                                      {QStringLiteral("nam"), 2024},
                                                      {QStringLiteral("sotien"), lineAmount}})
               .ok();
}

// Every statement run on an SQLite connection, with its values in place.
class StatementTrace
{
public:
    explicit StatementTrace(core::Database &db)
        : m_handle(*static_cast<sqlite3 *const *>(
              QSqlDatabase::database(db.connectionName()).driver()->handle().constData()))
    {
        sqlite3_trace_v2(m_handle, SQLITE_TRACE_STMT, &StatementTrace::onStatement, this);
    }
    ~StatementTrace() { sqlite3_trace_v2(m_handle, 0, nullptr, nullptr); }
    const QStringList &statements() const { return m_statements; }

private:
    static int onStatement(unsigned, void *self, void *stmt, void *)
    {
        char *sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt *>(stmt));
        if (sql) {
            static_cast<StatementTrace *>(self)->m_statements << QString::fromUtf8(sql);
            sqlite3_free(sql);
        }
        return 0;
    }

    sqlite3 *m_handle;
    QStringList m_statements;
};

// The table an SQLite plan line names: "SCAN h" is resolved through "FROM udeHocPhi h".
QString tableOf(const QString &name, const QString &sql)
{
    const QRegularExpression aliased(
        QStringLiteral("(?:FROM|JOIN)\\s+(\\w+)\\s+(?:AS\\s+)?") + name + QStringLiteral("\\b"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = aliased.match(sql);
    return (m.hasMatch() ? m.captured(1) : name).toLower();
}

// Columns that pick a period, not a node: an index search on them alone reads the period of the whole school.
const std::set<QString> kPeriodColumns = {QStringLiteral("nam"), QStringLiteral("thang"), QStringLiteral("dot"),
                                          QStringLiteral("loai"), QStringLiteral("thu"), QStringLiteral("ngayct")};

// The steps of an SQLite statement's plan, without the word "TABLE" some versions print; a line saying so when the
// statement cannot be explained.
QStringList planOf(core::Database &db, const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(db.connectionName()));
    if (!q.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + sql))
        return {QStringLiteral("<cannot explain: ") + sql + QLatin1Char('>')};
    QStringList plan;
    while (q.next())
        plan << q.value(3).toString().remove(QStringLiteral("TABLE "));
    return plan;
}

// The large tables an SQLite statement reads whole, or (when the statement selects a node by its range of codes)
// reads by the period alone.
QStringList fullScans(core::Database &db, const QString &sql)
{
    QStringList found;
    QSqlQuery q(QSqlDatabase::database(db.connectionName()));
    if (!q.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + sql))
        return {QStringLiteral("<cannot explain: ") + sql + QLatin1Char('>')};
    static const QRegularExpression scan(QStringLiteral("^SCAN (?:TABLE )?(\\w+)"));
    static const QRegularExpression search(QStringLiteral("^SEARCH (?:TABLE )?(\\w+) USING (?:COVERING )?INDEX \\w+ \\((.*)\\)$"));
    static const QRegularExpression column(QStringLiteral("^(\\w+)"));
    const bool nodeRange = sql.contains(QLatin1String(" COLLATE BINARY >= "));
    while (q.next()) {
        const QString detail = q.value(3).toString();
        if (const QRegularExpressionMatch m = scan.match(detail); m.hasMatch()) {
            if (kLargeTables.count(tableOf(m.captured(1), sql).toStdString()))
                found << detail + QStringLiteral(" in: ") + sql.simplified().left(300);
            continue;
        }
        const QRegularExpressionMatch m = search.match(detail);
        if (!nodeRange || !m.hasMatch() || !kLargeTables.count(tableOf(m.captured(1), sql).toStdString()))
            continue;
        bool periodOnly = true;
        for (const QString &term : m.captured(2).split(QStringLiteral(" AND ")))
            periodOnly = periodOnly && kPeriodColumns.count(column.match(term.trimmed()).captured(1).toLower());
        if (periodOnly)
            found << detail + QStringLiteral(" (the period of the whole school) in: ") + sql.simplified().left(300);
    }
    return found;
}

// The SELECT statements a read runs on an SQLite database, with their values in place.
QStringList selectsOf(core::Database &sqlite, const ListRead &read)
{
    QStringList selects;
    StatementTrace trace(sqlite);
    EXPECT_TRUE(read.run(sqlite));
    for (const QString &sql : trace.statements()) {
        const QString start = sql.trimmed().left(6);
        // A read of SQLite's own catalogue has its own form on the other engine.
        if (start.compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0
            && !sql.contains(QLatin1String("pragma_table_info(")))
            selects << sql;
    }
    return selects;
}

// A statement of a read, found by a text only it holds, and the search its plan makes.
struct PlannedSearch
{
    const char *statement;
    const char *search;
};

// Each case's one statement among the read's plans its search, with no sort of its own.
void expectSearches(core::Database &db, const QStringList &selects, std::initializer_list<PlannedSearch> cases)
{
    for (const PlannedSearch &c : cases) {
        SCOPED_TRACE(c.statement);
        const QStringList found = selects.filter(QString::fromLatin1(c.statement));
        ASSERT_EQ(found.size(), 1) << selects.join(QLatin1Char('\n')).toStdString();
        const QStringList plan = planOf(db, found.first());
        const QString text = plan.join(QLatin1Char('\n'));
        EXPECT_TRUE(plan.contains(QString::fromLatin1(c.search))) << text.toStdString();
        EXPECT_TRUE(plan.filter(QStringLiteral("TEMP B-TREE")).isEmpty()) << text.toStdString();
    }
}

// PostgreSQL: every scan of a large table in a plan that is not bounded by an index condition.
void walkPlan(const QJsonObject &node, const std::map<QString, QString> &tableOfIndex, QStringList &found)
{
    const QString type = node.value(QStringLiteral("Node Type")).toString();
    QString table = node.value(QStringLiteral("Relation Name")).toString().toLower();
    if (table.isEmpty() && node.contains(QStringLiteral("Index Name"))) {
        const auto it = tableOfIndex.find(node.value(QStringLiteral("Index Name")).toString());
        table = it == tableOfIndex.end() ? QString() : it->second;
    }
    const bool bounded = node.contains(QStringLiteral("Index Cond"));
    if (kLargeTables.count(table.toStdString())
        && (type == QLatin1String("Seq Scan") || (type.contains(QLatin1String("Index")) && !bounded)))
        found << type + QStringLiteral(" on ") + table;
    for (const QJsonValue &child : node.value(QStringLiteral("Plans")).toArray())
        walkPlan(child.toObject(), tableOfIndex, found);
}

QStringList unboundedScans(core::Database &pg, const QString &sqliteSql)
{
    std::map<QString, QString> tableOfIndex;
    auto indexes = pg.query(QStringLiteral("SELECT indexname, lower(tablename) FROM pg_indexes"
                                           " WHERE schemaname = current_schema()"));
    for (int i = 0; indexes.ok() && i < indexes.value().size(); ++i)
        tableOfIndex[indexes.value().value(i, 0).toString()] = indexes.value().value(i, 1).toString();
    // The program's statement on PostgreSQL differs from SQLite's by its binary collation and by the columns SQLite
    // is kept off an index with (core::Dialect::offIndex: "+column").
    QString sql = sqliteSql;
    sql.replace(QStringLiteral(" COLLATE BINARY"), QStringLiteral(" COLLATE \"C\""));
    static const QRegularExpression offIndex(QStringLiteral("([\\s(])\\+(?=\\w)"));
    sql.replace(offIndex, QStringLiteral("\\1"));
    QSqlQuery q(QSqlDatabase::database(pg.connectionName()));
    if (!q.exec(QStringLiteral("EXPLAIN (FORMAT JSON) ") + sql) || !q.next())
        return {QStringLiteral("<cannot explain: ") + q.lastError().text() + QStringLiteral(" | ") + sql
                + QLatin1Char('>')};
    const QJsonArray plans = QJsonDocument::fromJson(q.value(0).toString().toUtf8()).array();
    QStringList found;
    for (const QJsonValue &p : plans)
        walkPlan(p.toObject().value(QStringLiteral("Plan")).toObject(), tableOfIndex, found);
    for (QString &f : found)
        f += QStringLiteral(" in: ") + sql.simplified().left(300);
    return found;
}

class ListPlanTest : public testing_support::SchoolTest
{
};

TEST_P(ListPlanTest, EveryMainListReadReachesLargeTablesThroughAnIndex)
{
    // The statements come from SQLite's trace; on PostgreSQL they are explained with sequential scans priced out,
    // so a scan that is left has no index to serve it.
    std::unique_ptr<testing_support::TestDatabase> lite;
    if (GetParam() == core::Engine::Postgres) {
        lite = std::make_unique<testing_support::TestDatabase>(core::Engine::Sqlite);
        ASSERT_TRUE(lite->ok());
        ASSERT_TRUE(testing_support::buildSchool(lite->db()).ok());
        ASSERT_TRUE(db().exec(QStringLiteral("SET enable_seqscan = off")).ok());
    }
    core::Database &sqlite = lite ? lite->db() : db();
    for (const ListRead &read : listReads()) {
        SCOPED_TRACE(read.name);
        const QStringList selects = selectsOf(sqlite, read);
        ASSERT_FALSE(selects.isEmpty());
        if (GetParam() == core::Engine::Postgres) {
            ASSERT_TRUE(read.run(db()));   // the same read runs on PostgreSQL as it stands
        }
        for (const QString &sql : selects) {
            const QStringList scans =
                GetParam() == core::Engine::Sqlite ? fullScans(db(), sql) : unboundedScans(db(), sql);
            for (const QString &scan : scans)
                ADD_FAILURE() << scan.toStdString();
        }
    }
}

// The cash book reads its receipts' fee lines from the indexes alone on SQLite, with no sort: receipts whose IDs
// lie close take their lines by the span of IDs in the lines' index; receipts scattered over the IDs come in their
// order from the receipts' index (day, number, amount, payer) with their lines joined from the lines' index.
TEST_P(ListPlanTest, TheCashBookReadsItsReceiptsWithTheirLinesInOrderFromTheIndexesAlone)
{
    if (GetParam() != core::Engine::Sqlite)
        GTEST_SKIP() << "PostgreSQL reads the lines apart and hashes the period's receipts over them";
    struct Case
    {
        const char *what;
        qint64 secondId;                       // the second receipt's ID, the next one when 0
        std::vector<const char *> searches;    // the searches the lines' statement makes
    };
    const Case cases[] = {
        {"receipts close together", 0,
         {"SEARCH c USING COVERING INDEX udeChitietHP_phieu (idPhieu>? AND idPhieu<?)"}},
        {"receipts far apart", 900000,
         {"SEARCH h USING COVERING INDEX udeHocPhi_ngaysoct (ngayCT>? AND ngayCT<?)",
          "SEARCH c USING COVERING INDEX udeChitietHP_phieu (idPhieu=?) LEFT-JOIN"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM udeChitietHP")).ok());
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM udeHocPhi")).ok());
        for (int i = 0; i < 2; ++i) {
            core::Params receipt {{QStringLiteral("soct"), QStringLiteral("HP01/%1").arg(i + 1)},
                                  {QStringLiteral("ngayCT"), QDate(2024, 9, 3)},
                                  {QStringLiteral("mahs"), studentAnh},
                                  {QStringLiteral("SoTien"), 1500000.0}};
            if (i == 1 && c.secondId > 0)
                receipt.insert(QStringLiteral("ID"), c.secondId);
            const auto id = db().insert(QStringLiteral("udeHocPhi"), receipt);
            ASSERT_TRUE(id.ok());
            ASSERT_TRUE(db().insert(QStringLiteral("udeChitietHP"), {{QStringLiteral("IDphieu"), id.value()},
                                                                    {QStringLiteral("MaHS"), studentAnh},
                                                                    {QStringLiteral("khoan"), QStringLiteral("TO01")},
                                                                    {QStringLiteral("sotien"), 1500000.0}})
                            .ok());
        }
        const ListRead read {"cash book of a month", [](core::Database &db) {
                                 NoCashBookRows rows;
                                 return stock_cash::LoadSoQuy(db, september(), QStringLiteral("0"), true, rows).ok();
                             }};
        QStringList lines;
        for (const QString &sql : selectsOf(db(), read)) {
            if (sql.contains(QLatin1String("udeChitietHP")))
                lines << sql;
        }
        ASSERT_EQ(lines.size(), 1);
        const QStringList plan = planOf(db(), lines.first());
        const QString shown = plan.join(QLatin1Char('\n'));
        for (const char *search : c.searches)
            EXPECT_TRUE(plan.contains(QString::fromLatin1(search))) << search << "\n" << shown.toStdString();
        EXPECT_EQ(plan.size(), qsizetype(c.searches.size())) << shown.toStdString();
        EXPECT_TRUE(plan.filter(QStringLiteral("TEMP B-TREE")).isEmpty()) << shown.toStdString();
    }
}

// The cash book reads a period's receipts in its order (day, number) and the opening balance's sum from the index of
// days and numbers alone on SQLite: no visit to the table per receipt and no sort of a day's receipts.
TEST_P(ListPlanTest, TheCashBookReadsItsReceiptsInOrderFromTheIndexAlone)
{
    if (GetParam() != core::Engine::Sqlite)
        GTEST_SKIP() << "PostgreSQL plans a small school's receipts by its statistics";
    ASSERT_TRUE(db().insert(QStringLiteral("udeHocPhi"), {{QStringLiteral("soct"), QStringLiteral("HP01/1")},
                                                         {QStringLiteral("ngayCT"), QDate(2024, 9, 3)},
                                                         {QStringLiteral("mahs"), studentAnh},
                                                         {QStringLiteral("SoTien"), 1500000.0}})
                    .ok());
    const ListRead read {"cash book of a month", [](core::Database &db) {
                             NoCashBookRows rows;
                             return stock_cash::LoadSoQuy(db, september(), QStringLiteral("0"), false, rows).ok();
                         }};
    expectSearches(db(), selectsOf(db(), read),
                   {{"ORDER BY h.ngayCT", "SEARCH h USING COVERING INDEX udeHocPhi_ngaysoct (ngayCT>? AND ngayCT<?)"},
                    {"COALESCE(SUM(sotien), 0) FROM udeHocPhi",
                     "SEARCH udeHocPhi USING COVERING INDEX udeHocPhi_ngaysoct (ngayCT>? AND ngayCT<?)"},
                    {"COALESCE(SUM(sotien), 0) FROM udeHocPhi",
                     "SEARCH udeQuyThang USING INDEX sqlite_autoindex_udeQuyThang_1 (ThangNam<?)"}});
}

// The cashier list names each cashier from the index of names on SQLite: one search per name, never a read of every
// receipt.
TEST_P(ListPlanTest, TheCashierListSearchesTheIndexOfNames)
{
    if (GetParam() != core::Engine::Sqlite)
        GTEST_SKIP() << "PostgreSQL plans a small school's receipts by its statistics";
    const ListRead read {"cashiers", [](core::Database &db) { return fees::LoadNhanVien(db, QStringLiteral("ADMIN")).ok(); }};
    const QStringList selects = selectsOf(db(), read).filter(QStringLiteral("NhanVien"));
    ASSERT_EQ(selects.size(), 1);
    const QStringList plan = planOf(db(), selects.first());
    const QString text = plan.join(QLatin1Char('\n'));
    EXPECT_EQ(plan.filter(QStringLiteral("SEARCH udeHocPhi USING COVERING INDEX udeHocPhi_nhanvien (NhanVien>?)")).size(), 2)
        << text.toStdString();
    EXPECT_TRUE(plan.filter(QStringLiteral("SCAN udeHocPhi")).isEmpty()) << text.toStdString();
}

// The receipt statistics of the whole school's year, with no node or with the tree's root (whose code every student's
// begins with), count the year's receipts by book and read them in the list's order (book, number) from the index of
// paid receipts by year and book alone on SQLite: no visit to the table's wide rows, no walk over the books of other
// years and no sort.
TEST_P(ListPlanTest, TheYearsReceiptStatisticsReadTheIndexOfYearsAndBooksAlone)
{
    if (GetParam() != core::Engine::Sqlite)
        GTEST_SKIP() << "PostgreSQL plans a small school's receipts by its statistics";
    ASSERT_TRUE(db().insert(QStringLiteral("udeHocPhi"), {{QStringLiteral("soct"), QStringLiteral("HP01/1")},
                                                         {QStringLiteral("ngayCT"), QDate(2024, 9, 3)},
                                                         {QStringLiteral("mahs"), studentAnh},
                                                         {QStringLiteral("Thu"), 1},
                                                         {QStringLiteral("Quyen"), QStringLiteral("HP01")},
                                                         {QStringLiteral("So"), 1},
                                                         {QStringLiteral("dot"), 9},
                                                         {QStringLiteral("nam"), 2024},
                                                         {QStringLiteral("SoTien"), 1500000.0}})
                    .ok());
    for (const QString unit : {QString(), QStringLiteral("1")}) {
        SCOPED_TRACE(unit.toStdString());
        const ListRead read {"receipt statistics of the school's year", [&unit](core::Database &db) {
                                 fees::ReceiptStatsFilter f;
                                 f.unitCode = unit;
                                 f.year = 2024;
                                 return fees::LoadPhieu(db, f, nullptr).ok();
                             }};
        expectSearches(db(), selectsOf(db(), read),
                       {{"COUNT(*) FROM udeHocPhi", "SEARCH h USING COVERING INDEX udeHocPhi_namquyen (nam=? AND Thu=?)"},
                        {"SELECT h.ID, h.mahs",
                         "SEARCH h USING COVERING INDEX udeHocPhi_namquyen (nam=? AND Thu=? AND Quyen=?)"}});
    }
}

// The stock balance sums each item's lines by kind, before the period and inside it, from the index of items, kinds
// and days alone on SQLite: no visit to the table per line and no sort of the lines for the sums.
TEST_P(ListPlanTest, TheStockBalanceSumsItsLinesFromTheItemIndexAlone)
{
    if (GetParam() != core::Engine::Sqlite)
        GTEST_SKIP() << "PostgreSQL plans a small school's lines by its statistics";
    const ListRead read {"stock balance of a month",
                         [](core::Database &db) { return stock_cash::LapBangCanDoi(db, september()).ok(); }};
    const QStringList selects = selectsOf(db(), read).filter(QStringLiteral("FROM kvCT_NhapXuat"));
    ASSERT_EQ(selects.size(), 1);
    const QStringList plan = planOf(db(), selects.first());
    const QString text = plan.join(QLatin1Char('\n'));
    EXPECT_EQ(plan.filter(QStringLiteral("kvCT_NhapXuat")).size(), 2) << text.toStdString();
    EXPECT_EQ(plan.filter(QStringLiteral("SCAN kvCT_NhapXuat USING COVERING INDEX kvCT_NhapXuat_vtky")).size(), 2)
        << text.toStdString();
    EXPECT_TRUE(plan.filter(QStringLiteral("GROUP BY")).isEmpty()) << text.toStdString();
}

// What the process writes to its standard error while it lives: libpq's notices arrive there.
class ErrorOutput
{
public:
    ErrorOutput()
    {
        if (!m_file.open())
            return;
        std::fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        dup2(m_file.handle(), STDERR_FILENO);
    }
    ~ErrorOutput() { restore(); }
    QString text()
    {
        restore();
        QFile read(m_file.fileName());
        return read.open(QIODevice::ReadOnly) ? QString::fromUtf8(read.readAll()) : QString();
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        m_saved = -1;
    }
    QTemporaryFile m_file;
    int m_saved = -1;
};

// On SQLite the student register reads a node's records in the order of the code index, with no sort of the
// records: the window's order (class, stt, code) is laid by the read class by class.
TEST_P(ListPlanTest, TheStudentRegisterReadsTheRecordsInCodeOrderWithoutSortingThemOnSqlite)
{
    if (GetParam() != core::Engine::Sqlite)
        GTEST_SKIP() << "PostgreSQL orders the register in its statement";
    const ListRead read {"student register of the school", [](core::Database &db) {
                             core::Lookups lookups(db);
                             return records::hososv::LoadHoSo(db, lookups, {}, QStringLiteral("1"), {},
                                                              [](const records::hososv::StudentRow &) {})
                                 .ok();
                         }};
    expectSearches(db(), selectsOf(db(), read),
                   {{"FROM udeLop INNER JOIN udeHosoSV", "SEARCH udeHosoSV USING INDEX udeHosoSV_MaHS (MaHS>? AND MaHS<?)"}});
}

// A node's old debt reads the lines of its earlier receipts only for the months its list leaves out: none when it
// leaves none out, and those of the years such receipts fall in when it does.
TEST_P(ListPlanTest, TheOldDebtReadsLinesOnlyOfTheEarlierMonthsItsListLeavesOut)
{
    if (GetParam() != core::Engine::Sqlite)
        GTEST_SKIP() << "the statements are the same on the other engine";
    ASSERT_TRUE(septemberReceipt(db(), 1500000.0, 1200000.0));
    struct Case
    {
        int month;
        const char *list;
        const char *linesRead;   // what the read of the lines holds; nullptr: no such read
    };
    const Case cases[] = {
        {10, "92024,", nullptr},
        {11, "92024,102024,", nullptr},
        {11, "102024,", "h.nam BETWEEN 2024 AND 2024"},
    };
    fees::udeHocPhi one(db(), QString());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.list);
        StatementTrace trace(db());
        const auto debts = fees::oldDebtsOfNode(db(), classRunning, c.month, 2024, QString::fromLatin1(c.list));
        ASSERT_TRUE(debts.ok());
        QStringList linesReads;
        for (const QString &sql : trace.statements()) {
            if (sql.contains(QLatin1String("udeChitietHP"), Qt::CaseInsensitive))
                linesReads << sql;
        }
        if (!c.linesRead) {
            EXPECT_TRUE(linesReads.isEmpty()) << linesReads.join(QLatin1Char('\n')).toStdString();
        } else {
            ASSERT_EQ(linesReads.size(), 1);
            EXPECT_TRUE(linesReads.first().contains(QLatin1String(c.linesRead))) << linesReads.first().toStdString();
        }
        // The same debt as the student's own reckoning.
        const auto own = one.GetNoCu(studentAnh, c.month, 2024, QString::fromLatin1(c.list));
        ASSERT_TRUE(own.ok());
        EXPECT_DOUBLE_EQ(debts.value().value(studentAnh, 0.0), own.value());
    }
}

// On SQLite the annual debt reads a school year's charges a calendar year a read, each ticked month a search of the
// index of years and months for the node's codes, from the index alone and in the order of its groups: a major's
// charges of the students' other year are not read, and nothing is sorted.
TEST_P(ListPlanTest, TheAnnualDebtReadsEachCalendarYearsTickedMonthsFromTheMonthIndexAloneOnSqlite)
{
    if (GetParam() != core::Engine::Sqlite)
        GTEST_SKIP() << "PostgreSQL reads the ticked months through its own plan";
    const ListRead read {"annual debt of a major's school year", [](core::Database &db) {
                             fees::MonthBoxes boxes {};
                             for (int box = 8; box < 20; ++box)
                                 boxes[box] = true;
                             fees::DebtSheetRequest r;
                             r.node = majorIT;
                             return fees::loadAnnualDebt(db, r, boxes, 2024).ok();
                         }};
    const QStringList charges = selectsOf(db(), read).filter(QStringLiteral("FROM udeHocPhiThang"));
    ASSERT_EQ(charges.size(), 2) << charges.join(QLatin1Char('\n')).toStdString();
    for (const QString &sql : charges) {
        SCOPED_TRACE(sql.toStdString());
        const QStringList plan = planOf(db(), sql);
        EXPECT_EQ(plan, QStringList {QStringLiteral("SEARCH udeHocPhiThang USING COVERING INDEX udeHocPhiThang_month"
                                                    " (Nam=? AND Thang=? AND MaHS>? AND MaHS<?)")})
            << plan.join(QLatin1Char('\n')).toStdString();
    }
}

// On PostgreSQL the annual debt reads a school year's charges (months of two calendar years) by its ticked months,
// listed in the index condition of an index led by the year and month (a bitmap scan names the index, not the
// table): a major's charges of the other months of those years are not read. Its receipts bound the years in the
// code index's condition: a student's other years are passed over within the index. Here four majors have a
// school's worth of charges in both years, each month of each, so the planner weighs the reads as on a school's
// heaviest day. The plans the reads ran with are taken from auto_explain.
TEST_P(ListPlanTest, TheAnnualDebtReadsTheTickedMonthsThroughTheIndexOnPostgres)
{
    if (GetParam() != core::Engine::Postgres)
        GTEST_SKIP() << "SQLite reads a calendar year a statement, through its own plan";
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO udeHocPhiThang (MaHS, Thang, Nam, Loai, SoTien)"
                                         " SELECT c || 'X' || n, m, y, 'TO0' || k, 100000"
                                         " FROM unnest(ARRAY[:major, '10102', '10201', '10202']) c,"
                                         " generate_series(1, 400) n, generate_series(1, 12) m,"
                                         " generate_series(2024, 2025) y, generate_series(1, 3) k"),
                          {{QStringLiteral(":major"), majorIT}})
                    .ok());
    for (const char *set : {"ANALYZE udeHocPhiThang", "LOAD 'auto_explain'", "SET auto_explain.log_min_duration = 0",
                            "SET auto_explain.log_level = 'notice'", "SET client_min_messages = 'notice'",
                            "SET enable_seqscan = off"})
        ASSERT_TRUE(db().exec(QString::fromLatin1(set)).ok()) << set;
    fees::MonthBoxes boxes {};
    for (int box = 8; box < 20; ++box)
        boxes[box] = true;
    fees::DebtSheetRequest r;
    r.node = majorIT;
    ErrorOutput notices;
    const bool loaded = fees::loadAnnualDebt(db(), r, boxes, 2024).ok();
    const QString plans = notices.text();
    ASSERT_TRUE(db().exec(QStringLiteral("SET auto_explain.log_min_duration = -1")).ok());
    ASSERT_TRUE(loaded);
    static const QRegularExpression scan(
        QStringLiteral(R"(Scan[^\n]* on (udehocphithang|udehocphi)(?:_\w+)?\b[^\n]*\n\s*Index Cond: ([^\n]*))"));
    std::map<QString, QStringList> conditions;   // table -> the index conditions of its scans
    for (auto m = scan.globalMatch(plans); m.hasNext();) {
        const QRegularExpressionMatch found = m.next();
        conditions[found.captured(1)] << found.captured(2);
    }
    // The charges: a scan per calendar year, its ticked months and the major's codes in the condition.
    const QStringList charges = conditions[QStringLiteral("udehocphithang")];
    ASSERT_EQ(charges.size(), 2) << plans.toStdString();
    for (const QString &condition : charges) {
        SCOPED_TRACE(condition.toStdString());
        EXPECT_TRUE(condition.contains(QLatin1String("thang = ANY ('{9,10,11,12}'"))
                    || condition.contains(QLatin1String("thang = ANY ('{1,2,3,4,5,6,7,8}'")));
        EXPECT_TRUE(condition.contains(QLatin1String("(mahs)::text >= '10101'")));
    }
    const QStringList receipts = conditions[QStringLiteral("udehocphi")];
    ASSERT_EQ(receipts.size(), 1) << plans.toStdString();
    EXPECT_TRUE(receipts.first().contains(QLatin1String("nam >= ")) && receipts.first().contains(QLatin1String("nam <= ")))
        << receipts.first().toStdString();
}

// On PostgreSQL the cash book sums the opening balance from the index of days, forms and amounts alone, and reads
// the period's receipt lines by the span of the receipts' IDs from the receipt index alone, joined to no receipt.
// The plans the reads ran with are taken from auto_explain.
TEST_P(ListPlanTest, TheCashBookSumsItsOpeningAndReadsItsLinesFromIndexesAloneOnPostgres)
{
    if (GetParam() != core::Engine::Postgres)
        GTEST_SKIP() << "SQLite reads the receipts joined to their lines";
    ASSERT_TRUE(septemberReceipt(db(), 1500000.0, 1500000.0));
    for (const char *set : {"LOAD 'auto_explain'", "SET auto_explain.log_min_duration = 0",
                            "SET auto_explain.log_level = 'notice'", "SET client_min_messages = 'notice'",
                            "SET enable_seqscan = off", "SET enable_bitmapscan = off"})
        ASSERT_TRUE(db().exec(QString::fromLatin1(set)).ok()) << set;
    ErrorOutput notices;
    NoCashBookRows rows;
    const bool loaded = stock_cash::LoadSoQuy(db(), september(), QStringLiteral("0"), true, rows).ok();
    const QString plans = notices.text();
    ASSERT_TRUE(db().exec(QStringLiteral("SET auto_explain.log_min_duration = -1")).ok());
    ASSERT_TRUE(loaded);
    struct Case
    {
        const char *scan;        // the index-only scan of the read
        const char *condition;   // what its index condition holds
    };
    const Case cases[] = {
        {"Index Only Scan using udehocphi_ngaytien on udehocphi", "(ngayct < '2024-09-01'::date)"},
        {"Index Only Scan using udechitiethp_phieu on udechitiethp", "idphieu <= "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.scan);
        const QRegularExpression scan(QRegularExpression::escape(QString::fromLatin1(c.scan))
                                      + QStringLiteral(R"([^\n]*\n\s*Index Cond: ([^\n]*))"));
        const QRegularExpressionMatch found = scan.match(plans);
        EXPECT_TRUE(found.hasMatch()) << plans.toStdString();
        EXPECT_TRUE(found.captured(1).contains(QLatin1String(c.condition))) << found.captured(0).toStdString();
    }
    // The lines' read joins no receipt.
    static const QRegularExpression linesPlan(QStringLiteral(R"(FROM udeChitietHP c(.*?)(?:Query Text:|$))"),
                                              QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch lines = linesPlan.match(plans);
    ASSERT_TRUE(lines.hasMatch()) << plans.toStdString();
    EXPECT_FALSE(lines.captured(1).contains(QLatin1String("udehocphi"))) << lines.captured(0).toStdString();
}

TAMIVO_INSTANTIATE_ENGINES(ListPlanTest);

} // namespace
