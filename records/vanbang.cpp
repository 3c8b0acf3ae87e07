/*
 * Reads a diploma layout and gathers the texts that fill it for one student. loadTemplate converts
 * the layout tables from millimetres to twips, while diplomaSlots returns kSlotCount texts
 * addressed by fixed slot numbers. Neither keeps anything between calls. diplomaSlots makes its
 * main queries first and fills the slots afterwards, and some slots are built from earlier ones
 * (24 from 7, 26 from 9, 37 from 11), so the order of the assignments matters.
 */
#include "records/vanbang.h"

#include <QDate>
#include <QLocale>

#include "core/config.h"
#include "core/database.h"
#include "core/dateutil.h"
#include "core/lookups.h"
#include "core/startup.h"
#include "core/textcheck.h"
#include "core/vntext.h"

namespace records::vanbang {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Accepts a date, a date with time, or a text that starts with an ISO date. Null or unreadable
// values give an invalid date, which callers test before filling slots.
QDate dateOf(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    return QDate::fromString(value.toString().left(10), Qt::ISODate);
}

// A VB date pattern ("dd mmmm yyyy") in English.
QString englishDate(const QDate &date, const QString &pattern)
{
    if (!date.isValid())
        return {};
    // In Qt patterns a capital M means the month and a small m the minutes. The longest run is
    // replaced first: starting with "mmm" would turn "mmmm" into "MMMm". The pattern "dd mmmm
    // yyyy" thus gives "05 September 2004".
    QString qt = pattern;
    qt.replace(QStringLiteral("mmmm"), QStringLiteral("MMMM"));
    qt.replace(QStringLiteral("mmm"), QStringLiteral("MMM"));
    qt.replace(QStringLiteral("mm"), QStringLiteral("MM"));
    return QLocale(QLocale::English).toString(date, qt);
}

// Any non-zero number is true, -1 as well as 1; null counts as false.
bool flag(const QVariant &v)
{
    return !v.isNull() && v.toInt() != 0;
}

} // namespace

QString monthText(int month)
{
    return month < 3 ? QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')) : QString::number(month);
}

core::Result<DiplomaTemplate> loadTemplate(core::Database &db, int id)
{
    auto head = db.query(QStringLiteral("SELECT rong, dai FROM udemauIn WHERE id = :id"), {{QStringLiteral(":id"), id}});
    if (!head.ok())
        return head.error();
    if (head.value().isEmpty())
        return core::Error {core::kErrorBadInput, s("Không tìm thấy mẫu in %1").arg(id)};
    const core::Config config(db, QString());
    // Settings are kept per template, with the id added to the name: template 3 reads
    // "Inbangtop3". A missing, unreadable or non-numeric setting counts as 0.
    auto number = [&config, id](const char *key) -> double {
        auto v = config.GetConfigShared(QString::fromLatin1(key) + QString::number(id), QStringLiteral("0"));
        return v.ok() ? v.value().toDouble() : 0.0;
    };
    DiplomaTemplate t;
    t.id = id;
    // Millimetres become twips: a width of 210 gives 210 * 56.7 = 11907.
    t.pageWidth = head.value().value(0, QStringLiteral("rong")).toDouble() * kTwipsPerMm;
    t.pageHeight = head.value().value(0, QStringLiteral("dai")).toDouble() * kTwipsPerMm;
    t.extraHeight = number("Inbangtren") * kTwipsPerMm;
    auto ngang = config.GetConfigShared(QStringLiteral("InNgang") + QString::number(id), QStringLiteral("0"));
    t.portrait = ngang.ok() && ngang.value() == QLatin1String("1");
    // Unlike the extra height, the two offsets are not multiplied, so they count as twips already.
    // An offset of 100 and an item at 20 mm give 100 + 1134 = 1234.
    const double left = number("Inbangleft");
    const double top = number("Inbangtop");
    auto items = db.query(QStringLiteral("SELECT indexs, trai, tren, rong, cao, fname, fsize, fbold, fitalic, KoIn, InHoa "
                                         "FROM Udechitietin WHERE mathe = :id ORDER BY indexs"),
                          {{QStringLiteral(":id"), id}});
    if (!items.ok())
        return items.error();
    const core::QueryResult &r = items.value();
    for (int i = 0; i < r.size(); ++i) {
        TemplateItem item;
        item.index = r.value(i, QStringLiteral("indexs")).toInt();
        item.left = left + r.value(i, QStringLiteral("trai")).toDouble() * kTwipsPerMm;
        item.top = top + r.value(i, QStringLiteral("tren")).toDouble() * kTwipsPerMm;
        item.width = r.value(i, QStringLiteral("rong")).toDouble() * kTwipsPerMm;
        item.height = r.value(i, QStringLiteral("cao")).toDouble() * kTwipsPerMm;
        item.fontName = r.text(i, QStringLiteral("fname"));
        const QVariant size = r.value(i, QStringLiteral("fsize"));
        // Only a null size falls back to 12 points; a stored 0 is kept.
        item.fontSize = size.isNull() ? 12 : size.toDouble();
        item.bold = flag(r.value(i, QStringLiteral("fbold")));
        item.italic = flag(r.value(i, QStringLiteral("fitalic")));
        item.hidden = flag(r.value(i, QStringLiteral("KoIn")));
        item.capitals = flag(r.value(i, QStringLiteral("InHoa")));
        t.items.append(item);
    }
    return t;
}

