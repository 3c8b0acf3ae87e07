/*
 * Makes class codes and student numbers that are not in use yet, for list rows that may still be
 * unsaved. The makers that query the database read the stored values from udeHosoSV first, add
 * what the list shows, and take the first candidate found in neither. They compare codes in upper
 * case. Nothing is written to the database: the results go back to the caller, so a second run
 * before a save avoids the first run's codes only if they are among the shown texts passed in.
 */
#include "records/hososvcodes.h"

#include <QHash>
#include <QSet>
#include <QVariant>

#include "core/coderange.h"
#include "core/database.h"
#include "records/codemakers.h"
#include "records/hososv.h"

namespace records::hososv {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The numeric value of a code's last two characters; 0 for a shorter code or one that is not a number.
int suffixNumber(const QString &code)
{
    if (code.size() < 2)
        return 0;
    bool ok = false;
    const int n = code.right(2).toInt(&ok);
    // A 0 blocks nothing, because the numbered suffixes start at 1: "K12A07" counts as 7, "K12A0B"
    // as 0.
    return ok ? n : 0;
}

} // namespace

QString nextStudentCode(const QString &classCode, const QSet<int> &takenNumbers, const QSet<QString> &takenCodes)
{
    for (int j = 1; j <= 99; ++j) {
        // The lowest gap is filled, not the number after the highest: with 1, 2 and 4 taken the
        // code ends in "03".
        if (!takenNumbers.contains(j))
            return classCode + QStringLiteral("%1").arg(j, 2, 10, QLatin1Char('0'));
    }
    // Letters come in only once 1 to 99 are all taken, and add 260 codes. Whole codes are compared
    // here, so takenCodes must hold upper-case texts.
    for (int digit = 0; digit <= 9; ++digit) {
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            const QString code = classCode + QString::number(digit) + QLatin1Char(letter);
            if (!takenCodes.contains(code.toUpper()))
                return code;
        }
    }
    return {};
}

core::Result<QString> newRowCode(core::Database &db, const QStringList &shownCodes, const QString &classCode)
{
    auto stored = db.query(QStringLiteral("SELECT MaHS FROM udeHosoSV WHERE ")
                               + core::codeRangeSql(db.dialect(), u"MaHS", u"lop"),
                           core::codeRangeParams(u"lop", classCode));
    if (!stored.ok())
        return stored.error();
    // A set, so a code both stored and shown counts once in the size handed to
    // studentCodeSuffixes.
    QSet<QString> taken;
    for (int i = 0; i < stored.value().size(); ++i)
        taken.insert(stored.value().text(i, QStringLiteral("MaHS")).toUpper());
    for (const QString &code : shownCodes) {
        const QString shown = code.trimmed();
        if (!shown.isEmpty())
            taken.insert(shown.toUpper());
    }
    for (const QString &suffix : studentCodeSuffixes(int(taken.size()))) {
        const QString candidate = classCode + suffix;
        if (!taken.contains(candidate.toUpper()))
            return candidate;
    }
    return QString();
}

bool takesNewCode(const CodeRow &row)
{
    // The row key decides, not the shown code: a named unsaved row that already shows a code is
    // given a new one, while a saved row keeps its own.
    return !row.name.trimmed().isEmpty() && row.rowKey.isEmpty();
}

core::Result<QStringList> PhatSinhMaHS(core::Database &db, const QList<CodeRow> &rows, const QString &classCode)
{
    auto stored = db.query(QStringLiteral("SELECT MaHS FROM udeHosoSV WHERE ")
                               + core::codeRangeSql(db.dialect(), u"MaHS", u"lop"),
                           core::codeRangeParams(u"lop", classCode));
    if (!stored.ok())
        return stored.error();
    // The rows that take a code give theirs up first.
    QStringList codes;
    codes.reserve(rows.size());
    for (const CodeRow &row : rows)
        codes.append(takesNewCode(row) ? QString() : row.code);
    QSet<int> storedNumbers;
    QSet<QString> storedCodes;
    for (int i = 0; i < stored.value().size(); ++i) {
        const QString code = stored.value().text(i, QStringLiteral("MaHS"));
        storedNumbers.insert(suffixNumber(code));
        storedCodes.insert(code.toUpper());
    }
    for (int r = 0; r < rows.size(); ++r) {
        if (!takesNewCode(rows.at(r)))
            continue;
        // Both sets are rebuilt for each row from codes as it now stands, so a code just given to
        // an earlier row is taken for the next. With only 01 stored, two new rows get 02 and 03.
        QSet<int> numbers = storedNumbers;
        QSet<QString> taken = storedCodes;
        for (int o = 0; o < rows.size(); ++o) {
            const QString &shown = codes.at(o);
            if (rows.at(o).rowKey.isEmpty() && shown.size() >= 2)
                numbers.insert(suffixNumber(shown));
            if (!shown.isEmpty())
                taken.insert(shown.toUpper());
        }
        codes[r] = nextStudentCode(classCode, numbers, taken);
    }
    return codes;
}

