#include "fees/hocphithang.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QHash>

#include "core/coderange.h"
#include "core/database.h"
#include "core/fieldkind.h"
#include "core/numberformat.h"
#include "core/textcheck.h"
#include "core/utility.h"
#include "fees/amountfill.h"
#include "fees/monthlock.h"
#include "fees/nodestudents.h"
#include "fees/schooldays.h"
#include "fees/sharedrows.h"
#include "grid/sheethelpers.h"
#include "grid/sheetmodel.h"

namespace fees {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

const QString kCharges = QStringLiteral("udeHocPhiThang");

core::RowKey chargeRow(const QString &mahs, int thang, int nam, const QString &loai)
{
    return {{QStringLiteral("MaHS"), mahs},
            {QStringLiteral("Thang"), thang},
            {QStringLiteral("Nam"), nam},
            {QStringLiteral("Loai"), loai}};
}

} // namespace

QString hpThangTotalKey()
{
    return QStringLiteral("xxx");
}

QString hpThangNoteKey()
{
    return QStringLiteral("GhiChu");
}

QString hpThangTotalCaption(int thang)
{
    return s("Tổng tiền Phải nộp (Tháng ") + QString::number(thang) + QStringLiteral(")");
}

int wholeNumber(double value)
{
    // The default rounding mode rounds halves to even.
    return int(std::nearbyint(value));
}

HocPhiThang::HocPhiThang(core::Database &db, grid::SheetModel &grid)
    : m_db(db)
    , m_grid(grid)
{
}

core::Status HocPhiThang::InitGrid(int thang)
{
    using namespace grid;
    auto items = m_db.query(QStringLiteral("SELECT ma, ten, tenE, an FROM udeTieuthuc"
                                           " WHERE substr(ma, 1, 2) = 'TO' AND length(ma) > 2 ORDER BY stt, ten")
                            + m_db.dialect().collateVi());
    if (!items.ok())
        return items.error();
    FillScope fill(m_grid);
    m_grid.Clear(true);
    m_grid.setTag(QStringLiteral("udeHocPhiThang"));
    m_grid.setAutoNumber(false);
    m_grid.setHeaderHeight(65);
    m_grid.setSummary(true);
    m_grid.setRowCheckBoxes(true);
    const int tt = m_grid.AddColumn(QStringLiteral("~tt"), QStringLiteral("TT"), HeaderCentre, AlignCentre, -1, 30);
    m_grid.setColumnBackColor(tt, kHPThangNumberColor);
    m_grid.AddColumn(QStringLiteral("mahs"), s("Mã"), HeaderCentre, AlignLeft, -1, 60, true, {}, SortText, ReadOnlyText);
    m_grid.AddColumn(QStringLiteral("Hoten"), s("Họ Tên"), HeaderCentre, AlignLeft, -1, 160, true, {}, SortText,
                     ReadOnlyText);
    m_grid.AddColumn(QStringLiteral("ngaysinh"), s("Ngày sinh"), HeaderCentre, AlignRight, -1, 70, true, {}, SortDate,
                     ReadOnlyText);
    m_cols = HPThangColumns {};
    m_cols.noitru = m_grid.AddColumn(QStringLiteral("Noitru"), s("Nội trú"), HeaderCentre, AlignCentre, -1, 45, true,
                                     {}, SortText, ReadOnlyCheck);
    m_cols.thueXe = m_grid.AddColumn(QStringLiteral("ThueXe"), s("Thuê xe"), HeaderCentre, AlignCentre, -1, 45, true,
                                     {}, SortText, ReadOnlyCheck);
    for (int c = 2; c <= m_cols.thueXe; ++c)
        m_grid.setColumnBackColor(c, kHPThangKeyColor);
    const core::QueryResult &r = items.value();
    m_cols.firstFee = m_cols.thueXe + 1;
    for (int i = 0; i < r.size(); ++i) {
        const QString ma = r.text(i, QStringLiteral("ma"));
        const int c = m_grid.AddColumn(ma, r.text(i, QStringLiteral("ten")), HeaderCentre, AlignRight, -1, 70, true,
                                       QStringLiteral("### ### ###"), SortNumeric, EditNumber);
        m_grid.setColumnTag(c, QStringLiteral("NT") + r.text(i, QStringLiteral("tenE")));
        if (r.value(i, QStringLiteral("an")).toInt() != 0)
            m_grid.setColumnBackColor(c, kHPThangNotCarriedColor);
        if (ma.compare(QLatin1String("TOAN"), Qt::CaseInsensitive) == 0) {
            m_grid.setColumnBackColor(c, kHPThangToanColor);
            m_cols.toan = c;
        }
        m_cols.lastFee = c;
    }
    m_cols.total = m_grid.AddColumn(QStringLiteral("sotien"), hpThangTotalCaption(thang), HeaderCentre, AlignRight,
                                    -1, 90, true, QStringLiteral("### ### ### ###"), SortNumeric, ReadOnlyNumber);
    m_cols.note = m_grid.AddColumn(hpThangNoteKey(), s("Ghi chú"), HeaderCentre, AlignLeft, -1, 120);
    m_grid.setColumnKind(m_cols.note, core::fieldkind::Text);
    m_grid.setLayoutName(QStringLiteral("udeHPThang"));
    m_node.clear();
    resetMarks();
    return {};
}

