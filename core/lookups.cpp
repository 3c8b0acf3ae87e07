/*
 * Turns stored codes into names and details by querying the reference tables, and formats raw
 * cells as display text. Most look-ups go through read(), which remembers the first failure not
 * marked quiet; the caller sees only an empty result until it asks takeFailure(). A
 * ReferenceCache, once load() has succeeded, replaces the query for two-character places and for
 * the classes of GetThongTinLop; the other look-ups still go to the database. Dates and numbers
 * pass through shared helpers, so look-ups format them alike whether the driver gives typed values
 * or text.
 */
#include "core/lookups.h"

#include "core/database.h"
#include <cmath>

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include "core/coderange.h"
#include "core/displayoptions.h"

namespace core {

namespace {

// load() and both find routines build their hash keys here. Folding case on one side only would
// make codes such as "k45a" and "K45A" miss each other.
QString key(const QString &code)
{
    return code.toUpper();
}


// The number a text begins with (blanks ignored), 0 when it does not begin with one.
double leadingNumber(const QVariant &value)
{
    if (value.isNull())
        return 0;
    bool ok = false;
    // A value that converts as a whole is taken directly; only mixed text such as "45 abc" goes on
    // to the pattern, which gives 45.
    const double direct = value.toDouble(&ok);
    if (ok)
        return direct;
    static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?)"));
    QString t = value.toString();
    // Removing the blanks joins split digits, so "1 500 x" reads as 1500. Only the plain space is
    // removed; a tab still ends the number.
    t.remove(QLatin1Char(' '));
    const auto m = number.match(t);
    return m.hasMatch() ? m.captured(0).toDouble() : 0;
}

// Whole numbers round halves to even.
int wholeNumber(const QVariant &value)
{
    // nearbyint follows the current rounding mode, by default half to even: 2.5 gives 2 and 3.5
    // gives 4. The number must fit an int.
    return int(std::nearbyint(leadingNumber(value)));
}

// A code shorter than n comes back whole, so a short code is searched as it stands.
QString left(const QString &code, int n)
{
    return code.left(n);
}

} // namespace

QString dateCellText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    // Typed values keep a time other than midnight, as lookupText decides, while the ISO texts
    // below lose theirs: "2024-03-05 14:30:00" becomes "05/03/2024".
    if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
        return lookupText(value);
    // SQLite hands dates back as ISO texts, with or without a time.
    const QString text = value.toString().trimmed();
    // A valid ISO date needs all ten characters, so testing isValid() first also guarantees that
    // at(10) exists once the size is not 10. The separator test keeps a text that merely starts
    // like a date, such as "2024-03-05x", unchanged.
    const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
    return d.isValid() && (text.size() == 10 || text.at(10) == QLatin1Char('T') || text.at(10) == QLatin1Char(' '))
        ? d.toString(QStringLiteral("dd/MM/yyyy"))
        : text;
}

QString lookupText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // Midnight counts as a date without a time, so a real time of exactly 00:00:00 is not
        // shown either.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits hide binary noise: 0.1 + 0.2 reads "0.3" and 3.0 reads "3".
        // From 1e15 upwards the text switches to exponent form.
        return QString::number(value.toDouble(), 'g', 15);
    default:
        return value.toString();
    }
}

// ReferenceCache

ReferenceCache::ReferenceCache(Database &db)
    : m_db(db)
{
}

// Both queries run into local results first, so a failure of the second cannot leave new provinces
// beside old classes. m_loaded stays true if a later reload fails, because the earlier lists are
// still usable.
Status ReferenceCache::load()
{
    auto provinces = m_db.query(QStringLiteral("SELECT * FROM udeDiaPhuong WHERE length(madp) = 2"));
    if (!provinces.ok())
        return provinces.error();
    auto classes = m_db.query(QStringLiteral("SELECT * FROM udeLop"));
    if (!classes.ok())
        return classes.error();
    m_provinces = std::move(provinces).value();
    m_classes = std::move(classes).value();
    // The hashes hold row numbers into the results just replaced, so they must be rebuilt together
    // with them.
    m_provinceRows.clear();
    m_classRows.clear();
    // insert() overwrites an existing key, so walking backwards lets the lowest row win: with one
    // code in rows 7 and 3, row 7 goes in first and row 3 replaces it.
    for (int r = m_provinces.size() - 1; r >= 0; --r)
        m_provinceRows.insert(key(m_provinces.text(r, QStringLiteral("madp"))), r);
    for (int r = m_classes.size() - 1; r >= 0; --r)
        m_classRows.insert(key(m_classes.text(r, QStringLiteral("malop"))), r);
    m_loaded = true;
    return {};
}

