#include "fees/muchp.h"

#include <cmath>

#include <QHash>

#include "core/config.h"
#include "core/database.h"
#include "core/numberformat.h"
#include "core/utility.h"
#include "grid/sheetmodel.h"

namespace fees::muchp {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QString kFormat = QStringLiteral("### ### ###");

QString levelKey(const QString &loai, int thang)
{
    return loai + QLatin1Char('|') + QString::number(thang);
}

// Reads the levels of a node and year by item and month.
core::Result<QHash<QString, double>> readLevels(core::Database &db, const QString &node, int nam)
{
    auto rows = db.query(QStringLiteral("SELECT loai, mahocky, sotien FROM udeMucHP WHERE manganh = :node AND nam = :nam"),
                         {{QStringLiteral(":node"), node}, {QStringLiteral(":nam"), nam}});
    if (!rows.ok())
        return rows.error();
    QHash<QString, double> levels;
    const core::QueryResult &r = rows.value();
    for (int i = 0; i < r.size(); ++i)
        levels.insert(levelKey(r.text(i, QStringLiteral("loai")), r.value(i, 1).toInt()), r.value(i, 2).toDouble());
    return levels;
}

// The rows of fee items ("TO" and at least one more character, as Loaddata lists them). The table of levels
// also holds the discount levels of the groups (loai a group code, mahedt a training system), left alone here.
QString feeItemCondition(const QString &column)
{
    return QStringLiteral("substr(%1, 1, 2) = 'TO' AND length(%1) > 2").arg(column);
}

// Deletes the fee item levels of a node and year; discount levels stay.
core::Status deleteLevels(core::Database &db, const QString &node, int nam)
{
    auto deleted = db.exec(QStringLiteral("DELETE FROM udeMucHP WHERE manganh = :node AND nam = :nam AND ")
                               + feeItemCondition(QStringLiteral("loai")),
                           {{QStringLiteral(":node"), node}, {QStringLiteral(":nam"), nam}});
    if (!deleted.ok())
        return deleted.error();
    return {};
}

core::Status insertLevel(core::Database &db, const QString &node, int nam, int thang, const QString &loai,
                         double sotien, const QVariant &mahedt = {})
{
    auto added = db.exec(QStringLiteral("INSERT INTO udeMucHP (manganh, mahedt, nam, mahocky, loai, sotien)"
                                        " VALUES (:node, :mahedt, :nam, :thang, :loai, :sotien)"),
                         {{QStringLiteral(":node"), node},
                          {QStringLiteral(":mahedt"), mahedt},
                          {QStringLiteral(":nam"), nam},
                          {QStringLiteral(":thang"), thang},
                          {QStringLiteral(":loai"), loai},
                          {QStringLiteral(":sotien"), sotien}});
    if (!added.ok())
        return added.error();
    return {};
}

// Starts, steps and ends the progress bar when there is one.
class Progress
{
public:
    Progress(core::ProgressSink *sink, int maximum)
        : m_sink(sink)
        , m_maximum(maximum)
    {
        if (m_sink)
            m_sink->progressStart(m_maximum, QString());
    }
    ~Progress()
    {
        if (m_sink)
            m_sink->progressEnd();
    }
    Progress(const Progress &) = delete;
    Progress &operator=(const Progress &) = delete;
    void step()
    {
        if (m_sink)
            m_sink->progressStep(qMin(++m_value, m_maximum), m_maximum, QString());
    }

private:
    core::ProgressSink *m_sink;
    int m_maximum;
    int m_value = 0;
};

} // namespace

QString boardersTotalKey()
{
    return QStringLiteral("TCnt");
}

QString semiBoardersTotalKey()
{
    return QStringLiteral("TCbt");
}

bool isTotalRow(const grid::SheetModel &grid, int row)
{
    const QString key = grid.RowKey(row);
    return key == boardersTotalKey() || key == semiBoardersTotalKey();
}

QString layoutName()
{
    return QStringLiteral("Muchocphi");
}

QString chooseBlockText()
{
    return s("Chọn một Khoi trên cây tổ chức.");
}

QString chooseYearText()
{
    return QStringLiteral("Chon nam...");
}

bool isBlock(const QString &node)
{
    return node.size() == 5;
}

QString studentBlock(const QString &studentCode)
{
    return studentCode.size() == 12 ? studentCode.left(5) : QString();
}