core::Result<bool> HocPhiThang::LoadHocPhiThang(const HPThangRequest &request, core::ProgressSink *progress)
{
    if (request.node.size() <= 4) {
        m_grid.setCaption(s("Chọn Ngành/Lớp"));
        return false;
    }
    if (request.thang < 1 || request.thang > 12 || request.nam <= 0)
        return false;
    const QString major = request.node.left(5);
    const core::Params month = {{QStringLiteral(":t"), request.thang}, {QStringLiteral(":n"), request.nam}};

    // Rates: every fee column's rate is cleared first, so a column without a level never keeps another month's.
    core::Params rateParams = month;
    rateParams.insert(QStringLiteral(":g"), major);
    auto levels = m_db.query(QStringLiteral("SELECT loai, sotien, rowver FROM udeMucHP"
                                            " WHERE manganh = :g AND nam = :n AND mahocky = :t"),
                             rateParams);
    if (!levels.ok())
        return levels.error();
    QHash<QString, QString> rates;
    QHash<QString, qint64> levelVersions;
    for (int i = 0; i < levels.value().size(); ++i) {
        const QString loai = levels.value().text(i, QStringLiteral("loai")).toUpper();
        rates.insert(loai, core::generalNumber(levels.value().value(i, 1).toDouble()));
        levelVersions.insert(loai, levels.value().value(i, 2).toLongLong());
    }
    auto days = GetSoNgayHoc(m_db, request.thang, request.nam);
    if (!days.ok())
        return days.error();
    auto locked = isMonthLocked(m_db, request.thang, request.nam);
    if (!locked.ok())
        return locked.error();

    core::Params nodeParams = month;
    core::bindCodeRange(nodeParams, u"node", request.node);
    const QString noteKey = hpThangNoteKey();

    auto students = loadNodeStudents(m_db, request.node, request.studentCode, request.condition,
                                     request.conditionParams);
    if (!students.ok())
        return students.error();

    const bool oneStudent = request.studentCode.size() == 12;
    const bool isClass = request.node.size() == 10;
    QFont bold = m_grid.Font();
    bold.setBold(true);
    if (progress && !students.value().isEmpty())
        progress->progressStart(int(students.value().size()), QString());
    {
        grid::FillScope fill(m_grid);
        for (int c = m_cols.firstFee; c <= m_cols.lastFee; ++c)
            m_grid.setColumnKind(c, rates.value(m_grid.ColumnKey(c).toUpper()));
        m_grid.setColumnHeader(m_cols.total, hpThangTotalCaption(request.thang));
        m_grid.setEditable(request.editable);
        m_grid.setEnableCopy(request.copyable);
        m_grid.setCaption(request.nodeName);
        m_grid.Clear();

        // The month's charges and notes of the whole node in one read (a read per class costs a round trip
        // each); the charges laid out per student (code in upper case) as one amount per fee column, found by one
        // look-up per row.
        QHash<QString, int> feeColumnOf;   // fee column key (upper case) -> offset from firstFee
        const int feeCount = std::max(0, m_cols.lastFee - m_cols.firstFee + 1);
        for (int c = m_cols.firstFee; c <= m_cols.lastFee; ++c)
            feeColumnOf.insert(m_grid.ColumnKey(c).toUpper(), c - m_cols.firstFee);
        QHash<QString, int> chargesOf;     // mahs (upper case) -> first slot of its amounts
        std::vector<double> amounts;
        std::vector<char> charged;
        std::vector<qint64> versions;
        QHash<QString, QString> noteOf;
        QHash<QString, qint64> noteVersions;
        QHash<QString, qint64> otherVersions;
        {
            auto rows = m_db.query(QStringLiteral("SELECT MaHS, Loai, SoTien, GhiChu, rowver FROM udeHocPhiThang"
                                                  " WHERE ")
                                       + core::codeRangeSql(m_db.dialect(), u"MaHS", u"node")
                                       + QStringLiteral(" AND Nam = :n AND Thang = :t"),
                                   nodeParams);
            if (!rows.ok()) {
                if (progress)
                    progress->progressEnd();
                return rows.error();
            }
            const core::QueryResult &r = rows.value();
            for (int i = 0; i < r.size(); ++i) {
                const QString loai = r.value(i, 1).toString();
                if (loai == noteKey) {
                    noteOf.insert(r.value(i, 0).toString(), r.value(i, 3).toString());
                    noteVersions.insert(r.value(i, 0).toString().toUpper(), r.value(i, 4).toLongLong());
                    continue;
                }
                const auto col = feeColumnOf.constFind(loai.toUpper());
                if (col == feeColumnOf.constEnd()) {
                    otherVersions.insert(r.value(i, 0).toString().toUpper() + QLatin1Char('|') + loai.toUpper(),
                                         r.value(i, 4).toLongLong());
                    continue;
                }
                const QString mahs = r.value(i, 0).toString().toUpper();
                auto slot = chargesOf.constFind(mahs);
                if (slot == chargesOf.constEnd()) {
                    slot = chargesOf.insert(mahs, int(amounts.size()));
                    amounts.resize(amounts.size() + size_t(feeCount), 0.0);
                    charged.resize(amounts.size(), 0);
                    versions.resize(amounts.size(), -1);
                }
                amounts[size_t(*slot + *col)] = r.value(i, 2).toDouble();
                charged[size_t(*slot + *col)] = 1;
                versions[size_t(*slot + *col)] = r.value(i, 4).toLongLong();
            }
        }
        // Amounts are formatted once each and the total row is summed as the rows are filled.
        AmountFill shown(m_grid, m_cols.thueXe, m_cols.total);
        int step = 0;
        for (const NodeStudent &st : students.value()) {
            if (progress)
                progress->progressStep(++step, int(students.value().size()), st.tenlop);
            const int row = m_grid.AddRow(-1, st.mahs);
            m_grid.setCellText(row, 1, QString::number(row));
            m_grid.setCellText(row, 2, isClass && !oneStudent ? st.masv : st.tenlop);
            m_grid.setCellText(row, 3, st.hoten);
            m_grid.setCellText(row, 4, st.ngaysinh.isValid() ? st.ngaysinh.toString(QStringLiteral("dd/MM/yyyy"))
                                                             : QString());
            m_grid.setCellText(row, m_cols.noitru, flag(st.noitru));
            shown.put(row, m_cols.thueXe, st.thuexe ? 1 : 0);   // "1" / "0", counted in the total row
            double total = 0;
            if (const auto slot = chargesOf.constFind(st.mahs.toUpper()); slot != chargesOf.constEnd()) {
                for (int f = 0; f < feeCount; ++f) {
                    const size_t at = size_t(*slot + f);
                    if (!charged[at])
                        continue;
                    shown.put(row, m_cols.firstFee + f, amounts[at]);
                    total += amounts[at];
                }
            }
            shown.put(row, m_cols.total, total);
            m_grid.setCellFont(row, m_cols.total, bold);
            if (const auto note = noteOf.constFind(st.mahs); note != noteOf.constEnd())
                m_grid.setCellText(row, m_cols.note, note.value());
        }
        for (int row = 1; row <= m_grid.Rows(); ++row)
            m_grid.setRowChanged(row, false);

        const int totalRow = m_grid.AddRow(-1, hpThangTotalKey());
        m_grid.setRowBackColor(totalRow, kHPThangTotalRowColor);
        m_grid.setRowFont(totalRow, bold);
        m_grid.setRowHasCheckBox(totalRow, false);
        m_grid.setCellText(totalRow, 3, s("Tổng cộng"));
        shown.writeTotals(totalRow);
        m_grid.setRowChanged(totalRow, false);

        m_locked = locked.value();
        for (int c = 1; c <= 4; ++c)
            m_grid.setColumnForeColor(c, m_locked ? kHPThangLockedColor : 0);
        if (m_locked)
            m_grid.setEditable(false);
        m_slotOf = std::move(chargesOf);
        m_versions = std::move(versions);
        m_noteVersions = std::move(noteVersions);
        m_otherVersions = std::move(otherVersions);
    }
    if (progress)
        progress->progressEnd();
    m_node = request.node;
    m_thang = request.thang;
    m_nam = request.nam;
    m_soNgay = days.value();
    m_levelVersions = std::move(levelVersions);
    m_rateColumns.clear();
    resetMarks();
    return true;
}