int ReferenceCache::findProvince(const QString &madp) const
{
    return m_provinceRows.value(key(madp), -1);
}

int ReferenceCache::findClass(const QString &malop) const
{
    return m_classRows.value(key(malop), -1);
}

// Lookups

Lookups::Lookups(Database &db, const ReferenceCache *cache)
    : m_db(db)
    , m_cache(cache)
{
}

bool Lookups::showStudentNumber() const
{
    // Without an override the display option is read at each call, so a change to it takes effect
    // at once.
    return m_showStudentNumber.value_or(displayOptions().ma58);
}

// Runs a query and returns its result whatever happens. Only the first failure that is not quiet
// is stored, so later ones cannot hide the original cause; a quiet failure reaches the caller
// alone.
Result<QueryResult> Lookups::read(const QString &sql, const Params &params, bool quiet)
{
    auto r = m_db.query(sql, params);
    if (!r.ok() && !quiet && !m_failure)
        m_failure = r.error();
    return r;
}

Status Lookups::takeFailure()
{
    if (!m_failure)
        return {};
    Error failure = std::move(*m_failure);
    // Moving the error out leaves the optional still filled. Without the reset, read() would never
    // store another failure and the next call would return an emptied error.
    m_failure.reset();
    return failure;
}

QString Lookups::GetTenDiaPhuong(const QString &code)
{
    const Params p {{QStringLiteral(":c"), code}};
    if (code.size() == 2) {
        // With the cache loaded, a missing province gives "" without asking the table.
        if (m_cache && m_cache->isLoaded()) {
            const int row = m_cache->findProvince(code);
            return row < 0 ? QString() : m_cache->provinces().text(row, QStringLiteral("tendp"));
        }
        auto r = read(QStringLiteral("SELECT tendp FROM udeDiaPhuong WHERE madp = :c"), p, true);
        return r.ok() && !r.value().isEmpty() ? r.value().text(0, QStringLiteral("tendp")) : QString();
    }
    // The province is taken from the code's own left 2 characters, so an entry under a province (5 characters)
    // or a commune whose district row is missing still names its province.
    auto r = read(QStringLiteral("SELECT xa.tendp AS tenxa, huyen.tendp AS tenhuyen, tinh.tendp AS tentinh"
                                 " FROM udeDiaPhuong xa"
                                 " LEFT OUTER JOIN udeDiaPhuong huyen ON huyen.madp = substr(xa.madp, 1, 4)"
                                 " LEFT OUTER JOIN udeDiaPhuong tinh ON tinh.madp = substr(xa.madp, 1, 2)"
                                 " WHERE xa.madp = :c"),
                  p, true);
    // The outer joins keep the row when a parent is missing, so no row means that the place itself
    // is absent.
    if (!r.ok() || r.value().isEmpty())
        return {};
    const QueryResult &q = r.value();
    const QString own = q.text(0, QStringLiteral("tenxa"));
    const QString district = q.text(0, QStringLiteral("tenhuyen"));
    const QString province = q.text(0, QStringLiteral("tentinh"));
    const QString comma = QStringLiteral(", ");
    // A four-character code joins to itself as the district, so the three-part form would show its
    // name twice. For five characters the district is left out even if the join found one.
    if (code.size() == 4 || code.size() == 5)
        return own + comma + province;
    return own + comma + district + comma + province;
}

