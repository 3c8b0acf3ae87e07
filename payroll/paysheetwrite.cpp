#include <QList>
#include <utility>

#include <QHash>

#include "core/config.h"
#include "core/coderange.h"
#include "core/numberformat.h"
#include "core/textcheck.h"
#include "core/utility.h"
#include "grid/sheetmodel.h"
#include "payroll/paysheet.h"

namespace payroll {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Ends the progress window whichever way a writer leaves.
struct ProgressEnd
{
    core::ProgressSink *sink;
    ~ProgressEnd()
    {
        if (sink)
            sink->progressEnd();
    }
};

// One kvLuongThang row by its natural key, added or updated in one statement, so that two first saves of a
// month at once do not collide. values: column -> value.
core::Status upsert(core::Database &db, const QString &mahs, int nam, int thang, const QString &loai,
                    const QList<std::pair<QString, QVariant>> &values)
{
    core::Params p = {{QStringLiteral(":m"), mahs}, {QStringLiteral(":n"), nam}, {QStringLiteral(":t"), thang},
                      {QStringLiteral(":l"), loai}};
    QStringList sets;
    QStringList columns;
    QStringList names;
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QString name = QStringLiteral(":v%1").arg(i);
        p.insert(name, values.at(i).second);
        sets << values.at(i).first + QStringLiteral(" = excluded.") + values.at(i).first;
        columns << values.at(i).first;
        names << name;
    }
    auto written = db.exec(QStringLiteral("INSERT INTO kvLuongThang (mahs, nam, thang, loai, ") + columns.join(QStringLiteral(", "))
                               + QStringLiteral(") VALUES (:m, :n, :t, :l, ") + names.join(QStringLiteral(", "))
                               + QStringLiteral(") ON CONFLICT (mahs, nam, thang, loai) DO UPDATE SET ")
                               + sets.join(QStringLiteral(", ")),
                           p);
    if (!written.ok())
        return written.error();
    return {};
}

} // namespace

QString payLockKey(int thang, int nam)
{
    return QStringLiteral("LOCKLUONG%1%2chkLock").arg(thang).arg(nam);
}

core::Result<bool> isPayMonthLocked(core::Database &db, int thang, int nam)
{
    core::Config config(db, QString());
    auto value = config.GetConfigShared(payLockKey(thang, nam), QStringLiteral("0"));
    if (!value.ok())
        return value.error();
    return value.value().trimmed() == QLatin1String("1");
}

core::Status setPayMonthLocked(core::Database &db, int thang, int nam, bool locked)
{
    core::Config config(db, QString());
    return config.SaveConfigShared(payLockKey(thang, nam), locked ? QStringLiteral("1") : QStringLiteral("0"));
}

QString payLockedText(int thang, int nam)
{
    return s("Lương tháng %1/%2 đã khóa.").arg(thang).arg(nam);
}

core::Status LuongThang::requireLoaded() const
{
    if (!m_loaded)
        return core::Error {0, s("Chưa đọc dữ liệu lương tháng")};
    return {};
}

core::Status LuongThang::refuseWrite() const
{
    if (core::Status loaded = requireLoaded(); !loaded.ok())
        return loaded;
    // Read again: another workstation may have locked the month since the load.
    auto locked = isPayMonthLocked(m_db, m_thang, m_nam);
    if (!locked.ok())
        return locked.error();
    if (locked.value())
        return core::Error {0, payLockedText(m_thang, m_nam)};
    return {};
}

core::Status LuongThang::TinhLai()
{
    if (core::Status open = refuseWrite(); !open.ok())
        return open;
    m_faults.clear();
    const bool redraw = m_grid.Redraw();
    m_grid.setRedraw(false);
    for (int row = 2; row <= lastStaffRow(); ++row) {
        recompute(row);
        m_grid.setRowChanged(row, true);
    }
    // Only the computed columns changed, and every staff row's numbers of them were just read or written.
    std::vector<int> computed = m_formulas.computed();
    if (m_cols.tax != 0 && m_cols.taxable != 0)
        computed.push_back(m_cols.tax);
    m_computedPass = true;
    totals(&computed);
    m_computedPass = false;
    m_grid.setRedraw(redraw);
    return {};
}

