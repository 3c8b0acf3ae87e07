/*
 * Prepares what a student card prints: the two header lines, the student's texts and photo path,
 * and the barcode. readCards collects the records in hashes keyed by code and then walks the
 * requested codes, so the order of the database rows does not matter. Barcodes are made in two
 * steps: cardBarcode picks the kind, and EAN13Text turns twelve digits into the characters of a
 * barcode font.
 */
#include "records/cards.h"

#include <QHash>

#include "core/config.h"
#include "core/database.h"
#include "core/identity.h"
#include "core/lookups.h"
#include "core/photos.h"

namespace records::cards {

namespace {

// Limits the bound values per statement: 1200 codes are read as 500, 500 and 200.
constexpr int kCodesPerQuery = 500;

bool twelveDigits(const QString &text)
{
    if (text.size() != 12)
        return false;
    // Compares with '0' to '9' rather than using QChar::isDigit, which also accepts digits of
    // other scripts; digitAt would turn those into wrong numbers.
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

int digitAt(const QString &text, int index)
{
    return text.at(index).unicode() - '0';
}

} // namespace

CardHeader cardHeaderLines(const QString &parentName, const QString &shortName, const QString &address)
{
    if (!parentName.trimmed().isEmpty())
        return {parentName.toUpper(), shortName.toUpper()};
    return {shortName.toUpper(), address.toUpper()};
}

core::Result<CardHeader> readCardHeader(core::Database &db, const core::OrgIdentity &org)
{
    const core::Config config(db, QString());
    auto shortName = config.GetConfigShared(QStringLiteral("tengoitruong"), org.schoolName());
    if (!shortName.ok())
        return shortName.error();
    return cardHeaderLines(org.parentName, shortName.value(), org.address);
}

QStringList splitCodes(const QString &vData)
{
    // Splitting an empty string would give one empty code, hence the early return. Elsewhere empty
    // parts are kept, so "a,,b" gives three entries, and spaces are not trimmed.
    if (vData.isEmpty())
        return {};
    return vData.split(QLatin1Char(','));
}

core::Result<QList<CardData>> readCards(core::Database &db, const QStringList &codes, const QString &photoFolder)
{
    QHash<QString, CardData> found;
    QHash<QString, QString> classNames;
    QHash<QString, QString> studentNumbers;
    for (qsizetype start = 0; start < codes.size(); start += kCodesPerQuery) {
        core::Params params;
        const QString marks = core::bindList(params, QStringLiteral(":c"), codes.mid(start, kCodesPerQuery));
        auto rows = db.query(QStringLiteral("SELECT udeHosoSV.mahs, udeHosoSV.masv, udeHosoSV.Hoten, udeHosoSV.ngaySinh, "
                                            "udeLop.tenLop FROM udeHosoSV LEFT JOIN udeLop "
                                            "ON substr(udeHosoSV.mahs, 1, 10) = udeLop.malop "
                                            "WHERE udeHosoSV.mahs IN (")
                                 + marks + QLatin1Char(')'),
                             params);
        if (!rows.ok())
            return rows.error();
        const core::QueryResult &q = rows.value();
        for (int r = 0; r < q.size(); ++r) {
            CardData card;
            card.code = q.text(r, QStringLiteral("mahs"));
            if (found.contains(card.code))
                continue;  // a duplicated code: the first record
            card.name = q.text(r, QStringLiteral("Hoten")).toUpper();
            card.birthDate = core::dateCellText(q.value(r, QStringLiteral("ngaySinh")));
            card.className = q.text(r, QStringLiteral("tenLop"));
            // Keyed by the first ten characters of the student code, the same part the query joins
            // on, so the photo lookup finds the class without another query.
            classNames.insert(card.code.left(10), card.className);
            studentNumbers.insert(card.code, q.text(r, QStringLiteral("masv")));
            found.insert(card.code, card);
        }
    }
    core::Lookups lookups(db);
    core::PhotoLookups photoLookups;
    // The student number was read with the card: no query per photo.
    const bool byNumber = lookups.showStudentNumber();
    // Both lookups refer to local hashes, so photoLookups must not be used after this function
    // returns.
    photoLookups.maSV = [&studentNumbers, byNumber](const QString &code) {
        return byNumber ? studentNumbers.value(code) : code;
    };
    photoLookups.tenLop = [&classNames](const QString &classCode) { return classNames.value(classCode); };
    QList<CardData> out;
    out.reserve(codes.size());
    for (const QString &code : codes) {
        auto at = found.constFind(code);
        // A code asked for twice gives two cards, and an unknown one keeps its place with only the
        // code filled in.
        CardData card = at != found.constEnd() ? *at : CardData {code, {}, {}, {}, {}};
        if (at != found.constEnd() && !photoFolder.isEmpty())
            card.photoPath = core::GetDuongDanAnh(photoFolder, code, QStringLiteral("udehososv"), photoLookups);
        out.append(card);
    }
    return out;
}

// Because text grows to 13 digits, a second call on the same string returns "". For "123456789012"
// the digits at odd indexes sum to 22, times 3 is 66, plus 26 for the others is 92, so the check
// digit is 8 and the result "1CDOFQR*ijabci+".
QString EAN13Text(QString &text)
{
    if (!twelveDigits(text))
        return {};
    int sum = 0;
    for (int i = 1; i < 12; i += 2)
        sum += digitAt(text, i);
    sum *= 3;
    for (int i = 0; i < 12; i += 2)
        sum += digitAt(text, i);
    // The outer remainder turns 10 into 0 when the sum is a multiple of ten.
    const int check = (10 - sum % 10) % 10;
    text += QChar(u'0' + check);

    // Parity of digits 2 to 7 (the second is always odd) by the first digit: 'A' odd, 'K' even.
    static const char *const kParity[10] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                            "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};
    const char *parity = kParity[digitAt(text, 0)];
    QString out;
    out += text.at(0);
    for (int i = 1; i <= 6; ++i) {
        const char letter = parity[i - 1] == 'A' ? 'A' : 'K';
        out += QChar(letter + digitAt(text, i));
    }
    out += QLatin1Char('*');
    for (int i = 7; i <= 12; ++i)
        out += QChar('a' + digitAt(text, i));
    out += QLatin1Char('+');
    return out;
}

CardBarcode cardBarcode(const QString &mahs)
{
    // The text stays the plain code without a check digit, even for EAN-13; EAN13Text is what
    // appends it.
    return {mahs, twelveDigits(mahs)};
}

} // namespace records::cards
