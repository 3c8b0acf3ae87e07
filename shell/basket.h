#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "core/databasefwd.h"
#include "core/result.h"

namespace core {
class Lookups;
} // namespace core

namespace shell {

// A basket of chosen record codes: in the order of adding, without duplicates (codes compare exactly).
class CodeBasket
{
public:
    // True when the code was new.
    bool add(const QString &code);
    // True when the code was there.
    bool remove(const QString &code);
    void clear() { m_codes.clear(); }
    bool contains(const QString &code) const { return m_codes.contains(code); }
    int size() const { return int(m_codes.size()); }
    bool isEmpty() const { return m_codes.isEmpty(); }
    const QStringList &codes() const { return m_codes; }
    // The list itself, for the callers that move the basket's students and take them out as they go.
    QStringList *list() { return &m_codes; }

private:
    QStringList m_codes;
};

// The program's two baskets: students (ClipHS) and staff (ClipGV). Both live until exit.
struct Baskets
{
    CodeBasket students;
    CodeBasket staff;
};

// The student-list condition (GetDieuKienHoSoSV): empty, or ending in "and ", with its bound values.
struct StudentCondition
{
    QString sql;
    core::Params params;
};

// GetMaHSList: comma-separated student codes for card printing. Mode 2 gives `codes` unchanged; mode 4 the
// basket's codes of exactly 12 characters in basket order; any other mode the students of the tree unit
// `unitCode` under the condition, in stt order. No codes give "".
core::Result<QString> GetMaHSList(core::Database &db, int mode, const QString &codes, const QStringList &basket,
                                  const StudentCondition &condition, const QString &unitCode);

// One row of the basket grid.
struct BasketRow
{
    QString code;       // mahs
    QString className;  // GetThongTinLop of the first 10 characters
    QString name;       // HoTen
    QString birthDate;  // ngaySinh
    QString number;     // codes beginning "2": sohs as "00000"; otherwise masv
    bool archived = false;
};

struct BasketRows
{
    QList<BasketRow> rows;   // in basket order
    QStringList missing;     // codes without a student row, in basket order
};

// The rows of the basket's codes, read with one query (LoadClip). Class names come from lookups.
core::Result<BasketRows> readBasketRows(core::Database &db, core::Lookups &lookups, const QStringList &codes);

// "clip_luu": saves the codes (each followed by ",") as a list named `name` (udeBaocao, loai 1). An empty
// list fails with "Không có nội dung báo cáo".
core::Status saveBasketList(core::Database &db, const QString &name, const QStringList &codes);

// The sort key of a basket name for "clip_sx": spaces collapsed, the given name's space normalised, then the
// Vietnamese sort key.
QString basketNameKey(const QString &name);

} // namespace shell