core::Status LuongThang::SaveLuongThang(core::ProgressSink *progress)
{
    if (m_grid.Rows() == 0 || !m_loaded)
        return {};
    // A column that cannot be computed holds stale amounts: they are not stored as this month's.
    if (!m_formulas.faults().empty())
        return core::Error {0, columnFaultsText()};
    const int last = lastStaffRow();
    // The notes as typed are checked before anything is written; the row named is the staff member's number.
    const core::TextField noteField {s("Ghi chú"), 0, true};
    for (int row = 2; row <= last; ++row)
        if (m_grid.RowChanged(row))
            if (core::Status typed = core::CheckInputText(m_grid.CellText(row, m_cols.note), noteField, row - 1); !typed.ok())
                return typed;
    core::Transaction tx(m_db);
    if (!tx.started().ok())
        return tx.started();
    // The lock is read inside the transaction that writes.
    if (core::Status open = refuseWrite(); !open.ok())
        return open;
    ProgressEnd ending {progress};
    if (progress)
        progress->progressStart(last - 1, QString());
    for (int row = 2; row <= last; ++row) {
        if (progress)
            progress->progressStep(row - 1, last - 1, QString());
        if (!m_grid.RowChanged(row))
            continue;
        const QString mahs = m_grid.RowKey(row);
        for (int c = m_cols.firstItem; c <= m_cols.lastItem; ++c) {
            if (core::Status w = upsert(m_db, mahs, m_nam, m_thang, m_grid.ColumnKey(c),
                                        {{QStringLiteral("maBL"), m_template},
                                         {QStringLiteral("SoTien"), m_grid.CellValue(row, c)}});
                !w.ok())
                return w;
        }
        const QString note = m_grid.CellText(row, m_cols.note);
        if (note.trimmed().isEmpty()) {
            auto gone = m_db.exec(QStringLiteral("DELETE FROM kvLuongThang WHERE mahs = :m AND nam = :n AND thang = :t"
                                                 " AND loai = :l"),
                                  {{QStringLiteral(":m"), mahs}, {QStringLiteral(":n"), m_nam},
                                   {QStringLiteral(":t"), m_thang}, {QStringLiteral(":l"), payNoteKey()}});
            if (!gone.ok())
                return gone.error();
        } else if (core::Status w = upsert(m_db, mahs, m_nam, m_thang, payNoteKey(), {{QStringLiteral("Ghichu"), note}});
                   !w.ok()) {
            return w;
        }
    }
    // Zero amounts of the saved unit and month only; note rows keep SoTien NULL and stay.
    auto zero = m_db.exec(QStringLiteral("DELETE FROM kvLuongThang WHERE nam = :n AND thang = :t AND SoTien = 0"
                                         " AND ")
                              + core::codeRangeSql(m_db.dialect(), u"mahs", u"unit"),
                          core::withCodeRange({{QStringLiteral(":n"), m_nam}, {QStringLiteral(":t"), m_thang}},
                                              u"unit", m_unit));
    if (!zero.ok())
        return zero.error();
    if (core::Status done = tx.commit(); !done.ok())
        return done;
    for (int row = 1; row <= m_grid.Rows(); ++row)
        m_grid.setRowChanged(row, false);
    return {};
}

