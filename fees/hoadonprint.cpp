/*
 * Gathers everything needed to print one receipt: the texts, the barcode, the page size and the
 * box and font of each field. hoaDonOptions collects the settings first. vIDPhieu then reads the
 * receipt and its related records, puts each text into the slot numbered by Field, and finally
 * gives every slot its layout. hoaDonPrintedText comes last and turns a slot's text into the
 * encoding its font needs. A failed read ends vIDPhieu with that error.
 */
#include "fees/hoadonprint.h"

#include <cmath>

#include <QDate>

#include "core/amountwords.h"
#include "core/database.h"
#include "core/displayoptions.h"
#include "core/inifile.h"
#include "core/lookups.h"
#include "core/money.h"
#include "core/numberformat.h"
#include "core/strutil.h"
#include "core/vntext.h"

namespace fees {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Slots of HoaDonPrint::fields. The same number also picks the field's row in the stored layout,
// so renumbering would print values in other fields' boxes. Slots without a name here, such as 5
// and 16, get a layout but no text.
enum Field
{
    SoCT = 0,
    Day = 1,
    Month = 2,
    Year = 3,
    HoTen = 4,
    Khoa = 6,
    MaSV = 7,
    Lop = 8,
    Nganh = 9,
    LyDo = 10,
    SoTien = 11,
    BangChu = 12,
    NguoiNop = 13,
    NguoiThu = 14,
    GhiChu = 15,
    NamHoc = 17,
    HinhThuc = 18,
};

// The fallback cuts the text to its first ten characters, so "2024-09-05 07:30:00" still yields
// the date. An empty or unreadable value gives an invalid date, which the caller must test.
QDate dateOf(const QVariant &value)
{
    const QDate date = value.toDate();
    return date.isValid() ? date : QDate::fromString(value.toString().left(10), Qt::ISODate);
}

// First column of the first row, "" when there is none.
core::Result<QString> firstText(core::Database &db, const QString &sql, const core::Params &params)
{
    auto rows = db.query(sql, params);
    if (!rows.ok())
        return rows.error();
    if (rows.value().isEmpty())
        return QString();
    return core::lookupText(rows.value().value(0, 0));
}

// The reason of payment from the lines (item code, catalogue name, course name, course-section name), in item
// order: one piece per line, a re-take prefix of the last course line in front.
QString reasonText(const core::QueryResult &lines, const QString &hocKy, int thuHocPhiTheoKy)
{
    QString text;
    QString prefix;
    for (int i = 0; i < lines.size(); ++i) {
        const QString code = lines.text(i, QStringLiteral("khoan"));
        const QString course = lines.text(i, QStringLiteral("tenhp"));
        const QString section = lines.text(i, QStringLiteral("tenlophp"));
        // The joins in vIDPhieu match the first 7 characters to a course and the first 13 to a
        // course section. Codes of 8 and 14 characters are therefore one of these plus a final
        // mark, and only there is this flag used.
        const bool retake = code.endsWith(QLatin1Char('1'));
        QString piece;
        // The general tuition item. With thuHocPhiTheoKy 2 and hocKy 3 it reads "Học phí đợt 3",
        // with any other setting "Học phí HK 3".
        if (code == QLatin1String("0")) {
            piece = (thuHocPhiTheoKy == 2 ? s("Học phí đợt ") : s("Học phí HK ")) + hocKy;
        } else if (code.size() == 14 || code.size() == 8) {
            piece = course;
            if (code.size() == 14 && retake)
                piece += s(" - Nhóm: ") + section;
            // Overwritten by each course line and placed once before the whole text, so the order
            // of the lines decides which wording wins. An 8-character code ending in 1 with the
            // course "Toán" gives "Thi lại: Toán".
            prefix = retake ? s("Thi lại: ") : s("Học lại: ");
        } else if (code.size() == 13) {
            piece = section;
        } else {
            piece = lines.text(i, QStringLiteral("ten"));
        }
        text += piece + QStringLiteral(", ");
    }
    // Removes the ", " left behind the last piece.
    return core::DropRight(prefix + text, 2);
}

} // namespace

HoaDonOptions hoaDonOptions(const core::IniFile &ini, const QString &staffCode)
{
    HoaDonOptions o;
    // Without a MauIn entry the id is 0; vIDPhieu falls back to the default page and boxes when no
    // layout is found under the id.
    o.layoutId = qint64(core::numberValue(ini.read(QStringLiteral("Option"), QStringLiteral("MauIn"), QStringLiteral("0"))));
    o.namHoc = ini.read(QStringLiteral("HocPhi"), QStringLiteral("Nam"), QString());
    o.thuHocPhiTheoKy = core::displayOptions().thuHocPhiTheoKy;
    o.showStudentNumber = core::displayOptions().ma58;
    o.staffCode = staffCode;
    return o;
}

