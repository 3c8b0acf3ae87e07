#include "fees/dichvuthang.h"

#include <QFont>
#include <QHash>

#include "core/coderange.h"
#include "core/numberformat.h"
#include "fees/monthlock.h"
#include "fees/nodestudents.h"
#include "grid/sheethelpers.h"
#include "grid/sheetmodel.h"

namespace fees {

using namespace dichvu;

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QString kTotalKey = QStringLiteral("sotien");
const QString kItemFormat = QStringLiteral("### ### ###.#");
const QString kTotalFormat = QStringLiteral("### ### ### ###");

// Writes one kivThueXeThang row found by its natural key, adding it when missing.
core::Status upsertRow(core::Database &db, const QString &mahs, int thang, int nam, const QString &loai,
                       const QVariantMap &values)
{
    core::Params params = {{QStringLiteral(":mahs"), mahs},
                           {QStringLiteral(":thang"), thang},
                           {QStringLiteral(":nam"), nam},
                           {QStringLiteral(":loai"), loai}};
    QString sets;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!sets.isEmpty())
            sets += QStringLiteral(", ");
        sets += it.key() + QStringLiteral(" = :v_") + it.key();
        params.insert(QStringLiteral(":v_") + it.key(), it.value());
    }
    auto updated = db.exec(QStringLiteral("UPDATE kivThueXeThang SET ") + sets
                               + QStringLiteral(" WHERE Loai = :loai AND MaHS = :mahs AND Nam = :nam AND Thang = :thang"),
                           params);
    if (!updated.ok())
        return updated.error();
    if (updated.value() > 0)
        return {};
    QVariantMap row = values;
    row.insert(QStringLiteral("MaHS"), mahs);
    row.insert(QStringLiteral("Thang"), thang);
    row.insert(QStringLiteral("Nam"), nam);
    row.insert(QStringLiteral("Loai"), loai);
    auto added = db.insert(QStringLiteral("kivThueXeThang"), row);
    if (!added.ok())
        return added.error();
    return {};
}

} // namespace

QString dichvu::postingTenE(const QString &kind)
{
    if (kind == kKindMeal)
        return QStringLiteral("6");
    if (kind == kKindUniform)
        return QStringLiteral("3");
    return QStringLiteral("4");
}

core::Result<QList<ServiceItem>> loadServiceItems(core::Database &db, const QString &kind)
{
    auto rows = db.query(QStringLiteral("SELECT ma, ten, trongso, MaDN FROM udeTieuthuc"
                                        " WHERE substr(ma, 1, 2) = :kind AND length(ma) > 2 ORDER BY stt, ten"),
                         {{QStringLiteral(":kind"), kind}});
    if (!rows.ok())
        return rows.error();
    QList<ServiceItem> items;
    const core::QueryResult &r = rows.value();
    for (int i = 0; i < r.size(); ++i) {
        ServiceItem item;
        item.ma = r.text(i, QStringLiteral("ma"));
        item.ten = r.text(i, QStringLiteral("ten"));
        item.price = kind == kKindUniform ? core::numberValue(r.text(i, QStringLiteral("MaDN")))
                                          : r.value(i, QStringLiteral("trongso")).toDouble();
        items.append(item);
    }
    return items;
}

