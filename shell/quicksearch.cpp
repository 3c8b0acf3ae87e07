#include "shell/quicksearch.h"

#include "core/database.h"
#include "core/textcheck.h"

namespace shell {

namespace {

// The LIKE pattern that finds text anywhere, its own "%", "_" and "\" taken literally.
QString containsPattern(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + 2);
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

} // namespace

const QList<QuickFindField> &quickFindFields()
{
    static const QList<QuickFindField> fields {
        {QStringLiteral("Mã hồ sơ"), QStringLiteral("MaHS")},
        {QStringLiteral("Mã học sinh"), QStringLiteral("MaSV")},
        {QStringLiteral("Họ và tên"), QStringLiteral("HoTen")},
    };
    return fields;
}

core::Result<QStringList> findStudents(core::Database &db, const QString &field, const QString &text,
                                       const StudentCondition &condition)
{
    QString column;
    for (const QuickFindField &f : quickFindFields()) {
        if (f.key.compare(field, Qt::CaseInsensitive) == 0)
            column = f.key;  // the column name comes from this list, never from the caller
    }
    if (column.isEmpty() || text.isEmpty())
        return core::Error {-1, QStringLiteral("Chưa đủ điều kiện tìm kiếm.")};
    // A searched text is a piece of a name or a code: checked like a typed field before it reaches the database.
    QString caption;
    for (const QuickFindField &f : quickFindFields())
        caption = f.key == column ? f.caption : caption;
    if (core::Status typed = core::CheckInputText(text, core::TextField {caption, kQuickSearchMaxLength}); !typed.ok())
        return typed.error();

    // lower() folds Vietnamese letters on both engines: SQLite's is replaced on the handle, PostgreSQL's
    // follows the ICU collation named here whatever the server's own locale.
    const QString collate = db.engine() == core::Engine::Postgres ? db.dialect().collateVi() : QString();
    core::Params params = condition.params;
    params.insert(QStringLiteral(":pattern"), containsPattern(text));
    const QString sql = QStringLiteral("SELECT mahs, tenViet FROM udeHosoSV WHERE ") + condition.sql
        + QStringLiteral(" lower(") + column + collate + QStringLiteral(") LIKE lower(CAST(:pattern AS VARCHAR(400))")
        + collate + QStringLiteral(") ESCAPE '\\' ORDER BY tenViet") + db.dialect().collateBinary()
        + QStringLiteral(", mahs");
    auto rows = db.query(sql, params);
    if (!rows.ok())
        return rows.error();
    QStringList codes;
    for (int r = 0; r < rows.value().size(); ++r)
        codes << rows.value().text(r, QStringLiteral("mahs"));
    return codes;
}

} // namespace shell