void SetupGrid(grid::SheetModel &grid)
{
    grid.Clear(true);
    grid.setName(QStringLiteral("Grid"));
    grid.setLayoutName(layoutName());
    grid.setHeaderHeight(70);
    grid.setEditable(true);
    grid.AddColumn(QStringLiteral("~1"), s("Stt"), grid::HeaderCentre, grid::AlignRight, -1, 50, true, {},
                   grid::SortNumeric, grid::ReadOnlyText);
    grid.setColumnBackColor(ColStt, kSttBackColor);
    grid.AddColumn(QStringLiteral("sotien"), s("Khoản"), grid::HeaderCentre, grid::AlignLeft, -1, 200, true, {},
                   grid::SortText, grid::EditText);
    // Month columns wide enough for a formatted amount of millions of đồng.
    for (int m = 1; m <= 12; ++m) {
        const int col = grid.AddColumn(QStringLiteral("T%1").arg(m), s("Tháng %1").arg(m), grid::HeaderCentre,
                                       grid::AlignRight, -1, 72, true, kFormat, grid::SortNumeric, grid::EditNumber);
        grid.setColumnForeColor(col, kLevelForeColor);
    }
}

core::Status Loaddata(core::Database &db, grid::SheetModel &grid, const QString &node, int nam, int boardersColor)
{
    grid::FillScope fill(grid);
    grid.Clear();
    auto items = db.query(QStringLiteral("SELECT ma, ten, tenE, trongso FROM udeTieuthuc"
                                         " WHERE substr(ma, 1, 2) = 'TO' AND length(ma) > 2 ORDER BY stt, ten")
                          + db.dialect().collateVi());
    if (!items.ok())
        return items.error();
    const core::QueryResult &r = items.value();
    for (int i = 0; i < r.size(); ++i) {
        const QString ma = r.text(i, QStringLiteral("ma"));
        const int row = grid.AddRow(-1, ma);
        grid.setCellText(row, ColStt, QString::number(row));
        grid.setCellKey(row, ColStt, r.text(i, QStringLiteral("tenE")));
        // The default amount is a whole number of đồng: halves go to the even neighbour.
        grid.setRowData(row, qint64(std::nearbyint(r.value(i, QStringLiteral("trongso")).toDouble())));
        if (ma.compare(QLatin1String("TOAN"), Qt::CaseInsensitive) == 0) {
            grid.setRowBackColor(row, kDailyRateColor);
            grid.setCellText(row, ColKhoan, r.text(i, QStringLiteral("ten")) + s(" (Đơn giá/Ngày) "));
        } else {
            grid.setCellText(row, ColKhoan, r.text(i, QStringLiteral("ten")));
        }
    }
    if (node.size() <= 4)
        return {};

    auto levels = readLevels(db, node, nam);
    if (!levels.ok())
        return levels.error();
    const int itemRows = grid.Rows();
    for (int row = 1; row <= itemRows; ++row) {
        if (levels.value().isEmpty()) {
            if (grid.RowData(row) != 0)
                grid.setCellValue(row, monthColumn(1), double(grid.RowData(row)));
            continue;
        }
        for (int m = 1; m <= 12; ++m) {
            const auto found = levels.value().constFind(levelKey(grid.RowKey(row), m));
            if (found != levels.value().constEnd())
                grid.setCellValue(row, monthColumn(m), found.value());
        }
    }
    const int nt = grid.AddRow(-1, boardersTotalKey());
    grid.setCellText(nt, ColKhoan, s("Tổng cộng Nội trú"));
    if (boardersColor >= 0)
        grid.setRowBackColor(nt, boardersColor);
    const int bt = grid.AddRow(-1, semiBoardersTotalKey());
    grid.setCellText(bt, ColKhoan, s("Tổng cộng Bán trú"));
    grid.setRowBackColor(bt, kSemiBoardersColor);
    TinhTong(grid);
    return {};
}