QString Lookups::GetThongTinLop(const QString &code, ClassDetails &details)
{
    if (code.isEmpty())
        return {};
    // This test must come before the cut to 10 characters, otherwise a course section would be
    // looked up as a class.
    if (code.size() == 13)
        return GetTenLopHocPhan(code);
    const QString malop = left(code, 10);
    // Declared outside the branch because rows may point at it until the last field has been read.
    // With the cache, rows points into the cache instead and nothing is copied.
    QueryResult fetched;
    const QueryResult *rows = nullptr;
    int row = -1;
    if (m_cache && m_cache->isLoaded()) {
        rows = &m_cache->classes();
        row = m_cache->findClass(malop);
    } else {
        auto r = read(QStringLiteral("SELECT * FROM udeLop WHERE malop = :c"), {{QStringLiteral(":c"), malop}});
        if (r.ok()) {
            fetched = std::move(r).value();
            rows = &fetched;
            row = fetched.isEmpty() ? -1 : 0;
        }
    }
    // A null rows means the query failed and a negative row means the class is absent. Both leave
    // namHoc, ngayThi and diaDiemTN as they were, so a caller that reuses one ClassDetails keeps
    // the previous class's values there.
    if (!rows || row < 0) {
        details.lichHoc.clear();
        details.ngayBD.clear();
        details.ngayKT.clear();
        details.khoa.clear();
        return {};
    }
    details.lichHoc = rows->text(row, QStringLiteral("LichHoc"));
    details.ngayBD = dateCellText(rows->value(row, QStringLiteral("NgayBD")));
    details.ngayKT = dateCellText(rows->value(row, QStringLiteral("NgayKt")));
    details.khoa = lookupText(rows->value(row, QStringLiteral("khoa")));
    details.namHoc = lookupText(rows->value(row, QStringLiteral("Namhoc")));
    details.ngayThi = dateCellText(rows->value(row, QStringLiteral("ngaythi")));
    details.diaDiemTN = rows->text(row, QStringLiteral("DiaDiemTN"));
    return rows->text(row, QStringLiteral("TenLop"));
}

// Queries even when a cache is loaded, so it sees classes added since load(). It has no course
// section branch: a 13-character code is cut to 10 and searched as a class.
QString Lookups::GetThongTinLopHoc(const QString &code, ClassDetails &details)
{
    if (code.isEmpty())
        return {};
    auto r = read(QStringLiteral("SELECT * FROM udeLop WHERE malop = :c"), {{QStringLiteral(":c"), left(code, 10)}});
    if (!r.ok() || r.value().isEmpty()) {
        details.lichHoc.clear();
        details.ngayBD.clear();
        details.ngayKT.clear();
        details.khoa.clear();
        return {};
    }
    const QueryResult &q = r.value();
    details.lichHoc = q.text(0, QStringLiteral("LichHoc"));
    details.ngayBD = dateCellText(q.value(0, QStringLiteral("NgayBD")));
    details.ngayKT = dateCellText(q.value(0, QStringLiteral("NgayKt")));
    details.khoa = lookupText(q.value(0, QStringLiteral("khoa")));
    details.namHoc = lookupText(q.value(0, QStringLiteral("Namhoc")));
    return q.text(0, QStringLiteral("TenLop"));
}

QString Lookups::GetKhoaLop(const QString &code)
{
    if (code.isEmpty())
        return {};
    auto r = read(QStringLiteral("SELECT khoa FROM udeLop WHERE malop = :c"), {{QStringLiteral(":c"), left(code, 10)}});
    return r.ok() && !r.value().isEmpty() ? lookupText(r.value().value(0, 0)) : QString();
}

QString Lookups::GetTenNganh(const QString &code, QString &thoiGian, QString &tenKhoaQuanLy, bool withMota)
{
    // Cleared before the query so that every early return leaves both outputs empty.
    thoiGian.clear();
    tenKhoaQuanLy.clear();
    auto r = read(QStringLiteral("SELECT * FROM udeNganh WHERE manganh = :c"), {{QStringLiteral(":c"), left(code, 5)}},
                  true);
    if (!r.ok() || r.value().isEmpty())
        return {};
    const QueryResult &q = r.value();
    QString name = q.text(0, QStringLiteral("TenNganh"));
    thoiGian = lookupText(q.value(0, QStringLiteral("ThoiGian")));
    const QString unit = q.text(0, QStringLiteral("KhoaQuanly"));
    if (!unit.isEmpty()) {
        // Goes to the database directly instead of through read(), so a failure here is not kept
        // for takeFailure(); the unit name just stays empty and the major's name is still
        // returned.
        auto item = m_db.query(QStringLiteral("SELECT ten FROM udeTieuthuc WHERE ma = :c"),
                               {{QStringLiteral(":c"), unit}});
        if (item.ok() && !item.value().isEmpty())
            tenKhoaQuanLy = item.value().text(0, QStringLiteral("ten"));
    }
    // The description follows the name with no space, so name "A" and description "B" give "A(B)".
    const QVariant mota = q.value(0, QStringLiteral("Mota"));
    if (withMota && mota.isValid() && !mota.isNull())
        name += QStringLiteral("(") + mota.toString() + QStringLiteral(")");
    return name;
}

