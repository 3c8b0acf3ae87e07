/*
 * Reads the udeTieuthuc code table for the catalogue window and decides how its columns are
 * presented. One table serves two levels: loadKinds takes the two-character codes as the kinds,
 * and LoadTieuThuc takes the longer codes under a chosen kind as its items. The kind code then
 * steers the rest, since fieldCaption and fieldShown give a shared column its meaning and
 * visibility by kind. Nothing here writes to the database; the stamps LoadTieuThuc passes out are
 * what a later save or delete compares against.
 */
#include "records/catalogue.h"

#include "core/coderange.h"
#include "core/database.h"
#include "core/lookups.h"

namespace records::catalogue {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The comparison is case-sensitive, so the kind must arrive in the upper case used by the lists;
// an unknown kind gives false.
bool among(const QString &kind, std::initializer_list<const char *> kinds)
{
    for (const char *k : kinds) {
        if (kind == QLatin1String(k))
            return true;
    }
    return false;
}

bool isSet(const QVariant &value)
{
    return !value.isNull() && value.toDouble() != 0;
}

} // namespace

core::Result<QList<Kind>> loadKinds(core::Database &db, const QString &vChucNang)
{
    auto rows = db.query(QStringLiteral("SELECT ma, ten FROM udeTieuthuc WHERE length(ma) = 2 ORDER BY ten")
                         + db.dialect().collateVi());
    if (!rows.ok())
        return rows.error();
    QList<Kind> out;
    const core::QueryResult &r = rows.value();
    for (int i = 0; i < r.size(); ++i) {
        const QString code = r.text(i, QStringLiteral("ma"));
        // A case-sensitive substring test: with vChucNang "HB,BV" the kinds HB and BV pass and TO
        // is skipped. An empty vChucNang has to be tested first, or it would shut out the whole
        // list.
        if (!vChucNang.isEmpty() && !vChucNang.contains(code))
            continue;
        out << Kind {code, r.text(i, QStringLiteral("ten"))};
    }
    return out;
}

const QList<Choice> &feeKinds()
{
    // Built on the first call and kept for the life of the program, which is why a reference can
    // be returned.
    static const QList<Choice> list {{s("Nội trú"), 1}, {s("Bán trú"), 2},     {s("Đồng phục"), 3},
                                     {s("Xe đưa rước"), 4}, {s("Xe Cố định"), 5}, {s("Tiền ăn"), 6}};
    return list;
}

const QList<Choice> &incomeClasses()
{
    static const QList<Choice> list {{s("Thu nhập tính thuế"), 1}, {s("Thuế TNCN phải nộp"), 2}};
    return list;
}

QString choiceText(const QList<Choice> &choices, int data)
{
    for (const Choice &c : choices) {
        if (c.data == data)
            return c.text;
    }
    return {};
}

// A column means different things by kind, so the special kinds are tested first and the last
// return of a case is the general name. TrongSo is "Điểm" for HB, "Đơn giá" for TX and "Trọng số"
// for KL. validate uses these captions too, so a refusal names the field as the grid does.
QString fieldCaption(const QString &kind, Field field)
{
    switch (field) {
    case Field::Ma:
        return s("Mã");
    case Field::Ten:
        if (kind == QLatin1String("HB"))
            return s("Mức học bổng");
        if (kind == QLatin1String("BV"))
            return s("Tên Bệnh viên");
        if (kind == QLatin1String("VU"))
            return s("Tên hàng");
        return s("Tên gọi");
    case Field::TenE:
        if (kind == QLatin1String("LL"))
            return s("Định dạng");
        if (kind == QLatin1String("BV"))
            return s("Địa chỉ");
        if (kind == QLatin1String("VU"))
            return s("Mã viết tắt");
        if (among(kind, {"TO", "T9"}))
            return s("Loại");
        return s("Tên tiếng Anh");
    case Field::TrongSo:
        if (kind == QLatin1String("HB"))
            return s("Điểm");
        if (among(kind, {"TX", "AN"}))
            return s("Đơn giá");
        if (kind == QLatin1String("VU"))
            return s("Đơn giá nhập");
        if (kind == QLatin1String("DO"))
            return s("Miễn giảm");
        if (among(kind, {"TH", "CH"}))
            return s("Số tiền");
        if (among(kind, {"TO", "T9"}))
            return s("Định mức");
        return s("Trọng số");
    case Field::Defa:
        if (kind == QLatin1String("LL"))
            return s("Tổng chi");
        if (among(kind, {"TH", "CH"}))
            return s("Tính vào lương");
        return s("Mật định");
    case Field::An:
        if (among(kind, {"TO", "T9"}))
            return s("Ko Bắt buộc");
        return s("Ẩn");
    case Field::MaDN:
        if (kind == QLatin1String("LL"))
            return s("Loại");
        if (kind == QLatin1String("VU"))
            return s("Đơn giá xuất");
        return s("Ghi chu");
    }
    return {};
}