InvoiceField defaultHoaDonField(bool layoutHasRows)
{
    InvoiceField f;
    // A square of one millimetre, set one millimetre in from the left and top edges.
    f.box = QRectF(kInvoiceTwipsPerMm, kInvoiceTwipsPerMm, kInvoiceTwipsPerMm, kInvoiceTwipsPerMm);
    f.align = 1;
    f.fontName = QStringLiteral("Times New Roman");
    f.fontSize = layoutHasRows ? 13 : 12;
    return f;
}

core::Result<HoaDonPrint> vIDPhieu(core::Database &db, const HoaDonOptions &options, qint64 id, const QString &khoan)
{
    HoaDonPrint print;
    auto &f = print.fields;

    auto header = db.query(QStringLiteral("select mahs, ngayCT, soct, GhiChu, hinhthuc, hocky, SoTien from udeHocPhi"
                                          " where id = :id"),
                           {{QStringLiteral("id"), id}});
    if (!header.ok())
        return header.error();
    // An unknown id is not an error: the id is shown in the NguoiNop slot, the texts taken from a
    // receipt stay blank, and the staff name, school year and layout are still filled in below.
    if (header.value().isEmpty()) {
        f[NguoiNop].value = QString::number(id);
    } else {
        const core::QueryResult &h = header.value();
        const QString mahs = h.text(0, QStringLiteral("mahs"));
        const QDate date = dateOf(h.value(0, QStringLiteral("ngayCT")));
        f[SoCT].value = h.text(0, QStringLiteral("soct"));
        // Without a valid date the three slots stay blank. Otherwise day and month keep their
        // leading zero: 05, 09, 2024.
        if (date.isValid()) {
            f[Day].value = date.toString(QStringLiteral("dd"));
            f[Month].value = date.toString(QStringLiteral("MM"));
            f[Year].value = date.toString(QStringLiteral("yyyy"));
        }
        f[GhiChu].value = h.text(0, QStringLiteral("GhiChu"));

        // Lines: all of them for "" and "All", else those of the item.
        const bool whole = khoan.isEmpty() || khoan == QLatin1String("All");
        core::Params params {{QStringLiteral("id"), id}};
        // The joins are left joins because a line seldom matches all three tables: a catalogue
        // item has no course, for instance. An inner join would drop such lines from the reason
        // and from an item's amount.
        QString sql = QStringLiteral("select c.khoan, c.sotien, t.ten, hp.tenHP as tenhp, lhp.TenLop as tenlophp"
                                     " from udeChitietHP c"
                                     " left join udeTieuthuc t on t.ma = c.khoan"
                                     " left join udeHocPhan hp on hp.mahp = substr(c.khoan, 1, 7)"
                                     " left join udeLopHocPhan lhp on lhp.malopHP = substr(c.khoan, 1, 13)"
                                     " where c.idPhieu = :id");
        if (!whole) {
            sql += QStringLiteral(" and c.khoan = :khoan");
            params.insert(QStringLiteral("khoan"), khoan);
        }
        // The binary collation keeps the order independent of the database's language rules, and
        // the ID settles equal codes. reasonText relies on this order for its pieces and its
        // prefix.
        sql += QStringLiteral(" order by c.khoan") + db.dialect().collateBinary() + QStringLiteral(", c.ID");
        auto lines = db.query(sql, params);
        if (!lines.ok())
            return lines.error();
        const core::QueryResult &l = lines.value();
        double amount = 0;
        // The whole receipt prints its own total, which may exceed its lines; a single item prints
        // the sum of its lines. For a receipt of 500 with lines of 300 and 150, "All" gives 500
        // and the first item 300.
        if (whole) {
            amount = h.value(0, QStringLiteral("SoTien")).toDouble();
        } else {
            for (int i = 0; i < l.size(); ++i)
                amount += l.value(i, QStringLiteral("sotien")).toDouble();
        }
        // Rounded before both uses, so figures and words state the same number. Halves go to the
        // even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
        amount = core::roundHalfEven(amount);
        f[LyDo].value = reasonText(l, core::lookupText(h.value(0, QStringLiteral("hocky"))), options.thuHocPhiTheoKy);
        f[SoTien].value = core::formatNumber(amount, QStringLiteral("### ### ### ###"));
        f[BangChu].value = core::AmountInWords(amount, true);

        // Payment form: the receipt's, else the default "H1" item of the catalogue.
        QString form = h.text(0, QStringLiteral("hinhthuc"));
        if (form.isEmpty()) {
            auto fallback = firstText(db,
                                      QStringLiteral("select ma from udeTieuthuc where Defa = 1"
                                                     " and substr(ma, 1, 2) = :kind order by ID"),
                                      {{QStringLiteral("kind"), QStringLiteral("H1")}});
            if (!fallback.ok())
                return fallback.error();
            form = fallback.value();
        }
        // Still empty when the catalogue has no default either; the HinhThuc slot then stays
        // blank.
        if (!form.isEmpty()) {
            auto name = firstText(db, QStringLiteral("select ten from udeTieuthuc where ma = :ma"),
                                  {{QStringLiteral("ma"), form}});
            if (!name.ok())
                return name.error();
            f[HinhThuc].value = name.value();
        }

        auto student = db.query(QStringLiteral("select HoTen, sohs, masv from udeHoSoSV where MaHS = :mahs"),
                                {{QStringLiteral("mahs"), mahs}});
        if (!student.ok())
            return student.error();
        // A missing student row gives an empty number, and with showStudentNumber on the barcode
        // is then empty too.
        const QString masv = student.value().isEmpty() ? QString() : student.value().text(0, QStringLiteral("masv"));
        // GetMaSV: the student number with the option on, else the code.
        print.barcode = options.showStudentNumber ? masv : mahs;
        if (!student.value().isEmpty()) {
            f[HoTen].value = student.value().text(0, QStringLiteral("HoTen"));
            f[NguoiNop].value = f[HoTen].value;
            // Codes beginning with 2 print sohs in this slot, while the barcode keeps the value
            // chosen above, so the two can differ.
            f[MaSV].value = mahs.startsWith(QLatin1Char('2'))
                ? core::lookupText(student.value().value(0, QStringLiteral("sohs")))
                : print.barcode;
        }

        auto lop = db.query(QStringLiteral("select TenLop, namHoc from udeLop where malop = :malop"),
                            {{QStringLiteral("malop"), mahs.left(10)}});
        if (!lop.ok())
            return lop.error();
        // An empty student code would search for an empty class code; the check keeps a row that
        // happened to match from being printed. The look-up by the first five characters below is
        // guarded in the same way.
        if (!lop.value().isEmpty() && !mahs.isEmpty()) {
            f[Lop].value = lop.value().text(0, QStringLiteral("TenLop"));
            f[Khoa].value = core::lookupText(lop.value().value(0, QStringLiteral("namHoc")));
        }
        auto nganh = firstText(db, QStringLiteral("select TenNganh from udeNganh where manganh = :ma"),
                               {{QStringLiteral("ma"), mahs.left(5)}});
        if (!nganh.ok())
            return nganh.error();
        if (!mahs.isEmpty())
            f[Nganh].value = nganh.value();
    }

    // The NguoiThu name belongs to the staff code in the options, not to anything stored on the
    // receipt, so a reprint by someone else shows another name.
    if (!options.staffCode.isEmpty()) {
        auto user = firstText(db, QStringLiteral("select HoTen from udeHosoGV where mahs = :ma"),
                              {{QStringLiteral("ma"), options.staffCode}});
        if (!user.ok())
            return user.error();
        f[NguoiThu].value = user.value();
    }
    f[NamHoc].value = options.namHoc;

    // The layout: its page (210 × 148 mm when missing) and each field's own row, else the default box.
    auto layout = loadInvoiceLayout(db, options.layoutId);
    if (!layout.ok())
        return layout.error();
    print.page = QSizeF(kInvoiceDefaultWidthMm * kInvoiceTwipsPerMm, kInvoiceDefaultHeightMm * kInvoiceTwipsPerMm);
    bool hasRows = false;
    if (layout.value()) {
        const InvoiceLayout &l = *layout.value();
        // Both sides must be positive; a layout of 210 by 0 keeps the default page as a whole.
        if (l.rongMm > 0 && l.daiMm > 0)
            print.page = QSizeF(l.rongMm * kInvoiceTwipsPerMm, l.daiMm * kInvoiceTwipsPerMm);
        // Needs its own pass before the boxes are assigned, since the default font size depends on
        // whether any field of the layout has a row: 13 if so, else 12.
        for (const auto &field : l.fields)
            hasRows = hasRows || field.has_value();
        for (int i = 0; i < kInvoiceFieldCount; ++i)
            f[size_t(i)].layout = l.fields[size_t(i)].value_or(defaultHoaDonField(hasRows));
    } else {
        for (auto &field : f)
            field.layout = defaultHoaDonField(false);
    }
    return print;
}

// Fonts named with a leading dot or "VNI-" keep Vietnamese letters at their own code positions, so
// Unicode text would print as wrong characters in them. The stored value stays Unicode; convert
// only when drawing, and only once.
QString hoaDonPrintedText(const HoaDonField &field, const core::Config *config)
{
    if (field.layout.fontName.startsWith(QLatin1Char('.')))
        return core::UnicodeToABC(field.value, config);
    if (field.layout.fontName.startsWith(QLatin1String("VNI-")))
        return core::UnicodeToVNI(field.value, config);
    return field.value;
}

} // namespace fees