QString Lookups::GetTenDonVi(const QString &code)
{
    auto r = read(QStringLiteral("SELECT tenDV FROM udeDonvi WHERE madv = :c"),
                  {{QStringLiteral(":c"), left(code, 3)}});
    return r.ok() && !r.value().isEmpty() ? r.value().text(0, QStringLiteral("tenDV")) : QString();
}

QString Lookups::GetHoTenGV(const QString &staffCode, QString &gioChuan)
{
    if (staffCode.isEmpty())
        return {};
    auto r = read(QStringLiteral("SELECT * FROM udeHosoGV WHERE mahs = :c"), {{QStringLiteral(":c"), staffCode}});
    if (!r.ok() || r.value().isEmpty())
        return {};
    gioChuan = lookupText(r.value().value(0, QStringLiteral("GioChuan")));
    return r.value().text(0, QStringLiteral("HoTen"));
}

QString Lookups::GetHoTenGV(const QString &staffCode)
{
    QString unused;
    return GetHoTenGV(staffCode, unused);
}

QString Lookups::GetMaHSTheoAccount(const QString &account)
{
    if (account.isEmpty())
        return {};
    // Both sides are folded by the database, not by Qt; SQLite's built-in lower() changes ASCII
    // letters only.
    auto r = read(QStringLiteral("SELECT mahs FROM udeHosoGV WHERE lower(account) = lower(:a)"),
                  {{QStringLiteral(":a"), account}});
    return r.ok() && !r.value().isEmpty() ? r.value().text(0, QStringLiteral("mahs")) : QString();
}

QString Lookups::GetMaSV(const QString &studentCode)
{
    // With the option off the code is returned without a query, so an unknown student is not
    // noticed here.
    if (!showStudentNumber())
        return studentCode;
    auto r = read(QStringLiteral("SELECT masv FROM udeHosoSV WHERE mahs = :c"), {{QStringLiteral(":c"), studentCode}});
    return r.ok() && !r.value().isEmpty() ? r.value().text(0, QStringLiteral("masv")) : QString();
}

QString Lookups::GetMaHSRecord(const QueryResult &rows, int row) const
{
    // Also covers -1, the value the find routines use for an absent row.
    if (row < 0 || row >= rows.size())
        return {};
    return rows.text(row, showStudentNumber() ? QStringLiteral("masv") : QStringLiteral("mahs"));
}

QString Lookups::GetTenTieuThuc(const QString &code, double weight, QString &tenE, QString &maDN)
{
    tenE.clear();
    maDN.clear();
    if (code.isEmpty())
        return {};
    // Weight 0 selects the search by code, so an item whose stored weight is 0 cannot be asked for
    // by weight. With another weight only the first two characters count: code "0105" and weight 2
    // look for the item of kind "01" with weight 2.
    Result<QueryResult> r = weight == 0
        ? read(QStringLiteral("SELECT * FROM udeTieuthuc WHERE ma = :c"), {{QStringLiteral(":c"), code}})
        : read(QStringLiteral("SELECT * FROM udeTieuthuc WHERE substr(ma, 1, 2) = :k AND trongso = :w"),
               {{QStringLiteral(":k"), left(code, 2)}, {QStringLiteral(":w"), weight}});
    if (!r.ok() || r.value().isEmpty())
        return {};
    tenE = r.value().text(0, QStringLiteral("tenE"));
    maDN = r.value().text(0, QStringLiteral("Madn"));
    return r.value().text(0, QStringLiteral("ten"));
}

QString Lookups::GetTenTieuThuc(const QString &code)
{
    QString tenE;
    QString maDN;
    return GetTenTieuThuc(code, 0, tenE, maDN);
}

