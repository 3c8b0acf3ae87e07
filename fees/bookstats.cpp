#include "fees/bookstats.h"

#include <algorithm>

#include <QFont>
#include <QHash>
#include <QStringList>

#include "core/dialect.h"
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

// One row per cashier and book (per book when byBook) of the period's receipts that include a paid one: the
// book's name, year, note and first number, the paid amount, and the count, first and last number of the
// receipts taken (of the item when one is given, paid or not). A receipt is one number of one cashier; a
// receipt without a book belongs to the book "". Listed by cashier, receipts without an account are left out.
QString bookRowsSql(const QString &period, const QString &kind, bool byItem, bool byBook, const core::Dialect &dialect)
{
    const QString taken = byItem ? QStringLiteral("MAX(CASE WHEN h.Khoan = :item THEN 1 ELSE 0 END)")
                                 : QStringLiteral("1");
    const QString cashier = byBook ? QString() : QStringLiteral(" AND h.NhanVien IS NOT NULL AND h.NhanVien <> ''");
    const QString receipts = QStringLiteral("SELECT h.NhanVien, COALESCE(h.Quyen, '') AS Quyen, h.So,"
                                            " SUM(CASE WHEN h.Thu = 1 THEN h.SoTien END) AS dathu,"
                                            " MAX(CASE WHEN h.Thu = 1 THEN 1 ELSE 0 END) AS paid, ")
        + taken + QStringLiteral(" AS taken FROM udeHocPhi h WHERE 1 = 1") + period + cashier
        + QStringLiteral(" GROUP BY h.NhanVien, COALESCE(h.Quyen, ''), h.So");
    const QString groupBy = byBook ? QString() : QStringLiteral("r.NhanVien, ");
    const QString staff = byBook ? QString()
                                 : QStringLiteral(" LEFT OUTER JOIN (SELECT upper(Account) AS account, MAX(HoTen) AS hoten"
                                                  " FROM udeHosoGV GROUP BY upper(Account)) g"
                                                  " ON g.account = upper(r.NhanVien)");
    return QStringLiteral("SELECT ") + (byBook ? QStringLiteral("'' AS nhanvien, '' AS hoten")
                                               : QStringLiteral("r.NhanVien AS nhanvien, MAX(g.hoten) AS hoten"))
        + QStringLiteral(", r.Quyen AS quyen, q.ten AS ten, q.nam AS nam, q.ghichu AS ghichu,"
                         " MAX(q.SoBatdau) AS batdau, SUM(r.dathu) AS dathu, SUM(r.taken) AS tong,"
                         " MIN(CASE WHEN r.taken = 1 THEN COALESCE(r.So, 0) END) AS tuso,"
                         " MAX(CASE WHEN r.taken = 1 THEN COALESCE(r.So, 0) END) AS denso FROM (")
        + receipts + QStringLiteral(") r LEFT OUTER JOIN udeQuyenThu q ON q.ma = r.Quyen") + staff
        + QStringLiteral(" WHERE 1 = 1") + kind + QStringLiteral(" GROUP BY ") + groupBy
        + QStringLiteral("r.Quyen, q.ten, q.nam, q.ghichu HAVING MAX(r.paid) = 1 ORDER BY ") + groupBy
        + QStringLiteral("COALESCE(q.ten, '')") + dialect.collateVi() + QStringLiteral(", r.Quyen");
}

// A number of a book that follows a gap: the number and the one used before it.
struct RunStart
{
    qint64 so = 0;
    qint64 before = 0;
};

