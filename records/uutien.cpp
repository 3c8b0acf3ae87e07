#include "records/uutien.h"

#include <QDateTime>
#include <QFont>
#include <QHash>

#include "core/clock.h"
#include "core/coderange.h"
#include "core/database.h"
#include "core/lookups.h"
#include "fees/udeHocPhi.h"
#include "grid/sheetmodel.h"
#include "core/fieldkind.h"

namespace records::uutien {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QString kAmountKey = QStringLiteral("sotien");
const QString kNoteKey = QStringLiteral("GhiChu");
const QString kAutoNote = QString::fromUtf8("Tự động chuyển");

int lastGroupColumn(const grid::SheetModel &grid)
{
    return grid.Columns() - 2;
}

int lastStudentRow(const grid::SheetModel &grid)
{
    const int rows = grid.Rows();
    return rows > 0 && grid.RowKey(rows) == kTotalRowKey ? rows - 1 : rows;
}

// Writes the term's row of a student, stamped with `by`: updated when there is one, added otherwise.
core::Status writeRow(core::Database &db, const QString &mahs, int term, const QString &group, const QString &note,
                      const QString &by)
{
    const core::Params values {{QStringLiteral(":mahs"), mahs}, {QStringLiteral(":hk"), term},
                               {QStringLiteral(":dt"), group}, {QStringLiteral(":gc"), note},
                               {QStringLiteral(":by"), by.isEmpty() ? QVariant() : QVariant(by)},
                               {QStringLiteral(":at"), core::now()}};
    auto updated = db.exec(QStringLiteral("UPDATE udemiengiam SET Doituong = :dt, Ghichu = :gc, rowver = rowver + 1, "
                                          "nguoisua = :by, ngaysua = :at WHERE mahs = :mahs AND HocKy = :hk"),
                           values);
    if (!updated.ok())
        return updated.error();
    if (updated.value() > 0)
        return {};
    core::Params row = values;
    row.insert(QStringLiteral(":ver"), core::addedVersion());
    auto added = db.exec(QStringLiteral("INSERT INTO udemiengiam (mahs, HocKy, Doituong, Ghichu, rowver, nguoisua,"
                                        " ngaysua) VALUES (:mahs, :hk, :dt, :gc, :ver, :by, :at)"),
                         row);
    if (!added.ok())
        return added.error();
    return {};
}

core::Status deleteRow(core::Database &db, const QString &mahs, int term)
{
    auto gone = db.exec(QStringLiteral("DELETE FROM udemiengiam WHERE mahs = :mahs AND HocKy = :hk"),
                        {{QStringLiteral(":mahs"), mahs}, {QStringLiteral(":hk"), term}});
    if (!gone.ok())
        return gone.error();
    return {};
}

core::RowKey termRowKey(const QString &mahs, int term)
{
    return {{QStringLiteral("mahs"), mahs}, {QStringLiteral("HocKy"), term}};
}

} // namespace

core::Result<QList<Group>> loadGroups(core::Database &db)
{
    auto rows = db.query(QStringLiteral("SELECT ma, ten FROM udeTieuthuc WHERE ma LIKE 'DO%' AND length(ma) > 2 "
                                        "ORDER BY ten")
                         + db.dialect().collateVi() + QStringLiteral(", ma"));
    if (!rows.ok())
        return rows.error();
    QList<Group> groups;
    const core::QueryResult &r = rows.value();
    for (int i = 0; i < r.size(); ++i)
        groups.append({r.text(i, QStringLiteral("ma")), r.text(i, QStringLiteral("ten"))});
    return groups;
}

