#include "grid/combofillers.h"

#include <climits>
#include <cmath>

#include "core/coderange.h"
#include "core/database.h"
#include "core/lookups.h"
#include "core/numberformat.h"

namespace grid {

using core::QueryResult;
using core::Result;

namespace {

constexpr quint32 Blue = 0x0000FF;

const QString kAll = QStringLiteral("Tất cả");

QString text(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return core::generalNumber(value.toDouble());
    return value.toString();
}

// A yes/no column: a number other than 0, a true Boolean or the text "True".
bool flag(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return false;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (ok)
        return number != 0;
    return value.toString().trimmed().compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
}

qint32 itemNumber(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return 0;
    const double n = std::round(value.toDouble());
    if (n > double(INT_MAX))
        return INT_MAX;
    if (n < double(INT_MIN))
        return INT_MIN;
    return qint32(n);
}

ComboItem item(const QStringList &texts, const QString &key, qint32 data = 0, int indent = 0, bool bold = false)
{
    ComboItem i;
    i.texts = texts;
    i.key = key;
    i.itemData = data;
    i.indent = indent;
    i.bold = bold;
    return i;
}

QString orderByName(const core::Database &db, const QString &column)
{
    return column + db.dialect().collateVi();
}

} // namespace

core::Result<ComboList> FillComboTieuThuc(core::Database &db, const QString &kind, bool withAll,
                                          const QString &extraCond, const core::Params &extraParams)
{
    QString sql = QStringLiteral("SELECT * FROM udeTieuthuc WHERE substr(ma, 1, 2) = :kind AND length(ma) > 2"
                                 " AND (an = 0 OR an IS NULL)");
    if (!extraCond.trimmed().isEmpty())
        sql += QStringLiteral(" AND (") + extraCond + QStringLiteral(")");
    sql += kind == QStringLiteral("CD")
        ? QStringLiteral(" ORDER BY trongso, ID")
        : QStringLiteral(" ORDER BY ") + orderByName(db, QStringLiteral("ten")) + QStringLiteral(", ID");
    core::Params params = extraParams;
    params.insert(QStringLiteral(":kind"), kind);
    auto r = db.query(sql, params);
    if (!r.ok())
        return r.error();

    ComboList list;
    const bool withQuyChe = kind == QStringLiteral("HT");
    list.header = withQuyChe ? QStringLiteral("<Tên|< Mã |<Trọng số |<Quy chế") : QStringLiteral("<Tên|< Mã |<Trọng số ");
    int first = 150;
    if (kind == QStringLiteral("VU"))
        first = 70;
    else if (kind == QStringLiteral("BV"))
        first = 410;
    else if (kind == QStringLiteral("KO"))
        first = 210;
    list.columnWidths = {{0, first}, {1, 120}, {2, 90}};
    if (withQuyChe)
        list.columnWidths.insert(3, 90);
    list.rowHeight = 22;
    if (withAll)
        list.items << item({kAll}, QStringLiteral("0"), 0, 0, true);

    QString defaultCode;
    const QueryResult &q = r.value();
    for (int row = 0; row < q.size(); ++row) {
        const QString ma = q.text(row, QStringLiteral("ma"));
        const QString weight = text(q.value(row, QStringLiteral("trongso")));
        const QStringList texts = kind == QStringLiteral("VU")
            ? QStringList {q.text(row, QStringLiteral("tenE")), q.text(row, QStringLiteral("ten")), weight}
            : QStringList {q.text(row, QStringLiteral("ten")).trimmed(), ma, weight};
        list.items << item(texts, ma, itemNumber(q.value(row, QStringLiteral("trongso"))));
        if (flag(q.value(row, QStringLiteral("Defa"))))
            defaultCode = ma;
    }
    if (withAll)
        list.selected = 0;
    else if (!defaultCode.isEmpty())
        list.selected = list.indexOfKey(defaultCode);
    return list;
}

core::Result<ComboList> FillComboTieuThucTrongSo(core::Database &db, const QString &kind, bool withAll)
{
    auto r = db.query(QStringLiteral("SELECT * FROM udeTieuthuc WHERE substr(ma, 1, 2) = :kind AND length(ma) > 2"
                                     " ORDER BY stt, ")
                          + orderByName(db, QStringLiteral("ten")) + QStringLiteral(", ID"),
                      {{QStringLiteral(":kind"), kind}});
    if (!r.ok())
        return r.error();
    ComboList list;
    list.header = kind == QStringLiteral("CH") ? QStringLiteral("Tên|< |<Mã|<Trừ lương") : QStringLiteral("Tên|< |<Mã");
    list.columnWidths = {{0, 200}, {1, 80}};
    list.columnAligns = {{1, ComboAlign::Right}};
    if (withAll)
        list.items << item({kAll}, QString());
    const QueryResult &q = r.value();
    for (int row = 0; row < q.size(); ++row) {
        const QVariant weight = q.value(row, QStringLiteral("trongso"));
        QStringList texts {q.text(row, QStringLiteral("ten")),
                           core::formatNumber(weight.toDouble(), QStringLiteral("### ### ###")),
                           q.text(row, QStringLiteral("ma"))};
        ComboItem entry = item(texts, q.text(row, QStringLiteral("ma")), itemNumber(weight));
        if (flag(q.value(row, QStringLiteral("Defa")))) {
            entry.texts << QStringLiteral("x");
            entry.colour = Blue;
        }
        list.items << entry;
    }
    list.selected = list.items.isEmpty() ? -1 : 0;
    return list;
}

core::Result<ComboList> FillComboNganh(core::Database &db, const QString &prefix)
{
    QString sql = QStringLiteral("SELECT * FROM udeNganh WHERE (ketthuc = 0 OR ketthuc IS NULL)");
    core::Params params;
    if (!prefix.isEmpty()) {
        sql += QStringLiteral(" AND ") + core::codeRangeSql(db.dialect(), u"manganh", u"p");
        core::bindCodeRange(params, u"p", prefix);
    }
    auto r = db.query(sql + QStringLiteral(" ORDER BY manganh"), params);
    if (!r.ok())
        return r.error();
    ComboList list;
    list.header = QStringLiteral("<Tên ngành|<Mã");
    list.columnWidths = {{0, 180}, {1, 60}};
    const QueryResult &q = r.value();
    for (int row = 0; row < q.size(); ++row) {
        const QString code = q.text(row, QStringLiteral("manganh"));
        list.items << item({q.text(row, QStringLiteral("TenNganh")), code}, code);
    }
    return list;
}

core::Result<ComboList> FillComboDiaPhuong(core::Database &db, bool withNone, const QString &kind)
{
    const QString joins = QStringLiteral(" FROM udeDiaPhuong xa"
                                         " LEFT OUTER JOIN udeDiaPhuong huyen ON huyen.madp = substr(xa.madp, 1, 4)"
                                         " LEFT OUTER JOIN udeDiaPhuong tinh ON tinh.madp = substr(huyen.madp, 1, 2)");
    QString where;
    core::Params params;
    if (kind == QStringLiteral("DQ")) {
        where = QStringLiteral(" WHERE (xa.Loai = 'DQ' AND length(xa.madp) >= 6)"
                               " OR (huyen.Loai = 'DQ' AND length(xa.madp) = 4)"
                               " OR (tinh.Loai = 'DQ' AND length(xa.madp) = 2)");
    } else if (kind == QStringLiteral("TR")) {
        where = QStringLiteral(" WHERE (xa.Loai = :kind AND length(xa.madp) = 5)"
                               " OR (tinh.Loai = 'DP' AND length(xa.madp) = 2)");
        params.insert(QStringLiteral(":kind"), kind);
    } else {
        where = QStringLiteral(" WHERE xa.Loai = 'DP' AND tinh.Loai = 'DP' AND huyen.Loai = 'DP'");
    }
    auto r = db.query(QStringLiteral("SELECT xa.madp AS madp, tinh.TenDP AS tentinh, huyen.TenDP AS tenhuyen,"
                                     " xa.TenDP AS tenxa")
                          + joins + where + QStringLiteral(" ORDER BY xa.madp"),
                      params);
    if (!r.ok())
        return r.error();
    ComboList list;
    list.headerVisible = false;
    list.columnWidths = {{0, 360}, {1, 90}, {2, 90}};
    if (withNone)
        list.items << item({QStringLiteral("Chưa có giá trị")}, QString(), 0, 0, true);
    const QueryResult &q = r.value();
    for (int row = 0; row < q.size(); ++row) {
        const QString code = q.text(row, QStringLiteral("madp"));
        const QString separator = QStringLiteral(" - ");
        if (code.size() == 2) {
            list.items << item({code + separator + q.text(row, QStringLiteral("tentinh"))}, code, 0, 0, true);
        } else if (code.size() == 4) {
            ComboItem district = item({code + separator + q.text(row, QStringLiteral("tenhuyen"))}, code, 0, 8);
            district.colour = Blue;
            list.items << district;
        } else {
            list.items << item({code + separator + q.text(row, QStringLiteral("tenxa"))}, code, 0, 16);
        }
    }
    return list;
}

core::Result<ComboList> FillComboTinhHuyen(core::Database &db, const QString &parent)
{
    QString sql = QStringLiteral("SELECT * FROM udeDiaPhuong WHERE Loai = 'DP'");
    core::Params params;
    if (parent.isEmpty()) {
        sql += QStringLiteral(" AND length(madp) = 2");
    } else if (parent.size() == 2) {
        sql += QStringLiteral(" AND length(madp) = 4 AND substr(madp, 1, 2) = :p");
        params.insert(QStringLiteral(":p"), parent);
    } else {
        sql += QStringLiteral(" AND length(madp) = 6 AND substr(madp, 1, 4) = :p");
        params.insert(QStringLiteral(":p"), parent);
    }
    auto r = db.query(sql + QStringLiteral(" ORDER BY ") + orderByName(db, QStringLiteral("TenDP")), params);
    if (!r.ok())
        return r.error();
    ComboList list;
    const QueryResult &q = r.value();
    for (int row = 0; row < q.size(); ++row)
        list.items << item({q.text(row, QStringLiteral("TenDP"))}, q.text(row, QStringLiteral("madp")));
    return list;
}

core::Result<ComboList> FillListDiaPhuong(core::Database &db, const QString &provinceCode, QString &provinceName)
{
    const QString province = provinceCode.left(2);
    if (provinceCode.size() > 2) {
        auto name = db.query(QStringLiteral("SELECT TenDP FROM udeDiaPhuong WHERE madp = :p"),
                             {{QStringLiteral(":p"), province}});
        if (!name.ok())
            return name.error();
        provinceName = name.value().isEmpty() ? QString() : name.value().text(0, QStringLiteral("TenDP"));
    }
    Result<core::QueryResult> r = provinceCode.isEmpty()
        ? db.query(QStringLiteral("SELECT * FROM udeDiaPhuong WHERE length(madp) = 2 ORDER BY ")
                   + orderByName(db, QStringLiteral("TenDP")))
        : db.query(QStringLiteral("SELECT * FROM udeDiaPhuong WHERE substr(madp, 1, 2) = :p AND length(madp) > 2"
                                  " AND Loai = 'TR' ORDER BY ")
                       + orderByName(db, QStringLiteral("TenDP")),
                   {{QStringLiteral(":p"), province}});
    if (!r.ok())
        return r.error();
    ComboList list;
    list.header = QStringLiteral("|<ma");
    list.columnWidths = {{0, 330}, {1, 0}};
    // The province follows the schools' names only; the province list itself stays bare.
    const bool withProvince = !provinceCode.isEmpty() && !provinceName.isEmpty();
    const QueryResult &q = r.value();
    for (int row = 0; row < q.size(); ++row) {
        QString name = q.text(row, QStringLiteral("TenDP"));
        if (withProvince)
            name += QStringLiteral(", ") + provinceName;
        list.items << item({name}, q.text(row, QStringLiteral("madp")));
    }
    return list;
}

core::Result<ComboList> FillComboQuyenThu(core::Database &db)
{
    auto years = db.query(QStringLiteral("SELECT nam FROM udeQuyenThu WHERE nam IS NOT NULL GROUP BY nam"
                                         " ORDER BY nam DESC")
                          + db.dialect().limit(3));
    if (!years.ok())
        return years.error();
    ComboList list;
    list.header = QStringLiteral("<Mã |< Tên");
    list.columnWidths = {{0, 200}, {1, 200}};
    list.rowHeight = 22;
    list.items << item({kAll}, QString());
    for (int y = 0; y < years.value().size(); ++y) {
        const QVariant year = years.value().value(y, 0);
        const QString yearText = text(year);
        list.items << item({yearText}, yearText, 0, 0, true);
        auto books = db.query(QStringLiteral("SELECT * FROM udeQuyenThu WHERE nam = :y ORDER BY id"),
                              {{QStringLiteral(":y"), year}});
        if (!books.ok())
            return books.error();
        const QueryResult &q = books.value();
        for (int row = 0; row < q.size(); ++row) {
            const QString ma = q.text(row, QStringLiteral("ma"));
            list.items << item({ma, q.text(row, QStringLiteral("ten"))}, ma, 0, 8);
        }
    }
    list.selected = 0;
    return list;
}

ComboList FillComboTinhTrang()
{
    ComboList list;
    list.rowHeight = 20;
    list.items << item({kAll}, QStringLiteral("0")) << item({QStringLiteral("Học tiếp")}, QString())
               << item({QStringLiteral("Lưu ban")}, QStringLiteral("4"))
               << item({QStringLiteral("Thôi học")}, QStringLiteral("8"));
    list.selected = 1;
    return list;
}

core::Result<ComboList> FillComboNhanVien(core::Database &db)
{
    auto names = core::cashierNames(db);
    if (!names.ok())
        return names.error();
    ComboList list;
    list.items << item({kAll}, QString());
    for (const QString &name : names.value())
        list.items << item({name}, name);
    return list;
}

core::Result<ComboList> FillComboMauIn(core::Database &db, const QString &kind)
{
    auto r = kind.isEmpty() ? db.query(QStringLiteral("SELECT * FROM udemauIn WHERE loai IS NULL ORDER BY id"))
                            : db.query(QStringLiteral("SELECT * FROM udemauIn WHERE loai = :k ORDER BY id"),
                                       {{QStringLiteral(":k"), kind}});
    if (!r.ok())
        return r.error();
    ComboList list;
    list.rowHeight = 25;
    const QueryResult &q = r.value();
    for (int row = 0; row < q.size(); ++row)
        list.items << item({q.text(row, QStringLiteral("tenthe"))}, QString(),
                           itemNumber(q.value(row, QStringLiteral("id"))));
    return list;
}

core::Result<ComboList> catalogueNameList(core::Database &db, const QString &kind, bool withAll)
{
    auto r = db.query(QStringLiteral("SELECT * FROM udeTieuthuc WHERE substr(ma, 1, 2) = :kind AND length(ma) > 2"
                                     " ORDER BY ")
                          + orderByName(db, QStringLiteral("ten")) + QStringLiteral(", ID"),
                      {{QStringLiteral(":kind"), kind}});
    if (!r.ok())
        return r.error();
    ComboList list;
    list.header = QStringLiteral("<header");
    if (withAll)
        list.items << item({kAll}, QStringLiteral("all"));
    QString defaultCode;
    const QueryResult &q = r.value();
    for (int row = 0; row < q.size(); ++row) {
        const QString ma = q.text(row, QStringLiteral("ma"));
        list.items << item({q.text(row, QStringLiteral("ten"))}, ma);
        if (flag(q.value(row, QStringLiteral("Defa"))))
            defaultCode = ma;
    }
    if (!defaultCode.isEmpty())
        list.selected = list.indexOfKey(defaultCode);
    return list;
}

} // namespace grid
