#include "records/fieldmetadata.h"

#include <QFont>

#include "core/config.h"
#include "core/database.h"
#include "core/lookups.h"
#include "core/rightbits.h"
#include "core/textcheck.h"
#include "grid/sheetmodel.h"
#include "core/fieldkind.h"

namespace records::fieldmeta {

namespace {

constexpr int kTextMaxLength = 50; // captions and notes

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

QString flag(const QVariant &value)
{
    return !value.isNull() && value.toInt() != 0 ? QStringLiteral("1") : QStringLiteral("0");
}

QString padded(const QString &list)
{
    return QLatin1Char(' ') + list;
}

void addTitleRow(grid::SheetModel &grid, const QString &key, const QString &title, int level)
{
    const int row = grid.AddRow();
    grid.setCellText(row, ColTenField, key);
    grid.setCellText(row, ColTenGoi, title);
    QFont bold = grid.Font();
    bold.setBold(true);
    grid.setCellFont(row, ColTenGoi, bold);
    grid.setRowBackColor(row, kTitleColor);
    grid.setCellLevel(row, 1, level);
}

// The common columns of a field row (1 to 4, and 5 to 7 for students).
void fillFlags(grid::SheetModel &grid, int row, const core::QueryResult &r, int i, bool students)
{
    grid.setCellText(row, ColTenField, r.text(i, QStringLiteral("TenField")));
    grid.setCellText(row, ColTenGoi, r.text(i, QStringLiteral("TenGoi")));
    grid.setCellText(row, ColBoSung, r.text(i, QStringLiteral("BoSung")));
    grid.setCellText(row, ColViewList, flag(r.value(i, QStringLiteral("ViewList"))));
    if (students) {
        grid.setCellText(row, ColTuyenSinh, flag(r.value(i, QStringLiteral("tuyensinh"))));
        grid.setCellText(row, ColHocPhi, flag(r.value(i, QStringLiteral("hocphi"))));
        grid.setCellText(row, ColKiemTra, flag(r.value(i, QStringLiteral("kiemtra"))));
    }
}

QString collapseCommas(QString list)
{
    for (int pass = 0; pass < 5 && list.contains(QStringLiteral(",,")); ++pass)
        list.replace(QStringLiteral(",,"), QStringLiteral(","));
    return list;
}

} // namespace

QString tabName(Table table)
{
    return table == Table::Students ? QStringLiteral("udehososv") : QStringLiteral("udehosogv");
}

QString tableTitle(Table table)
{
    return table == Table::Students ? s("Hồ sơ học sinh") : s("Hồ sơ giảng viên");
}

QString listAccMarker()
{
    return QStringLiteral("UPDATE_18.07.16");
}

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
    const QString name = kieu.isEmpty() ? QString() : lookups.GetTenTieuThuc(kieu);
    return s("Tiêu thức: ") + name + QLatin1Char('(') + kieu + QLatin1Char(')');
}