int HocPhiThang::studentRows() const
{
    const int rows = m_grid.Rows();
    return rows > 0 && m_grid.RowKey(rows) == hpThangTotalKey() ? rows - 1 : rows;
}

bool HocPhiThang::isStudentRow(int row) const
{
    return row >= 1 && row <= studentRows();
}

bool HocPhiThang::isFeeColumn(int col) const
{
    return col >= m_cols.firstFee && col <= m_cols.lastFee;
}

void HocPhiThang::resetMarks()
{
    m_markCols = m_grid.Columns() + 1;
    m_marks.assign(size_t(m_markCols) * size_t(m_grid.Rows() + 1), 0);
}

void HocPhiThang::clearMarks()
{
    std::fill(m_marks.begin(), m_marks.end(), 0);
}

void HocPhiThang::mark(int row, int col)
{
    const size_t at = size_t(row) * size_t(m_markCols) + size_t(col);
    if (col >= 0 && col < m_markCols && row >= 0 && at < m_marks.size())
        m_marks[at] = 1;
}

bool HocPhiThang::isMarked(int row, int col) const
{
    const size_t at = size_t(row) * size_t(m_markCols) + size_t(col);
    return col >= 0 && col < m_markCols && row >= 0 && at < m_marks.size() && m_marks[at];
}