QString Lookups::GetMaTieuThucMacDinh(const QString &prefix, QString &ten)
{
    // The compared length is taken from the prefix, so any prefix length works: "051" compares the
    // first three characters of each code. Among several defaults the lowest ID wins.
    auto r = read(
        QStringLiteral("SELECT ma, ten FROM udeTieuthuc WHERE defa = 1 AND substr(ma, 1, :n) = :p ORDER BY ID"),
        {{QStringLiteral(":n"), int(prefix.size())}, {QStringLiteral(":p"), prefix}});
    if (!r.ok() || r.value().isEmpty())
        return {};
    ten = r.value().text(0, QStringLiteral("ten"));
    return r.value().text(0, QStringLiteral("ma"));
}

QString Lookups::GetTenTieuThucTheoTrongSo(const QString &kind, int weight, QString &ma)
{
    // kind has to be exactly two characters, since it is compared with the first two of each code;
    // a longer one finds nothing. The lowest ID wins when items share a weight.
    auto r = read(
        QStringLiteral("SELECT ma, ten FROM udeTieuthuc WHERE substr(ma, 1, 2) = :k AND trongso = :w ORDER BY ID"),
        {{QStringLiteral(":k"), kind}, {QStringLiteral(":w"), weight}});
    if (!r.ok() || r.value().isEmpty())
        return {};
    ma = r.value().text(0, QStringLiteral("ma"));
    return r.value().text(0, QStringLiteral("ten"));
}

QString Lookups::GetMaTieuThucTheoTenE(const QString &kind, const QString &tenE)
{
    auto r = read(QStringLiteral("SELECT ma FROM udeTieuthuc WHERE substr(ma, 1, 2) = :k AND tenE = :e ORDER BY ID"),
                  {{QStringLiteral(":k"), kind}, {QStringLiteral(":e"), tenE}});
    return r.ok() && !r.value().isEmpty() ? r.value().text(0, QStringLiteral("ma")) : QString();
}

QString Lookups::GetThongTinHocPhan(const QString &code, CourseDetails &details)
{
    if (code.isEmpty())
        return {};
    auto r = read(QStringLiteral("SELECT * FROM udeHocPhan WHERE mahp = :c"), {{QStringLiteral(":c"), left(code, 7)}});
    if (!r.ok() || r.value().isEmpty()) {
        details.heSo = 0;
        details.vietTat.clear();
        return {};
    }
    const QueryResult &q = r.value();
    details.vietTat = q.text(0, QStringLiteral("Viettat"));
    // The coefficient keeps its fraction, while the two counts below are rounded to whole numbers.
    // All three accept text that only begins with a number.
    details.heSo = leadingNumber(q.value(0, QStringLiteral("heso")));
    details.soGio = wholeNumber(q.value(0, QStringLiteral("sogio")));
    details.lyThuyet = wholeNumber(q.value(0, QStringLiteral("lythuyet")));
    return q.text(0, QStringLiteral("tenHP"));
}

QString Lookups::GetTenLopHocPhan(const QString &code)
{
    // The code is compared in full, unlike the class look-ups, which cut theirs to 10 characters.
    auto r = read(QStringLiteral("SELECT TenLop FROM udeLopHocPhan WHERE MalopHP = :c"),
                  {{QStringLiteral(":c"), code}});
    return r.ok() && !r.value().isEmpty() ? r.value().text(0, QStringLiteral("TenLop")) : QString();
}

QString Lookups::GetPhongHoc(int id, qint16 &soChoHoc)
{
    if (id == 0)
        return {};
    auto r = read(QStringLiteral("SELECT * FROM udePhongHoc WHERE id = :id"), {{QStringLiteral(":id"), id}});
    if (!r.ok() || r.value().isEmpty())
        return {};
    // The seat count must fit 16 bits; a value above 32767 does not survive the cast.
    soChoHoc = qint16(wholeNumber(r.value().value(0, QStringLiteral("sochohoc"))));
    return r.value().text(0, QStringLiteral("maPhong"));
}

