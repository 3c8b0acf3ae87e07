#include "core/tablechanges.h"

#include <initializer_list>

#include <QHash>
#include <QRegularExpression>

namespace core {

namespace {

using K = ChangeKind;

struct TableKinds
{
    const char *table;
    std::initializer_list<ChangeKind> kinds;
};

// Each table of the schema that a window lists, sums or shows beside its records, and what its rows are. A table
// of two kinds of document (cash receipts and payments, goods receipts and issues) is both.
const TableKinds kTableKinds[] = {
    {"udeHocPhi", {K::Receipt}},
    {"udeChitietHP", {K::Receipt}},
    {"udeQuyenThu", {K::ReceiptBook}},
    {"udeHosoSV", {K::Student}},
    {"udemiengiam", {K::Student, K::Charge}},   // a student's discount group, which his charges follow
    {"udeVanBang", {K::Student}},               // a student's diploma
    {"udeLop", {K::Class}},
    {"udeNganh", {K::Class}},                   // the tree's majors and units, above its classes
    {"udeDonvi", {K::Class}},
    {"udeHosoGV", {K::Staff}},
    {"udeMucHP", {K::FeeLevel}},
    {"udeHocPhiThang", {K::Charge}},
    {"udeSoNgay", {K::Charge}},                 // the school days a month's charges count
    {"kivThueXeThang", {K::Service}},
    {"kivDongPhucThang", {K::Service}},
    {"kvPhieuThuChi", {K::CashReceipt, K::CashPayment}},
    {"kvPhieuNhapXuat", {K::GoodsReceipt, K::GoodsIssue}},
    {"kvCT_NhapXuat", {K::GoodsReceipt, K::GoodsIssue}},
    {"kvLuongThang", {K::PaySheet}},
    {"kvCachTinhLuong", {K::PayTemplate}},
    {"kvTNCN", {K::PayTemplate}},               // the income tax steps the pay is computed with
    {"udeTieuthuc", {K::Catalogue}},
    {"udeDiaPhuong", {K::Catalogue}},           // the look-up lists beside the catalogue
    {"kivDoiTac", {K::Catalogue}},
    {"udePhongHoc", {K::Catalogue}},
    {"udeHocPhan", {K::Catalogue}},
    {"udeLopHocPhan", {K::Catalogue}},
};

const QHash<QString, QList<ChangeKind>> &kindsByTable()
{
    static const QHash<QString, QList<ChangeKind>> map = [] {
        QHash<QString, QList<ChangeKind>> m;
        for (const TableKinds &t : kTableKinds)
            m.insert(QString::fromLatin1(t.table).toLower(), QList<ChangeKind>(t.kinds));
        return m;
    }();
    return map;
}

// The first word of a statement in lower case, past spaces, comments and opening brackets.
QString firstWord(QStringView sql)
{
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace() || c == QLatin1Char('(')) {
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else {
            break;
        }
    }
    qsizetype j = i;
    while (j < n && (sql[j].isLetter() || sql[j] == QLatin1Char('_')))
        ++j;
    return sql.mid(i, j - i).toString().toLower();
}

// A table's name as written: quotes off, a schema before it dropped.
QString bareName(QString name)
{
    name.remove(QLatin1Char('"'));
    if (const qsizetype dot = name.lastIndexOf(QLatin1Char('.')); dot >= 0)
        name = name.mid(dot + 1);
    return name.toLower();
}

} // namespace

QList<ChangeKind> changeKindsOf(QStringView table)
{
    return kindsByTable().value(table.toString().toLower());
}