bool HocPhiThang::hasChanges() const
{
    for (int row = 1; row <= studentRows(); ++row) {
        if (!m_grid.RowChanged(row))
            continue;
        for (int c = 1; c < m_markCols; ++c) {
            if (isMarked(row, c))
                return true;
        }
    }
    return false;
}

void HocPhiThang::rowTotal(int row)
{
    double total = 0;
    for (int c = m_cols.firstFee; c <= m_cols.lastFee; ++c)
        total += m_grid.CellValue(row, c);
    m_grid.setCellText(row, m_cols.total, core::generalNumber(total));
}

void HocPhiThang::columnTotals()
{
    if (studentRows() == m_grid.Rows())
        return;
    for (int c = m_cols.thueXe; c <= m_cols.total; ++c)
        grid::SumCol(m_grid, c, 0, 1);
    m_grid.setRowChanged(m_grid.Rows(), false);
}

void HocPhiThang::AfterEdit(int row, int col)
{
    if (!isStudentRow(row))
        return;
    mark(row, col);
    const bool redraw = m_grid.Redraw();
    m_grid.setRedraw(false);
    rowTotal(row);
    if (studentRows() < m_grid.Rows()) {
        if (col >= m_cols.thueXe && col <= m_cols.total)
            grid::SumCol(m_grid, col, 0, 1);
        grid::SumCol(m_grid, m_cols.total, 0, 1);
        m_grid.setRowChanged(m_grid.Rows(), false);
    }
    m_grid.setRowChanged(row, true);
    m_grid.setRedraw(redraw);
}

void HocPhiThang::setByProgram(int row, int col, const QString &text)
{
    m_grid.setCellText(row, col, text);
    mark(row, col);
    rowTotal(row);
    m_grid.setRowChanged(row, true);
}

core::Status HocPhiThang::refuseWrite() const
{
    if (!isLoaded())
        return {};
    return refuseIfLocked(m_db, m_thang, m_nam);
}

