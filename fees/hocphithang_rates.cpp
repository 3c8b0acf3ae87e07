// The charge sheet's writers beside typing and saving: rates from the levels, the daily rate, the carry-over
// of the month before, the month's deletion and copy down.

#include "fees/hocphithang.h"

#include <QHash>
#include <QSet>

#include "core/coderange.h"
#include "core/database.h"
#include "core/numberformat.h"
#include "core/utility.h"
#include "fees/monthlock.h"
#include "fees/sharedrows.h"
#include "grid/sheetmodel.h"

namespace fees {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Whether the item's rate applies to the student: the last character of "NT" & tenE.
bool qualifies(const QString &tag, bool boarder, bool bus)
{
    const QChar audience = tag.isEmpty() ? QChar() : tag.back();
    if (audience == QLatin1Char('1'))
        return boarder;
    if (audience == QLatin1Char('2'))
        return !boarder;
    if (audience == QLatin1Char('5'))
        return bus;
    return true;
}

} // namespace

core::Status HocPhiThang::LayDinhMuc(int col, core::ProgressSink *progress)
{
    if (!isLoaded())
        return {};
    if (core::Status open = refuseWrite(); !open.ok())
        return open;
    const int first = col <= 0 ? m_cols.thueXe : col;
    const int last = col <= 0 ? m_cols.lastFee : col;
    const int rows = studentRows();
    if (progress)
        progress->progressStart(rows, QString());
    const bool redraw = m_grid.Redraw();
    m_grid.setRedraw(false);
    for (int c = first; c <= last; ++c) {
        const QString kind = m_grid.ColumnKind(c);
        const double rate = core::numberValue(kind);
        if (!isFeeColumn(c) || rate == 0)
            continue;
        const QString tag = m_grid.ColumnTag(c);
        for (int row = 1; row <= rows; ++row) {
            if (progress)
                progress->progressStep(row, rows, m_grid.ColumnHeader(c));
            if (m_grid.CellValue(row, c) == rate)
                continue;
            const bool boarder = m_grid.CellValue(row, m_cols.noitru) == 1;
            const bool bus = m_grid.CellValue(row, m_cols.thueXe) == 1;
            if (!qualifies(tag, boarder, bus))
                continue;
            setByProgram(row, c, kind);
            m_rateColumns.insert(c);
            if (m_grid.CellValue(row, c) == rate)
                m_grid.setCellForeColor(row, c, kHPThangRateColor);
        }
    }
    columnTotals();
    m_grid.setRedraw(redraw);
    if (progress)
        progress->progressEnd();
    return {};
}

core::Status HocPhiThang::TinhTien(const QString &soNgayText)
{
    if (!isLoaded())
        return {};
    if (core::Status open = refuseWrite(); !open.ok())
        return open;
    if (m_cols.toan == 0)
        return {};
    const double amount = core::numberValue(m_grid.ColumnKind(m_cols.toan))
        * wholeNumber(core::numberValue(soNgayText));
    const bool redraw = m_grid.Redraw();
    m_grid.setRedraw(false);
    for (int row = 1; row <= studentRows(); ++row) {
        if (m_grid.CellValue(row, m_cols.noitru) == 1) {
            setByProgram(row, m_cols.toan, core::generalNumber(amount));
            m_rateColumns.insert(m_cols.toan);
        }
    }
    columnTotals();
    m_grid.setRedraw(redraw);
    return {};
}

core::Status HocPhiThang::ChuyenMucThu(const QString &by, core::ProgressSink *progress)
{
    if (!isLoaded())
        return {};
    if (core::Status open = refuseWrite(); !open.ok())
        return open;
    int prevThang = 0;
    int prevNam = 0;
    previousMonth(m_thang, m_nam, prevThang, prevNam);

    auto kept = m_db.query(QStringLiteral("SELECT ma FROM udeTieuthuc WHERE substr(ma, 1, 2) = 'TO' AND an = 1"));
    if (!kept.ok())
        return kept.error();
    QSet<QString> notCarried;
    for (int i = 0; i < kept.value().size(); ++i)
        notCarried.insert(kept.value().text(i, QStringLiteral("ma")).toUpper());

    auto before = m_db.query(QStringLiteral("SELECT MaHS, Loai, SoTien FROM udeHocPhiThang"
                                            " WHERE ")
                                 + core::codeRangeSql(m_db.dialect(), u"MaHS", u"node")
                                 + QStringLiteral(" AND Nam = :n AND Thang = :t AND Loai <> :l"),
                             core::withCodeRange({{QStringLiteral(":n"), prevNam},
                                                  {QStringLiteral(":t"), prevThang},
                                                  {QStringLiteral(":l"), hpThangNoteKey()}},
                                                 u"node", m_node));
    if (!before.ok())
        return before.error();
    QHash<QString, double> previous;   // loai + mahs (upper case) -> amount
    for (int i = 0; i < before.value().size(); ++i)
        previous.insert(before.value().text(i, QStringLiteral("Loai")).toUpper()
                            + before.value().text(i, QStringLiteral("MaHS")).toUpper(),
                        before.value().value(i, 2).toDouble());

    const int rows = studentRows();
    if (rows == 0)
        return {};
    core::Transaction tx(m_db);
    if (!tx.started().ok())
        return tx.started();
    if (progress)
        progress->progressStart(rows, QString());
    core::Status outcome;
    for (int row = 1; row <= rows && outcome.ok(); ++row) {
        if (progress)
            progress->progressStep(row, rows, QString());
        const QString mahs = m_grid.RowKey(row);
        // The charges carried over are written over the month's in place, so that each counts its write; the
        // student's other charges of the month go, the note of the month stays.
        QStringList carried;
        QList<double> amounts;
        for (int c = m_cols.firstFee; c <= m_cols.lastFee; ++c) {
            const QString loai = m_grid.ColumnKey(c);
            if (notCarried.contains(loai.toUpper()))
                continue;
            const auto found = previous.constFind(loai.toUpper() + mahs.toUpper());
            if (found == previous.constEnd())
                continue;
            carried << loai;
            amounts << found.value();
        }
        core::Params params = {{QStringLiteral(":m"), mahs},
                               {QStringLiteral(":n"), m_nam},
                               {QStringLiteral(":t"), m_thang},
                               {QStringLiteral(":l"), hpThangNoteKey()}};
        QString others = QStringLiteral("DELETE FROM udeHocPhiThang WHERE MaHS = :m AND Nam = :n AND Thang = :t"
                                        " AND Loai <> :l");
        if (!carried.isEmpty())
            others += QStringLiteral(" AND Loai NOT IN (") + core::bindList(params, QStringLiteral(":c"), carried)
                + QLatin1Char(')');
        auto cleared = m_db.exec(others, params);
        if (!cleared.ok()) {
            outcome = cleared.error();
            break;
        }
        for (qsizetype i = 0; i < carried.size() && outcome.ok(); ++i)
            outcome = putRow(m_db, QStringLiteral("udeHocPhiThang"),
                             {{QStringLiteral("MaHS"), mahs},
                              {QStringLiteral("Thang"), m_thang},
                              {QStringLiteral("Nam"), m_nam},
                              {QStringLiteral("Loai"), carried.at(i)}},
                             {{QStringLiteral("SoTien"), amounts.at(i)}, {QStringLiteral("GhiChu"), QVariant()}}, by);
    }
    if (outcome.ok()) {
        m_db.noteChange(core::ChangeKind::Charge);
        outcome = tx.commit();
    }
    if (progress)
        progress->progressEnd();
    return outcome;
}