void TinhTong(grid::SheetModel &grid)
{
    const int nt = grid.FindRow(boardersTotalKey());
    const int bt = grid.FindRow(semiBoardersTotalKey());
    if (nt == 0 || bt == 0)
        return;
    for (int m = 1; m <= 12; ++m) {
        const int col = monthColumn(m);
        double boarders = 0;
        double semiBoarders = 0;
        for (int row = 1; row <= grid.Rows(); ++row) {
            if (isTotalRow(grid, row))
                continue;
            const QString tenE = grid.CellKey(row, ColStt).trimmed();
            const double value = grid.CellValue(row, col);
            if (tenE != QLatin1String("2"))
                boarders += value;
            if (tenE != QLatin1String("1"))
                semiBoarders += value;
        }
        // Totals are no edits: they leave the rows' changed marks alone.
        grid.setLoading(true);
        grid.setCellValue(nt, col, boarders);
        grid.setCellValue(bt, col, semiBoarders);
        grid.setLoading(false);
    }
}

std::optional<QString> prefillText(const grid::SheetModel &grid, int row, int col)
{
    if (row < 1 || row > grid.Rows() || isTotalRow(grid, row))
        return std::nullopt;
    if (col <= monthColumn(1) || col > monthColumn(12) || grid.CellValue(row, col) != 0)
        return std::nullopt;
    if (grid.CellValue(row, col - 1) != 0)
        return grid.CellText(row, col - 1);
    return core::generalNumber(double(grid.RowData(row)));
}

core::Status Savedata(core::Database &db, const grid::SheetModel &grid, const QString &node, int nam,
                      core::ProgressSink *progress)
{
    if (!isBlock(node))
        return core::Error {0, chooseBlockText()};
    if (nam <= 0)
        return core::Error {0, chooseYearText()};
    core::Transaction transaction(db);
    if (!transaction.started().ok())
        return transaction.started();
    core::Config config(db, QString());
    core::Status mode = config.SaveConfigShared(QStringLiteral("ThuHocPhiTheoKy"), QStringLiteral("2"));
    if (!mode.ok())
        return mode;
    if (grid.Rows() > 0) {
        core::Status cleared = deleteLevels(db, node, nam);
        if (!cleared.ok())
            return cleared;
        Progress bar(progress, grid.Rows());
        for (int row = 1; row <= grid.Rows(); ++row) {
            bar.step();
            if (isTotalRow(grid, row) || grid.RowKey(row).isEmpty())
                continue;
            for (int m = 1; m <= 12; ++m) {
                const double value = grid.CellValue(row, monthColumn(m));
                if (value == 0)
                    continue;
                core::Status added = insertLevel(db, node, nam, m, grid.RowKey(row), value);
                if (!added.ok())
                    return added;
            }
        }
    }
    return transaction.commit();
}

QString copySource(const QString &node, int nam)
{
    return node + QStringLiteral("%1").arg(nam, 4, 10, QLatin1Char('0'));
}

core::Result<PasteOutcome> Copydata(core::Database &db, const QString &target, int nam, const QString &source,
                                    core::ProgressSink *progress)
{
    if (!isBlock(target))
        return core::Error {0, chooseBlockText()};
    if (nam <= 0)
        return core::Error {0, chooseYearText()};
    if (source.size() <= 8)
        return PasteOutcome::NoSource;
    const QString sourceNode = source.left(source.size() - 4);
    const int sourceYear = source.right(4).toInt();
    if (sourceNode == target && sourceYear == nam)
        return PasteOutcome::SameLevels;

    core::Transaction transaction(db);
    if (!transaction.started().ok())
        return transaction.started().error();
    core::Status cleared = deleteLevels(db, target, nam);
    if (!cleared.ok())
        return cleared.error();
    auto rows = db.query(QStringLiteral("SELECT mahocky, loai, sotien, mahedt FROM udeMucHP"
                                        " WHERE manganh = :node AND nam = :nam AND ")
                             + feeItemCondition(QStringLiteral("loai")) + QStringLiteral(" ORDER BY loai, mahocky"),
                         {{QStringLiteral(":node"), sourceNode}, {QStringLiteral(":nam"), sourceYear}});
    if (!rows.ok())
        return rows.error();
    const core::QueryResult &r = rows.value();
    Progress bar(progress, r.size());
    for (int i = 0; i < r.size(); ++i) {
        bar.step();
        core::Status added = insertLevel(db, target, nam, r.value(i, 0).toInt(), r.text(i, QStringLiteral("loai")),
                                         r.value(i, 2).toDouble(), r.value(i, 3));
        if (!added.ok())
            return added.error();
    }
    core::Status committed = transaction.commit();
    if (!committed.ok())
        return committed.error();
    return PasteOutcome::Pasted;
}

} // namespace fees::muchp