void setupGrid(grid::SheetModel &grid, int rights, int numberColor)
{
    using namespace grid;
    grid.setRedraw(false);
    grid.Clear(true);
    grid.setName(QStringLiteral("Grid"));
    grid.setRowCheckBoxes(true);
    grid.AddColumn(QStringLiteral("TenField"), s("Tên dữ liệu"), HeaderCentre, AlignLeft, -1, 150, true, {}, SortText,
                   ReadOnlyText);
    grid.AddColumn(QStringLiteral("TenGoi"), s("Tên thông tin"), HeaderCentre, AlignLeft, -1, 220, true, {}, SortText,
                   EditText, kTextMaxLength);
    grid.AddColumn(QStringLiteral("BoSung"), s("Ghi chú"), HeaderCentre, AlignLeft, -1, 120, false, {}, SortText,
                   EditText, kTextMaxLength);
    grid.AddColumn(QStringLiteral("ViewList"), s("Hiện Danh sách hồ sơ"), HeaderCentre, AlignCentre, -1, 90, true, {},
                   SortText, EditCheck);
    grid.AddColumn(QStringLiteral("Tuyensinh"), s("Hiện Danh sách Tuyển sinh"), HeaderCentre, AlignCentre, -1, 120,
                   true, {}, SortText, EditCheck);
    grid.AddColumn(QStringLiteral("hocphi"), s("Hiện Danh sách Học phí"), HeaderCentre, AlignCentre, -1, 120, true, {},
                   SortText, EditCheck);
    grid.AddColumn(QStringLiteral("kiemtra"), s("Kiểm tra dữ liệu trống"), HeaderCentre, AlignCentre, -1, 120, true,
                   {}, SortText, EditCheck);
    grid.AddColumn(QStringLiteral("kieudulieu"), s("Kiểu dữ liệu "), HeaderCentre, AlignLeft, -1, 100, true, {},
                   SortText, ReadOnlyText);
    grid.AddColumn(QStringLiteral("Nhom"), s("Nhóm "), HeaderCentre, AlignRight, -1, 100, true, {}, SortNumeric,
                   EditNumber);
    grid.AddColumn(QStringLiteral("STT"), s("Sắp xếp"), HeaderCentre, AlignRight, -1, 100, true, {}, SortNumeric,
                   EditNumber);
    grid.setColumnBackColor(ColNhom, numberColor);
    grid.setColumnBackColor(ColSTT, numberColor);
    grid.setLayoutName(QStringLiteral("syformat"));
    grid.setEditable((rights & core::RightBit::Edit) != 0);
    grid.setEnableCopy((rights & core::RightBit::Print) != 0);
    grid.setRedraw(true);
}

core::Status LoadFormat(core::Database &db, grid::SheetModel &grid, Table table, const QString &userKey,
                        int groupColor)
{
    const QString tab = tabName(table);
    const bool students = table == Table::Students;
    const bool updateMode = !userKey.isEmpty();
    grid::FillScope fill(grid);
    grid.Clear();
    grid.setHeaderHeight(70);
    addTitleRow(grid, tab, tableTitle(table), LevelTitle);

    auto fields = db.query(QStringLiteral("SELECT * FROM udeSysFields WHERE Hidden = 0 AND lower(Tab) = :tab "
                                          "ORDER BY Nhom, STT"),
                           {{QStringLiteral(":tab"), tab}});
    if (!fields.ok())
        return fields.error();
    core::Lookups lookups(db);
    const core::QueryResult &r = fields.value();
    int group = 0;
    for (int i = 0; i < r.size(); ++i) {
        const int nhom = r.value(i, QStringLiteral("Nhom")).toInt();
        if (nhom != group) {
            const int row = grid.AddRow();
            grid.setCellLevel(row, 1, LevelGroup);
            grid.setRowBackColor(row, groupColor);
            grid.setCellText(row, ColTenField, QString::number(nhom));
            grid.setCellText(row, ColTenGoi, s("Nhóm: ") + QString::number(nhom));
            group = nhom;
        }
        const int row = grid.AddRow(-1, tab);
        grid.setCellLevel(row, 1, LevelField);
        fillFlags(grid, row, r, i, students);
        grid.setCellText(row, ColKieu, GetTenKieu(r.text(i, QStringLiteral("Kieu")), lookups));
        grid.setCellText(row, ColNhom, QString::number(nhom));
        grid.setCellText(row, ColSTT, QString::number(r.value(i, QStringLiteral("STT")).toInt()));
        const QString name = r.text(i, QStringLiteral("TenField")).toUpper();
        if (name == QLatin1String("SOHS") || name == QLatin1String("MAHS")) {
            grid.setCellText(row, ColViewList, QStringLiteral("1"));
            grid.setCellText(row, ColTuyenSinh, QStringLiteral("1"));
        }
        if (updateMode) {
            const QString list = padded(r.text(i, QStringLiteral("listAcc")));
            const QString entry = QLatin1Char(',') + userKey;
            grid.setCellText(row, ColViewList, list.contains(entry + QLatin1Char(',')) ? QStringLiteral("1")
                                                                                       : QStringLiteral("0"));
            grid.setCellText(row, ColTuyenSinh, list.contains(entry + QStringLiteral("TS,")) ? QStringLiteral("1")
                                                                                             : QStringLiteral("0"));
        }
    }

    auto details = db.query(QStringLiteral("SELECT TabName, TenGoi FROM udeSysTabs WHERE Loai = :loai ORDER BY STT"),
                            {{QStringLiteral(":loai"), students ? 0 : -1}});
    if (!details.ok())
        return details.error();
    for (int t = 0; t < details.value().size(); ++t) {
        const QString detailTab = details.value().text(t, QStringLiteral("TabName"));
        addTitleRow(grid, detailTab, details.value().text(t, QStringLiteral("TenGoi")), LevelTitle);
        auto rows = db.query(QStringLiteral("SELECT * FROM udeSysFields WHERE Hidden = 0 AND lower(Tab) = lower(:tab) "
                                            "ORDER BY STT"),
                             {{QStringLiteral(":tab"), detailTab}});
        if (!rows.ok())
            return rows.error();
        for (int i = 0; i < rows.value().size(); ++i) {
            const int row = grid.AddRow(-1, detailTab);
            grid.setCellLevel(row, 1, LevelGroup);
            fillFlags(grid, row, rows.value(), i, students);
        }
    }
    if (core::Status looked = lookups.takeFailure(); !looked.ok())
        return looked.error();
    return {};
}