// Has to be kept in step with fieldCaption by hand: a kind given its own caption there stays
// hidden until it is listed here. A kind in none of the lists shows just code and name.
bool fieldShown(const QString &kind, Field field)
{
    switch (field) {
    case Field::Ma:
    case Field::Ten:
        return true;
    case Field::TenE:
        return among(kind, {"LL", "T9", "TO", "CT", "BV", "VU", "H9", "CD", "HT", "DT", "HA"});
    case Field::TrongSo:
        return among(kind, {"AN", "TX", "CH", "TH", "VU", "H9", "CT", "KC", "HA", "KL", "HS", "RL", "TO", "CO", "DO",
                            "HB", "TU", "HT", "KD", "CD", "LD"});
    case Field::Defa:
        return among(kind, {"LL", "CH", "L1", "H1", "BV", "H9", "QT", "VT", "LP", "TG", "PC", "DO", "DT", "CO", "CV",
                            "HT", "TI"});
    case Field::An:
        return among(kind, {"T9", "TO", "KC", "KD"});
    case Field::MaDN:
        return among(kind, {"LL", "VU"});
    }
    return false;
}

QString HienChuThich(const QString &kind)
{
    QStringList lines;
    if (kind == QLatin1String("KL"))
        lines << s("1. Trọng số=1: Buộc thôi học.") << s("2. Trọng số=2: Đình chỉ học tập.")
              << s("3. Trọng số=3: Cảnh cáo") << s("4. Trọng số=4: Khiển trách");
    else if (kind == QLatin1String("KC"))
        lines << s("1. Trọng số=1: Công thức sơ cấp dạng: TBHS + THI*3.")
              << s("2. Trọng số=2: Công thức không cho phép thêm cột HS.");
    else if (kind == QLatin1String("LD"))
        lines << s("1. Trọng số=10: Đình chỉ học tập có thời hạn. SV/HS vẫn được nhập điểm.");
    else if (kind == QLatin1String("TO"))
        lines << s("1. Ma=TOAN: Định nghĩa tiền ăn tính theo ngày.");
    // The break goes in front of each line, so the text can be put straight after other text, and
    // a kind without help adds no stray break.
    QString out;
    for (const QString &line : lines)
        out += QLatin1Char('\n') + line;
    return out;
}

core::Result<QList<Item>> LoadTieuThuc(core::Database &db, const QString &kind, LoadedRows *loaded)
{
    QList<Item> items;
    // No kind chosen is an empty list and not an error; loaded is left untouched.
    if (kind.isEmpty())
        return items;
    // The length test leaves out the row of the kind itself: for HB, :n is 2, so HB is dropped and
    // HB01 stays. The stamp columns and stt must remain in the select, because loadedRow works
    // from the same row.
    auto rows = db.query(QStringLiteral("SELECT ID, ma, ten, tenE, trongso, Defa, an, MaDN, stt, ")
                             + core::stampSelect()
                             + QStringLiteral(" FROM udeTieuthuc WHERE ") + core::codeRangeSql(db.dialect(), u"ma", u"kind")
                             + QStringLiteral(" AND length(ma) > :n ORDER BY stt, ma"),
                         core::withCodeRange({{QStringLiteral(":n"), int(kind.size())}}, u"kind", kind));
    if (!rows.ok())
        return rows.error();
    core::Lookups lookups(db);
    const core::QueryResult &r = rows.value();
    items.reserve(r.size());
    for (int i = 0; i < r.size(); ++i) {
        Item item;
        item.id = r.value(i, QStringLiteral("ID")).toLongLong();
        if (loaded)
            loaded->insert(item.id, loadedRow(r, i));
        item.ma = r.text(i, QStringLiteral("ma"));
        item.ten = r.text(i, QStringLiteral("ten"));
        item.tenE = r.text(i, QStringLiteral("tenE"));
        const QVariant weight = r.value(i, QStringLiteral("trongso"));
        item.trongso = isSet(weight) ? weight.toDouble() : 0;
        // For T8 the weight refers to a CD item, so it is cut to a whole number and the name is
        // looked up by it. An unset weight stays 0 with no name.
        if (kind == QLatin1String("T8") && isSet(weight)) {
            QString code;
            item.trongso = weight.toInt();
            item.trongsoName = lookups.GetTenTieuThucTheoTrongSo(QStringLiteral("CD"), weight.toInt(), code);
        }
        item.defa = isSet(r.value(i, QStringLiteral("Defa")));
        item.an = isSet(r.value(i, QStringLiteral("an")));
        item.maDN = r.text(i, QStringLiteral("MaDN"));
        items << item;
    }
    // The lookup in the loop returns a plain name, so a database failure there is seen only here.
    // Without this check the items would come back with names missing and no error.
    if (core::Status looked = lookups.takeFailure(); !looked.ok())
        return looked.error();
    return items;
}

} // namespace records::catalogue
