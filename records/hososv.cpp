/*
 * Reads the student records of udeHosoSV into the rows of a register list. registerLayout decides
 * from udeSysFields which columns appear and how they are edited, registerColumns turns them into
 * real column names, registerQuery builds the SELECT, and LoadHoSo runs it and sends each record
 * through fillCell to the caller's sink. The options must be read before the layout, which takes
 * the caption and the address setting from them. Names behind codes go through a NameCache that
 * lives for one load, so a repeated code is looked up once. A failed lookup does not interrupt the
 * reading; it is asked for after the last row.
 */
#include "records/hososv.h"

#include <algorithm>
#include <vector>

#include <QDate>
#include <QHash>
#include <QVariant>

#include "core/coderange.h"
#include "core/config.h"
#include "core/database.h"
#include "core/dateutil.h"
#include "core/lookups.h"
#include "core/rightbits.h"
#include "core/schemaprobe.h"
#include "core/fieldkind.h"
#include "records/fieldmetadata.h"
#include "records/registerrows.h"

namespace records::hososv {

// A fixed text, so a cell shows that a password exists but not how long it is.
QString passwordMask()
{
    return QStringLiteral("*****");
}

// Tries the text as a full date first, then as a month and year. A blank cell and an unreadable
// text both give an empty result; only ok tells them apart, true for the first and false for the
// second.
QString birthDateCellText(const QString &typed, bool &ok, bool wholeDate)
{
    ok = true;
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return {};
    // The date box's reader, a two-digit year in the past: the cell and the box read a text alike.
    if (const QDate date = core::readTypedDate(text, core::TypedYear::Past); date.isValid())
        return core::ChuanHoaNgay(date.toString(QStringLiteral("dd/MM/yyyy")));
    // A month alone is accepted unless the caller asks for a whole date. May 2001 is passed on as
    // "5/2001", with no day made up for it.
    if (const QDate month = core::readTypedMonth(text, core::TypedYear::Past); month.isValid() && !wholeDate)
        return core::ChuanHoaNgay(month.toString(QStringLiteral("M/yyyy")));
    ok = false;
    return {};
}

bool isPasswordColumn(const QString &key)
{
    return key.compare(QStringLiteral("MATKHAU"), Qt::CaseInsensitive) == 0;
}

bool isAuditColumn(const QString &key)
{
    const QString k = key.toUpper();
    return k == QStringLiteral("NGUOITAO") || k == QStringLiteral("NGUOISUA") || k == QStringLiteral("NGAYTAO")
        || k == QStringLiteral("NGAYSUA");
}

// options is both input and output: staffCode must be set beforehand, because the configuration is
// opened with it. Only the address setting and the caption are filled in here.
core::Status readRegisterOptions(core::Database &db, RegisterOptions &options)
{
    core::Config config(db, options.staffCode);
    auto fixed = config.GetConfigShared(QStringLiteral("nhapdiachicodinh"), QStringLiteral("0"));
    if (!fixed.ok())
        return fixed.error();
    // Only the exact text "1" switches it on; a missing setting reads as "0".
    options.fixedAddress = fixed.value() == QStringLiteral("1");
    auto caption = db.query(QStringLiteral("SELECT TenGoi FROM udeSysFields WHERE lower(Tab) = 'udehososv'"
                                           " AND lower(TenField) = 'masv'"));
    if (!caption.ok())
        return caption.error();
    // Without a row for the field the caption keeps the value it came with.
    if (caption.value().size() > 0)
        options.studentNumberCaption = caption.value().text(0, QStringLiteral("TenGoi"));
    return {};
}

// Builds one column for each visible field, in STT order. The position in `fields` later serves as
// the index of the cell in a student's row, so a skipped field must not leave a gap.
core::Result<RegisterLayout> registerLayout(core::Database &db, const RegisterOptions &options)
{
    auto fields = db.query(QStringLiteral("SELECT TenField, TenGoi, Kieu, listAcc FROM udeSysFields"
                                          " WHERE Hidden = 0 AND ViewList = 1 AND lower(Tab) = 'udehososv'"
                                          " ORDER BY STT"));
    if (!fields.ok())
        return fields.error();

    RegisterLayout out;
    const core::QueryResult &rows = fields.value();
    for (int i = 0; i < rows.size(); ++i) {
        const QString field = rows.text(i, QStringLiteral("TenField"));
        const QString upper = field.toUpper();
        const QString kind = rows.text(i, QStringLiteral("Kieu")).trimmed().toUpper();
        // These two do not become layout columns. registerColumns asks for MaHS on its own, since
        // it identifies the student.
        if (upper == QStringLiteral("MAHS") || upper == QStringLiteral("SOHS"))
            continue;
        RegisterColumn column;
        // The student number gets a fixed key and is treated as text whatever kind its row names.
        // Its caption comes from the options, or from the row if they have none.
        if (upper == QStringLiteral("MASV")) {
            column.key = QStringLiteral("masv");
            column.caption = options.studentNumberCaption.isEmpty() ? rows.text(i, QStringLiteral("TenGoi"))
                                                                    : options.studentNumberCaption;
            column.kind = core::fieldkind::Text;
            column.align = CellAlign::Centre;
            column.codeColumn = true;
        } else {
            column.key = field;
            column.caption = rows.text(i, QStringLiteral("TenGoi"));
            column.kind = kind;
            if (kind == core::fieldkind::YesNo) {
                column.edit = CellEdit::Check;
                column.align = CellAlign::Centre;
            } else if (kind == core::fieldkind::Real) {
                column.edit = CellEdit::Number;
                column.align = CellAlign::Right;
            } else if (kind == core::fieldkind::Date) {
                column.edit = CellEdit::Date;
                column.align = CellAlign::Centre;
            } else if (kind == core::fieldkind::Text) {
                // The birth date is kept as text here, so it is centred by name to line up like
                // the real date columns.
                if (upper == QStringLiteral("NGAYSINH"))
                    column.align = CellAlign::Centre;
                else if (options.fixedAddress
                         && (upper == QStringLiteral("LIENLAC") || upper.startsWith(QStringLiteral("DIACHI"))))
                    column.edit = CellEdit::LongText;
            } else if (kind == core::fieldkind::LongText || kind == core::fieldkind::School) {
                // School is tested before the lookup branch, so it is edited as long text even
                // where isLookup accepts the kind.
                column.edit = CellEdit::LongText;
            } else if (core::fieldkind::isLookup(kind)) {
                column.edit = CellEdit::List;
            } else {
                // A field of a kind not handled above is dropped from the layout.
                continue;
            }
        }
        // The audit fields are read-only for everyone, the administrator included, because
        // mayUpdate is not consulted for them.
        if (isAuditColumn(field)) {
            column.audit = true;
            column.readOnly = true;
        } else if (!fieldmeta::mayUpdate(rows.text(i, QStringLiteral("listAcc")), options.staffCode, false,
                                         options.isAdmin)) {
            column.readOnly = true;
        }
        out.fields.append(column);
        // Computed after the append, so the first field gets kFixedColumns + 1. A position of 0
        // can therefore mean "not found", which the test on hoTen uses to keep the first match.
        const int col = kFixedColumns + int(out.fields.size());
        if (upper == QStringLiteral("HOTEN") && out.hoTen == 0)
            out.hoTen = col;
        if (upper == QStringLiteral("NOPHS"))
            out.nopHS = col;
    }
    // The administrator may edit and copy without holding the right bits.
    out.editable = (options.rights & core::RightBit::Edit) != 0 || options.isAdmin;
    out.copyable = (options.rights & core::RightBit::Print) != 0 || options.isAdmin;
    return out;
}

int fieldIndex(const QList<RegisterColumn> &fields, const QString &key)
{
    for (int i = 0; i < fields.size(); ++i) {
        if (fields.at(i).key.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Turns the layout into a SELECT list with the table's own spelling of each name. The fixed
// columns come first because LoadHoSo needs them whether or not the layout shows them.
core::Result<QStringList> registerColumns(core::Database &db, const QList<RegisterColumn> &fields)
{
    auto table = tableColumns(db, QStringLiteral("udeHosoSV"));
    if (!table.ok())
        return table.error();
    QHash<QString, QString> spelt = table.value();
    const core::StampColumns stamps = registerStampColumns();
    QStringList wanted {QStringLiteral("ID"), QStringLiteral("MaHS"), QStringLiteral("luu"), QStringLiteral("stt"),
                        stamps.version, stamps.who, stamps.when};
    for (const RegisterColumn &column : fields)
        wanted.append(column.key);
    QStringList out;
    for (const QString &name : std::as_const(wanted)) {
        // take removes the entry, so a field that is also one of the fixed columns is selected
        // once. A name the table lacks gives an empty text here. The identifier test matters
        // because the names are joined into the SQL as text and cannot be bound.
        const QString real = spelt.take(name.toUpper());
        if (core::isPlainIdentifier(real))
            out.append(QStringLiteral("udeHosoSV.") + real);
    }
    return out;
}

// A student's class is the first 10 characters of MaHS. The inner join leaves out students whose
// class has no row in udeLop, and classes with ketthuc = 1 are left out too, a NULL counting as 0.
core::RecordCondition registerQuery(const core::Dialect &dialect, const core::RecordCondition &status,
                                    const QString &groupCode, const QStringList &columns)
{
    core::RecordCondition out;
    // status.sql stands directly before the next condition, so it must be empty or end with its
    // own AND.
    out.sql = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", "))
        + QStringLiteral(", udeLop.tenlop AS reg_tenlop,"
                             " (SELECT COUNT(*) FROM udemiengiam WHERE udemiengiam.mahs = udeHosoSV.MaHS) AS reg_mg"
                             " FROM udeLop INNER JOIN udeHosoSV ON udeLop.malop = substr(udeHosoSV.MaHS, 1, 10)"
                             " WHERE ")
        + status.sql
        + QStringLiteral(" COALESCE(udeLop.ketthuc, 0) <> 1 AND ")
        + core::codeRangeSql(dialect, u"udeHosoSV.MaHS", u"reg_group")
        // SQLite reads the codes in the order of their index, which keeps each class's students together in the
        // order of the classes, and LoadHoSo orders each class by stt: sorting a whole school's records took it
        // longer than reading them.
        + (dialect.engine() == core::Engine::Sqlite
               ? QStringLiteral(" ORDER BY udeHosoSV.MaHS")
               : QStringLiteral(" ORDER BY substr(udeHosoSV.MaHS, 1, 10), udeHosoSV.stt, udeHosoSV.MaHS"));
    // The bindings of the status condition are kept and the range's are added, so its SQL must not
    // use names that begin with reg_group.
    out.params = status.params;
    core::bindCodeRange(out.params, u"reg_group", groupCode);
    return out;
}

// Each kind of name has its own slot in m_cache, since one code may stand for different things in
// different lookups. An empty answer is cached like a name, so an unknown code is not looked up
// for each student again. The two extra results of GetTenNganh are not used here.
QString NameCache::major(const QString &code)
{
    auto it = m_cache[0].find(code);
    if (it != m_cache[0].end())
        return *it;
    QString thoiGian, unit;
    return m_cache[0][code] = m_lookups.GetTenNganh(code, thoiGian, unit);
}

QString NameCache::place(const QString &code)
{
    auto it = m_cache[1].find(code);
    if (it != m_cache[1].end())
        return *it;
    return m_cache[1][code] = m_lookups.GetTenDiaPhuong(code);
}

// The empty code is answered here because fillCell passes it on unfiltered, unlike in the other
// three cases.
QString NameCache::catalogue(const QString &code)
{
    if (code.isEmpty())
        return {};
    auto it = m_cache[2].find(code);
    if (it != m_cache[2].end())
        return *it;
    return m_cache[2][code] = m_lookups.GetTenTieuThuc(code);
}

QString NameCache::staff(const QString &code)
{
    auto it = m_cache[3].find(code);
    if (it != m_cache[3].end())
        return *it;
    return m_cache[3][code] = m_lookups.GetHoTenGV(code);
}

QString dateCellText(const QVariant &value)
{
    return core::dateCellText(value);
}

// Turns one database value into what the cell shows and, for a lookup, the code behind it. A null
// value is accepted for each kind.
CellFill fillCell(const QString &columnKey, const QString &kind, const QVariant &value, NameCache &names)
{
    CellFill out;
    const QString text = value.isNull() ? QString() : core::lookupText(value);
    if (kind == core::fieldkind::YesNo) {
        // Null and false both give "0", so the cell is not left blank.
        out.text = (value.isNull() || !value.toBool()) ? QStringLiteral("0") : QStringLiteral("1");
    } else if (kind == core::fieldkind::Date) {
        out.text = dateCellText(value);
    } else if (kind == core::fieldkind::Real) {
        // Zero is shown as a blank cell, the same as no value.
        out.text = (value.isNull() || value.toDouble() == 0) ? QString() : text;
    } else if (!core::fieldkind::isLookup(kind)) {
        // Two sorts of plain text are not shown as stored: a password becomes the mask, and the
        // creator's and editor's codes become staff names. An empty value stays empty in both
        // cases.
        if (isPasswordColumn(columnKey))
            out.text = text.isEmpty() ? QString() : passwordMask();
        else if (columnKey.compare(QStringLiteral("NGUOITAO"), Qt::CaseInsensitive) == 0
                 || columnKey.compare(QStringLiteral("NGUOISUA"), Qt::CaseInsensitive) == 0)
            out.text = text.isEmpty() ? QString() : names.staff(text);
        else
            out.text = text;
    } else {
        // The key keeps the stored code as it is while the text shows its name. Places, schools
        // and units are looked up by the trimmed code, and a Code cell shows no text, so its key
        // alone carries the value.
        out.hasKey = true;
        out.key = text;
        if (kind == core::fieldkind::Major)
            out.text = text.isEmpty() ? QString() : names.major(text);
        else if (kind == core::fieldkind::Place || kind == core::fieldkind::School || kind == core::fieldkind::Unit)
            out.text = text.trimmed().isEmpty() ? QString() : names.place(text.trimmed());
        else if (kind == core::fieldkind::Code)
            out.text = QString();
        else
            out.text = names.catalogue(text);
    }
    return out;
}

namespace {

// The rank of a value's kind in SQLite's order: NULL, numbers, texts, blobs.
int sqliteKind(const QVariant &v)
{
    if (v.isNull())
        return 0;
    switch (v.typeId()) {
    case QMetaType::QString:
        return 2;
    case QMetaType::QByteArray:
        return 3;
    // Other types count as numbers. Integers and doubles share one rank because SQLite compares
    // them by value.
    default:
        return 1;
    }
}

// Whether a comes before b in SQLite's ascending order of a column without a collation.
bool sqliteBefore(const QVariant &a, const QVariant &b)
{
    const int ka = sqliteKind(a), kb = sqliteKind(b);
    // The kind decides first: NULL comes before 5, and 5 before the text "5".
    if (ka != kb)
        return ka < kb;
    switch (ka) {
    case 1:
        // One double is enough to compare both as doubles, so 2 comes before 2.5. Two integers are
        // compared as integers, which keeps large ones exact.
        if (a.typeId() == QMetaType::Double || b.typeId() == QMetaType::Double)
            return a.toDouble() < b.toDouble();
        return a.toLongLong() < b.toLongLong();
    case 2:
        // SQLite's default collation compares the stored bytes. Comparing UTF-8 bytes follows it,
        // where QString's own order, by UTF-16 units, can differ.
        return a.toString().toUtf8() < b.toString().toUtf8();
    case 3:
        return a.toByteArray() < b.toByteArray();
    default:
        // Two NULLs are equal, so neither comes first and the stable sort leaves them in code
        // order.
        return false;
    }
}

} // namespace

// With SQLite the students of a class are held back until the class is complete; with the other
// engine each goes to the sink as it is read. The sink gets a reference to a reused place, so it
// has to copy what it wants to keep.
core::Result<int> LoadHoSo(core::Database &db, core::Lookups &lookups, const QList<RegisterColumn> &fields,
                           const QString &groupCode, const core::RecordCondition &status, const StudentSink &sink,
                           LoadedRows *loaded)
{
    auto columns = registerColumns(db, fields);
    if (!columns.ok())
        return columns.error();
    const core::RecordCondition sql = registerQuery(db.dialect(), status, groupCode, columns.value());
    QList<int> sources;   // the record's field of each column, -1 when it has none
    int idField = -1, codeField = -1, luuField = -1, classField = -1, discountField = -1, sttField = -1;
    const core::StampColumns stampColumns = registerStampColumns();

    NameCache names(lookups);
    // SQLite hands the students in code order (registerQuery): each class's rows wait in places reused from class
    // to class and go to the sink by stt, then code, as the other engine orders them.
    const bool byClass = db.engine() == core::Engine::Sqlite;
    // Starts with one place, which is enough for the engine that orders the rows itself: there
    // held stays 0 and the same place serves each student.
    std::vector<StudentRow> waiting(1);
    std::vector<QVariant> waitingStt;
    std::vector<int> order;
    int held = 0;
    // Sorts indexes instead of the rows themselves, so the large rows are not moved. With stt 3, 1
    // and NULL at places 0, 1 and 2 the order becomes 2, 1, 0. Equal numbers stay in code order
    // because the sort is stable. Setting held to 0 frees the places for the next class without
    // releasing their memory.
    const auto handOver = [&] {
        order.resize(size_t(held));
        for (int i = 0; i < held; ++i)
            order[size_t(i)] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return sqliteBefore(waitingStt[size_t(a)], waitingStt[size_t(b)]); });
        for (const int i : order)
            sink(waiting[size_t(i)]);
        held = 0;
    };
    // Each student goes from the driver to the sink; the columns are found once, at the first row.
    auto read = db.forEachRow(sql.sql, sql.params, [&](const core::RowReader &r) {
        if (idField < 0) {
            for (const RegisterColumn &column : fields)
                sources.append(r.columnIndex(column.key));
            idField = r.columnIndex(QStringLiteral("ID"));
            codeField = r.columnIndex(QStringLiteral("MaHS"));
            luuField = r.columnIndex(QStringLiteral("luu"));
            classField = r.columnIndex(QStringLiteral("reg_tenlop"));
            discountField = r.columnIndex(QStringLiteral("reg_mg"));
            sttField = r.columnIndex(QStringLiteral("stt"));
        }
        const QString code = r.text(codeField);
        // The same 10 characters that registerQuery joins on. The previous class must go out
        // before this row takes a place, and that works only because the query returns the codes
        // in order.
        if (byClass && held > 0 && QStringView(code).left(10) != QStringView(waiting.front().code).left(10))
            handOver();
        if (size_t(held) == waiting.size())
            waiting.emplace_back();
        // Taken after the vector may have grown, since growing would leave an earlier reference
        // dangling.
        StudentRow &student = waiting[size_t(held)];
        // The cells are sized once for each place; each of them is overwritten below, so nothing
        // of an earlier student remains.
        if (student.cells.size() != fields.size())
            student.cells.resize(fields.size());
        student.code = code;
        student.id = r.value(idField).toLongLong();
        if (loaded)
            loaded->insert(student.id, loadedRow(r, stampColumns));
        student.archived = r.value(luuField).toBool();
        student.className = r.text(classField);
        for (int i = 0; i < fields.size(); ++i) {
            const RegisterColumn &column = fields.at(i);
            // A layout column that the query did not return is filled as a null value.
            student.cells[i] = fillCell(column.key, column.kind, sources.at(i) < 0 ? QVariant() : r.value(sources.at(i)),
                                        names);
        }
        student.discount = r.value(discountField).toInt() > 0;
        if (!byClass)
            return sink(student);
        if (size_t(held) == waitingStt.size())
            waitingStt.emplace_back();
        // Kept beside the row at the same index, because the row's cells hold only the layout's
        // fields and stt need not be one of them.
        waitingStt[size_t(held)] = sttField < 0 ? QVariant() : r.value(sttField);
        ++held;
    });
    // The last class has no following row to trigger its handing over. After a failed read it is
    // not handed over, though earlier classes have already reached the sink.
    if (read.ok() && held > 0)
        handOver();
    if (!read.ok()) {
        // The stamps gathered before the failure are dropped, so the caller is not left with part
        // of a list.
        if (loaded)
            loaded->clear();
        return read.error();
    }
    // The name lookups return only text, so a failure among them is picked up here. The load then
    // counts as failed although the sink has received the rows.
    if (core::Status looked = lookups.takeFailure(); !looked.ok())
        return looked.error();
    return read.value();
}

} // namespace records::hososv
