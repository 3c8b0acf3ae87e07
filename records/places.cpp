/*
 * Composes and splits address texts, and reads and writes the places and schools kept in
 * udeDiaPhuong. Codes nest by length: a province has 2 characters, a district 4 and a ward 6, so a
 * code's leading characters name its parent. Adding a district or ward goes through savePlace,
 * which takes its number from freePlaceCode; renaming uses the same checks but keeps the code.
 * Database failures come back as errors, while refusals the user can act on come back as a
 * PlaceSave with a message.
 */
#include "records/places.h"

#include <QStringList>

#include "core/database.h"
#include "core/strutil.h"
#include "core/textcheck.h"

namespace records::places {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The parent and the name are checked before the database is touched, for a rename as well as for
// an addition. A parent key of the wrong length counts as no choice: a ward needs a 4-character
// district, so the province "02" alone gives missingParent.
core::Result<PlaceSave> savePlace(core::Database &db, const QString &parent, int parentLength,
                                  const QString &missingParent, const QString &name, bool add, const QString &code,
                                  const QString &caption)
{
    if (parent.size() != parentLength)
        return PlaceSave {{}, missingParent};
    if (core::Status st = core::CheckInputText(name, core::TextField {caption, 0, false}); !st.ok())
        return PlaceSave {{}, st.error().message};
    if (add) {
        auto free = freePlaceCode(db, parent);
        if (!free.ok())
            return free.error();
        if (free.value().isEmpty())
            return PlaceSave {{}, s("Không còn mã trống (10-99) để thêm mới.")};
        auto row = db.insert(QStringLiteral("udeDiaPhuong"), {{QStringLiteral("madp"), free.value()},
                                                             {QStringLiteral("TenDP"), name},
                                                             {QStringLiteral("Loai"), QStringLiteral("DP")}});
        if (!row.ok())
            return row.error();
        return PlaceSave {free.value(), {}};
    }
    auto done = db.exec(QStringLiteral("UPDATE udeDiaPhuong SET TenDP = :name WHERE Loai = 'DP' AND madp = :code"),
                        {{QStringLiteral(":name"), name}, {QStringLiteral(":code"), code}});
    if (!done.ok())
        return done.error();
    // A rename that matches no row returns code and refusal both empty, so callers must not read
    // an empty refusal as success.
    return PlaceSave {done.value() > 0 ? code : QString(), {}};
}

} // namespace

QString GhepDiaChi(const Address &a)
{
    const QString house = a.houseNumber.trimmed();
    const QString rest = a.street + QStringLiteral(", ") + a.ward + QStringLiteral(", ") + a.district
        + QStringLiteral(", ") + a.province;
    if (!house.isEmpty())
        return core::ProperCase(core::TrimSpaces(s("Số: ") + house + QStringLiteral(", ") + rest));
    // The blank goes on after TrimSpaces, because TachDiaChi relies on it to tell a text without a
    // house number.
    return QLatin1Char(' ') + core::ProperCase(core::TrimSpaces(rest));
}

QString placeCode(const QString &provinceKey, const QString &districtKey, const QString &wardKey)
{
    if (wardKey.size() == 6)
        return wardKey;
    if (districtKey.size() == 4)
        return districtKey;
    return provinceKey;
}

Address TachDiaChi(const QString &text)
{
    // Both forms are brought to the same five parts. In "Số: 12, A, B, C, D" the first part loses
    // the 4 characters of "Số: " and leaves "12". For " A, B, C, D" the prefix makes "    , A, B,
    // C, D", whose first part is four blanks, so the house number comes out empty and the street
    // is still the second part.
    QString full = text;
    if (full.startsWith(QLatin1Char(' ')))
        full.prepend(QStringLiteral("    ,"));
    const QStringList parts = QString(full + QStringLiteral(", , , , , ")).split(QStringLiteral(", "));
    Address a;
    a.houseNumber = parts.value(0).mid(4);
    a.street = parts.value(1);
    a.ward = parts.value(2);
    a.district = parts.value(3);
    a.province = parts.value(4);
    return a;
}

QString diachitinhKey()
{
    return QStringLiteral("diachitinh");
}

QString defaultProvince()
{
    return QStringLiteral("02");
}

core::Result<QString> freePlaceCode(core::Database &db, const QString &parentCode)
{
    // The length test leaves out deeper levels: under "02" only 4-character codes count, not the
    // ward "021005". Loai is not tested, so a code of another kind also takes its number. With
    // "0210" and "0212" taken the result is "0211", since gaps are filled from the lowest.
    auto rows = db.query(QStringLiteral("SELECT madp FROM udeDiaPhuong WHERE substr(madp, 1, :n) = :parent "
                                        "AND length(madp) = :len"),
                         {{QStringLiteral(":n"), int(parentCode.size())},
                          {QStringLiteral(":parent"), parentCode},
                          {QStringLiteral(":len"), int(parentCode.size()) + 2}});
    if (!rows.ok())
        return rows.error();
    QStringList taken;
    for (int i = 0; i < rows.value().size(); ++i)
        taken << rows.value().text(i, QStringLiteral("madp"));
    for (int n = 10; n <= 99; ++n) {
        const QString code = parentCode + QString::number(n);
        if (!taken.contains(code))
            return code;
    }
    return QString();
}

core::Result<PlaceSave> LuuQuanHuyen(core::Database &db, const QString &provinceKey, const QString &name, bool add,
                                     const QString &districtCode)
{
    return savePlace(db, provinceKey, 2, s("Cần chọn Tỉnh trước"), name, add, districtCode, s("Quận/Huyện"));
}

core::Result<PlaceSave> LuuXaPhuong(core::Database &db, const QString &districtKey, const QString &name, bool add,
                                    const QString &wardCode)
{
    return savePlace(db, districtKey, 4, s("Cần chọn Tỉnh, Huyện trước"), name, add, wardCode,
                     s("Phường/Xã"));
}

core::Result<QList<School>> LoadTruong(core::Database &db, const QString &provinceCode)
{
    // The collation is appended straight after ORDER BY TenDP, so that must stay the end of both
    // statements. A longer place code also works, as only its first two characters select the
    // province.
    core::Result<core::QueryResult> rows = core::QueryResult();
    if (provinceCode.isEmpty())
        rows = db.query(QStringLiteral("SELECT madp, TenDP FROM udeDiaPhuong WHERE length(madp) = 5 AND Loai = 'TR' "
                                       "ORDER BY TenDP")
                        + db.dialect().collateVi());
    else
        rows = db.query(QStringLiteral("SELECT madp, TenDP FROM udeDiaPhuong WHERE substr(madp, 1, 2) = :p "
                                       "AND length(madp) > 2 AND Loai = 'TR' ORDER BY TenDP")
                            + db.dialect().collateVi(),
                        {{QStringLiteral(":p"), provinceCode.left(2)}});
    if (!rows.ok())
        return rows.error();
    QList<School> out;
    for (int i = 0; i < rows.value().size(); ++i)
        out << School {rows.value().text(i, QStringLiteral("madp")), rows.value().text(i, QStringLiteral("TenDP"))};
    return out;
}

bool LocTruong(const QString &typed, const QString &schoolName)
{
    // The added blank lets a typed leading blank mean the start of a word, the first one included:
    // " le" finds "Le Loi" but not "Ale". An empty typed text matches every school.
    return QString(QLatin1Char(' ') + schoolName.toUpper()).contains(typed.toUpper());
}

} // namespace records::places