qint64 HocPhiThang::versionOf(const QString &mahs, int col) const
{
    if (col == m_cols.note)
        return m_noteVersions.value(mahs.toUpper(), -1);
    if (!isFeeColumn(col))
        return -1;
    const auto slot = m_slotOf.constFind(mahs.toUpper());
    if (slot == m_slotOf.constEnd())
        return -1;
    const size_t at = size_t(*slot + col - m_cols.firstFee);
    return at < m_versions.size() ? m_versions[at] : -1;
}

void HocPhiThang::setVersion(const QString &mahs, int col, qint64 version)
{
    if (col == m_cols.note) {
        m_noteVersions.insert(mahs.toUpper(), version);
        return;
    }
    if (!isFeeColumn(col))
        return;
    auto slot = m_slotOf.constFind(mahs.toUpper());
    if (slot == m_slotOf.constEnd()) {
        slot = m_slotOf.insert(mahs.toUpper(), int(m_versions.size()));
        m_versions.resize(m_versions.size() + size_t(m_cols.lastFee - m_cols.firstFee + 1), -1);
    }
    m_versions[size_t(*slot + col - m_cols.firstFee)] = version;
}

QString HocPhiThang::levelName(const QString &loai, const QString &itemName)
{
    auto block = m_db.scalar(QStringLiteral("SELECT TenNganh FROM udeNganh WHERE manganh = :c"),
                             {{QStringLiteral(":c"), m_node.left(5)}});
    const QString blockName = block.ok() && !block.value().toString().trimmed().isEmpty()
        ? block.value().toString().trimmed()
        : m_node.left(5);
    return s("Định mức tháng %1/%2 của %3, khoản %4")
        .arg(m_thang)
        .arg(m_nam)
        .arg(blockName, itemName.isEmpty() ? loai : itemName);
}

core::Status HocPhiThang::checkLevel(int col)
{
    const QString loai = m_grid.ColumnKey(col);
    const core::RowKey key = {{QStringLiteral("manganh"), m_node.left(5)},
                              {QStringLiteral("nam"), m_nam},
                              {QStringLiteral("mahocky"), m_thang},
                              {QStringLiteral("loai"), loai}};
    auto now = core::currentStamp(m_db, QStringLiteral("udeMucHP"), key);
    if (!now.ok())
        return now.error();
    if (now.value().version != m_levelVersions.value(loai.toUpper(), -1))
        return core::changedSince(m_db, levelName(loai, m_grid.ColumnHeader(col)), now.value());
    return {};
}

core::Status HocPhiThang::checkLevels(int col)
{
    if (!isLoaded())
        return {};
    const int first = col > 0 ? col : m_cols.firstFee;
    const int last = col > 0 ? col : m_cols.lastFee;
    for (int c = std::max(first, m_cols.firstFee); c <= std::min(last, m_cols.lastFee); ++c) {
        if (core::Status same = checkLevel(c); !same.ok())
            return same;
    }
    return {};
}