void InitGrid(grid::SheetModel &grid, const QList<ServiceItem> &items)
{
    const bool redraw = grid.Redraw();
    grid.setRedraw(false);
    grid.Clear(true);
    grid.setTag(QStringLiteral("kivThuexeThang"));
    grid.setAutoNumber(false);
    grid.setHeaderHeight(65);
    const int tt = grid.AddColumn(QStringLiteral("~tt"), QStringLiteral("TT"), grid::HeaderCentre, grid::AlignCentre,
                                  -1, 30, true, {}, grid::SortNumeric, grid::ReadOnlyText);
    grid.setColumnBackColor(tt, 15329760);
    grid.AddColumn(QStringLiteral("mahs"), s("Mã"), grid::HeaderCentre, grid::AlignLeft, -1, 60, true, {},
                   grid::SortText, grid::ReadOnlyText);
    grid.AddColumn(QStringLiteral("Hoten"), s("Họ Tên"), grid::HeaderCentre, grid::AlignLeft, -1, 160, true, {},
                   grid::SortText, grid::ReadOnlyText);
    grid.AddColumn(QStringLiteral("ngaysinh"), s("Ngày sinh"), grid::HeaderCentre, grid::AlignRight, -1, 80, true, {},
                   grid::SortDate, grid::ReadOnlyText);
    // The flags show as "1"/"0": the total row counts the bus users in the same column.
    grid.AddColumn(QStringLiteral("Noitru"), s("Nội trú"), grid::HeaderCentre, grid::AlignCentre, -1, 45, true, {},
                   grid::SortText, grid::ReadOnlyText);
    grid.AddColumn(QStringLiteral("ThueXe"), s("Thuê xe"), grid::HeaderCentre, grid::AlignCentre, -1, 45, true, {},
                   grid::SortText, grid::ReadOnlyText);
    for (const ServiceItem &item : items) {
        const int c = grid.AddColumn(item.ma, item.ten, grid::HeaderCentre, grid::AlignRight, -1, 70, true, kItemFormat,
                                     grid::SortNumeric, grid::EditNumber);
        grid.setColumnKind(c, core::generalNumber(item.price));
    }
    const int total = grid.AddColumn(kTotalKey, s("Tổng tiền"), grid::HeaderCentre, grid::AlignRight, -1, 90, true,
                                     kTotalFormat, grid::SortNumeric, grid::ReadOnlyNumber);
    QFont bold = grid.Font();
    bold.setBold(true);
    grid.setColumnFont(total, bold);
    const int note = grid.AddColumn(kNoteKey, s("Ghi chú"), grid::HeaderCentre, grid::AlignLeft, -1, 160, true, {},
                                    grid::SortText, grid::EditText);
    grid.setColumnKind(note, QStringLiteral("202"));
    grid.setLayoutName(QStringLiteral("udedpthang"));
    grid.setRedraw(redraw);
}

int totalColumn(const grid::SheetModel &grid)
{
    return grid.ColumnIndex(kTotalKey);
}

int noteColumn(const grid::SheetModel &grid)
{
    return grid.Columns();
}

bool isItemColumn(const grid::SheetModel &grid, int col)
{
    return col >= ColFirstItem && col < totalColumn(grid);
}

bool isStudentRow(const grid::SheetModel &grid, int row)
{
    return row >= kFirstStudentRow && row <= lastStudentRow(grid);
}

int lastStudentRow(const grid::SheetModel &grid)
{
    const int rows = grid.Rows();
    if (rows > 0 && grid.RowKey(rows) == kTotalRowKey)
        return rows - 1;
    return rows;
}