// A missing student, diploma or class row is not an error: the slots that depend on it stay empty.
// Failed queries and failed lookups do fail the call.
core::Result<QStringList> diplomaSlots(core::Database &db, const QString &mahs, const QString &placeLine,
                                       bool mrPrinted)
{
    // Starts as 47 empty texts, so indexes 0 to 46 can be assigned directly. Slots 1, 3, 23 and 31
    // are not filled here and stay empty.
    QStringList slot(kSlotCount);
    const core::Params key {{QStringLiteral(":mahs"), mahs}};
    auto student = db.query(QStringLiteral("SELECT HoTen, ngaySinh, NoiSinh, dantoc, gioitinh, Quoctich FROM udeHoSoSV "
                                           "WHERE MaHS = :mahs"),
                            key);
    if (!student.ok())
        return student.error();
    auto diploma = db.query(QStringLiteral("SELECT * FROM udeVanBang WHERE MaHS = :mahs"), key);
    if (!diploma.ok())
        return diploma.error();
    // The first ten characters of the student code are the class code, and the first five, used
    // for slot 4, are the major.
    auto cls = db.query(QStringLiteral("SELECT NgayBD, NgayKt FROM udeLop WHERE malop = :lop"),
                        {{QStringLiteral(":lop"), mahs.left(10)}});
    if (!cls.ok())
        return cls.error();
    auto org = core::loadOrgIdentity(db);
    if (!org.ok())
        return org.error();
    const core::Config config(db, QString());
    core::Lookups lookups(db);

    // The setting takes precedence; the organisation's school name is the default when there is
    // none.
    slot[2] = config.GetConfigShared(QStringLiteral("tengoitruong"), org.value().schoolName()).valueOr(QString());
    QString thoiGian;
    QString khoaQuanLy;
    slot[4] = lookups.GetTenNganh(mahs.left(5), thoiGian, khoaQuanLy);
    // Keeps what stands before the first comma: "Huế, ngày 5 tháng 9" gives "Huế". Slot 37 uses it
    // again below.
    slot[11] = placeLine.section(QLatin1Char(','), 0, 0);
    slot[22] = org.value().orgName2;
    slot[34] = s("HIỆU TRƯỞNG");

    if (!student.value().isEmpty()) {
        const core::QueryResult &st = student.value();
        slot[7] = st.text(0, QStringLiteral("HoTen"));
        slot[8] = core::ChuanHoaNgay(core::dateCellText(st.value(0, QStringLiteral("ngaySinh"))));
        slot[9] = lookups.GetTenDiaPhuong(st.text(0, QStringLiteral("NoiSinh")));
        const bool male = flag(st.value(0, QStringLiteral("gioitinh")));
        slot[17] = male ? s("Nam") : s("Nữ");
        // tenE receives the English name and is shared by both lookups, so it must be copied to
        // slot 28 before the second call overwrites it for slot 29.
        QString tenE;
        QString maDN;
        slot[18] = lookups.GetTenTieuThuc(st.text(0, QStringLiteral("dantoc")), 0, tenE, maDN);
        slot[28] = tenE;
        slot[21] = lookups.GetTenTieuThuc(st.text(0, QStringLiteral("Quoctich")), 0, tenE, maDN);
        slot[29] = tenE;
        slot[24] = core::KhongDau(slot[7]);
        slot[27] = male ? QStringLiteral("Mr") : QStringLiteral("Ms");
        // The title moves in front of the name and its own slot is emptied, so that it does not
        // print twice: "Mr" and "NGUYEN VAN AN" become "Mr NGUYEN VAN AN" in slot 24.
        if (mrPrinted) {
            slot[24] = slot[27] + QLatin1Char(' ') + slot[24];
            slot[27].clear();
        }
        slot[25] = englishDate(dateOf(st.value(0, QStringLiteral("ngaySinh"))), QStringLiteral("dd mmmm yyyy"));
        slot[26] = core::KhongDau(slot[9]);
    }
    if (!diploma.value().isEmpty()) {
        const core::QueryResult &v = diploma.value();
        const QDate issued = dateOf(v.value(0, QStringLiteral("ngaycap")));
        // Without a valid issue date slots 0, 10, 16 and 37 all stay empty, instead of printing
        // parts of an invalid date.
        if (issued.isValid()) {
            slot[0] = QString::number(issued.year());
            slot[10] = issued.toString(QStringLiteral("dd"));
            slot[16] = monthText(issued.month());
            const QString pattern = config.GetConfigShared(QStringLiteral("NgayAnh"), QStringLiteral("dd mmmm yyyy"))
                                        .valueOr(QStringLiteral("dd mmmm yyyy"));
            // Writes the place as one word with only its first letter kept as it is: "Ha Noi"
            // becomes "Hanoi".
            QString place = core::KhongDau(slot[11]).remove(QLatin1Char(' '));
            if (!place.isEmpty())
                place = place.left(1) + place.mid(1).toLower();
            slot[37] = englishDate(issued, pattern) + QStringLiteral(", ") + place;
        }
        slot[5] = v.text(0, QStringLiteral("xepLoai"));
        slot[33] = v.text(0, QStringLiteral("XeploaiE"));
        slot[6] = slot[30] = v.text(0, QStringLiteral("NamTN"));
        slot[12] = v.text(0, QStringLiteral("SoHieu"));
        slot[13] = slot[35] = v.text(0, QStringLiteral("SovaoSo"));
        slot[14] = v.text(0, QStringLiteral("NguoiKy2"));
        slot[15] = v.text(0, QStringLiteral("NguoiKy1"));
        slot[19] = lookups.GetTenTieuThuc(v.text(0, QStringLiteral("danhHieu")));
        // Only a second or later issue is marked as a copy: 1 and null leave the slot empty, 2
        // gives the mark.
        slot[20] = v.value(0, QStringLiteral("lancap")).toInt() > 1 ? s("Bản sao") : QString();
        slot[32] = v.text(0, QStringLiteral("SoQD"));
        slot[36] = v.text(0, QStringLiteral("CVNguoiKy"));
        const QDate entered = dateOf(v.value(0, QStringLiteral("NgayVaoSo")));
        if (entered.isValid()) {
            slot[44] = entered.toString(QStringLiteral("dd"));
            slot[45] = monthText(entered.month());
            slot[46] = QString::number(entered.year());
        }
    }
    // Start and end are tested separately, so a class with only a start date still fills slots 38
    // to 40.
    if (!cls.value().isEmpty()) {
        const QDate start = dateOf(cls.value().value(0, QStringLiteral("NgayBD")));
        const QDate end = dateOf(cls.value().value(0, QStringLiteral("NgayKt")));
        if (start.isValid()) {
            slot[38] = start.toString(QStringLiteral("dd"));
            slot[39] = monthText(start.month());
            slot[40] = QString::number(start.year());
        }
        if (end.isValid()) {
            slot[41] = end.toString(QStringLiteral("dd"));
            slot[42] = monthText(end.month());
            slot[43] = QString::number(end.year());
        }
    }
    // The lookups above return texts without a status, so a failure among them shows only here and
    // rejects all the slots.
    if (core::Status looked = lookups.takeFailure(); !looked.ok())
        return looked.error();
    return slot;
}

} // namespace records::vanbang
