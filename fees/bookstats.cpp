#include "fees/bookstats.h"

#include <algorithm>

#include <QFont>

#include "core/numberformat.h"
#include "fees/loadprogress.h"
#include "fees/udeHocPhi.h"
#include "grid/sheethelpers.h"
#include "grid/sheetmodel.h"
#include "grid/sheettypes.h"

namespace fees {

namespace {

QString p(const char *name)
{
    return QString::fromLatin1(name);
}

constexpr int kGroupColour = 16761024;

// The period's conditions on udeHocPhi h, shared by both statements.
QString periodCondition(const BookStatsFilter &f, core::Params &params)
{
    QString where;
    if (f.month != 0) {
        where += QStringLiteral(" AND h.dot = :dot");
        params.insert(p(":dot"), f.month);
    }
    if (f.year != 0) {
        where += QStringLiteral(" AND h.nam = :nam");
        params.insert(p(":nam"), f.year);
    }
    if (f.from.isValid() && f.to.isValid()) {
        where += QStringLiteral(" AND h.ngayCT >= :from AND h.ngayCT <= :to");
        params.insert(p(":from"), f.from);
        params.insert(p(":to"), f.to);
    }
    return where;
}

void markRow(grid::SheetModel &grid, int row)
{
    QFont bold = grid.Font();
    bold.setBold(true);
    grid.setRowBackColor(row, kGroupColour);
    grid.setRowFont(row, bold);
    grid.setRowHasCheckBox(row, false);
}

} // namespace

QString dateRangeCaption(const QDate &from, const QDate &to)
{
    if (!from.isValid() || !to.isValid())
        return {};
    const QString format = QStringLiteral("dd/MM/yyyy");
    return QStringLiteral("Từ ngày ") + from.toString(format) + QStringLiteral(" đến ngày ") + to.toString(format);
}

void SetupGridTKQuyen(grid::SheetModel &grid)
{
    struct Column
    {
        const char *key;
        const char *caption;
        int width;
        int align;
        int sort;
        bool visible;
        int back;
        bool money;
    };
    const Column columns[tkqcol::Count] = {
        {"~1", "TT", 30, grid::AlignRight, grid::SortNumeric, true, 14737632, false},
        {"Nam", "Năm", 80, grid::AlignLeft, grid::SortText, false, -1, false},
        {"Ma", "Mã sổ", 120, grid::AlignLeft, grid::SortText, true, -1, false},
        {"ten", "Tên sổ", 220, grid::AlignLeft, grid::SortText, true, -1, false},
        {"tong", "Tổng số phiếu thu", 80, grid::AlignCentre, grid::SortNumeric, true, 12648447, false},
        {"Tuso", "Từ số", 80, grid::AlignCentre, grid::SortNumeric, true, 12648447, false},
        {"denso", "Đến số", 80, grid::AlignCentre, grid::SortNumeric, true, 12648447, false},
        {"xoa", "chứng từ Thiếu", 80, grid::AlignLeft, grid::SortText, true, -1, false},
        {"Tongtien", "Tổng tiền", 120, grid::AlignRight, grid::SortNumeric, true, 8454016, true},
        {"Ghichu", "Ghi chú", 80, grid::AlignLeft, grid::SortText, true, -1, false},
    };
    grid.setRedraw(false);
    grid.Clear(true);
    for (const Column &c : columns) {
        const int col = grid.AddColumn(QString::fromLatin1(c.key), QString::fromUtf8(c.caption), grid::HeaderCentre,
                                       c.align, -1, c.width, c.visible,
                                       c.money ? QStringLiteral("### ### ### ###") : QString(), c.sort,
                                       grid::ReadOnlyText);
        if (c.back >= 0)
            grid.setColumnBackColor(col, c.back);
    }
    grid.setAutoNumber(true);
    grid.setSummary(true);
    grid.setRowCheckBoxes(true);
    grid.setHeaderHeight(40);
    grid.setLayoutName(QStringLiteral("tkquyen"));
    grid.setRedraw(true);
}

core::Result<BookStatsTotals> LoadTKQuyen(core::Database &db, grid::SheetModel &grid, const BookStatsFilter &filter,
                                          bool byBook, core::ProgressSink *progress)
{
    grid.setRedraw(false);
    grid.setLoading(true);
    grid.setAutoNumber(false);
    grid.Clear();
    grid.setCaption(dateRangeCaption(filter.from, filter.to));
    const auto done = [&grid] {
        for (int row = 1; row <= grid.Rows(); ++row)
            grid.setRowChanged(row, false);
        grid.setLoading(false);
        grid.setRedraw(true);
    };

    core::Params params;
    QString where = periodCondition(filter, params);
    if (!filter.kind.isEmpty()) {
        where += QStringLiteral(" AND q.loai = :kind");
        params.insert(p(":kind"), filter.kind);
    }
    // Grouped by cashier, a receipt without an account belongs to nobody's group; listed by book, every receipt
    // counts.
    const QString cashier = byBook ? QStringLiteral("''") : QStringLiteral("h.NhanVien");
    if (!byBook)
        where += QStringLiteral(" AND h.NhanVien IS NOT NULL AND h.NhanVien <> ''");
    const QString groupBy = byBook ? QString() : QStringLiteral("h.NhanVien, ");
    auto books = db.query(QStringLiteral("SELECT ") + cashier
                              + QStringLiteral(" AS nhanvien, MAX(g.HoTen) AS hoten, h.Quyen AS quyen, q.ten AS ten,"
                                               " q.nam AS nam, q.ghichu AS ghichu, SUM(h.SoTien) AS dathu"
                                               " FROM udeHocPhi h"
                                               " LEFT OUTER JOIN udeQuyenThu q ON q.ma = h.Quyen"
                                               " LEFT OUTER JOIN udeHosoGV g ON upper(g.Account) = upper(h.NhanVien)"
                                               " WHERE h.Thu = 1")
                              + where + QStringLiteral(" GROUP BY ") + groupBy
                              + QStringLiteral("h.Quyen, q.ten, q.nam, q.ghichu ORDER BY ") + groupBy
                              + QStringLiteral("COALESCE(q.ten, '')") + db.dialect().collateVi()
                              + QStringLiteral(", h.Quyen"),
                          params);
    if (!books.ok()) {
        done();
        return books.error();
    }
    const core::QueryResult &r = books.value();

    // Cashiers in the order of their names (the account for one without a staff record).
    struct Group
    {
        QString account;
        QString name;
        QList<int> rows;
    };
    QList<Group> groups;
    for (int i = 0; i < r.size(); ++i) {
        const QString account = r.text(i, p("nhanvien"));
        if (groups.isEmpty() || groups.last().account != account) {
            const QString name = r.text(i, p("hoten"));
            groups.append({account, name.isEmpty() ? account : name, {}});
        }
        groups.last().rows << i;
    }
    if (!byBook) {
        std::stable_sort(groups.begin(), groups.end(), [](const Group &a, const Group &b) {
            return QString::localeAwareCompare(a.name, b.name) < 0;
        });
    }

    udeHocPhi look(db, QString());
    BookStatsTotals totals;
    LoadProgress bar(progress, int(groups.size()));
    for (const Group &group : groups) {
        if (!byBook) {
            const int head = grid.AddRow(-1, group.account);
            grid.setCellLevel(head, tkqcol::TT, grid::LevelGroup);
            grid.setCellText(head, tkqcol::Nam, group.account);
            grid.setCellText(head, tkqcol::Ma, group.name);
            markRow(grid, head);
        }
        int number = 0;
        for (int i : group.rows) {
            const QString book = r.text(i, p("quyen"));
            const int row = grid.AddRow(-1, QString());
            grid.setCellLevel(row, tkqcol::TT, grid::LevelDetail);
            grid.setCellText(row, tkqcol::TT, QString::number(++number));
            grid.setCellKey(row, tkqcol::TT, group.account);
            grid.setCellText(row, tkqcol::Nam, r.text(i, p("nam")));
            grid.setCellText(row, tkqcol::Ma, book);
            grid.setCellText(row, tkqcol::Ten, r.text(i, p("ten")));
            BookFilter f;
            f.item = filter.item;
            f.cashier = group.account;
            if (filter.from.isValid() && filter.to.isValid()) {
                f.from = filter.from;
                f.to = filter.to;
            }
            f.month = filter.month;
            f.year = filter.year;
            BookUsage usage;
            if (const core::Status counted = look.ThongKeQuyen(book, f, usage); !counted.ok()) {
                done();
                return counted.error();
            }
            const double dathu = r.value(i, p("dathu")).toDouble();
            grid.setCellText(row, tkqcol::Tong, QString::number(usage.count));
            grid.setCellText(row, tkqcol::TuSo, QString::number(usage.first));
            grid.setCellText(row, tkqcol::DenSo, QString::number(usage.last));
            grid.setCellText(row, tkqcol::Xoa, usage.missing);
            grid.setCellValue(row, tkqcol::TongTien, dathu);
            grid.setCellText(row, tkqcol::GhiChu, r.text(i, p("ghichu")));
            totals.receipts += usage.count;
            totals.amount += dathu;
        }
        bar.step();
    }
    const int total = grid.AddRow(-1, QString());
    markRow(grid, total);
    grid::SumGroup(grid, tkqcol::Tong, grid::LevelDetail);
    grid::SumGroup(grid, tkqcol::TongTien, grid::LevelDetail);
    grid.setCellText(total, tkqcol::Ten, QStringLiteral("Tổng cộng"));
    grid.setCellText(total, tkqcol::Tong, QString::number(totals.receipts));
    grid.setCellValue(total, tkqcol::TongTien, totals.amount);
    done();
    return totals;
}

} // namespace fees