core::Status HocPhiThang::SaveHocPhiThang(const QString &soNgayText, const QString &by, core::ProgressSink *progress)
{
    if (m_grid.Rows() == 0 || !isLoaded())
        return {};
    if (core::Status open = refuseWrite(); !open.ok())
        return open;
    const int rows = studentRows();
    const int noteCol = m_cols.note;
    // The typed notes first: nothing reaches the database that it cannot hold.
    for (int row = 1; row <= rows; ++row) {
        if (!m_grid.RowChanged(row) || !isMarked(row, noteCol))
            continue;
        if (core::Status typed = core::CheckInputText(m_grid.CellText(row, noteCol), {s("Ghi chú"), 0, true}, row);
            !typed.ok())
            return typed;
    }
    struct Written
    {
        QString mahs;
        int col;
        qint64 version;
    };
    std::vector<Written> written;
    std::optional<ChangedRow> changed;
    {
        core::Transaction tx(m_db);
        if (!tx.started().ok())
            return tx.started();
        struct ProgressEnd
        {
            core::ProgressSink *sink;
            ~ProgressEnd()
            {
                if (sink)
                    sink->progressEnd();
            }
        } ending {progress};
        if (progress)
            progress->progressStart(rows, QString());
        // Rates put into the sheet post the levels the load read: a level changed since refuses the save.
        for (const int c : std::as_const(m_rateColumns)) {
            if (core::Status same = checkLevel(c); !same.ok())
                return same;
        }
        if (core::Status days = SaveSoNgayHoc(m_db, m_thang, m_nam, wholeNumber(core::numberValue(soNgayText)));
            !days.ok())
            return days;
        for (int row = 1; row <= rows && !changed; ++row) {
            if (progress)
                progress->progressStep(row, rows, QString());
            if (!m_grid.RowChanged(row))
                continue;
            const QString mahs = m_grid.RowKey(row);
            for (int c = m_cols.firstFee; c <= noteCol && !changed; ++c) {
                if (!isMarked(row, c) || (c > m_cols.lastFee && c != noteCol))
                    continue;
                std::optional<QVariantMap> wanted;
                QString loai;
                QString what;
                if (c == noteCol) {
                    loai = hpThangNoteKey();
                    const QString note = m_grid.CellText(row, c);
                    if (!note.isEmpty())
                        wanted = QVariantMap {{QStringLiteral("SoTien"), 0.0}, {QStringLiteral("GhiChu"), note}};
                } else {
                    loai = m_grid.ColumnKey(c);
                    const double amount = m_grid.CellValue(row, c);
                    if (amount != 0)
                        wanted = QVariantMap {{QStringLiteral("SoTien"), amount}};
                }
                const core::RowKey key = chargeRow(mahs, m_thang, m_nam, loai);
                auto done = writeCellRow(m_db, kCharges, key, wanted, core::RowStamp {versionOf(mahs, c), {}, {}}, by);
                if (!done.ok())
                    return done.error();
                if (!done.value()) {
                    const QString name = m_grid.CellText(row, 3).trimmed();
                    changed = ChangedRow {kCharges, key,
                                          c == noteCol
                                              ? s("Ghi chú tháng %1/%2 của %3").arg(m_thang).arg(m_nam).arg(name)
                                              : s("Học phí tháng %1/%2 của %3, khoản %4")
                                                    .arg(m_thang)
                                                    .arg(m_nam)
                                                    .arg(name, m_grid.ColumnHeader(c))};
                    break;
                }
                written.push_back({mahs, c, *done.value()});
            }
        }
        if (!changed) {
            const core::Params note = {{QStringLiteral(":l"), hpThangNoteKey()}};
            auto zero = m_db.exec(QStringLiteral("DELETE FROM udeHocPhiThang WHERE Loai <> :l AND SoTien = 0"), note);
            if (!zero.ok())
                return zero.error();
            auto empty = m_db.exec(
                QStringLiteral("DELETE FROM udeHocPhiThang WHERE Loai = :l AND (GhiChu = '' OR GhiChu IS NULL)"), note);
            if (!empty.ok())
                return empty.error();
            m_db.noteChange(core::ChangeKind::Charge);
            if (core::Status done = tx.commit(); !done.ok())
                return done;
        }
    }
    if (changed)
        return refusalOf(m_db, *changed);
    for (const Written &w : written)
        setVersion(w.mahs, w.col, w.version);
    for (int row = 1; row <= m_grid.Rows(); ++row)
        m_grid.setRowChanged(row, false);
    clearMarks();
    m_rateColumns.clear();
    return {};
}

QStringList HocPhiThang::noticeStudents(int currentRow) const
{
    QStringList out;
    bool ticked = false;
    for (int row = 1; row <= studentRows(); ++row) {
        if (!m_grid.RowChecked(row))
            continue;
        ticked = true;
        if (m_grid.CellValue(row, m_cols.total) > 0)
            out << m_grid.RowKey(row);
    }
    if (!ticked && isStudentRow(currentRow))
        out << m_grid.RowKey(currentRow);
    return out;
}

QStringList HocPhiThang::allNoticeStudents() const
{
    QStringList out;
    for (int row = 1; row <= studentRows(); ++row) {
        if (m_grid.CellValue(row, m_cols.total) > 0)
            out << m_grid.RowKey(row);
    }
    return out;
}

void HocPhiThang::previousMonth(int thang, int nam, int &prevThang, int &prevNam)
{
    prevThang = thang == 1 ? 12 : thang - 1;
    prevNam = thang == 1 ? nam - 1 : nam;
}

} // namespace fees
