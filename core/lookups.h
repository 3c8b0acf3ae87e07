#pragma once

#include <optional>

#include <QHash>
#include <QString>

#include "core/database.h"
#include "core/result.h"

namespace core {

// The lists the place and class look-ups search instead of querying: the provinces (2-character place
// codes) and all classes. The main window loads them once at start; a province or class added later is not
// seen until load() runs again. Codes are found without regard to case, the first row of a code winning.
class ReferenceCache
{
public:
    explicit ReferenceCache(Database &db);

    // Reads both lists, replacing what was loaded; on failure the old lists stay.
    Status load();
    bool isLoaded() const { return m_loaded; }

    const QueryResult &provinces() const { return m_provinces; }
    const QueryResult &classes() const { return m_classes; }
    int findProvince(const QString &madp) const; // row of provinces(), -1 when absent
    int findClass(const QString &malop) const; // row of classes(), -1 when absent

private:
    Database &m_db;
    QueryResult m_provinces;
    QueryResult m_classes;
    QHash<QString, int> m_provinceRows;
    QHash<QString, int> m_classRows;
    bool m_loaded = false;
};

// What the class look-ups hand back besides the name. Dates read as dd/MM/yyyy, Null as "".
struct ClassDetails
{
    QString lichHoc;
    QString ngayBD;
    QString ngayKT;
    QString khoa;
    QString namHoc;
    QString ngayThi;
    QString diaDiemTN;
};

// What GetThongTinHocPhan hands back besides the course name.
struct CourseDetails
{
    double heSo = 0;
    int soGio = 0;
    QString vietTat;
    int lyThuyet = 0;
};

// Turns codes into names. A look-up given a longer code takes the left part its table is keyed by, gives the
// empty text (or 0) when nothing is found and leaves the caller's details as each routine says. A failed
// query counts as nothing found and is kept for the caller (takeFailure), except in GetTenDiaPhuong and
// GetTenNganh, which ignore errors. Every code goes into the SQL as a bound value.
class Lookups
{
public:
    // cache may be null: the place and class look-ups then query the tables themselves.
    explicit Lookups(Database &db, const ReferenceCache *cache = nullptr);

    // The option to show student numbers (udeConfig ma58 = "1"): the program-wide display option unless set here.
    bool showStudentNumber() const;
    void setShowStudentNumber(bool on) { m_showStudentNumber = on; }

    // 2 characters: the province; 4: "<district>, <province>"; 5 (a school or other entry under a province):
    // "<name>, <province>"; other lengths: "<commune>, <district>, <province>". A missing part joins as "".
    QString GetTenDiaPhuong(const QString &code);

    // 13 characters: the course section's name, details untouched. Otherwise the class of the left 10
    // characters with all seven details; not found: lichHoc, ngayBD, ngayKT and khoa emptied. An empty code
    // gives "" and touches nothing.
    QString GetThongTinLop(const QString &code, ClassDetails &details);
    // As GetThongTinLop for a class, read from udeLop, filling lichHoc to namHoc only.
    QString GetThongTinLopHoc(const QString &code, ClassDetails &details);
    QString GetKhoaLop(const QString &code);

    // The major of the left 5 characters; thoiGian and the managing unit's catalogue name. withMota adds
    // "(<Mota>)" when the major has a description. Not found: "", both outputs emptied.
    QString GetTenNganh(const QString &code, QString &thoiGian, QString &tenKhoaQuanLy, bool withMota = false);
    QString GetTenDonVi(const QString &code);
    QString GetHoTenGV(const QString &staffCode, QString &gioChuan); // not found: gioChuan kept
    QString GetHoTenGV(const QString &staffCode);
    QString GetMaHSTheoAccount(const QString &account); // accounts compare without case
    // The student number with the option on ("" when the student is missing), else the code itself.
    QString GetMaSV(const QString &studentCode);
    // The same for one row of a result holding mahs and masv; "" for a row past the end.
    QString GetMaHSRecord(const QueryResult &rows, int row) const;

    // weight 0: the item of that code; otherwise the item of the code's kind with that weight. tenE and maDN
    // are emptied first; an empty code gives "" without a query.
    QString GetTenTieuThuc(const QString &code, double weight, QString &tenE, QString &maDN);
    QString GetTenTieuThuc(const QString &code);
    QString GetMaTieuThucMacDinh(const QString &prefix, QString &ten); // not found: ten kept
    QString GetTenTieuThucTheoTrongSo(const QString &kind, int weight, QString &ma); // not found: ma kept
    QString GetMaTieuThucTheoTenE(const QString &kind, const QString &tenE);

    // The course of the left 7 characters. Not found: heSo 0 and vietTat "", soGio and lyThuyet kept;
    // an empty code touches nothing.
    QString GetThongTinHocPhan(const QString &code, CourseDetails &details);
    QString GetTenLopHocPhan(const QString &code);
    QString GetPhongHoc(int id, qint16 &soChoHoc); // id 0: "" without a query; not found: kept

    // Training level 0 to 7 from the class code's 9th and 10th characters; 0 for 9 characters or fewer.
    static int GetBacDaoTao(const QString &classCode);
    // What the class (left 10 characters of v_CongNo.MathangNam) still owes for the months before month/year.
    // A failed read comes back as the error (no box shown here), never as a debt of 0.
    Result<double> GetCongNoLop(const QString &classCode, int month, int year);

    // The first read that failed since the failure was last taken, ok when none did; taking it clears it. A rule
    // returns it as its own failure; a window shows it in the read-error box (core::ShowReadError).
    Status takeFailure();

    // No window calls these two: the code of the last item of a kind and weight whose code occurs in text,
    // and what one student still owes for the months before month/year.
    QString catalogueCodeInText(const QString &kind, int weight, const QString &text);
    double studentDebtBefore(const QString &studentCode, int month, int year);

private:
    Result<QueryResult> read(const QString &sql, const Params &params, bool quiet = false);

    Database &m_db;
    const ReferenceCache *m_cache;
    std::optional<bool> m_showStudentNumber;
    std::optional<Error> m_failure;
};

// A stored date as a grid shows it (dd/MM/yyyy): Null as "", dates and ISO date texts (SQLite's) converted,
// anything else as its text.
QString dateCellText(const QVariant &value);

// A value as the look-ups hand it on: Null as "", dates as dd/MM/yyyy, whole doubles without decimals.
QString lookupText(const QVariant &value);

// Every account that wrote a receipt, each once, in the database's order of names (NULL and empty left out). Each
// next name is one search of the index of names, not a read of every receipt.
Result<QStringList> cashierNames(Database &db);

} // namespace core