const QStringList &tablesWithoutListeners()
{
    static const QStringList tables {
        QStringLiteral("tamivo_schema"),     // the migrations applied
        QStringLiteral("udeGiamSat"),        // the activity log, read by its own window when opened
        QStringLiteral("udeConfig"),         // settings, read where they are used
        QStringLiteral("udeDraftSave"),      // the draft keys of saved pay sheets
        QStringLiteral("udeRights"),         // rights, read at log-in and by the rights editor
        QStringLiteral("udeSysFields"),      // field metadata and tabs: a window lays out its columns when it opens
        QStringLiteral("udeSysTabs"),
        QStringLiteral("udeBaocao"),         // saved lists and baskets
        QStringLiteral("udemauIn"),          // printed layouts and their items
        QStringLiteral("Udechitietin"),
        QStringLiteral("udeMauInDanhSach"),  // list print templates
        QStringLiteral("udeMauLuoi"),        // grid layouts
    };
    return tables;
}

QStringList tablesWithKinds()
{
    QStringList tables;
    for (const TableKinds &t : kTableKinds)
        tables << QString::fromLatin1(t.table);
    return tables;
}

WriteKind writeKindOf(QStringView sql)
{
    static const QHash<QString, WriteKind> byWord {
        {QStringLiteral("insert"), WriteKind::Rows},   {QStringLiteral("update"), WriteKind::Rows},
        {QStringLiteral("delete"), WriteKind::Rows},   {QStringLiteral("replace"), WriteKind::Rows},
        {QStringLiteral("merge"), WriteKind::Rows},    {QStringLiteral("with"), WriteKind::Rows},
        {QStringLiteral("alter"), WriteKind::Table},   {QStringLiteral("drop"), WriteKind::Table},
        {QStringLiteral("truncate"), WriteKind::Table},
    };
    // The common read is told by its first letters alone.
    if (sql.size() >= 6 && sql.first(6).compare(QLatin1String("select"), Qt::CaseInsensitive) == 0)
        return WriteKind::None;
    return byWord.value(firstWord(sql), WriteKind::None);
}

QStringList tablesWrittenBy(const QString &sql)
{
    const WriteKind kind = writeKindOf(sql);
    if (kind == WriteKind::None)
        return {};
    static const QString name = QStringLiteral("((?:\"[^\"]+\"|\\w+)(?:\\s*\\.\\s*(?:\"[^\"]+\"|\\w+))?)");
    // DML targets anywhere in the statement (a WITH clause may write too). "DO UPDATE SET" and "FOR UPDATE OF"
    // name no table: the words after them are left out below.
    static const QRegularExpression rows(
        QStringLiteral("\\b(?:insert\\s+(?:or\\s+\\w+\\s+)?into|replace\\s+into|merge\\s+into|delete\\s+from"
                       "|update(?:\\s+or\\s+\\w+)?)\\s+(?:only\\s+)?")
            + name,
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression table(
        QStringLiteral("^\\s*(?:alter\\s+table|drop\\s+table|truncate(?:\\s+table)?)\\s+(?:if\\s+exists\\s+)?"
                       "(?:only\\s+)?")
            + name,
        QRegularExpression::CaseInsensitiveOption);
    // Quoted texts hold no statement: a literal's words are not read as one.
    static const QRegularExpression literal(QStringLiteral("'(?:[^']|'')*'"));
    QString text = sql;
    if (text.contains(QLatin1Char('\'')))
        text.replace(literal, QStringLiteral("''"));
    QStringList tables;
    const auto add = [&tables](const QString &written) {
        const QString bare = bareName(written);
        static const QStringList notTables {QStringLiteral("set"), QStringLiteral("of"), QStringLiteral("skip"),
                                            QStringLiteral("nowait")};
        if (!bare.isEmpty() && !notTables.contains(bare) && !tables.contains(bare))
            tables << bare;
    };
    if (kind == WriteKind::Table) {
        if (const QRegularExpressionMatch m = table.match(text); m.hasMatch())
            add(m.captured(1));
        return tables;
    }
    for (auto it = rows.globalMatch(text); it.hasNext();)
        add(it.next().captured(1));
    return tables;
}

QList<ChangeKind> changeKindsWrittenBy(const QString &sql)
{
    QList<ChangeKind> kinds;
    for (const QString &table : tablesWrittenBy(sql))
        for (ChangeKind kind : kindsByTable().value(table))
            if (!kinds.contains(kind))
                kinds << kind;
    return kinds;
}

} // namespace core
