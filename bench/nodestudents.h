#pragma once

#include <algorithm>
#include <vector>

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringView>

#include "bench/plainsql.h"
#include "core/coderange.h"
#include "core/database.h"
#include "core/dialect.h"

namespace benchbase {

// A student of a node as the baselines list it.
struct Student
{
    QString mahs;
    QString masv;
    QString hoten;
    QDate born;
    bool noitru = false;
    bool thuexe = false;
    int stt = 0;
};

// The read of a node's students by the range of their codes, in code order (the node's range bound as "node").
inline QString studentsSql(const core::Dialect &dialect)
{
    return QStringLiteral("SELECT MaHS, masv, HoTen, NgaySinh, Noitru, ThueXe, stt FROM udeHosoSV WHERE ")
        + core::codeRangeSql(dialect, u"MaHS", u"node") + QStringLiteral(" ORDER BY MaHS") + dialect.collateBinary();
}

// The node's students (those of the given classes only, when a list of classes is given) through q, prepared with
// studentsSql: read in plain SQL by the range of their codes in code order, then put in the lists' order (class,
// place, code) in memory; a class is the code's first ten characters, so only the places within a class move.
inline std::vector<Student> studentsOf(QSqlQuery &q, const QString &node, const QHash<QString, QString> *classes = nullptr)
{
    std::vector<Student> out;
    if (!plainExec(q, core::codeRangeParams(u"node", node)))
        return out;
    while (q.next()) {
        const QString mahs = q.value(0).toString();
        if (classes && !classes->contains(mahs.left(10)))
            continue;
        out.push_back({mahs, q.value(1).toString(), q.value(2).toString(), q.value(3).toDate(),
                       q.value(4).toInt() != 0, q.value(5).toInt() != 0, q.value(6).toInt()});
    }
    std::stable_sort(out.begin(), out.end(), [](const Student &a, const Student &b) {
        const int byClass = QStringView(a.mahs).left(10).compare(QStringView(b.mahs).left(10));
        return byClass != 0 ? byClass < 0 : a.stt < b.stt;
    });
    return out;
}

// The same with a statement of its own.
inline std::vector<Student> studentsOf(core::Database &db, const QString &node,
                                       const QHash<QString, QString> *classes = nullptr)
{
    QSqlQuery q = plainQuery(db);
    if (!q.prepare(studentsSql(db.dialect())))
        return {};
    return studentsOf(q, node, classes);
}

} // namespace benchbase
