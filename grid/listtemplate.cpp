/*
 * Keeps a list template as rows of key and value in udeMauInDanhSach, one set per idMau. Two
 * tables tie the keys to ListTemplate members and serve both directions: LoadListTemplate finds
 * the member for a row through memberOf, and SaveListTemplate writes the pairs that
 * listTemplateValues lists. SaveListTemplateValue and GetListTemplateValue handle one key straight
 * in the database, without checking that a member has that name. A database error ends the work
 * early and is returned to the caller.
 */
#include "grid/listtemplate.h"

#include <QHash>

#include "core/database.h"

namespace grid {

namespace {

// The arrays have 32 slots, but only 1 to 30 are listed and saved; a row for slot 0 or 31, such as
// "arrCot31", is still loaded.
constexpr int kFirstEntry = 1;
constexpr int kLastEntry = 30;

using Texts = QString ListTemplate::*;
using Array = std::array<QString, 32> ListTemplate::*;

// The names are the stored keys: renaming one cuts it off from the rows saved under it, and a new
// text member is neither loaded nor saved until it is added here.
const QList<std::pair<QString, Texts>> &textMembers()
{
    static const QList<std::pair<QString, Texts>> members {
        {QStringLiteral("Tieude"), &ListTemplate::Tieude},
        {QStringLiteral("HocKy"), &ListTemplate::HocKy},
        {QStringLiteral("ThongtinTruoc"), &ListTemplate::ThongtinTruoc},
        {QStringLiteral("ThongtinSau"), &ListTemplate::ThongtinSau},
        {QStringLiteral("Cot11"), &ListTemplate::Cot11},
        {QStringLiteral("Cot12"), &ListTemplate::Cot12},
        {QStringLiteral("Cot13"), &ListTemplate::Cot13},
        {QStringLiteral("Cot21"), &ListTemplate::Cot21},
        {QStringLiteral("Cot22"), &ListTemplate::Cot22},
        {QStringLiteral("Cot23"), &ListTemplate::Cot23},
        {QStringLiteral("Cot11a"), &ListTemplate::Cot11a},
        {QStringLiteral("Cot12a"), &ListTemplate::Cot12a},
        {QStringLiteral("Cot13a"), &ListTemplate::Cot13a},
        {QStringLiteral("Cot21a"), &ListTemplate::Cot21a},
        {QStringLiteral("Cot22a"), &ListTemplate::Cot22a},
        {QStringLiteral("Cot23a"), &ListTemplate::Cot23a},
        {QStringLiteral("inTenlop"), &ListTemplate::inTenlop},
        {QStringLiteral("CaoDong"), &ListTemplate::CaoDong},
        {QStringLiteral("DongTrong"), &ListTemplate::DongTrong},
        {QStringLiteral("TotNghiep"), &ListTemplate::TotNghiep},
        {QStringLiteral("AnCotDiem"), &ListTemplate::AnCotDiem},
    };
    return members;
}

// The stored key is the name with the slot number behind it: "arrMa7" is slot 7 of arrMa.
const QList<std::pair<QString, Array>> &arrayMembers()
{
    static const QList<std::pair<QString, Array>> members {
        {QStringLiteral("arrCot"), &ListTemplate::arrCot},
        {QStringLiteral("arrTieude"), &ListTemplate::arrTieude},
        {QStringLiteral("arrRong"), &ListTemplate::arrRong},
        {QStringLiteral("arrMa"), &ListTemplate::arrMa},
    };
    return members;
}

// The member a key names; nullptr when none.
QString *memberOf(ListTemplate &t, const QString &key)
{
    for (const auto &[name, member] : textMembers())
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return &(t.*member);
    for (const auto &[name, member] : arrayMembers()) {
        if (!key.startsWith(name, Qt::CaseInsensitive))
            continue;
        bool ok = false;
        const int i = key.mid(name.size()).toInt(&ok);
        // Comparing with the number written back admits one spelling of each slot: "arrCot7"
        // matches, "arrCot07" and "arrCot+7" do not.
        if (ok && i >= 0 && i < int((t.*member).size()) && key.mid(name.size()) == QString::number(i))
            return &(t.*member)[std::size_t(i)];
    }
    return nullptr;
}

const QString kSelectOne = QStringLiteral("SELECT ID, GiaTri FROM udeMauInDanhSach WHERE IDmau = :id AND thongtin = :k");

} // namespace

QList<std::pair<QString, QString>> listTemplateValues(const ListTemplate &t)
{
    QList<std::pair<QString, QString>> out;
    for (const auto &[name, member] : textMembers())
        out.emplace_back(name, t.*member);
    // Goes slot by slot, so the four arrays' entries for one slot stand together: 21 texts and 4 x
    // 30 slots make 141 pairs.
    for (int i = kFirstEntry; i <= kLastEntry; ++i)
        for (const auto &[name, member] : arrayMembers())
            out.emplace_back(name + QString::number(i), (t.*member)[std::size_t(i)]);
    return out;
}

core::Result<ListTemplate> LoadListTemplate(core::Database &db, int idMau)
{
    auto rows = db.query(QStringLiteral("SELECT thongtin, GiaTri FROM udeMauInDanhSach WHERE IDmau = :id"),
                         {{QStringLiteral(":id"), idMau}});
    if (!rows.ok())
        return rows.error();
    ListTemplate t;
    // A key without a member is skipped, a member without a row keeps its initial value, and of
    // several rows naming the same member the last one read stays.
    for (int r = 0; r < rows.value().size(); ++r)
        if (QString *member = memberOf(t, rows.value().text(r, QStringLiteral("thongtin"))))
            *member = rows.value().text(r, QStringLiteral("GiaTri"));
    return t;
}

core::Status SaveListTemplateValue(core::Database &db, int idMau, const QString &key, const QString &value,
                                   const QString &note)
{
    const core::Params where {{QStringLiteral(":id"), idMau}, {QStringLiteral(":k"), key}};
    auto found = db.query(kSelectOne, where);
    if (!found.ok())
        return found.error();
    // The look-up decides between adding a row and changing it; an existing row counts even when
    // its value is empty.
    if (found.value().isEmpty()) {
        auto added = db.insert(QStringLiteral("udeMauInDanhSach"), {{QStringLiteral("IDmau"), idMau},
                                                                    {QStringLiteral("thongtin"), key},
                                                                    {QStringLiteral("GiaTri"), value},
                                                                    {QStringLiteral("Ghichu"), note}});
        if (!added.ok())
            return added.error();
        return {};
    }
    // Starts from the look-up's parameters, so the UPDATE addresses the same id and key that were
    // just found; the note is replaced along with the value.
    core::Params params = where;
    params.insert(QStringLiteral(":v"), value);
    params.insert(QStringLiteral(":n"), note);
    auto changed = db.exec(QStringLiteral("UPDATE udeMauInDanhSach SET GiaTri = :v, Ghichu = :n"
                                          " WHERE IDmau = :id AND thongtin = :k"),
                           params);
    if (!changed.ok())
        return changed.error();
    return {};
}

core::Status SaveListTemplate(core::Database &db, int idMau, const ListTemplate &t)
{
    // All pairs share one transaction: an error in any of them returns before the commit.
    core::Transaction tx(db);
    if (!tx.started().ok())
        return tx.started();
    for (const auto &[key, value] : listTemplateValues(t)) {
        const core::Status saved = SaveListTemplateValue(db, idMau, key, value, QString());
        if (!saved.ok())
            return saved;
    }
    return tx.commit();
}

core::Result<QString> GetListTemplateValue(core::Database &db, int idMau, const QString &key,
                                           const QString &defaultValue)
{
    auto found = db.query(kSelectOne, {{QStringLiteral(":id"), idMau}, {QStringLiteral(":k"), key}});
    if (!found.ok())
        return found.error();
    // The default stands in only for a missing row; a row with an empty value returns that empty
    // text.
    if (found.value().isEmpty())
        return defaultValue;
    return found.value().text(0, QStringLiteral("GiaTri"));
}

} // namespace grid