void SetupGrid(grid::SheetModel &grid, const QList<Group> &groups, int amountBackColor)
{
    const bool redraw = grid.Redraw();
    grid.setRedraw(false);
    grid.Clear(true);
    grid.setTag(QStringLiteral("udemiengiam"));
    grid.setHeaderHeight(85);
    grid.setAutoNumber(false);
    grid.setRowCheckBoxes(true); // the ticked rows are what "clipsel" takes
    const int tt = grid.AddColumn(QStringLiteral("~tt"), QStringLiteral("TT"), grid::HeaderCentre, grid::AlignCentre,
                                  -1, 30, true, {}, grid::SortText, grid::ReadOnlyText);
    grid.setColumnBackColor(tt, kNumberColor);
    struct Fixed
    {
        const char *key;
        const char *caption;
        int align;
        QLatin1String kind;
        int width;
    };
    // Wide enough for a 12-character code, a full name, a date and a group's name.
    const Fixed fixed[] = {
        {"mahs", "Mã", grid::AlignLeft, core::fieldkind::Text, 95},
        {"Hoten", "Họ Tên", grid::AlignLeft, core::fieldkind::Text, 160},
        {"ngaysinh", "Ngày sinh", grid::AlignRight, core::fieldkind::Date, 75},
        {"NoiSinh", "Nơi sinh", grid::AlignLeft, core::fieldkind::Text, 160},
        {"DoiTuong", "Đối tượng", grid::AlignLeft, core::fieldkind::YesNo, 110},
    };
    for (const Fixed &f : fixed) {
        const int c = grid.AddColumn(QString::fromLatin1(f.key), s(f.caption), grid::HeaderCentre, f.align, -1,
                                     f.width, true, {}, grid::SortText, grid::ReadOnlyText);
        grid.setColumnKind(c, QString(f.kind));
    }
    for (const Group &g : groups)
        grid.AddColumn(g.ma, g.ten, grid::HeaderCentre, grid::AlignCentre, -1, 60, true, {}, grid::SortText,
                       grid::EditCheck);
    const int amount = grid.AddColumn(kAmountKey, s("Số tiền Miễn giảm"), grid::HeaderCentre, grid::AlignRight, -1,
                                      60, true, QStringLiteral("### ### ### ###"), grid::SortText,
                                      grid::ReadOnlyNumber);
    QFont bold = grid.Font();
    bold.setBold(true);
    grid.setColumnFont(amount, bold);
    if (amountBackColor >= 0)
        grid.setColumnBackColor(amount, amountBackColor);
    const int note = grid.AddColumn(kNoteKey, s("Ghi chú"), grid::HeaderCentre, grid::AlignLeft, -1, 120, true, {},
                                    grid::SortText, grid::EditText);
    grid.setColumnKind(note, core::fieldkind::Text);
    grid.setLayoutName(QStringLiteral("udeHPHosomg"));
    grid.setRedraw(redraw);
}

int amountColumn(const grid::SheetModel &grid)
{
    return grid.Columns() - 1;
}

int noteColumn(const grid::SheetModel &grid)
{
    return grid.Columns();
}

bool isGroupColumn(const grid::SheetModel &grid, int col)
{
    return col >= ColFirstGroup && col <= lastGroupColumn(grid);
}

bool isStudentRow(const grid::SheetModel &grid, int row)
{
    return row >= 1 && row <= lastStudentRow(grid);
}

