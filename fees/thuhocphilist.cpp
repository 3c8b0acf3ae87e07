/*
 * Lists paid receipts with their lines and sums them up. LoadCT turns the filter into one
 * selection, runs it for the receipt headers and again inside the query for the lines, then brings
 * the two together in memory by receipt ID. Discounts are stored on the lines and the collected
 * amount on the receipt, so the totals need both. The order of the list comes from the header
 * query alone.
 */
#include "fees/thuhocphilist.h"

#include <QHash>

#include "core/database.h"
#include "core/lookups.h"
#include "fees/receiptentry.h"

namespace fees {

namespace {

// The parts of a query made from one filter, kept together because both statements of LoadCT use
// them. The conditions name their columns through the alias h, so a statement that takes them must
// call udeHocPhi h.
struct Selection
{
    QString where;       // after "WHERE "
    QString tail;        // order and limit
    core::Params params;
};

Selection receiptSelection(const ReceiptListFilter &filter)
{
    Selection s;
    s.where = QStringLiteral("h.Thu = 1");
    // A student code replaces the other conditions: day, cashier and payment form are then not
    // tested, and the student's paid receipts of every day are selected.
    if (!filter.mahs.isEmpty()) {
        s.where += QStringLiteral(" AND h.mahs = :mahs");
        s.params.insert(QStringLiteral(":mahs"), filter.mahs);
    } else {
        s.where += QStringLiteral(" AND h.ngayCT = :day");
        s.params.insert(QStringLiteral(":day"), filter.day);
        if (!filter.cashier.isEmpty()) {
            s.where += QStringLiteral(" AND upper(h.NhanVien) = upper(:cashier)");
            s.params.insert(QStringLiteral(":cashier"), filter.cashier);
        }
        if (!filter.hinhthuc.isEmpty()) {
            s.where += QStringLiteral(" AND h.hinhthuc = :hinhthuc");
            s.params.insert(QStringLiteral(":hinhthuc"), filter.hinhthuc);
        }
    }
    // With a limit of 20 the 20 highest IDs are kept, highest first. The order has to go with the
    // limit, as it decides which receipts remain, and both statements must cut at the same ones.
    // Without a limit the list runs by book and number, with the ID settling equal numbers.
    if (filter.limit > 0) {
        s.tail = QStringLiteral(" ORDER BY h.ID DESC LIMIT :limit");
        s.params.insert(QStringLiteral(":limit"), filter.limit);
    } else {
        s.tail = QStringLiteral(" ORDER BY h.Quyen, h.So, h.ID");
    }
    return s;
}

} // namespace

// The length of the code tells the place's level. Two characters are a province and give its own
// name; "0102" gives "own, province"; a longer code such as "010203" gives "own, district,
// province", where receiptHeaderSelect found the district under "0102" and the province under
// "01". A place without a name gives "" whatever its code.
QString placeName(const QString &code, const QString &own, const QString &district, const QString &province)
{
    if (code.isEmpty() || own.isEmpty())
        return {};
    const QString comma = QStringLiteral(", ");
    if (code.size() == 2)
        return own;
    if (code.size() == 4 || code.size() == 5)
        return own + comma + province;
    return own + comma + district + comma + province;
}

QString receiptHeaderSelect()
{
    // Ends in "WHERE ", so the caller must add a condition. The outer joins keep a receipt whose
    // student, class, payment form or place has no row; each joined code has to be unique in its
    // table, or the receipt would be listed more than once. LoadCT reads the columns back by these
    // aliases.
    return QStringLiteral("SELECT h.ID AS id, h.mahs AS mahs, h.soct AS soct, h.ngayCT AS ngayct,"
                          " h.dot AS dot, h.nam AS nam, h.SoTien AS sotien, h.NhanVien AS nhanvien,"
                          " h.GhiChu AS ghichu, sv.masv AS masv, sv.HoTen AS hoten,"
                          " sv.NgaySinh AS ngaysinh, sv.NoiSinh AS noisinh, l.tenlop AS tenlop,"
                          " ht.ten AS tenhinhthuc, xa.TenDP AS tenxa, huyen.TenDP AS tenhuyen,"
                          " tinh.TenDP AS tentinh"
                          " FROM udeHocPhi h"
                          " LEFT OUTER JOIN udeHosoSV sv ON sv.MaHS = h.mahs"
                          " LEFT OUTER JOIN udeLop l ON l.malop = substr(h.mahs, 1, 10)"
                          " LEFT OUTER JOIN udeTieuthuc ht ON ht.ma = h.hinhthuc"
                          " LEFT OUTER JOIN udeDiaPhuong xa ON xa.madp = sv.NoiSinh"
                          " LEFT OUTER JOIN udeDiaPhuong huyen ON huyen.madp = substr(sv.NoiSinh, 1, 4)"
                          " LEFT OUTER JOIN udeDiaPhuong tinh ON tinh.madp = substr(sv.NoiSinh, 1, 2)"
                          " WHERE ");
}

// Sums the lines the receipt holds: after a read with an item filter these are that item's lines
// only.
double discountsOf(const ListedReceipt &receipt)
{
    double discounts = 0;
    for (const ListedLine &line : receipt.lines)
        discounts += line.miengiam;
    return discounts;
}

ReceiptListTotals listTotals(const QList<ListedReceipt> &receipts)
{
    ReceiptListTotals totals;
    for (const ListedReceipt &receipt : receipts) {
        const double discounts = discountsOf(receipt);
        ++totals.receipts;
        // The collected amount is already net of discounts: 900 collected with line discounts of
        // 60 and 40 adds 1000 to gross, 100 to discounts and 900 to collected.
        totals.gross += receipt.collected + discounts;
        totals.discounts += discounts;
        totals.collected += receipt.collected;
    }
    return totals;
}

core::Result<QList<ListedReceipt>> LoadCT(core::Database &db, const ReceiptListFilter &filter, int *statements)
{
    const Selection sel = receiptSelection(filter);
    int runs = 0;
    auto headers = db.query(receiptHeaderSelect() + sel.where + sel.tail, sel.params);
    ++runs;
    // Starts as an empty result, so that skipping the second read counts as success with no lines.
    core::Result<core::QueryResult> lines = core::QueryResult();
    if (headers.ok() && !headers.value().isEmpty()) {
        core::Params params = sel.params;
        QString itemTest;
        if (!filter.khoan.isEmpty()) {
            itemTest = QStringLiteral(" AND c.khoan = :khoan");
            params.insert(QStringLiteral(":khoan"), filter.khoan);
        }
        // The selection's tail stays inside the parentheses, so that a limit counts receipts and
        // not lines. The item test stands outside them: a receipt without the item is still
        // listed, only with no lines.
        lines = db.query(QStringLiteral("SELECT c.idPhieu AS idphieu, c.dot AS dot, c.nam AS nam, c.sotien AS sotien,"
                                        " c.miengiam AS miengiam, c.GhiChu AS ghichu, t.ten AS ten"
                                        " FROM udeChitietHP c LEFT OUTER JOIN udeTieuthuc t ON t.ma = c.khoan"
                                        " WHERE c.idPhieu IN (SELECT h.ID FROM udeHocPhi h WHERE ")
                             + sel.where + sel.tail + QLatin1Char(')') + itemTest
                             + QStringLiteral(" ORDER BY c.idPhieu, c.dot, c.nam, c.ID"),
                         params);
        ++runs;
    }
    // Set before the errors are returned, so the caller gets the count after a failure too: 1 when
    // the headers failed or were empty, otherwise 2.
    if (statements)
        *statements = runs;
    if (!headers.ok())
        return headers.error();
    if (!lines.ok())
        return lines.error();

    // Lines are appended as the query delivers them, so each receipt keeps them by dot, nam and
    // ID.
    QHash<qint64, QList<ListedLine>> byReceipt;
    const core::QueryResult &l = lines.value();
    for (int i = 0; i < l.size(); ++i)
        byReceipt[l.value(i, QStringLiteral("idphieu")).toLongLong()].append(
            {l.value(i, QStringLiteral("dot")).toInt(), l.value(i, QStringLiteral("nam")).toInt(),
             l.text(i, QStringLiteral("ten")), l.value(i, QStringLiteral("sotien")).toDouble(),
             l.value(i, QStringLiteral("miengiam")).toDouble(), l.text(i, QStringLiteral("ghichu"))});
    QList<ListedReceipt> receipts;
    const core::QueryResult &h = headers.value();
    receipts.reserve(h.size());
    for (int i = 0; i < h.size(); ++i) {
        ListedReceipt r;
        r.id = h.value(i, QStringLiteral("id")).toLongLong();
        r.mahs = h.text(i, QStringLiteral("mahs"));
        r.creator = h.text(i, QStringLiteral("nhanvien"));
        r.masv = h.text(i, QStringLiteral("masv"));
        r.hoten = h.text(i, QStringLiteral("hoten"));
        r.lop = h.text(i, QStringLiteral("tenlop"));
        r.ngaySinh = core::dateCellText(h.value(i, QStringLiteral("ngaysinh")));
        const QString noiSinh = h.text(i, QStringLiteral("noisinh"));
        r.noiSinh = placeName(noiSinh, h.text(i, QStringLiteral("tenxa")), h.text(i, QStringLiteral("tenhuyen")),
                              h.text(i, QStringLiteral("tentinh")));
        r.soct = h.text(i, QStringLiteral("soct"));
        r.ngayct = storedDay(h.value(i, QStringLiteral("ngayct")));
        r.dot = h.value(i, QStringLiteral("dot")).toInt();
        r.nam = h.value(i, QStringLiteral("nam")).toInt();
        r.hinhthuc = h.text(i, QStringLiteral("tenhinhthuc"));
        r.ghichu = h.text(i, QStringLiteral("ghichu"));
        r.collected = h.value(i, QStringLiteral("sotien")).toDouble();
        // A receipt without lines gets an empty list here.
        r.lines = byReceipt.value(r.id);
        receipts.append(r);
    }
    return receipts;
}

} // namespace fees