core::Result<DichVuLoadOutcome> LoadDichVuThang(core::Database &db, grid::SheetModel &grid, const DichVuLoadArgs &args)
{
    DichVuLoadOutcome outcome;
    if (args.nodeCode.size() <= 4) {
        grid.setCaption(s("Chọn Ngành/Lớp"));
        return outcome;
    }
    if (args.thang < 1 || args.thang > 12 || args.nam <= 0)
        return outcome;
    auto locked = isMonthLocked(db, args.thang, args.nam);
    if (!locked.ok())
        return locked.error();
    auto students = loadNodeStudents(db, args.nodeCode, args.studentCode, args.statusCondition, args.statusParams);
    if (!students.ok())
        return students.error();
    // The month's quantities and notes of the node, looked up by student code and item.
    const QString table = args.table == QStringLiteral("kivDongPhucThang") ? args.table : QStringLiteral("kivThueXeThang");
    auto rows = db.query(QStringLiteral("SELECT MaHS, Loai, SoLuong, GhiChu FROM ") + table
                             + QStringLiteral(" WHERE ") + core::codeRangeSql(db.dialect(), u"MaHS", u"node")
                             + QStringLiteral(" AND Nam = :nam AND Thang = :thang"),
                         core::withCodeRange({{QStringLiteral(":nam"), args.nam},
                                              {QStringLiteral(":thang"), args.thang}},
                                             u"node", args.nodeCode));
    if (!rows.ok())
        return rows.error();
    QHash<QString, double> quantities;
    QHash<QString, QString> notes;
    const core::QueryResult &r = rows.value();
    for (int i = 0; i < r.size(); ++i) {
        const QString mahs = r.text(i, QStringLiteral("MaHS"));
        const QString loai = r.text(i, QStringLiteral("Loai"));
        if (loai.compare(kNoteKey, Qt::CaseInsensitive) == 0)
            notes.insert(mahs, r.text(i, QStringLiteral("GhiChu")));
        else
            quantities.insert(mahs + loai.toUpper(), r.value(i, QStringLiteral("SoLuong")).toDouble());
    }

    const int total = totalColumn(grid);
    const int note = noteColumn(grid);
    const bool oneStudent = args.studentCode.size() == 12;
    const bool showNumber = args.nodeCode.size() == 10 && !oneStudent;
    grid::FillScope fill(grid);
    grid.Clear();
    grid.setAutoNumber(false);
    grid.setEditable(args.editable);
    grid.setEnableCopy(args.copyable);
    grid.setCaption(args.nodeName);
    QFont bold = grid.Font();
    bold.setBold(true);

    const int price = grid.AddRow(-1, QString());
    grid.setRowBackColor(price, kPriceRowColor);
    grid.setRowFont(price, bold);
    grid.setCellText(price, ColHoten, s("Gía bán"));
    for (int c = ColFirstItem; c < total; ++c)
        grid.setCellText(price, c, grid.ColumnKind(c));

    const QList<NodeStudent> &list = students.value();
    for (int i = 0; i < list.size(); ++i) {
        const NodeStudent &st = list.at(i);
        if (args.progress)
            args.progress(i + 1, int(list.size()));
        const int row = grid.AddRow(-1, st.mahs);
        grid.setCellText(row, ColTT, QString::number(i + 1));
        grid.setCellText(row, ColMa, showNumber ? st.masv : st.tenlop);
        grid.setCellText(row, ColHoten, st.hoten);
        grid.setCellText(row, ColNgaySinh,
                         st.ngaysinh.isValid() ? st.ngaysinh.toString(QStringLiteral("dd/MM/yyyy")) : QString());
        grid.setCellText(row, ColNoitru, st.noitru ? QStringLiteral("1") : QStringLiteral("0"));
        grid.setCellText(row, ColThueXe, st.thuexe ? QStringLiteral("1") : QStringLiteral("0"));
        double money = 0;
        for (int c = ColFirstItem; c < total; ++c) {
            const auto found = quantities.constFind(st.mahs + grid.ColumnKey(c).toUpper());
            if (found == quantities.cend())
                continue;
            grid.setCellValue(row, c, found.value());
            money += found.value() * grid.CellValue(price, c);
        }
        grid.setCellValue(row, total, money);
        grid.setCellText(row, note, notes.value(st.mahs));
    }

    const int sum = grid.AddRow(-1, kTotalRowKey);
    grid.setRowBackColor(sum, kTotalRowColor);
    grid.setRowFont(sum, bold);
    grid.setCellText(sum, ColHoten, s("Tổng cộng"));
    for (int c = ColThueXe; c <= total; ++c)
        grid::SumCol(grid, c, grid::LevelGroup, kFirstStudentRow);
    for (int r2 = 1; r2 <= grid.Rows(); ++r2)
        grid.setRowChanged(r2, false);

    outcome.loaded = true;
    outcome.locked = locked.value();
    for (int c = ColTT; c <= ColNgaySinh; ++c)
        grid.setColumnForeColor(c, outcome.locked ? kLockedTextColor : 0);
    if (outcome.locked)
        grid.setEditable(false);
    return outcome;
}

