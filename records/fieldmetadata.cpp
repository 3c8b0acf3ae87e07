/*
 * Turns the field metadata tables into a flat list of rows and writes the edited list back.
 * LoadFormat builds the list, where nesting is implied by row order and kind; propagateDown copies
 * a setting over the deeper rows that follow, and SaveFormat finds each field's record again by
 * table and field name. Update rights travel in listAcc, a comma-delimited string that GetListAcc
 * builds, MergeListAcc changes, and LoadFormat and mayUpdate test, so these must agree on the
 * delimiters, the "TS" suffix and the minimum entry length. The last two functions read the
 * required fields and the text limits from the same metadata.
 */
#include "records/fieldmetadata.h"

#include "core/config.h"
#include "core/database.h"
#include "core/lookups.h"
#include "core/textcheck.h"
#include "core/fieldkind.h"

namespace records::fieldmeta {

namespace {

constexpr int kTextMaxLength = 50; // captions and notes

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// NULL and text that is no integer read as false; any non-zero number, such as -1, reads as true.
bool flag(const QVariant &value)
{
    return !value.isNull() && value.toInt() != 0;
}

QString padded(const QString &list)
{
    return QLatin1Char(' ') + list;
}

// Leaves tab empty, which is how SaveFormat knows to pass over the row.
FormatRow titleRow(const QString &key, const QString &title)
{
    FormatRow row;
    row.kind = RowKind::Title;
    row.name = key;
    row.caption = title;
    return row;
}

// The common settings of a field row (name to list flag, and the student lists' flags for students).
FormatRow fieldRow(RowKind kind, const QString &tab, const core::QueryResult &r, int i, bool students)
{
    FormatRow row;
    row.kind = kind;
    row.tab = tab;
    row.name = r.text(i, QStringLiteral("TenField"));
    row.caption = r.text(i, QStringLiteral("TenGoi"));
    row.note = r.text(i, QStringLiteral("BoSung"));
    row.viewList = flag(r.value(i, QStringLiteral("ViewList")));
    // For staff the three flags stay false whatever is stored, and SaveFormat leaves those columns
    // out for staff in turn.
    if (students) {
        row.tuyenSinh = flag(r.value(i, QStringLiteral("tuyensinh")));
        row.hocPhi = flag(r.value(i, QStringLiteral("hocphi")));
        row.kiemTra = flag(r.value(i, QStringLiteral("kiemtra")));
    }
    return row;
}

// Each pass halves a run of commas, rounding up: 5 become 3, then 2, then 1. Five passes therefore
// bring a run of up to 32 commas down to one; the bound also limits the work on longer runs.
QString collapseCommas(QString list)
{
    for (int pass = 0; pass < 5 && list.contains(QStringLiteral(",,")); ++pass)
        list.replace(QStringLiteral(",,"), QStringLiteral(","));
    return list;
}

} // namespace

// The names must stay in lower case: LoadFormat compares them with lower(Tab) without lowering the
// bound value.
QString tabName(Table table)
{
    return table == Table::Students ? QStringLiteral("udehososv") : QStringLiteral("udehosogv");
}

QString tableTitle(Table table)
{
    return table == Table::Students ? s("Hồ sơ học sinh") : s("Hồ sơ giảng viên");
}

// SaveFormat stores its "already done" mark under this key. With a changed key the mark is no
// longer found, and the next save empties every listAcc again.
QString listAccMarker()
{
    return QStringLiteral("UPDATE_18.07.16");
}

// Tests the fixed kinds first and takes whatever is left for a code to be looked up: a code X with
// the name N gives "Tiêu thức: N(X)". A failed look-up is not reported from here; the caller has
// to ask lookups for it, as LoadFormat does at its end.
QString GetTenKieu(const QString &kieu, core::Lookups &lookups)
{
    if (core::fieldkind::isText(kieu))
        return s("Text (Văn bản)");
    if (kieu == core::fieldkind::Integer)
        return s("Int (Số nguyên)");
    if (kieu == core::fieldkind::Real)
        return s("Float (Số thực)");
    if (kieu == core::fieldkind::Date)
        return s("Datetime  (Kiểu ngày)");
    if (kieu == core::fieldkind::YesNo)
        return s("Yes/No (Lựa chọn)");
    if (kieu == core::fieldkind::Major)
        return s("Danh sách ngành");
    if (kieu == core::fieldkind::Place)
        return s("Địa phương");
    if (kieu == core::fieldkind::School)
        return s("Địa phương: Trường học");
    if (kieu == core::fieldkind::Unit)
        return s("Địa phương: Đơn vị quân đội");
    // An empty kind makes no look-up and gives "Tiêu thức: ()".
    const QString name = kieu.isEmpty() ? QString() : lookups.GetTenTieuThuc(kieu);
    return s("Tiêu thức: ") + name + QLatin1Char('(') + kieu + QLatin1Char(')');
}

// Only the order of the numbers matters to propagateDown. A detail field shares the depth of a
// group because detail tables have no group rows: their fields stand directly under the title.
int depthOf(RowKind kind)
{
    switch (kind) {
    case RowKind::Title:
        return 0;
    case RowKind::Group:
    case RowKind::DetailField:
        return 16;
    case RowKind::Field:
        return 32;
    }
    return 0;
}

core::Result<QList<FormatRow>> LoadFormat(core::Database &db, Table table, const QString &userKey)
{
    const QString tab = tabName(table);
    const bool students = table == Table::Students;
    const bool updateMode = !userKey.isEmpty();
    QList<FormatRow> out;
    out << titleRow(tab, tableTitle(table));

    auto fields = db.query(QStringLiteral("SELECT * FROM udeSysFields WHERE Hidden = 0 AND lower(Tab) = :tab "
                                          "ORDER BY Nhom, STT"),
                           {{QStringLiteral(":tab"), tab}});
    if (!fields.ok())
        return fields.error();
    // One object serves the whole load, so a failed name look-up in any row can be picked up once
    // at the end.
    core::Lookups lookups(db);
    const core::QueryResult &r = fields.value();
    // Starting at 0 means that fields with Nhom 0 or NULL come directly under the title without a
    // heading. Groups 0, 1, 1, 3 give the headings "Nhóm: 1" and "Nhóm: 3". This relies on the
    // query's order by Nhom; otherwise a group's heading would repeat.
    int group = 0;
    for (int i = 0; i < r.size(); ++i) {
        const int nhom = r.value(i, QStringLiteral("Nhom")).toInt();
        if (nhom != group) {
            FormatRow heading;
            heading.kind = RowKind::Group;
            heading.name = QString::number(nhom);
            heading.caption = s("Nhóm: ") + QString::number(nhom);
            out << heading;
            group = nhom;
        }
        FormatRow row = fieldRow(RowKind::Field, tab, r, i, students);
        row.kindText = GetTenKieu(r.text(i, QStringLiteral("Kieu")), lookups);
        row.nhom = nhom;
        row.stt = r.value(i, QStringLiteral("STT")).toInt();
        const QString name = row.name.toUpper();
        // These two fields come up ticked whatever is stored, and a display-mode save then stores
        // the ticks unless they were edited. In update mode the next block overwrites them.
        if (name == QLatin1String("SOHS") || name == QLatin1String("MAHS")) {
            row.viewList = true;
            row.tuyenSinh = true;
        }
        // The commas on both sides make only a whole entry match: ",GV00001," is not found in
        // ",GV000012,", nor in ",GV00001TS,", which counts for tuyenSinh alone. The comparison is
        // case-sensitive.
        if (updateMode) {
            const QString list = padded(r.text(i, QStringLiteral("listAcc")));
            const QString entry = QLatin1Char(',') + userKey;
            row.viewList = list.contains(entry + QLatin1Char(','));
            row.tuyenSinh = list.contains(entry + QStringLiteral("TS,"));
        }
        out << row;
    }

    auto details = db.query(QStringLiteral("SELECT TabName, TenGoi FROM udeSysTabs WHERE Loai = :loai ORDER BY STT"),
                            {{QStringLiteral(":loai"), students ? 0 : -1}});
    if (!details.ok())
        return details.error();
    for (int t = 0; t < details.value().size(); ++t) {
        const QString detailTab = details.value().text(t, QStringLiteral("TabName"));
        out << titleRow(detailTab, details.value().text(t, QStringLiteral("TenGoi")));
        // TabName may be stored in any case, so both sides are lowered here. These rows get no
        // kindText, group or order; SaveFormat relies on their kind to leave the stored group and
        // order alone.
        auto rows = db.query(QStringLiteral("SELECT * FROM udeSysFields WHERE Hidden = 0 AND lower(Tab) = lower(:tab) "
                                            "ORDER BY STT"),
                             {{QStringLiteral(":tab"), detailTab}});
        if (!rows.ok())
            return rows.error();
        for (int i = 0; i < rows.value().size(); ++i)
            out << fieldRow(RowKind::DetailField, detailTab, rows.value(), i, students);
    }
    // The look-ups return plain text, so a database failure in one of them shows only here. The
    // list is then given up instead of being returned with names missing.
    if (core::Status looked = lookups.takeFailure(); !looked.ok())
        return looked.error();
    return out;
}

// The edited value is read from rows[index], so it must be stored there before the call. With
// Title, Group, Field, Field, Group, a call on index 1 changes rows 2 and 3, stops at the next
// group and returns 2. A Field row has nothing deeper and gives 0, as does an index out of range.
// The count includes rows that already had the value.
int propagateDown(QList<FormatRow> &rows, int index, Setting setting)
{
    if (index < 0 || index >= rows.size())
        return 0;
    // A copy, because the writable access to rows below may detach the list and move its elements.
    const FormatRow from = rows.at(index);
    const int depth = depthOf(from.kind);
    int taken = 0;
    for (int next = index + 1; next < rows.size() && depthOf(rows.at(next).kind) > depth; ++next) {
        FormatRow &row = rows[next];
        switch (setting) {
        case Setting::ViewList:
            row.viewList = from.viewList;
            break;
        case Setting::TuyenSinh:
            row.tuyenSinh = from.tuyenSinh;
            break;
        case Setting::HocPhi:
            row.hocPhi = from.hocPhi;
            break;
        case Setting::KiemTra:
            row.kiemTra = from.kiemTra;
            break;
        case Setting::Nhom:
            row.nhom = from.nhom;
            break;
        case Setting::Stt:
            row.stt = from.stt;
            break;
        }
        ++taken;
    }
    return taken;
}

// The key GV00001 with the suffix TS gives ",GV00001TS,". No keys leave a lone "," and so "". The
// length test is on the whole string: one key of 4 characters gives 6 and is dropped, one of 5
// gives 7 and is kept. An empty result passed to SaveFormat as L selects display mode.
QString GetListAcc(const QStringList &userKeys, const QString &suffix)
{
    QString out = QStringLiteral(",");
    for (const QString &key : userKeys)
        out += key + suffix + QLatin1Char(',');
    return out.size() < 7 ? QString() : out;
}

// With ",GV00001,GV00002," stored and ",GV00001," as entries, ticked gives ",GV00002,GV00001," and
// unticked gives ",GV00002,". Taking out the last entry leaves ",", which mayUpdate reads as no
// entry, so the field is open again.
QString MergeListAcc(const QString &stored, const QString &entries, bool ticked)
{
    QString list = collapseCommas(stored);
    const QStringList parts = entries.split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Returned whole so that the list begins with a comma; appending to an empty list would leave
    // the first entry without the one that the searches for ",key," need.
    if (ticked && list.isEmpty())
        return entries;
    for (const QString &entry : parts) {
        if (entry.size() <= 6)
            continue;
        // Matching with both commas leaves longer entries alone: removing GV00001 does not touch
        // GV00001TS. One comma is put back to keep the neighbours apart.
        list.replace(QLatin1Char(',') + entry + QLatin1Char(','), QStringLiteral(","));
        if (ticked)
            list += entry + QLatin1Char(',');
    }
    return list;
}

core::Result<QString> SaveFormat(core::Database &db, const QList<FormatRow> &rows, Table table, const QString &L,
                                 const QString &LT)
{
    const bool students = table == Table::Students;
    // Only display mode writes captions and notes, so only then are they checked, and all of them
    // before the transaction starts. Row 0 is the table's title.
    if (L.isEmpty()) {
        for (int i = 1; i < rows.size(); ++i) {
            if (rows.at(i).tab.isEmpty())
                continue;
            const core::TextField caption {s("Tên thông tin"), kTextMaxLength, false};
            const core::TextField note {s("Ghi chú"), kTextMaxLength, true};
            if (core::Status st = core::CheckInputText(rows.at(i).caption, caption, i + 1); !st.ok())
                return st.error();
            if (core::Status st = core::CheckInputText(rows.at(i).note, note, i + 1); !st.ok())
                return st.error();
        }
    }
    core::Transaction tx(db);
    if (!tx.started().ok())
        return tx.started().error();
    core::Config config(db, QString());
    auto marker = config.GetConfigShared(listAccMarker(), QStringLiteral("0"));
    if (!marker.ok())
        return marker.error();
    // The emptying runs in either mode. It shares the transaction with its mark, so that one is
    // not committed without the other, and it comes before the loop so that the merges below start
    // from the emptied lists.
    if (marker.value() == QLatin1String("0")) {
        if (auto done = db.exec(QStringLiteral("UPDATE udeSysFields SET listAcc = ''")); !done.ok())
            return done.error();
        if (core::Status st = config.SaveConfigShared(listAccMarker(), QStringLiteral("1")); !st.ok())
            return st.error();
    }
    for (int i = 1; i < rows.size(); ++i) {
        const FormatRow &row = rows.at(i);
        const QString &tab = row.tab;
        if (tab.isEmpty())
            continue;
        const core::Params key {{QStringLiteral(":tab"), tab}, {QStringLiteral(":field"), row.name}};
        // Rows carry no record ID, so the record is found by names in any case. A field that is no
        // longer in the metadata is skipped without an error, and if several match, the first is
        // taken.
        auto found = db.query(QStringLiteral("SELECT ID, listAcc FROM udeSysFields WHERE lower(Tab) = lower(:tab) "
                                             "AND lower(TenField) = lower(:field)"),
                              key);
        if (!found.ok())
            return found.error();
        if (found.value().isEmpty())
            continue;
        const QVariant id = found.value().value(0, QStringLiteral("ID"));
        core::Result<int> done = 0;
        // The row's ticks decide whether the users in L and LT are added or taken out. The second
        // merge works on the result of the first, since both kinds of entry share one column. With
        // LT empty, the enrolment entries stay as stored.
        if (!L.isEmpty()) {
            QString list = MergeListAcc(found.value().text(0, QStringLiteral("listAcc")), L, row.viewList);
            if (!LT.isEmpty())
                list = MergeListAcc(list, LT, row.tuyenSinh);
            done = db.exec(QStringLiteral("UPDATE udeSysFields SET listAcc = :list WHERE ID = :id"),
                           {{QStringLiteral(":list"), list}, {QStringLiteral(":id"), id}});
        } else {
            QString sql = QStringLiteral("UPDATE udeSysFields SET TenGoi = :TenGoi, BoSung = :BoSung, ViewList = :ViewList");
            core::Params values {{QStringLiteral(":id"), id},
                                 {QStringLiteral(":TenGoi"), row.caption},
                                 {QStringLiteral(":BoSung"), row.note},
                                 {QStringLiteral(":ViewList"), row.viewList ? 1 : 0}};
            // Fields of detail tables show no group or order, so theirs are kept.
            if (row.kind == RowKind::Field) {
                sql += QStringLiteral(", Nhom = :Nhom, STT = :STT");
                values.insert(QStringLiteral(":Nhom"), row.nhom);
                values.insert(QStringLiteral(":STT"), row.stt);
            }
            // LoadFormat does not read these flags for staff, so writing them would clear whatever
            // is stored.
            if (students) {
                sql += QStringLiteral(", tuyensinh = :ts, hocphi = :hp, kiemtra = :kt");
                values.insert(QStringLiteral(":ts"), row.tuyenSinh ? 1 : 0);
                values.insert(QStringLiteral(":hp"), row.hocPhi ? 1 : 0);
                values.insert(QStringLiteral(":kt"), row.kiemTra ? 1 : 0);
            }
            done = db.exec(sql + QStringLiteral(" WHERE ID = :id"), values);
        }
        if (!done.ok())
            return done.error();
    }
    if (core::Status st = tx.commit(); !st.ok())
        return st.error();
    // The save is already committed here, so a failed look-up gives an empty caption instead of an
    // error. The student table is asked even when staff fields were saved.
    auto caption = core::DLookup(db, QStringLiteral("TenGoi"), QStringLiteral("udeSysFields"),
                                 QStringLiteral("lower(Tab) = 'udehososv' AND lower(TenField) = 'masv'"), {});
    return caption.ok() ? caption.value() : QString();
}

// With ",GV00001TS," the record list is open to everyone, while the enrolment list is open only to
// GV00001 and the administrator. The reverse does not hold: ",GV00001," also closes the enrolment
// list, and even to GV00001, whose "TS" entry is missing.
bool mayUpdate(const QString &listAcc, const QString &staffCode, bool enrolmentList, bool isAdmin)
{
    if (isAdmin)
        return true;
    const QStringList entries = listAcc.split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Entries of 6 characters or fewer name nobody; "<staff code>TS" entries belong to the enrolment list
    // and do not limit the record list.
    auto isEnrolment = [](const QString &e) { return e.size() > 8 && e.endsWith(QStringLiteral("TS")); };
    bool any = false;
    for (const QString &e : entries)
        any = any || (e.size() > 6 && (enrolmentList || !isEnrolment(e)));
    if (!any)
        return true;
    const QString wanted = staffCode + (enrolmentList ? QStringLiteral("TS") : QString());
    // Without the test for an empty code, the enrolment list would search for a bare "TS".
    return !staffCode.isEmpty() && entries.contains(wanted);
}

// Only a stored 1 counts as required, which is what SaveFormat writes for a tick. An unknown table
// gives an empty list, not an error.
core::Result<QList<RequiredField>> requiredFields(core::Database &db, const QString &tab)
{
    auto rows = db.query(QStringLiteral("SELECT TenField, TenGoi FROM udeSysFields WHERE Hidden = 0 AND kiemtra = 1 "
                                        "AND lower(Tab) = lower(:tab) ORDER BY STT"),
                         {{QStringLiteral(":tab"), tab}});
    if (!rows.ok())
        return rows.error();
    QList<RequiredField> out;
    for (int i = 0; i < rows.value().size(); ++i)
        out << RequiredField {rows.value().text(i, QStringLiteral("TenField")), rows.value().text(i, QStringLiteral("TenGoi"))};
    return out;
}

// Unlike requiredFields, this includes hidden fields. Look up with an upper-cased name, because
// the hash is case-sensitive; of names that differ only in case, the last row read wins.
core::Result<QHash<QString, core::TextField>> textFields(core::Database &db, const QString &tab)
{
    auto rows = db.query(QStringLiteral("SELECT TenField, TenGoi, Kieu, KichThuoc FROM udeSysFields "
                                        "WHERE lower(Tab) = lower(:tab)"),
                         {{QStringLiteral(":tab"), tab}});
    if (!rows.ok())
        return rows.error();
    QHash<QString, core::TextField> out;
    for (int i = 0; i < rows.value().size(); ++i) {
        const QString kind = rows.value().text(i, QStringLiteral("Kieu")).trimmed();
        const bool text = core::fieldkind::isText(kind);
        const QString field = rows.value().text(i, QStringLiteral("TenField"));
        QString caption = rows.value().text(i, QStringLiteral("TenGoi"));
        // Falls back to the field's name so that a message about the field can still name it.
        if (caption.isEmpty())
            caption = field;
        // A negative or unreadable size becomes 0.
        const int size = text ? qMax(0, rows.value().value(i, QStringLiteral("KichThuoc")).toInt()) : 0;
        out.insert(field.toUpper(), core::TextField {caption, size, kind == core::fieldkind::LongText});
    }
    return out;
}

} // namespace records::fieldmeta