// Reads the level from two positions together, because the tenth character means different things
// after different ninths: an ending "12" gives 5, but "32" gives 4. Combinations not listed give
// 0.
int Lookups::GetBacDaoTao(const QString &classCode)
{
    // Guarantees that positions 8 and 9, counted from zero, exist before they are read.
    if (classCode.size() <= 9)
        return 0;
    const QChar c9 = classCode.at(8);
    const QChar c10 = classCode.at(9);
    auto is = [](QChar c, const char *set) {
        for (const char *p = set; *p; ++p) {
            if (c == QLatin1Char(*p))
                return true;
        }
        return false;
    };
    if (is(c9, "12")) {
        if (is(c10, "15"))
            return 1;
        if (c10 == QLatin1Char('2'))
            return 5;
        if (c10 == QLatin1Char('3'))
            return 3;
        return 0;
    }
    if (c9 == QLatin1Char('3')) {
        switch (c10.unicode()) {
        case u'1':
            return 2;
        case u'2':
            return 4;
        case u'3':
            return 3;
        case u'6':
            return 6;
        case u'7':
            return 7;
        default:
            return 0;
        }
    }
    // After a ninth character of 4 or 5 the tenth is ignored.
    if (is(c9, "45"))
        return 3;
    return 0;
}

// Months are numbered as month + 12 * year, which keeps them consecutive: December 2023 is 24288
// and January 2024 is 24289. The strict comparison leaves out the month asked for. The read is
// quiet because the error is returned directly; storing it as well would report it twice.
Result<double> Lookups::GetCongNoLop(const QString &classCode, int month, int year)
{
    auto r = read(
        QStringLiteral("SELECT SUM(conno) FROM ") + congNoOfRange(m_db.dialect(), u"c")
            + QStringLiteral(" WHERE thangNam < :m"),
        withCodeRange({{QStringLiteral(":m"), month + 12 * year}}, u"c", classCode), true);
    if (!r.ok())
        return r.error();
    // SUM over no rows gives one row holding NULL, which converts to 0, so a class without entries
    // owes nothing.
    return r.value().isEmpty() ? 0.0 : r.value().value(0, 0).toDouble();
}

QString Lookups::catalogueCodeInText(const QString &kind, int weight, const QString &text)
{
    auto r = read(QStringLiteral("SELECT ma FROM udeTieuthuc WHERE substr(ma, 1, 2) = :k AND trongso = :w ORDER BY ID"),
                  {{QStringLiteral(":k"), kind}, {QStringLiteral(":w"), weight}});
    QString found;
    if (!r.ok())
        return found;
    for (int i = 0; i < r.value().size(); ++i) {
        const QString ma = r.value().text(i, QStringLiteral("ma"));
        // Every text contains the empty string, so an empty code has to be skipped. The loop runs
        // on after a match, which makes the highest ID win when several codes occur in the text.
        if (!ma.isEmpty() && text.contains(ma))
            found = ma;
    }
    return found;
}

// Uses the same month numbering as GetCongNoLop but returns 0 when the read fails. The failure is
// kept, so a caller must check takeFailure() to tell it from a student who owes nothing.
double Lookups::studentDebtBefore(const QString &studentCode, int month, int year)
{
    auto r = read(
        QStringLiteral("SELECT SUM(conno) FROM ") + congNoOfRange(m_db.dialect(), u"c")
            + QStringLiteral(" WHERE thangNam < :m"),
        withCodeRange({{QStringLiteral(":m"), month + 12 * year}}, u"c", studentCode));
    return r.ok() && !r.value().isEmpty() ? r.value().value(0, 0).toDouble() : 0;
}

Result<QStringList> cashierNames(Database &db)
{
    // The recursion starts at the smallest non-empty name and each step takes the smallest name
    // greater than the last. For A, A, B it yields A, B and then NULL; the inner NULL test stops
    // it there and the outer one drops that last row. With no names the first step is already NULL
    // and the list is empty.
    auto r = db.query(QStringLiteral("SELECT v AS NhanVien FROM (WITH RECURSIVE n(v) AS"
                                     " (SELECT MIN(NhanVien) FROM udeHocPhi WHERE NhanVien > ''"
                                     " UNION ALL SELECT (SELECT MIN(NhanVien) FROM udeHocPhi WHERE NhanVien > n.v)"
                                     " FROM n WHERE n.v IS NOT NULL) SELECT v FROM n) names"
                                     " WHERE v IS NOT NULL ORDER BY v"));
    if (!r.ok())
        return r.error();
    QStringList names;
    names.reserve(r.value().size());
    for (int i = 0; i < r.value().size(); ++i)
        names << r.value().text(i, 0);
    return names;
}

} // namespace core