// The missing numbers of a book from its lowest number and the numbers that follow a gap or follow 0, as
// missingNumbers finds them from all the book's numbers: a lowest number 0 (a receipt without a number) does
// not start the walk, the one after it does.
QString missingFromRuns(qint64 lowest, const QList<RunStart> &runs, qint64 start)
{
    qsizetype next = 0;
    qint64 first = lowest;
    if (first == 0) {
        if (runs.isEmpty())
            return {};
        first = runs.first().so;
        next = 1;
    }
    QStringList missing;
    const auto add = [&missing](qint64 from, qint64 to) {
        for (qint64 n = from; n < to; ++n) {
            if (missing.size() >= kMissingLimit)
                return false;
            missing << QString::number(n);
        }
        return true;
    };
    if (start <= 0 || add(start, first)) {
        for (; next < runs.size(); ++next) {
            if (!add(runs.at(next).before + 1, runs.at(next).so))
                break;
        }
    }
    return missing.join(QLatin1Char(','));
}

// Each book's lowest number and the numbers that follow a gap or follow 0, over every receipt of the period
// whoever wrote it (conditions on udeHocPhi h), keyed by book.
struct BookRuns
{
    qint64 lowest = 0;
    QList<RunStart> runs;
};

core::Result<QHash<QString, BookRuns>> runsByBook(core::Database &db, const QString &where, const core::Params &params)
{
    auto rows = db.query(QStringLiteral("SELECT n.Quyen AS quyen, n.So AS so, n.prev AS prev FROM"
                                        " (SELECT d.Quyen, d.So, LAG(d.So) OVER (PARTITION BY d.Quyen ORDER BY d.So) AS prev"
                                        " FROM (SELECT DISTINCT COALESCE(h.Quyen, '') AS Quyen, h.So FROM udeHocPhi h"
                                        " WHERE h.So IS NOT NULL")
                             + where
                             + QStringLiteral(") d) n WHERE n.prev IS NULL OR n.So > n.prev + 1 OR n.prev = 0"
                                              " ORDER BY n.Quyen, n.So"),
                         params);
    if (!rows.ok())
        return rows.error();
    QHash<QString, BookRuns> out;
    for (const QVariantList &row : rows.value().rows()) {
        BookRuns &book = out[row.at(0).toString()];
        const qint64 so = row.at(1).toLongLong();
        if (row.at(2).isNull())
            book.lowest = so;
        else
            book.runs.append({so, row.at(2).toLongLong()});
    }
    return out;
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
    const QString period = periodCondition(filter, params);
    QString bookKind;
    QString receiptKind;
    if (!filter.kind.isEmpty()) {
        bookKind = QStringLiteral(" AND q.loai = :kind");
        receiptKind = QStringLiteral(" AND h.Quyen IN (SELECT ma FROM udeQuyenThu WHERE loai = :kind)");
        params.insert(p(":kind"), filter.kind);
    }
    // The missing numbers look at every receipt of the book in the period, whoever wrote it.
    auto runs = runsByBook(db, period + receiptKind, params);
    if (!runs.ok()) {
        done();
        return runs.error();
    }
    if (!filter.item.isEmpty())
        params.insert(p(":item"), filter.item);
    auto books = db.query(bookRowsSql(period, bookKind, !filter.item.isEmpty(), byBook, db.dialect()), params);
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

    QHash<QString, QString> missing;   // by book, made once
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
            auto gaps = missing.constFind(book);
            if (gaps == missing.cend()) {
                const BookRuns numbers = runs.value().value(book);
                gaps = missing.insert(book, missingFromRuns(numbers.lowest, numbers.runs,
                                                            r.value(i, p("batdau")).toLongLong()));
            }
            const qint64 count = r.value(i, p("tong")).toLongLong();
            const double dathu = r.value(i, p("dathu")).toDouble();
            grid.setCellText(row, tkqcol::Tong, QString::number(count));
            grid.setCellText(row, tkqcol::TuSo, QString::number(r.value(i, p("tuso")).toLongLong()));
            grid.setCellText(row, tkqcol::DenSo, QString::number(r.value(i, p("denso")).toLongLong()));
            grid.setCellText(row, tkqcol::Xoa, gaps.value());
            grid.setCellValue(row, tkqcol::TongTien, dathu);
            grid.setCellText(row, tkqcol::GhiChu, r.text(i, p("ghichu")));
            totals.receipts += count;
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
