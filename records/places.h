#pragma once

#include <QList>
#include <QString>

#include "core/result.h"

namespace core {
class Database;
}

namespace records {

// Places (udeDiaPhuong) behind addresses and schools: the address text the address editor composes and
// takes apart, new district and ward codes, and the school list of the school picker.
namespace places {

// The parts of an address as the editor's boxes show them.
struct Address
{
    QString houseNumber;
    QString street;
    QString ward;
    QString district;
    QString province;
};

// GhepDiaChi's text: "Số: <house>, <street>, <ward>, <district>, <province>", or without a house number
// " <street>, <ward>, <district>, <province>" (the leading blank marks the missing number); runs of blanks
// made single and every word capitalised before that blank is added.
QString GhepDiaChi(const Address &address);
// The place code of the choice: the ward's when it has 6 characters, else the district's when it has 4,
// else the province's ("" without one).
QString placeCode(const QString &provinceKey, const QString &districtKey, const QString &wardKey);
// TachDiaChi: the parts of a stored address text (the names to select in the lists).
Address TachDiaChi(const QString &text);

// The province preselected when a parsed address names none: udeConfig "diachitinh", default "02".
QString diachitinhKey();
QString defaultProvince();

// The first free two-digit number from 10 to 99 under the parent, as a code; "" when all are taken.
core::Result<QString> freePlaceCode(core::Database &db, const QString &parentCode);

// What adding or renaming a district or ward came to: the code written, or the message of a refusal.
struct PlaceSave
{
    QString code;
    QString refusal;
};
// LuuQuanHuyen (parent = the province) and LuuXaPhuong (parent = the district): add a place named `name`
// under the parent with the first free number, or rename the place `code` (nothing when it is gone). A name
// holding control characters is refused with a message naming the list.
core::Result<PlaceSave> LuuQuanHuyen(core::Database &db, const QString &provinceKey, const QString &name, bool add,
                                     const QString &districtCode);
core::Result<PlaceSave> LuuXaPhuong(core::Database &db, const QString &districtKey, const QString &name, bool add,
                                    const QString &wardCode);

struct School
{
    QString code;
    QString name;
};
// LoadTruong: the schools (kind "TR") of the code's province by name; every school of 5 characters for an
// empty code.
core::Result<QList<School>> LoadTruong(core::Database &db, const QString &provinceCode);
// LocTruong's test: the typed text, in capitals, occurs in a blank followed by the name in capitals.
bool LocTruong(const QString &typed, const QString &schoolName);

} // namespace places

} // namespace records
