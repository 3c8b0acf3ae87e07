#pragma once

#include <deque>
#include <vector>

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "core/databasefwd.h"
#include "core/result.h"

namespace core {
class ProgressSink;
}

namespace fees {

// What the list builders read of a multi-column combo: every item's key, indent and tick, the chosen index
// and whether the combo is in multi-select mode.
struct ComboPick
{
    struct Item
    {
        QString key;
        int indent = 0;
        bool checked = false;
    };
    QList<Item> items;
    int selected = -1;
    bool multiSelect = false;
};

// GetlistKhoan: the chosen items' keys, each preceded and followed by a comma (",TO1,TO2,"). Multi-select:
// the ticked items with a key. "Tất cả" (index 0): every other item with a key. A heading (an item without a
// key): the items under it, up to the next item of its own level. Any other item: its own key. A list that
// would hold nothing is ",".
QString GetlistKhoan(const ComboPick &combo);

// The book list of the book combo (FillComboQuyenThu: "Tất cả", year rows at indent 0, books at indent 8), in
// the same form: the chosen book; a year row stands for the books under it; multi-select: the ticked books
// and the books of ticked year rows. "Tất cả", nothing chosen or nothing ticked give "" (every book).
QString bookList(const ComboPick &combo);

// The keys of such a list (",a,b," -> a, b); empty keys are dropped.
QStringList listKeys(const QString &list);

// Which receipts LoadPhieu lists (udeHocPhi rows with Thu = 1), ordered by book and number.
struct ReceiptStatsFilter
{
    QString unitCode;      // the tree's node: receipts of students whose code begins with it; empty: all
    int year = 0;          // 0: every year
    int month = 0;         // the fee month (dot); 0: every month
    QDate from;            // both valid: ngayCT within them
    QDate to;
    QString cashier;       // empty: every cashier
    QString hinhthuc;      // empty or "0": every payment form
    QString books;         // a book list (",B1,B2,"); empty: every book
    bool details = false;  // read the receipts' lines
    // The item combo: One item reads no lines at all; Several restricts the lines to the items (none listed: every
    // line); All takes every line.
    enum class Items
    {
        All,
        Several,
        One,
    };
    Items itemMode = Items::All;
    QString items;         // Several: GetlistKhoan of the item combo
};

struct ReceiptStatsTotals
{
    int receipts = 0;
    double amount = 0;     // the receipts' amounts (SoTien) summed
};

// A line of a listed receipt, read when the filter asks for details.
struct ReceiptStatsLine
{
    QString item;          // udeChitietHP.khoan
    QString itemName;      // the item's name; empty without a catalogue row
    int month = 0;         // the month and year the line pays
    int year = 0;
    double amount = 0;
    QString note;
};

// A student of the listed receipts, each once.
struct ReceiptStatsStudent
{
    QString mahs;
    QString masv;
    QString name;
    QDate born;
    QString place;         // the birthplace's full name (placeName)
    QString className;     // the name of the class the code begins with
};

// A receipt of the list.
struct ReceiptStatsRow
{
    qint64 id = 0;
    QString mahs;          // the receipt's student code
    int student = -1;      // its student in ReceiptStats::students; -1: no record (or one without a name)
    QString book;          // udeHocPhi.Quyen; empty for none
    QString soct;
    QDate day;             // ngayCT
    int month = 0;         // the fee month and year (dot, nam); 0 when not stored
    int year = 0;
    QString form;          // the payment form's name
    double amount = 0;     // SoTien
    QString cashier;       // NhanVien
    QString note;
    QList<ReceiptStatsLine> lines;   // with details: the lines the item filter keeps, by month, year, then as saved
};

// The receipt statistics: the receipts in the list's order (book code as stored, then number) and their students.
// The receipts stand in a deque, so that whoever lays a year's list out can hand back each receipt's memory as it
// goes (a year of the whole school is a hundred thousand receipts and more).
struct ReceiptStats
{
    std::vector<ReceiptStatsStudent> students;
    std::deque<ReceiptStatsRow> receipts;
};

// The number of receipts and their amounts summed.
ReceiptStatsTotals totalsOf(const ReceiptStats &stats);
// Counts one receipt of a list into its totals, as totalsOf does: for whoever takes the receipts as they are read.
void addToTotals(ReceiptStatsTotals &totals, const ReceiptStatsRow &row);
// The receipts' amounts summed by book code, by cashier (as written), and by fee month (year * 100 + month).
QMap<QString, double> amountsByBook(const ReceiptStats &stats);
QMap<QString, double> amountsByCashier(const ReceiptStats &stats);
QMap<int, double> amountsByMonth(const ReceiptStats &stats);
// The read lines' amounts summed by item code (empty without details).
QMap<QString, double> amountsByItem(const ReceiptStats &stats);

// Where LoadPhieu hands the receipts as the driver reads them, so that no list of a year's receipts stands beside
// the one who lays them out.
class ReceiptStatsSink
{
public:
    virtual ~ReceiptStatsSink() = default;
    // Once, before any receipt (also when none follows): how many receipts and read lines follow, and the
    // students the receipts point at, which stand until the read ends. Their code, number and name share blocks of
    // a pool of texts, so a cell that takes one holds no characters of its own.
    virtual void begin(int receipts, qsizetype lines, const std::vector<ReceiptStatsStudent> &students) = 0;
    // Each receipt in the list's order, with its lines; the row is the sink's to take apart.
    virtual void receipt(ReceiptStatsRow &&row) = 0;
};

// LoadPhieu: the paid receipts (Thu = 1) the filter selects, each with its student and, when details are asked
// for, its lines. Reads the books (with the payment forms they hold), the receipts' students (each once) and the
// lines in one statement each, then the receipts a few whole books at a time, from the driver into the sink;
// progress steps once per receipt when given. A failed read gives the error; the sink may then hold part of the
// list.
core::Status LoadPhieu(core::Database &db, const ReceiptStatsFilter &filter, ReceiptStatsSink &sink,
                       core::ProgressSink *progress = nullptr);
// The same read kept whole: a failed read gives the error and no rows.
core::Result<ReceiptStats> LoadPhieu(core::Database &db, const ReceiptStatsFilter &filter,
                                     core::ProgressSink *progress = nullptr);

} // namespace fees
