#pragma once

#include <vector>

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "core/databasefwd.h"
#include "core/result.h"

namespace core {
class ProgressSink;
}

namespace grid {
class SheetModel;
}

namespace fees {

// Colours of the monthly charge sheet (Windows colour values).
constexpr int kHPThangNumberColor = 15329760;
constexpr int kHPThangKeyColor = 14737632;
constexpr int kHPThangNotCarriedColor = 65280;
constexpr int kHPThangToanColor = 14724056;
constexpr int kHPThangTotalRowColor = 12632081;
constexpr int kHPThangLockedColor = 255;
constexpr int kHPThangRateColor = 16711680;

// Key of the total row and of the note column and rows.
QString hpThangTotalKey();
QString hpThangNoteKey();
// "Tổng tiền Phải nộp (Tháng <m>)"
QString hpThangTotalCaption(int thang);

// Column positions of the sheet. lastFee < firstFee when the catalogue has no fee item.
struct HPThangColumns
{
    int noitru = 5;
    int thueXe = 6;
    int firstFee = 7;
    int lastFee = 6;
    int toan = 0;
    int total = 0;
    int note = 0;
};

// What a load reads: the tree node (a block of five characters or a class of ten), the month, one student
// (12 characters) or the whole node, and the record-status condition of the record lists (put straight
// after "where ", empty or ending in " and ") with its values.
struct HPThangRequest
{
    QString node;
    QString nodeName;
    QString studentCode;
    int thang = 0;
    int nam = 0;
    bool editable = false;   // rights bit 2
    bool copyable = false;   // rights bit 8
    QString condition;
    core::Params conditionParams;
};

// The monthly charge sheet HP_Thang over its grid: columns, loading, the change table, saving, the rate tools,
// the daily rate, the carry-over, the month's deletion and copy down. Every writer refuses a locked month.
// Writes go to the month and year that were loaded, whatever the window's boxes say meanwhile. The sheet keeps
// the stamp of every charge and note it loaded and of the block's levels its rates came from: a save writes a
// cell only while its row is as loaded, and posts rates only while their levels are.
class HocPhiThang
{
public:
    HocPhiThang(core::Database &db, grid::SheetModel &grid);

    // InitGrid: the columns, with the total column captioned for the month.
    core::Status InitGrid(int thang);
    const HPThangColumns &columns() const { return m_cols; }

    // LoadHocPhiThang. False (and the rows kept) for a node of four characters or fewer (the caption then reads
    // "Chọn Ngành/Lớp") or without a month or year.
    core::Result<bool> LoadHocPhiThang(const HPThangRequest &request, core::ProgressSink *progress = nullptr);

    bool isLoaded() const { return !m_node.isEmpty(); }
    const QString &loadedNode() const { return m_node; }
    int loadedMonth() const { return m_thang; }
    int loadedYear() const { return m_nam; }
    // School days read by the last load (GetSoNgayHoc).
    int soNgay() const { return m_soNgay; }
    bool locked() const { return m_locked; }

    // Student rows: 1 to studentRows() (the total row follows them).
    int studentRows() const;
    bool isStudentRow(int row) const;
    bool isFeeColumn(int col) const;

    // AfterEdit: marks the cell, rewrites the row total and the column totals, sets RowChanged.
    void AfterEdit(int row, int col);
    bool isMarked(int row, int col) const;
    // Typed or set values not yet saved: a marked cell in a changed row.
    bool hasChanges() const;
    // XoaDanhDau
    void clearMarks();

    // SaveHocPhiThang: the school days (a whole number of the box's value, halves to even) and the marked cells
    // of the changed rows, in one transaction, stamped with the staff code `by`; then the empty rows go. A cell
    // of 0 or an empty note is no row. A marked cell whose row another workstation changed since the load, or
    // rates set from a level changed since, refuse the whole save (ErrorKind::Changed, naming the charge or the
    // level, who and when). On failure nothing stays written and the marks stay. Nothing happens without rows.
    core::Status SaveHocPhiThang(const QString &soNgayText, const QString &by, core::ProgressSink *progress = nullptr);
    // Ok while the block's level of column col's item in the loaded month (every fee column's when col <= 0)
    // is as the load read it; the refusal naming the level that changed otherwise.
    core::Status checkLevels(int col = 0);

    // LayDinhMuc: the rate of column col, or of every column from the bus column to the last fee column when
    // col <= 0, to the students the item concerns. Cells set are marked and coloured blue.
    core::Status LayDinhMuc(int col, core::ProgressSink *progress = nullptr);
    // "Tinh tiền": the TOAN cell of every boarder = the TOAN rate x the school days of the box.
    core::Status TinhTien(const QString &soNgayText);
    // ChuyenMucThu: the shown students' charges of the loaded month become those of the month before (items
    // with an = 1 left out); each student's note of the loaded month stays. One transaction; a charge kept
    // counts its write, stamped with `by`. The caller reloads.
    core::Status ChuyenMucThu(const QString &by, core::ProgressSink *progress = nullptr);
    // "del": every charge and note of the loaded node for the loaded month, in one transaction, each while it is
    // as loaded: one changed or added since refuses the whole delete (ErrorKind::Changed, naming the charge, who
    // and when) and nothing is deleted. The caller reloads.
    core::Status XoaHocPhiThang();
    // "copy": the cell (row, col) down to every following student row. Refused outside a fee cell with
    // "xác định ô (cell) để Copy".
    core::Status CopyDown(int row, int col);

    // Students of the "in" tool: the ticked student rows whose total is above 0; the current row's when no row
    // is ticked (ticked rows that all owe nothing give none).
    QStringList noticeStudents(int currentRow) const;
    // Students of the "inall" tool.
    QStringList allNoticeStudents() const;

    // The month before (January gives December of the year before).
    static void previousMonth(int thang, int nam, int &prevThang, int &prevNam);

    // Ok when the loaded month may be written (or nothing is loaded); the lock's refusal otherwise.
    core::Status refuseWrite() const;

private:
    void setByProgram(int row, int col, const QString &text);
    void rowTotal(int row);
    void columnTotals();
    void mark(int row, int col);
    void resetMarks();
    // The version of the row under a charge or note cell as loaded (-1: none), and after a save.
    qint64 versionOf(const QString &mahs, int col) const;
    void setVersion(const QString &mahs, int col, qint64 version);
    // The level of item loai in the loaded month, as the user knows it.
    QString levelName(const QString &loai, const QString &itemName);
    core::Status checkLevel(int col);

    core::Database &m_db;
    grid::SheetModel &m_grid;
    HPThangColumns m_cols;
    QString m_node;
    int m_thang = 0;
    int m_nam = 0;
    int m_soNgay = 0;
    bool m_locked = false;
    int m_markCols = 0;
    std::vector<char> m_marks;
    // Row versions of the loaded charges: per student (code in upper case) a slot of one per fee column.
    QHash<QString, int> m_slotOf;
    std::vector<qint64> m_versions;
    QHash<QString, qint64> m_noteVersions;
    // The versions of the loaded month's rows under no fee column (upper(mahs) + '|' + upper(loai)): the month's
    // delete takes them as read too.
    QHash<QString, qint64> m_otherVersions;
    // The versions of the block's levels of the loaded month (item in upper case), and the fee columns whose
    // cells took a rate since the load or the last save.
    QHash<QString, qint64> m_levelVersions;
    QSet<int> m_rateColumns;
};

// A whole number taken from a value: halves to even.
int wholeNumber(double value);

} // namespace fees