void updateTotals(grid::SheetModel &grid, int row, int col)
{
    const int total = totalColumn(grid);
    if (!isStudentRow(grid, row) || total == 0)
        return;
    double money = 0;
    for (int c = ColFirstItem; c < total; ++c)
        money += grid.CellValue(row, c) * grid.CellValue(kPriceRow, c);
    grid.setCellValue(row, total, money);
    if (grid.RowKey(grid.Rows()) != kTotalRowKey)
        return;
    if (col >= ColThueXe && col < total)
        grid::SumCol(grid, col, grid::LevelGroup, kFirstStudentRow);
    grid::SumCol(grid, total, grid::LevelGroup, kFirstStudentRow);
    // The total row is the sheet's own arithmetic, never a change to write.
    grid.setRowChanged(grid.Rows(), false);
}

core::Status LuuO(core::Database &db, const grid::SheetModel &grid, const QList<QPair<int, int>> &cells, int thang,
                  int nam)
{
    if (const core::Status open = refuseIfLocked(db, thang, nam); !open.ok())
        return open;
    const int note = noteColumn(grid);
    core::Transaction tx(db);
    if (!tx.started().ok())
        return tx.started();
    for (const auto &[row, col] : cells) {
        if (!isStudentRow(grid, row))
            continue;
        const QString mahs = grid.RowKey(row);
        if (mahs.isEmpty())
            continue;
        core::Status written;
        if (col == note) {
            const QString text = grid.CellText(row, col);
            if (text.isEmpty()) {
                auto gone = db.exec(QStringLiteral("DELETE FROM kivThueXeThang WHERE Loai = :loai AND MaHS = :mahs"
                                                   " AND Nam = :nam AND Thang = :thang"),
                                    {{QStringLiteral(":loai"), kNoteKey},
                                     {QStringLiteral(":mahs"), mahs},
                                     {QStringLiteral(":nam"), nam},
                                     {QStringLiteral(":thang"), thang}});
                if (!gone.ok())
                    written = gone.error();
            } else {
                written = upsertRow(db, mahs, thang, nam, kNoteKey,
                                    {{QStringLiteral("SoLuong"), 0.0}, {QStringLiteral("GhiChu"), text}});
            }
        } else if (isItemColumn(grid, col)) {
            written = upsertRow(db, mahs, thang, nam, grid.ColumnKey(col),
                                {{QStringLiteral("SoLuong"), grid.CellValue(row, col)},
                                 {QStringLiteral("DonGia"), grid.CellValue(kPriceRow, col)}});
        }
        if (!written.ok())
            return written;
    }
    return tx.commit();
}

core::Status XoaDichVuThang(core::Database &db, const QString &kind, const QString &nodeCode, int thang, int nam)
{
    if (nodeCode.size() <= 4)
        return core::Error {0, s("Chọn Ngành/Lớp")};
    if (const core::Status open = refuseIfLocked(db, thang, nam); !open.ok())
        return open;
    auto gone = db.exec(QStringLiteral("DELETE FROM kivThueXeThang WHERE substr(Loai, 1, 2) = :kind AND Thang = :thang"
                                       " AND Nam = :nam AND ")
                            + core::codeRangeSql(db.dialect(), u"MaHS", u"node"),
                        core::withCodeRange({{QStringLiteral(":kind"), kind},
                                             {QStringLiteral(":thang"), thang},
                                             {QStringLiteral(":nam"), nam}},
                                            u"node", nodeCode));
    if (!gone.ok())
        return gone.error();
    return {};
}

} // namespace fees