core::Result<bool> LoadHoSo(core::Database &db, grid::SheetModel &grid, const LoadArgs &args, TermStamps *stamps)
{
    const QString unit = args.unitCode;
    if (unit.size() <= 4) {
        grid.Clear();
        grid.setCaption(s("Chọn Ngành/Lớp"));
        return false;
    }
    const bool isClass = unit.size() == 10;
    core::Params params = args.statusParams;
    core::bindCodeRange(params, u"unit", unit);
    core::Params termParams = params;
    termParams.insert(QStringLiteral(":hk"), args.term);
    auto discounts = db.query(QStringLiteral("SELECT udemiengiam.mahs, udemiengiam.DoiTuong, udemiengiam.GhiChu, ")
                                  + core::stampSelect(QStringLiteral("udemiengiam"))
                                  + QStringLiteral(" FROM udeHoSoSV, udemiengiam"
                                                   " WHERE udemiengiam.mahs = udeHoSoSV.mahs "
                                             "AND ")
                                  + args.statusCondition
                                  + QStringLiteral(" ") + core::codeRangeSql(db.dialect(), u"udeHoSoSV.mahs", u"unit")
                                  + QStringLiteral(" AND udemiengiam.HocKy = :hk"),
                              termParams);
    if (!discounts.ok())
        return discounts.error();
    auto students = db.query(QStringLiteral("SELECT mahs, masv, HoTen, ngaySinh, NoiSinh, Doituong FROM udeHoSoSV WHERE ")
                                 + args.statusCondition
                                 + QStringLiteral(" ") + core::codeRangeSql(db.dialect(), u"udeHoSoSV.mahs", u"unit")
                                 + QStringLiteral(" ORDER BY substr(mahs, 1, 10), stt"),
                             params);
    if (!students.ok())
        return students.error();

    fees::TermDiscountLevels prices;
    if (!discounts.value().isEmpty()) {
        if (core::Status read = prices.read(db, unit, args.term); !read.ok())
            return read.error();
    }
    QHash<QString, int> discountRow;
    const core::QueryResult &d = discounts.value();
    const int dCode = d.columnIndex(QStringLiteral("mahs"));
    const int dGroup = d.columnIndex(QStringLiteral("DoiTuong"));
    const int dNote = d.columnIndex(QStringLiteral("GhiChu"));
    for (int i = 0; i < d.size(); ++i) {
        const QString code = d.text(i, dCode);
        if (!discountRow.contains(code))
            discountRow.insert(code, i);
    }

    core::Lookups lookups(db);
    const int amount = amountColumn(grid);
    const int note = noteColumn(grid);
    const int lastGroup = lastGroupColumn(grid);
    QHash<QString, QString> classNames;
    if (!isClass) {
        // The names of the unit's classes in one read; a class without its row is looked up as before.
        auto classes = db.query(QStringLiteral("SELECT malop, TenLop FROM udeLop WHERE ")
                                    + core::codeRangeSql(db.dialect(), u"malop", u"cls"),
                                core::codeRangeParams(u"cls", unit));
        if (!classes.ok())
            return classes.error();
        const core::QueryResult &c = classes.value();
        for (int i = 0; i < c.size(); ++i)
            classNames.insert(c.text(i, 0), c.text(i, 1));
    }
    QHash<QString, QString> placeNames;
    QHash<QString, QString> groupNames;

    grid::FillScope fill(grid);
    grid.Clear();
    grid.setEditable(args.editRight && isClass);
    grid.setEnableCopy(args.copyRight);
    grid.setCaption(args.unitName);
    double total = 0;
    const core::QueryResult &st = students.value();
    const int sCode = st.columnIndex(QStringLiteral("mahs"));
    const int sNumber = st.columnIndex(QStringLiteral("masv"));
    const int sName = st.columnIndex(QStringLiteral("HoTen"));
    const int sBorn = st.columnIndex(QStringLiteral("ngaySinh"));
    const int sPlace = st.columnIndex(QStringLiteral("NoiSinh"));
    const int sGroup = st.columnIndex(QStringLiteral("Doituong"));
    const bool showNumber = isClass && lookups.showStudentNumber();
    for (int i = 0; i < st.size(); ++i) {
        if (args.progress)
            args.progress(i + 1, st.size());
        const QString code = st.text(i, sCode);
        const int row = grid.AddRow(-1, code);
        grid.setCellText(row, ColTT, QString::number(row));
        if (isClass) {
            grid.setCellText(row, ColMa, showNumber ? st.text(i, sNumber) : code);
        } else {
            const QString cls = code.left(10);
            auto name = classNames.constFind(cls);
            if (name == classNames.constEnd()) {
                core::ClassDetails details;
                name = classNames.insert(cls, lookups.GetThongTinLop(cls, details));
            }
            grid.setCellText(row, ColMa, *name);
        }
        grid.setCellText(row, ColHoten, st.text(i, sName));
        grid.setCellText(row, ColNgaySinh, core::dateCellText(st.value(i, sBorn)));
        const QString place = st.text(i, sPlace);
        auto placeName = placeNames.constFind(place);
        if (placeName == placeNames.constEnd())
            placeName = placeNames.insert(place, place.isEmpty() ? QString() : lookups.GetTenDiaPhuong(place));
        grid.setCellText(row, ColNoiSinh, *placeName);
        const QString own = st.text(i, sGroup);
        auto groupName = groupNames.constFind(own);
        if (groupName == groupNames.constEnd())
            groupName = groupNames.insert(own, lookups.GetTenTieuThuc(own));
        grid.setCellText(row, ColDoiTuong, *groupName);

        const auto found = discountRow.constFind(code);
        if (found == discountRow.constEnd())
            continue;
        if (stamps)
            stamps->insert(code, core::stampOf(d, *found));
        const QString group = d.text(*found, dGroup);
        for (int c = ColFirstGroup; c <= lastGroup; ++c)
            grid.setCellText(row, c, grid.ColumnKey(c) == group ? QStringLiteral("1") : QStringLiteral("0"));
        const double money = prices.price(code, group);
        grid.setCellValue(row, amount, money);
        grid.setCellText(row, note, d.text(*found, dNote));
        total += money;
    }
    const int sum = grid.AddRow(-1, kTotalRowKey);
    QFont bold = grid.Font();
    bold.setBold(true);
    grid.setRowFont(sum, bold);
    grid.setRowBackColor(sum, kTotalRowColor);
    grid.setCellText(sum, ColHoten, s("Tổng cộng"));
    grid.setCellValue(sum, amount, total);
    for (int r = 1; r <= grid.Rows(); ++r)
        grid.setRowChanged(r, false);
    if (core::Status looked = lookups.takeFailure(); !looked.ok())
        return looked.error();
    return true;
}

void afterGroupEdit(grid::SheetModel &grid, int row, int col)
{
    if (!isStudentRow(grid, row) || !isGroupColumn(grid, col))
        return;
    const int amount = amountColumn(grid);
    for (int c = ColFirstGroup; c <= amount; ++c) {
        if (c != col)
            grid.setCellText(row, c, QStringLiteral("0"));
    }
}

