#include "shell/panels.h"

#include <algorithm>

#include <QDateTime>

#include "core/config.h"
#include "core/database.h"
#include "core/lookups.h"

namespace shell {

namespace {

QString noteKey(const QString &staffCode)
{
    return QStringLiteral("nhacviec") + staffCode;
}

// Log-in times are written "dd/MM/yyyy HH:mm:ss"; anything else sorts first, by its text.
QDateTime loginTime(const QString &text)
{
    return QDateTime::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

} // namespace

core::Result<QList<MajorCount>> LoadThongKeHoSo(core::Database &db, core::Lookups &lookups)
{
    auto rows = db.query(QStringLiteral(
        "SELECT substr(s.MaHS, 1, 5) AS nam, s.luu AS luu, COUNT(*) AS sl FROM udeHosoSV s "
        "INNER JOIN udeNganh n ON substr(s.MaHS, 1, 5) = n.manganh "
        "INNER JOIN udeLop l ON substr(s.MaHS, 1, 10) = l.malop "
        "WHERE (n.ketthuc = 0 OR n.ketthuc IS NULL) AND (l.ketthuc = 0 OR l.ketthuc IS NULL) "
        "GROUP BY substr(s.MaHS, 1, 5), s.luu ORDER BY nam"));
    if (!rows.ok())
        return rows.error();
    QList<MajorCount> out;
    const core::QueryResult &q = rows.value();
    for (int r = 0; r < q.size(); ++r) {
        const QString major = q.text(r, QStringLiteral("nam"));
        if (out.isEmpty() || out.last().majorCode != major) {
            MajorCount count;
            count.majorCode = major;
            QString thoiGian;
            QString khoa;
            count.majorName = lookups.GetTenNganh(major, thoiGian, khoa);
            out.append(count);
        }
        const int n = q.value(r, QStringLiteral("sl")).toInt();
        if (q.value(r, QStringLiteral("luu")).toInt() != 0)
            out.last().archived += n;
        else
            out.last().studying += n;
    }
    return out;
}

core::Result<QList<UnitCount>> LoadThongKeGV(core::Database &db)
{
    auto rows = db.query(QStringLiteral(
        "SELECT substr(g.mahs, 1, 3) AS madv, d.tendv AS tendv, COUNT(*) AS sl FROM udeHosoGV g "
        "INNER JOIN udeDonvi d ON substr(g.mahs, 1, 3) = d.madv "
        "WHERE lower(g.account) <> 'admin' "
        "GROUP BY substr(g.mahs, 1, 3), d.tendv ORDER BY d.tendv") + db.dialect().collateVi() + QStringLiteral(", madv"));
    if (!rows.ok())
        return rows.error();
    QList<UnitCount> out;
    for (int r = 0; r < rows.value().size(); ++r)
        out.append({rows.value().text(r, QStringLiteral("tendv")), rows.value().value(r, QStringLiteral("sl")).toInt()});
    return out;
}

core::Result<UserPanel> LoadThongKeUser(core::Database &db, core::Lookups &lookups)
{
    UserPanel panel;
    auto users = db.scalar(QStringLiteral(
        "SELECT COUNT(*) FROM udeHosoGV WHERE account <> '' AND lower(account) <> 'admin'"));
    if (!users.ok())
        return users.error();
    panel.users = users.value().toInt();

    auto scopes = db.query(QStringLiteral(
        "SELECT accountRight AS r, COUNT(*) AS sl FROM udeHosoGV WHERE lower(account) <> 'admin' "
        "GROUP BY accountRight ORDER BY CASE WHEN accountRight IS NULL THEN 0 ELSE 1 END, accountRight"));
    if (!scopes.ok())
        return scopes.error();
    for (int r = 0; r < scopes.value().size(); ++r) {
        const QString right = scopes.value().text(r, QStringLiteral("r"));
        UserPanel::Scope scope;
        scope.count = scopes.value().value(r, QStringLiteral("sl")).toInt();
        scope.label1 = QStringLiteral("Quyền");
        if (right == QLatin1String("9999"))
            scope.label2 = QStringLiteral("toàn trường");
        else if (right == QLatin1String("8888"))
            scope.label2 = QStringLiteral("giảng viên");
        else if (right.size() == 3)
            scope.label2 = lookups.GetTenDonVi(right);
        else {
            scope.label1 = QStringLiteral("Không");
            scope.label2 = QStringLiteral("phân quyền");
        }
        panel.scopes.append(scope);
    }

    auto online = db.query(QStringLiteral(
        "SELECT VarName, VarCaption FROM udeConfig WHERE lower(VarName) LIKE 'batdau%' AND VarValue = '1'"));
    if (!online.ok())
        return online.error();
    for (int r = 0; r < online.value().size(); ++r) {
        UserPanel::Online row;
        row.account = online.value().text(r, QStringLiteral("VarName")).mid(6);
        row.loginTime = online.value().text(r, QStringLiteral("VarCaption"));
        row.name = lookups.GetHoTenGV(lookups.GetMaHSTheoAccount(row.account));
        panel.online.append(row);
    }
    std::stable_sort(panel.online.begin(), panel.online.end(), [](const auto &a, const auto &b) {
        const QDateTime ta = loginTime(a.loginTime);
        const QDateTime tb = loginTime(b.loginTime);
        if (ta.isValid() != tb.isValid())
            return !ta.isValid();
        if (ta.isValid())
            return ta < tb;
        return a.loginTime < b.loginTime;
    });
    if (core::Status looked = lookups.takeFailure(); !looked.ok())
        return looked.error();
    return panel;
}

core::Result<QString> readReminderNote(core::Database &db, const QString &staffCode)
{
    return core::Config(db, QString()).GetConfigShared(noteKey(staffCode), QString());
}

core::Status saveReminderNote(core::Database &db, const QString &staffCode, const QString &note)
{
    return core::Config(db, QString()).SaveConfigShared(noteKey(staffCode), note, QString());
}

} // namespace shell
