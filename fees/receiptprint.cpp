/*
 * Gathers everything a printed receipt shows into plain data for the designs.
 * loadReceiptPrintSettings reads the texts that do not depend on the receipt, and its result goes
 * into loadReceiptPrint, which needs its month list and reason. loadReceiptPrint reads the header,
 * then the lines, and takes what the header holds beyond its lines as prior debt. That part
 * becomes a row of the item table or a phrase in the reason, depending on the design. The
 * student's details are added last.
 */
#include "fees/receiptprint.h"

#include <cmath>

#include "core/amountwords.h"
#include "core/config.h"
#include "core/database.h"
#include "core/identity.h"
#include "core/inifile.h"
#include "core/lookups.h"
#include "core/numberformat.h"
#include "fees/receiptentry.h"
#include "fees/udeHocPhi.h"

namespace fees {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QString kItemFormat = QStringLiteral("### ### ###");

QString itemAmount(double value)
{
    return core::formatNumber(value, kItemFormat);
}

double roundedDong(double value)
{
    // Halves go away from zero here: 2.5 gives 3 and -2.5 gives -3.
    return std::round(value);
}

QString dateText(const QVariant &value)
{
    QDate date = value.toDate();
    if (!date.isValid())
        date = QDate::fromString(value.toString().left(10), Qt::ISODate);
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

core::Error notFound()
{
    return core::Error {kReceiptNotFound, s("Chưa xác định được phiếu in.")};
}

core::Status readStudent(core::Database &db, ReceiptPrintData &data)
{
    auto student = db.query(QStringLiteral("select MaSV, MaHS, HoTen, NgaySinh, NoiSinh from udeHoSoSV"
                                           " where MaHS = :mahs"),
                            {{QStringLiteral("mahs"), data.mahs}});
    if (!student.ok())
        return student.error();
    core::Lookups lookups(db);
    // A student who is not found is no error: the name, number and birth fields stay empty and the
    // receipt still prints.
    if (!student.value().isEmpty()) {
        const core::QueryResult &row = student.value();
        data.studentNumber = lookups.GetMaHSRecord(row, 0);
        data.hoten = row.text(0, QStringLiteral("HoTen"));
        data.ngaysinh = dateText(row.value(0, QStringLiteral("NgaySinh")));
        const QString place = row.text(0, QStringLiteral("NoiSinh"));
        data.noisinh = place.isEmpty() ? QString() : lookups.GetTenDiaPhuong(place);
    }
    // The class code is the first ten characters of the student's code, so the class is looked up
    // even when the student row is absent.
    auto lop = db.scalar(QStringLiteral("select TenLop from udeLop where MaLop = :malop"),
                         {{QStringLiteral("malop"), data.mahs.left(10)}});
    if (!lop.ok())
        return lop.error();
    data.tenlop = lop.value().toString();
    return {};
}

// The item table: non-zero lines in order, then (whole receipt only) a spacer and the prior debt; what does
// not fit in the sixteen rows is carried by the last one, so the rows always add up to the amount.
QList<ReceiptItemRow> itemRows(const QList<ReceiptItemRow> &lines, double priorDebt)
{
    QList<ReceiptItemRow> rows;
    for (const ReceiptItemRow &line : lines) {
        if (line.value != 0)
            rows << line;
    }
    if (priorDebt != 0) {
        // The spacer goes in only up to thirteen lines: 13 lines, the spacer and the debt make 15
        // rows, and 14 lines with the debt make 15 as well.
        if (rows.size() < 14)
            rows << ReceiptItemRow {};
        rows << ReceiptItemRow {QString::fromUtf16(kPriorDebtLabel), itemAmount(priorDebt), priorDebt};
    }
    if (rows.size() > kReceiptItemRows) {
        double carried = 0;
        // The sum must be taken before the resize drops the rows. Sixteen lines and a prior debt
        // make 17 rows: the first 15 stay, and the sixteenth line and the debt become one carried
        // row, so the debt then loses its own label.
        for (int i = kReceiptItemRows - 1; i < rows.size(); ++i)
            carried += rows[i].value;
        rows.resize(kReceiptItemRows - 1);
        rows << ReceiptItemRow {QString::fromUtf16(kCarriedRowLabel), itemAmount(carried), carried};
    }
    return rows;
}

} // namespace

QString receiptDateLine(const QDate &date)
{
    if (!date.isValid())
        return QString();
    return s("Ngày %1 tháng %2 năm %3").arg(date.day()).arg(date.month()).arg(date.year());
}

core::Result<ReceiptPrintSettings> loadReceiptPrintSettings(core::Database &db, const core::IniFile &ini,
                                                            const core::OrgIdentity &org, const QString &staffCode)
{
    ReceiptPrintSettings settings;
    core::Config config(db, staffCode);
    const struct
    {
        const char *key;
        QString *target;
        bool perUser;
    } keys[] = {
        {"HPTT", &settings.hptt, false},       {"HPKTT", &settings.hpktt, false},
        {"HPTQ", &settings.hptq, false},       {"HPMST", &settings.hpmst, false},
        {"HPNo", &settings.hpno, false},       {"HPCo", &settings.hpco, false},
        {"GhiNhoHP", &settings.ghiNho, false}, {"lydothuthem", &settings.lydoThuThem, true},
    };
    for (const auto &k : keys) {
        // The field's initial value goes in as the second argument, so the dotted lines set in the
        // struct reach GetConfig before its result overwrites them. Only lydothuthem is asked for
        // per user.
        auto value = config.GetConfig(QString::fromLatin1(k.key), *k.target, k.perUser);
        if (!value.ok())
            return value.error();
        *k.target = value.value();
    }
    auto inlogo = config.GetConfig(QStringLiteral("inlogo"), QStringLiteral("0"));
    if (!inlogo.ok())
        return inlogo.error();
    settings.inlogo = inlogo.value() == QLatin1String("1");
    settings.logoPath = ini.read(QStringLiteral("Option"), QStringLiteral("LogoTruong"));
    settings.parentName = org.parentName.toUpper();
    settings.schoolName = org.schoolName().toUpper();
    core::Lookups lookups(db);
    settings.preparedBy = lookups.GetHoTenGV(staffCode);
    auto months = udeHocPhi(db, staffCode).monthList();
    if (!months.ok())
        return months.error();
    settings.monthList = months.value();
    // The lookups return bare text, so a failed read shows only here; the check has to come after
    // the last use of lookups.
    if (core::Status looked = lookups.takeFailure(); !looked.ok())
        return looked.error();
    return settings;
}

namespace {

// "Nợ cũ tháng 9, 10/2026": the oldest months of the debt due beside the receipt that its old debt covers;
// "Nợ cũ" alone when the month list counts none.
core::Result<QString> oldDebtNamed(core::Database &db, const QString &monthList, const ReceiptPrintData &data,
                                   double oldDebt)
{
    // The receipt being printed is left out of the collected money. Counted in, it would have paid
    // off the very months it should name. The student, month, year and id in data must be filled
    // before this call.
    auto due = oldDebtDue(db, monthList, data.mahs, data.dot, data.nam, data.id);
    if (!due.ok())
        return due.error();
    // With 300 due for 9/2026 and 400 for 10/2026, an old debt of 500 names both months and one of
    // 300 names only September.
    const QList<DueMonth> covered = debtMonthsCollected(due.value().months, oldDebt);
    if (covered.isEmpty())
        return s("Nợ cũ");
    return QString(s("Nợ cũ tháng ") + debtMonthsText(covered));
}

} // namespace

core::Result<ReceiptPrintData> loadReceiptPrint(core::Database &db, ReceiptDesign design, qint64 id,
                                                const QString &khoan, const ReceiptPrintSettings &settings)
{
    if (id <= 0)
        return notFound();
    auto header = db.query(QStringLiteral("select id, soct, ngayct, mahs, ghichu, ctukem, sotien, quyen, so, dot,"
                                          " nam from udeHocPhi where id = :id"),
                           {{QStringLiteral("id"), id}});
    if (!header.ok())
        return header.error();
    if (header.value().isEmpty())
        return notFound();
    const core::QueryResult &h = header.value();
    ReceiptPrintData data;
    data.id = id;
    data.mahs = h.text(0, QStringLiteral("mahs"));
    data.soct = h.text(0, QStringLiteral("soct"));
    const QVariant ngay = h.value(0, QStringLiteral("ngayct"));
    data.ngayct = ngay.toDate().isValid() ? ngay.toDate() : QDate::fromString(ngay.toString().left(10), Qt::ISODate);
    data.ghichu = h.text(0, QStringLiteral("ghichu"));
    data.ctukem = h.text(0, QStringLiteral("ctukem"));
    data.quyen = h.text(0, QStringLiteral("quyen"));
    data.so = h.value(0, QStringLiteral("so")).isNull() ? QString()
                                                        : QString::number(h.value(0, QStringLiteral("so")).toLongLong());
    data.dot = h.value(0, QStringLiteral("dot")).toInt();
    data.nam = h.value(0, QStringLiteral("nam")).toInt();
    const double headerAmount = roundedDong(h.value(0, QStringLiteral("sotien")).toDouble());

    const bool oneItem = !khoan.isEmpty();
    core::Params params {{QStringLiteral("id"), id}};
    QString where = QStringLiteral(" where c.idPhieu = :id");
    if (oneItem) {
        where += QStringLiteral(" and c.khoan = :khoan");
        params.insert(QStringLiteral("khoan"), khoan);
    }
    const QString order = design == ReceiptDesign::FormC30Items ? QStringLiteral(" order by c.dot, c.nam, t.stt, c.khoan")
                                                                : QStringLiteral(" order by c.khoan, c.nam, c.dot");
    // The left join keeps a line whose item is not in the catalogue; its code then stands in for
    // the name.
    auto lines = db.query(QStringLiteral("select c.khoan, c.sotien, c.dot, t.ten from udeChitietHP c"
                                         " left join udeTieuthuc t on t.ma = c.khoan")
                              + where + order,
                          params);
    if (!lines.ok())
        return lines.error();
    const core::QueryResult &l = lines.value();

    QList<ReceiptItemRow> items;
    double linesTotal = 0;
    QStringList names;
    for (int i = 0; i < l.size(); ++i) {
        const double value = roundedDong(l.value(i, QStringLiteral("sotien")).toDouble());
        QString name = l.text(i, QStringLiteral("ten"));
        if (name.isEmpty())
            name = l.text(i, QStringLiteral("khoan"));
        // The name is stored before the month is appended, so the reason lists plain item names
        // while the table row can read "( Tháng 8)" on a receipt for month 9.
        names << name;
        linesTotal += value;
        const int lineMonth = l.value(i, QStringLiteral("dot")).toInt();
        if (lineMonth != data.dot)
            name += s("( Tháng %1)").arg(lineMonth);
        items << ReceiptItemRow {name, itemAmount(value), value};
    }

    // A one-item print states that item's money; the whole receipt states the amount collected.
    data.amount = oneItem ? linesTotal : headerAmount;
    if (design == ReceiptDesign::FormC30Items) {
        if (l.isEmpty()) {
            data.reason = settings.lydoThuThem;
        } else {
            data.reason = s("Học phí tháng: %1/%2").arg(data.dot).arg(data.nam);
            // A header of 1,500,000 with lines of 1,200,000 gives a debt row of 300,000, and the
            // rows add up to the header again. For a one-item print the other lines were not read,
            // so the difference would pass them off as debt; it is set to 0.
            data.items = itemRows(items, oneItem ? 0.0 : headerAmount - linesTotal);
        }
    } else {
        data.reason = settings.lydoThuThem;
        // A reason from the settings replaces the composed one entirely, and the debt months are
        // then not looked up.
        if (data.reason.isEmpty()) {
            const double oldDebt = oneItem ? 0.0 : headerAmount - linesTotal;
            if (oldDebt > 0) {
                auto named = oldDebtNamed(db, settings.monthList, data, oldDebt);
                if (!named.ok())
                    return named.error();
                // After other names the phrase continues a list, so it is put in lower case; alone
                // it keeps its capital.
                names << (names.isEmpty() ? named.value() : named.value().toLower());
            }
            data.reason = names.join(QStringLiteral(", "));
        }
    }
    // The words are made from the amount chosen above, so this has to follow the one-item choice.
    data.amountWords = core::AmountInWords(data.amount, true);
    if (auto student = readStudent(db, data); !student.ok())
        return student.error();
    return data;
}

} // namespace fees
