#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "core/databasefwd.h"
#include "core/result.h"

namespace core {
class Config;
struct OrgIdentity;
} // namespace core

namespace records::cards {

// The two header lines of every card: with a parent body, the parent body over the school's short name;
// without one, the short name over the school's address. Both in capitals.
struct CardHeader
{
    QString upper;
    QString lower;
};
CardHeader cardHeaderLines(const QString &parentName, const QString &shortName, const QString &address);
// The same from the organisation identity and the shared key "tengoitruong" (the school's name when missing).
core::Result<CardHeader> readCardHeader(core::Database &db, const core::OrgIdentity &org);

// SetupCodes: the comma-separated list split into codes (an empty list gives none).
QStringList splitCodes(const QString &vData);

// What one card prints. A code without a student record gives empty texts.
struct CardData
{
    QString code;
    QString name;       // HoTen in capitals
    QString birthDate;  // dd/MM/yyyy
    QString className;  // tenLop, "" when the class has no row
    QString photoPath;  // "" when no photo is found
};

// The cards of the codes, in their order, read with one bound statement (in parts of a few hundred codes).
// photoFolder "" looks for no photos.
core::Result<QList<CardData>> readCards(core::Database &db, const QStringList &codes, const QString &photoFolder = {});

// EAN13Text: for exactly 12 digits, appends the check digit to text and returns the text for an EAN-13
// barcode font; any other text gives "" and leaves text as it is.
QString EAN13Text(QString &text);

// The barcode of a card: the student code, EAN-13 when it is 12 digits, Code 128 otherwise.
struct CardBarcode
{
    QString text;
    bool ean13 = false;
};
CardBarcode cardBarcode(const QString &mahs);

} // namespace records::cards
