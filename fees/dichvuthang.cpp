#include "fees/dichvuthang.h"

#include <QFont>
#include <QHash>

#include "core/activitylog.h"
#include "core/coderange.h"
#include "core/database.h"
#include "core/fieldkind.h"
#include "core/numberformat.h"
#include "core/rowguard.h"
#include "core/textcheck.h"
#include "fees/monthlock.h"
#include "fees/nodestudents.h"
#include "fees/sharedrows.h"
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

const QString kServices = QStringLiteral("kivThueXeThang");

QString stampKey(const QString &mahs, const QString &loai)
{
    return mahs.toUpper() + QLatin1Char('|') + loai.toUpper();
}

} // namespace

qint64 ServiceStamps::version(const QString &mahs, const QString &loai) const
{
    return m_versions.value(stampKey(mahs, loai), -1);
}

void ServiceStamps::setVersion(const QString &mahs, const QString &loai, qint64 version)
{
    m_versions.insert(stampKey(mahs, loai), version);
}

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
    grid.setColumnKind(note, core::fieldkind::Text);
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
    auto rows = db.query(QStringLiteral("SELECT MaHS, Loai, SoLuong, GhiChu, rowver FROM ") + table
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
    if (args.stamps)
        args.stamps->clear();
    for (int i = 0; i < r.size(); ++i) {
        const QString mahs = r.text(i, QStringLiteral("MaHS"));
        const QString loai = r.text(i, QStringLiteral("Loai"));
        if (args.stamps)
            args.stamps->setVersion(mahs, loai, r.value(i, 4).toLongLong());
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

QString cellName(const grid::SheetModel &grid, int row, int col, int thang, int nam)
{
    const QString name = grid.CellText(row, ColHoten).trimmed();
    if (col == noteColumn(grid))
        return s("Ghi chú tháng %1/%2 của %3").arg(thang).arg(nam).arg(name);
    return s("%1 tháng %2/%3 của %4").arg(grid.ColumnHeader(col)).arg(thang).arg(nam).arg(name);
}

core::Status writeSheetCells(core::Database &db, const QString &table, int thang, int nam,
                             const QList<SheetCellWrite> &cells, ServiceStamps &stamps, const QString &by,
                             const SheetLogLine &logLine)
{
    struct Written
    {
        QString mahs;
        QString loai;
        qint64 version;
    };
    QList<Written> written;
    std::optional<ChangedRow> changed;
    {
        core::Transaction tx(db);
        if (!tx.started().ok())
            return tx.started();
        for (const SheetCellWrite &cell : cells) {
            const core::RowKey key = {{QStringLiteral("Loai"), cell.loai},
                                      {QStringLiteral("MaHS"), cell.mahs},
                                      {QStringLiteral("Nam"), nam},
                                      {QStringLiteral("Thang"), thang}};
            // A row written earlier in this call is read at the version that write left.
            qint64 read = stamps.version(cell.mahs, cell.loai);
            for (const Written &w : std::as_const(written)) {
                if (stampKey(w.mahs, w.loai) == stampKey(cell.mahs, cell.loai))
                    read = w.version;
            }
            auto done = writeCellRow(db, table, key, cell.values, core::RowStamp {read, {}, {}}, by);
            if (!done.ok())
                return done.error();
            if (!done.value()) {
                changed = ChangedRow {table, key, cell.what};
                break;
            }
            written.append({cell.mahs, cell.loai, *done.value()});
        }
        if (!changed) {
            if (logLine.log && !logLine.text.isEmpty()) {
                if (core::Status logged = logLine.log->GhiGiamSat(logLine.text); !logged.ok())
                    return logged;
            }
            db.noteChange(core::ChangeKind::Service);
            if (core::Status committed = tx.commit(); !committed.ok())
                return committed;
        }
    }
    if (changed)
        return refusalOf(db, *changed);
    for (const Written &w : written)
        stamps.setVersion(w.mahs, w.loai, w.version);
    return {};
}

core::Status refuseChangedQuantities(core::Database &db, const QString &table, const grid::SheetModel &grid,
                                     const QString &nodeCode, int thang, int nam, const ServiceStamps &stamps,
                                     core::Refused refused)
{
    auto rows = db.query(QStringLiteral("SELECT MaHS, Loai, ") + core::stampSelect() + QStringLiteral(" FROM ") + table
                             + QStringLiteral(" WHERE ") + core::codeRangeSql(db.dialect(), u"MaHS", u"node")
                             + QStringLiteral(" AND Nam = :nam AND Thang = :thang"),
                         core::withCodeRange({{QStringLiteral(":nam"), nam}, {QStringLiteral(":thang"), thang}},
                                             u"node", nodeCode));
    if (!rows.ok())
        return rows.error();
    QHash<QString, core::RowStamp> now;
    const core::QueryResult &r = rows.value();
    for (int i = 0; i < r.size(); ++i)
        now.insert(stampKey(r.text(i, QStringLiteral("MaHS")), r.text(i, QStringLiteral("Loai"))), core::stampOf(r, i));
    const int last = lastStudentRow(grid);
    for (int row = kFirstStudentRow; row <= last; ++row) {
        const QString mahs = grid.RowKey(row);
        if (mahs.isEmpty())
            continue;
        for (int col = ColFirstItem; col < totalColumn(grid); ++col) {
            const QString loai = grid.ColumnKey(col);
            const core::RowStamp stored = now.value(stampKey(mahs, loai));
            if (stored.version != stamps.version(mahs, loai))
                return core::changedSince(db, cellName(grid, row, col, thang, nam), stored, refused);
        }
    }
    return {};
}

core::Status LuuO(core::Database &db, const grid::SheetModel &grid, const QList<QPair<int, int>> &cells, int thang,
                  int nam, ServiceStamps &stamps, const QString &by, const SheetLogLine &logLine)
{
    if (const core::Status open = refuseIfLocked(db, thang, nam); !open.ok())
        return open;
    const int note = noteColumn(grid);
    QList<SheetCellWrite> writes;
    for (const auto &[row, col] : cells) {
        const QString mahs = grid.RowKey(row);
        if (!isStudentRow(grid, row) || mahs.isEmpty())
            continue;
        if (col == note) {
            const QString text = grid.CellText(row, col);
            if (core::Status typed = core::CheckInputText(text, {s("Ghi chú"), 250, true}, row); !typed.ok())
                return typed;
            std::optional<QVariantMap> wanted;
            if (!text.isEmpty())
                wanted = QVariantMap {{QStringLiteral("SoLuong"), 0.0}, {QStringLiteral("GhiChu"), text}};
            writes.append({mahs, kNoteKey, wanted, cellName(grid, row, col, thang, nam)});
        } else if (isItemColumn(grid, col)) {
            writes.append({mahs, grid.ColumnKey(col),
                           QVariantMap {{QStringLiteral("SoLuong"), grid.CellValue(row, col)},
                                        {QStringLiteral("DonGia"), grid.CellValue(kPriceRow, col)}},
                           cellName(grid, row, col, thang, nam)});
        }
    }
    return writeSheetCells(db, kServices, thang, nam, writes, stamps, by, logLine);
}

core::Result<int> deleteSheetMonth(core::Database &db, const QString &table, const QString &condition,
                                   const core::Params &params, const grid::SheetModel &grid, int thang, int nam,
                                   const ServiceStamps &stamps)
{
    return core::deleteAsRead(
        db, table, QStringLiteral("MaHS, Loai"), condition, params,
        [&stamps](const core::QueryResult &r, int i) {
            return stamps.version(r.text(i, QStringLiteral("MaHS")), r.text(i, QStringLiteral("Loai")));
        },
        [&grid, thang, nam](const core::QueryResult &r, int i) -> QString {
            const QString mahs = r.text(i, QStringLiteral("MaHS"));
            const QString loai = r.text(i, QStringLiteral("Loai"));
            const int row = grid.FindRow(mahs, 0);
            const int col = loai.compare(kNoteKey, Qt::CaseInsensitive) == 0 ? noteColumn(grid) : grid.ColumnIndex(loai);
            if (isStudentRow(grid, row) && col > 0)
                return cellName(grid, row, col, thang, nam);
            return s("%1 tháng %2/%3 của %4").arg(loai).arg(thang).arg(nam).arg(mahs);
        });
}

core::Status XoaDichVuThang(core::Database &db, const QString &kind, const QString &nodeCode, int thang, int nam,
                            const grid::SheetModel &grid, const ServiceStamps &stamps)
{
    if (nodeCode.size() <= 4)
        return core::Error {0, s("Chọn Ngành/Lớp")};
    if (const core::Status open = refuseIfLocked(db, thang, nam); !open.ok())
        return open;
    core::Transaction tx(db);
    if (!tx.started().ok())
        return tx.started();
    auto gone = deleteSheetMonth(db, kServices,
                                 QStringLiteral("substr(Loai, 1, 2) = :kind AND Thang = :thang AND Nam = :nam AND ")
                                     + core::codeRangeSql(db.dialect(), u"MaHS", u"node"),
                                 core::withCodeRange({{QStringLiteral(":kind"), kind},
                                                      {QStringLiteral(":thang"), thang},
                                                      {QStringLiteral(":nam"), nam}},
                                                     u"node", nodeCode),
                                 grid, thang, nam, stamps);
    if (!gone.ok())
        return gone.error();
    db.noteChange(core::ChangeKind::Service);
    return tx.commit();
}

} // namespace fees