core::Status LuongThang::ChuyenThangTruoc(core::ProgressSink *progress)
{
    if (core::Status loaded = requireLoaded(); !loaded.ok())
        return loaded;
    int prevThang = 0;
    int prevNam = 0;
    previousMonth(m_thang, m_nam, prevThang, prevNam);
    auto source = m_db.query(QStringLiteral("SELECT mahs, loai, SoTien, Ghichu FROM kvLuongThang"
                                            " WHERE nam = :n AND thang = :t AND ")
                                 + core::codeRangeSql(m_db.dialect(), u"mahs", u"unit"),
                             core::withCodeRange({{QStringLiteral(":n"), prevNam}, {QStringLiteral(":t"), prevThang}},
                                                 u"unit", m_unit));
    if (!source.ok())
        return source.error();
    QHash<QString, int> rowOf; // upper(loai + mahs) -> row of the source
    for (int i = 0; i < source.value().size(); ++i)
        rowOf.insert((source.value().text(i, QStringLiteral("loai")) + source.value().text(i, QStringLiteral("mahs"))).toUpper(), i);

    core::Transaction tx(m_db);
    if (!tx.started().ok())
        return tx.started();
    if (core::Status open = refuseWrite(); !open.ok())
        return open;
    ProgressEnd ending {progress};
    const QStringList staff = loadedStaff();
    if (progress)
        progress->progressStart(int(staff.size()), QString());
    int step = 0;
    for (const QString &mahs : staff) {
        if (progress)
            progress->progressStep(++step, int(staff.size()), QString());
        auto cleared = m_db.exec(QStringLiteral("DELETE FROM kvLuongThang WHERE mahs = :m AND nam = :n AND thang = :t"),
                                 {{QStringLiteral(":m"), mahs}, {QStringLiteral(":n"), m_nam}, {QStringLiteral(":t"), m_thang}});
        if (!cleared.ok())
            return cleared.error();
        for (int c = m_cols.firstItem; c <= m_cols.note; ++c) {
            if (c > m_cols.lastItem && c != m_cols.note)
                continue;
            const QString loai = m_grid.ColumnKey(c);
            const auto found = rowOf.constFind((loai + mahs).toUpper());
            if (found == rowOf.constEnd())
                continue;
            const bool note = c == m_cols.note;
            const core::QueryResult &q = source.value();
            auto added = m_db.exec(QStringLiteral("INSERT INTO kvLuongThang (mahs, nam, thang, loai, maBL, SoTien, Ghichu)"
                                                  " VALUES (:m, :n, :t, :l, :bl, :s, :g)"),
                                   {{QStringLiteral(":m"), mahs},
                                    {QStringLiteral(":n"), m_nam},
                                    {QStringLiteral(":t"), m_thang},
                                    {QStringLiteral(":l"), loai},
                                    {QStringLiteral(":bl"), note ? QVariant(QMetaType::fromType<QString>()) : QVariant(m_template)},
                                    {QStringLiteral(":s"), note ? QVariant(QMetaType::fromType<double>()) : q.value(found.value(), QStringLiteral("SoTien"))},
                                    {QStringLiteral(":g"), note ? q.value(found.value(), QStringLiteral("Ghichu")) : QVariant(QMetaType::fromType<QString>())}});
            if (!added.ok())
                return added.error();
        }
    }
    return tx.commit();
}

core::Status LuongThang::XoaLuongThang()
{
    if (core::Status loaded = requireLoaded(); !loaded.ok())
        return loaded;
    core::Transaction tx(m_db);
    if (!tx.started().ok())
        return tx.started();
    auto locked = isPayMonthLocked(m_db, m_thang, m_nam);
    if (!locked.ok())
        return locked.error();
    if (locked.value())
        return core::Error {0, s("Lương tháng này đã khóa. Không thể xóa được")};
    auto gone = m_db.exec(QStringLiteral("DELETE FROM kvLuongThang WHERE nam = :n AND thang = :t AND ")
                              + core::codeRangeSql(m_db.dialect(), u"mahs", u"unit"),
                          core::withCodeRange({{QStringLiteral(":n"), m_nam}, {QStringLiteral(":t"), m_thang}},
                                              u"unit", m_unit));
    if (!gone.ok())
        return gone.error();
    return tx.commit();
}

core::Status LuongThang::CopyDown(int row, int col)
{
    if (!isStaffRow(row) || !isItemColumn(col))
        return core::Error {0, s("xác định ô (cell) để Copy")};
    if (core::Status open = refuseWrite(); !open.ok())
        return open;
    m_faults.clear();
    const QString text = m_grid.CellText(row, col);
    const QString key = m_grid.CellKey(row, col);
    const int data = m_grid.CellData(row, col);
    const bool redraw = m_grid.Redraw();
    m_grid.setRedraw(false);
    for (int r = row + 1; r <= lastStaffRow(); ++r) {
        m_grid.setCellText(r, col, text);
        m_grid.setCellKey(r, col, key);
        m_grid.setCellData(r, col, data);
        recompute(r);
        m_grid.setRowChanged(r, true);
    }
    totals();
    m_grid.setRedraw(redraw);
    return {};
}

core::Status LuongThang::XoaCot(int col)
{
    if (!isItemColumn(col))
        return core::Error {0, s("Chọn một cột lương để xóa")};
    if (core::Status open = refuseWrite(); !open.ok())
        return open;
    m_faults.clear();
    const bool redraw = m_grid.Redraw();
    m_grid.setRedraw(false);
    for (int r = 2; r <= lastStaffRow(); ++r) {
        if (m_grid.CellText(r, col).isEmpty())
            continue;
        m_grid.setCellText(r, col, QString());
        recompute(r);
        m_grid.setRowChanged(r, true);
    }
    totals();
    m_grid.setRedraw(redraw);
    return {};
}

} // namespace payroll