bool fillDown(grid::SheetModel &grid, int row, int col)
{
    if (!isStudentRow(grid, row) || !isGroupColumn(grid, col))
        return false;
    const int last = lastStudentRow(grid);
    for (int r = row + 1; r <= last; ++r) {
        grid.setCellText(r, col, grid.CellText(r - 1, col));
        grid.setCellData(r, col, grid.CellData(r - 1, col));
        grid.setCellKey(r, col, grid.CellKey(r - 1, col));
        if (grid.CellText(r, col) == QLatin1String("1"))
            afterGroupEdit(grid, r, col);
    }
    return true;
}

QString GetDoiTuongDong(const grid::SheetModel &grid, int row)
{
    const int last = lastGroupColumn(grid);
    for (int c = ColFirstGroup; c <= last; ++c) {
        if (grid.CellText(row, c) == QLatin1String("1"))
            return grid.ColumnKey(c);
    }
    return {};
}

core::Status SaveMienGiam(core::Database &db, grid::SheetModel &grid, int term, const QString &by,
                          TermStamps &stamps)
{
    const int last = lastStudentRow(grid);
    if (last < 1)
        return {};
    const QDateTime now = core::now();
    core::Transaction tx(db);
    if (!tx.started().ok())
        return tx.started();
    const int note = noteColumn(grid);
    QList<std::pair<int, core::RowStamp>> saved;
    for (int row = 1; row <= last; ++row) {
        const QString mahs = grid.RowKey(row);
        if (mahs.isEmpty() || !grid.RowChanged(row))
            continue;
        const QString group = GetDoiTuongDong(grid, row);
        const core::RowKey key = termRowKey(mahs, term);
        const core::RowStamp read = stamps.value(mahs);
        core::Result<bool> done = true;
        core::RowStamp after;
        if (!group.isEmpty()) {
            const QVariantMap values {{QStringLiteral("Doituong"), group},
                                      {QStringLiteral("Ghichu"), grid.CellText(row, note)}};
            qint64 added = -1;
            done = read.exists() ? core::updateIfUnchanged(db, QStringLiteral("udemiengiam"), key, values, read, by)
                                 : core::insertIfAbsent(db, QStringLiteral("udemiengiam"), key, values, by, {}, &added);
            after = core::RowStamp {read.exists() ? read.version + 1 : added, by, now};
        } else if (read.exists()) {
            done = core::deleteIfUnchanged(db, QStringLiteral("udemiengiam"), key, read);
        } else {
            // Nothing was there when read: a row another workstation added since is not taken away unseen.
            auto there = core::currentStamp(db, QStringLiteral("udemiengiam"), key);
            done = there.ok() ? core::Result<bool>(!there.value().exists()) : core::Result<bool>(there.error());
        }
        if (!done.ok())
            return done.error();
        if (!done.value()) {
            auto current = core::currentStamp(db, QStringLiteral("udemiengiam"), key);
            if (!current.ok())
                return current.error();
            return core::changedSince(db,
                                      s("Miễn giảm học kỳ ") + QString::number(term) + s(" của ")
                                          + grid.CellText(row, ColHoten).trimmed(),
                                      current.value());
        }
        saved.append({row, after});
    }
    if (core::Status committed = tx.commit(); !committed.ok())
        return committed;
    for (const auto &[row, stamp] : saved) {
        grid.setRowChanged(row, false);
        if (stamp.exists())
            stamps.insert(grid.RowKey(row), stamp);
        else
            stamps.remove(grid.RowKey(row));
    }
    return {};
}

core::Status ChuyenKyTruoc(core::Database &db, const grid::SheetModel &grid, int term, const QString &by)
{
    const int last = lastStudentRow(grid);
    if (term <= 1 || last < 1)
        return {};
    core::Transaction tx(db);
    if (!tx.started().ok())
        return tx.started();
    fees::udeHocPhi fees(db, QString());
    for (int row = 1; row <= last; ++row) {
        const QString mahs = grid.RowKey(row);
        if (mahs.isEmpty())
            continue;
        QString group;
        auto priced = fees.GetMienGiam(mahs, term - 1, group);
        if (!priced.ok())
            return priced.error();
        const core::Status done = group.isEmpty() ? deleteRow(db, mahs, term)
                                                  : writeRow(db, mahs, term, group, kAutoNote, by);
        if (!done.ok())
            return done;
    }
    return tx.commit();
}

QStringList basketCodes(const grid::SheetModel &grid, bool all)
{
    QStringList codes;
    const int last = lastStudentRow(grid);
    for (int row = 1; row <= last; ++row) {
        const QString key = grid.RowKey(row);
        if (!key.isEmpty() && (all || grid.RowChecked(row)))
            codes << key;
    }
    return codes;
}

} // namespace records::uutien
