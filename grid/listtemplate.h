#pragma once

#include <array>
#include <utility>

#include <QList>
#include <QString>

#include "core/result.h"

namespace core {
class Database;
}

namespace grid {

// A print template of class lists, kept in udeMauInDanhSach as one row per key (thongtin) and template number
// (IDmau). Keys are the member names; an array entry's key is the array name followed by its index. Entries
// 1 to 30 of the arrays are stored.
struct ListTemplate
{
    QString Tieude, HocKy, ThongtinTruoc, ThongtinSau;
    std::array<QString, 32> arrMa, arrCot, arrTieude, arrRong;
    QString Cot11, Cot12, Cot13, Cot21, Cot22, Cot23;
    QString Cot11a, Cot12a, Cot13a, Cot21a, Cot22a, Cot23a;
    QString inTenlop, CaoDong, DongTrong, TotNghiep, AnCotDiem;

    bool operator==(const ListTemplate &) const = default;
};

// Every stored key of the record with its value, in the order they are saved.
QList<std::pair<QString, QString>> listTemplateValues(const ListTemplate &t);

// Reads the template's rows into a fresh record; a key the record does not know is skipped, a null value reads
// as "". Keys compare without regard to case.
core::Result<ListTemplate> LoadListTemplate(core::Database &db, int idMau);
// Writes every key of the record in one transaction (all or nothing), notes empty.
core::Status SaveListTemplate(core::Database &db, int idMau, const ListTemplate &t);
// The value of one key, or the default when the template has no such row.
core::Result<QString> GetListTemplateValue(core::Database &db, int idMau, const QString &key,
                                           const QString &defaultValue);
// Adds or replaces the row of one key.
core::Status SaveListTemplateValue(core::Database &db, int idMau, const QString &key, const QString &value,
                                   const QString &note);

} // namespace grid