int propagateDown(grid::SheetModel &grid, int row, int col)
{
    if (row < 1 || row > grid.Rows() || col < ColViewList)
        return 0;
    const int level = grid.CellLevel(row, 1);
    const QString value = grid.CellText(row, col);
    int taken = 0;
    for (int next = row + 1; next <= grid.Rows() && grid.CellLevel(next, 1) > level; ++next) {
        grid.setCellText(next, col, value);
        ++taken;
    }
    return taken;
}

QString GetListAcc(const QStringList &userKeys, const QString &suffix)
{
    QString out = QStringLiteral(",");
    for (const QString &key : userKeys)
        out += key + suffix + QLatin1Char(',');
    return out.size() < 7 ? QString() : out;
}

QString MergeListAcc(const QString &stored, const QString &entries, bool ticked)
{
    QString list = collapseCommas(stored);
    const QStringList parts = entries.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (ticked && list.isEmpty())
        return entries;
    for (const QString &entry : parts) {
        if (entry.size() <= 6)
            continue;
        list.replace(QLatin1Char(',') + entry + QLatin1Char(','), QStringLiteral(","));
        if (ticked)
            list += entry + QLatin1Char(',');
    }
    return list;
}

core::Result<QString> SaveFormat(core::Database &db, const grid::SheetModel &grid, Table table, const QString &L,
                                 const QString &LT)
{
    const bool students = table == Table::Students;
    if (L.isEmpty()) {
        for (int row = 2; row <= grid.Rows(); ++row) {
            if (grid.RowKey(row).isEmpty())
                continue;
            const core::TextField caption {grid.ColumnHeader(ColTenGoi), kTextMaxLength, false};
            const core::TextField note {grid.ColumnHeader(ColBoSung), kTextMaxLength, true};
            if (core::Status st = core::CheckInputText(grid.CellText(row, ColTenGoi), caption, row); !st.ok())
                return st.error();
            if (core::Status st = core::CheckInputText(grid.CellText(row, ColBoSung), note, row); !st.ok())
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
    if (marker.value() == QLatin1String("0")) {
        if (auto done = db.exec(QStringLiteral("UPDATE udeSysFields SET listAcc = ''")); !done.ok())
            return done.error();
        if (core::Status st = config.SaveConfigShared(listAccMarker(), QStringLiteral("1")); !st.ok())
            return st.error();
    }
    for (int row = 2; row <= grid.Rows(); ++row) {
        const QString tab = grid.RowKey(row);
        if (tab.isEmpty())
            continue;
        const core::Params key {{QStringLiteral(":tab"), tab}, {QStringLiteral(":field"), grid.CellText(row, ColTenField)}};
        auto found = db.query(QStringLiteral("SELECT ID, listAcc FROM udeSysFields WHERE lower(Tab) = lower(:tab) "
                                             "AND lower(TenField) = lower(:field)"),
                              key);
        if (!found.ok())
            return found.error();
        if (found.value().isEmpty())
            continue;
        const QVariant id = found.value().value(0, QStringLiteral("ID"));
        core::Result<int> done = 0;
        if (!L.isEmpty()) {
            QString list = MergeListAcc(found.value().text(0, QStringLiteral("listAcc")), L,
                                        grid.CellValue(row, ColViewList) == 1);
            if (!LT.isEmpty())
                list = MergeListAcc(list, LT, grid.CellValue(row, ColTuyenSinh) == 1);
            done = db.exec(QStringLiteral("UPDATE udeSysFields SET listAcc = :list WHERE ID = :id"),
                           {{QStringLiteral(":list"), list}, {QStringLiteral(":id"), id}});
        } else {
            QString sql = QStringLiteral("UPDATE udeSysFields SET TenGoi = :TenGoi, BoSung = :BoSung, ViewList = :ViewList");
            core::Params values {{QStringLiteral(":id"), id},
                                 {QStringLiteral(":TenGoi"), grid.CellText(row, ColTenGoi)},
                                 {QStringLiteral(":BoSung"), grid.CellText(row, ColBoSung)},
                                 {QStringLiteral(":ViewList"), grid.CellValue(row, ColViewList) == 1 ? 1 : 0}};
            // Fields of detail tables show no group or order, so theirs are kept.
            if (grid.CellLevel(row, 1) == LevelField) {
                sql += QStringLiteral(", Nhom = :Nhom, STT = :STT");
                values.insert(QStringLiteral(":Nhom"), int(grid.CellValue(row, ColNhom)));
                values.insert(QStringLiteral(":STT"), int(grid.CellValue(row, ColSTT)));
            }
            if (students) {
                sql += QStringLiteral(", tuyensinh = :ts, hocphi = :hp, kiemtra = :kt");
                values.insert(QStringLiteral(":ts"), grid.CellValue(row, ColTuyenSinh) == 1 ? 1 : 0);
                values.insert(QStringLiteral(":hp"), grid.CellValue(row, ColHocPhi) == 1 ? 1 : 0);
                values.insert(QStringLiteral(":kt"), grid.CellValue(row, ColKiemTra) == 1 ? 1 : 0);
            }
            done = db.exec(sql + QStringLiteral(" WHERE ID = :id"), values);
        }
        if (!done.ok())
            return done.error();
    }
    if (core::Status st = tx.commit(); !st.ok())
        return st.error();
    auto caption = core::DLookup(db, QStringLiteral("TenGoi"), QStringLiteral("udeSysFields"),
                                 QStringLiteral("lower(Tab) = 'udehososv' AND lower(TenField) = 'masv'"), {});
    return caption.ok() ? caption.value() : QString();
}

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
    return !staffCode.isEmpty() && entries.contains(wanted);
}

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
        if (caption.isEmpty())
            caption = field;
        const int size = text ? qMax(0, rows.value().value(i, QStringLiteral("KichThuoc")).toInt()) : 0;
        out.insert(field.toUpper(), core::TextField {caption, size, kind == core::fieldkind::LongText});
    }
    return out;
}

} // namespace records::fieldmeta