core::Status HocPhiThang::XoaHocPhiThang()
{
    if (!isLoaded())
        return {};
    if (core::Status open = refuseWrite(); !open.ok())
        return open;
    QHash<QString, int> feeColumnOf;   // fee column key (upper case) -> column
    for (int c = m_cols.firstFee; c <= m_cols.lastFee; ++c)
        feeColumnOf.insert(m_grid.ColumnKey(c).toUpper(), c);
    const QString noteKey = hpThangNoteKey();
    core::Transaction tx(m_db);
    if (!tx.started().ok())
        return tx.started();
    // Every charge and note as the sheet read it: one changed or added since keeps the month.
    auto deleted = core::deleteAsRead(
        m_db, QStringLiteral("udeHocPhiThang"), QStringLiteral("MaHS, Loai"),
        core::codeRangeSql(m_db.dialect(), u"MaHS", u"node") + QStringLiteral(" AND Nam = :n AND Thang = :t"),
        core::withCodeRange({{QStringLiteral(":n"), m_nam}, {QStringLiteral(":t"), m_thang}}, u"node", m_node),
        [&](const core::QueryResult &r, int i) -> qint64 {
            const QString mahs = r.text(i, QStringLiteral("MaHS"));
            const QString loai = r.text(i, QStringLiteral("Loai"));
            if (loai == noteKey)
                return versionOf(mahs, m_cols.note);
            const auto col = feeColumnOf.constFind(loai.toUpper());
            return col == feeColumnOf.constEnd() ? m_otherVersions.value(mahs.toUpper() + QLatin1Char('|') + loai.toUpper(), -1)
                                                 : versionOf(mahs, *col);
        },
        [&](const core::QueryResult &r, int i) -> QString {
            const QString mahs = r.text(i, QStringLiteral("MaHS"));
            const QString loai = r.text(i, QStringLiteral("Loai"));
            const int row = m_grid.FindRow(mahs, 0);
            QString name = row > 0 ? m_grid.CellText(row, 3).trimmed() : QString();
            if (name.isEmpty())
                name = mahs;
            if (loai == noteKey)
                return s("Ghi chú tháng %1/%2 của %3").arg(m_thang).arg(m_nam).arg(name);
            const auto col = feeColumnOf.constFind(loai.toUpper());
            return s("Học phí tháng %1/%2 của %3, khoản %4")
                .arg(m_thang)
                .arg(m_nam)
                .arg(name, col == feeColumnOf.constEnd() ? loai : m_grid.ColumnHeader(*col));
        });
    if (!deleted.ok())
        return deleted.error();
    m_db.noteChange(core::ChangeKind::Charge);
    return tx.commit();
}

core::Status HocPhiThang::CopyDown(int row, int col)
{
    if (!isStudentRow(row) || !isFeeColumn(col))
        return core::Error {0, QString::fromUtf8("xác định ô (cell) để Copy")};
    if (core::Status open = refuseWrite(); !open.ok())
        return open;
    const bool redraw = m_grid.Redraw();
    m_grid.setRedraw(false);
    for (int r = row + 1; r <= studentRows(); ++r) {
        setByProgram(r, col, m_grid.CellText(r - 1, col));
        m_grid.setCellData(r, col, m_grid.CellData(r - 1, col));
        m_grid.setCellKey(r, col, m_grid.CellKey(r - 1, col));
    }
    columnTotals();
    m_grid.setRedraw(redraw);
    return {};
}

} // namespace fees
