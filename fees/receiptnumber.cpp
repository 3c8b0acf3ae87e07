/*
 * Reads the receipt book's range from the settings, proposes the next number and tests a given
 * one. GetsoCTuMax fetches the highest saved number and leaves the choice to proposeNumber, which
 * needs no database. A proposal reserves nothing, so the number can be taken before the receipt is
 * saved.
 */
#include "fees/receiptnumber.h"

#include <cmath>

#include "core/database.h"
#include "core/inifile.h"
#include "core/strutil.h"

namespace fees {

namespace {

qint64 leadingNumber(const QString &text)
{
    // A whole number taken from a text rounds half to even.
    return qint64(std::nearbyint(core::LeadingNumber(text)));
}

} // namespace

QString bookKey(const QString &book)
{
    // A null text would bind as NULL and match no receipt saved without a book.
    return book.isNull() ? QStringLiteral("") : book;
}

BookRange readTuitionBook(const core::IniFile &ini)
{
    const QString section = QStringLiteral("HocPhi");
    BookRange range;
    range.book = ini.read(section, QStringLiteral("Dau_soct")).trimmed();
    range.first = leadingNumber(ini.read(section, QStringLiteral("HocPhiSobatdau"), QStringLiteral("0")));
    range.count = leadingNumber(ini.read(section, QStringLiteral("HocPhiSoCT"), QStringLiteral("0")));
    return range;
}

core::Result<qint64> highestNumber(core::Database &db, const QString &book)
{
    // COALESCE puts receipts with a NULL book under the same empty code that bookKey binds. With
    // no receipts MAX is NULL and becomes 0, which proposeNumber takes as an unused book.
    auto top = db.scalar(QStringLiteral("SELECT MAX(So) FROM udeHocPhi WHERE COALESCE(Quyen, '') = :book"),
                         {{QStringLiteral(":book"), bookKey(book)}});
    if (!top.ok())
        return top.error();
    return top.value().isNull() ? 0 : top.value().toLongLong();
}

QString bookLastText(const BookRange &range)
{
    return QStringLiteral("Sổ ") + range.book + QStringLiteral(" có số cuối cùng là: ") + QString::number(range.last());
}

QString bookFirstText(const BookRange &range)
{
    return QStringLiteral("Sổ ") + range.book + QStringLiteral(" bắt đầu từ số: ") + QString::number(range.first);
}

core::Result<NumberProposal> GetsoCTuMax(core::Database &db, const BookRange &range, qint64 currentBox)
{
    auto top = highestNumber(db, range.book);
    if (!top.ok())
        return top.error();
    return proposeNumber(range, top.value(), currentBox);
}

NumberProposal proposeNumber(const BookRange &range, qint64 highest, qint64 currentBox)
{
    NumberProposal p;
    // With first 101 and count 50 the last number is 150: a highest of 150 is full, 120 proposes
    // 121, and 0 proposes 101. A highest of 90 gives 91, which is below the range and is refused
    // further down.
    if (highest > 0 && range.count != 0 && highest >= range.last()) {
        p.boxText = QStringLiteral("Sổ đã đầy");
        return p;
    }
    const qint64 candidate = highest > 0 ? highest + 1 : range.first;
    if (range.book.isEmpty() || range.count <= 0) {
        if (highest > 0 && candidate > 0) {
            p.ok = true;
            p.boxText = QString::number(candidate);
        } else if (currentBox > 0) {
            p.ok = true;
            // The box's own number stays only when the range offers none above zero: with nothing
            // saved and 7 in the box, a first of 0 keeps 7, while a first of 20 proposes 20.
            p.boxText = QString::number(candidate > 0 ? candidate : currentBox);
        } else {
            // The book's first number: proposed like any other, so that a save that finds it taken moves on.
            p.ok = true;
            p.boxText = QStringLiteral("1");
        }
        return p;
    }
    if (candidate < range.first) {
        p.info = bookFirstText(range);
        return p;
    }
    p.ok = true;
    p.boxText = QString::number(candidate);
    return p;
}

NumberCheck KtrasoCT(const BookRange &range, qint64 so)
{
    NumberCheck check;
    if (so <= 0) {
        check.info = QStringLiteral("Chưa có số chứng từ.");
        return check;
    }
    if (so > kLastDocumentNumber) {
        check.info = QStringLiteral("Số chứng từ không hợp lệ: ") + QString::number(so);
        return check;
    }
    // The zero and upper limit tests stand before this return, so they also hold for a book
    // without a range.
    if (!range.tested()) {
        check.ok = true;
        return check;
    }
    if (so > range.last()) {
        check.info = bookLastText(range);
        return check;
    }
    if (so < range.first) {
        check.info = bookFirstText(range);
        return check;
    }
    check.ok = true;
    return check;
}

} // namespace fees