core::Result<NumberingOutcome> PhatSinhMaSV(core::Database &db, const QString &columnKey, const QStringList &shown,
                                            const StudentNumberSpec &spec)
{
    NumberingOutcome out;
    // Returns out as it stands, so a stop in the middle of the run still hands back the numbers
    // given before it.
    auto refused = [&out](const core::Notice &notice) {
        out.notices << notice;
        return out;
    };
    int start = spec.start;
    if (spec.mode == 1) {
        if (spec.he.size() != 1)
            return refused(core::Notice::error(s("Mã Hệ chưa đúng")));
        if (spec.nganh.size() != 3)
            return refused(core::Notice::error(s("Mã Ngành chưa đúng")));
        if (!spec.useStart)
            start = 1;
    } else if (spec.he.isEmpty() || spec.nganh.isEmpty()) {
        return refused(core::Notice::error(s("Kiểm tra thông tin phát sinh mã.")));
    }
    if (columnKey.toUpper() != QStringLiteral("MASV"))
        return refused(core::Notice::info(s("Không thể tạo mã trong cột này")));
    auto stored = db.query(QStringLiteral("SELECT masv FROM udeHosoSV WHERE masv IS NOT NULL AND masv <> ''"));
    if (!stored.ok())
        return stored.error();
    QSet<QString> taken;
    for (int i = 0; i < stored.value().size(); ++i)
        taken.insert(stored.value().text(i, QStringLiteral("masv")).toUpper());

    // In mode 2 the digits fill what the prefix leaves of the total length: he "8" with nganh "SV"
    // gives 6, so number 1 becomes "SV000001".
    const int width = spec.he.toInt() - int(spec.nganh.size());
    // The column as it stands while the rows are numbered one by one.
    QStringList column = shown;
    // Counted, because several rows may show the same text: it is free only when the last of them
    // has given it up.
    QHash<QString, int> inColumn;
    for (const QString &text : column)
        ++inColumn[text.toUpper()];
    for (int r = 0; r < column.size(); ++r) {
        QString chosen;
        // Each row searches from start again. Its own old number still counts as held at this
        // point, so the row does not get it back.
        for (int n = qMax(start, 0); n <= 9999; ++n) {
            QString candidate;
            if (spec.mode == 1) {
                // Cohort "2024", he "1", nganh "123" and n = 7 give "2411230007".
                candidate = spec.cohort.right(2) + spec.he + spec.nganh + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
            } else {
                // A width of zero or less stops at the first number tried, as any n has at least
                // one digit.
                if (width < QString::number(n).size())
                    return refused(core::Notice::info(s("Số ký tự của mã nhỏ.")));
                candidate = spec.nganh + QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')).right(width);
            }
            if (!taken.contains(candidate.toUpper()) && inColumn.value(candidate.toUpper()) == 0) {
                chosen = candidate;
                break;
            }
        }
        // The row's old number is no longer shown once it is renumbered; an exhausted range leaves it empty
        // rather than repeating a taken number.
        if (--inColumn[column.at(r).toUpper()] <= 0)
            inColumn.remove(column.at(r).toUpper());
        column[r] = chosen;
        ++inColumn[chosen.toUpper()];
        out.numbers.append(chosen);
        if (!chosen.isEmpty())
            ++out.given;
    }
    return out;
}

core::Result<bool> masvTaken(core::Database &db, const QString &masv, const QString &rowKey)
{
    // For an unsaved row rowKey is empty, so the second condition does not exclude any student who
    // has a code.
    auto r = db.scalar(QStringLiteral("SELECT COUNT(*) FROM udeHosoSV WHERE masv = :masv AND MaHS <> :mahs"),
                       {{QStringLiteral(":masv"), masv}, {QStringLiteral(":mahs"), rowKey}});
    if (!r.ok())
        return r.error();
    return r.value().toLongLong() > 0;
}

core::Result<int> cohortCount(core::Database &db, const QString &twoDigits)
{
    // Matches the way mode 1 of PhatSinhMaSV starts its numbers, with the last two characters of
    // the cohort.
    auto r = db.scalar(QStringLiteral("SELECT COUNT(*) FROM udeHosoSV WHERE substr(masv, 1, 2) = :k"),
                       {{QStringLiteral(":k"), twoDigits}});
    if (!r.ok())
        return r.error();
    return int(r.value().toLongLong());
}

} // namespace records::hososv
