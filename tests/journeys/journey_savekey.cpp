// Ctrl+S saves the window the user works in, and every window that saves answers it: the pay sheet typed in
// beside an unsaved stock voucher is saved and the voucher left as it was; each saving window, edited and sent
// Ctrl+S, stores what was typed.

#include <functional>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

#include "core/clock.h"
#include "fees/ui/HP_udeThuHocPhi.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "payroll/ui/Luong_Thang.h"
#include "payroll/ui/Luong_congthuc.h"
#include "records/ui/catalogueview.h"
#include "records/ui/udeTieuThuc.h"
#include "shell/ui/childwindow.h"
#include "shell/ui/sysGV.h"
#include "shell/ui/sysRights.h"
#include "shell/ui/udeMain.h"
#include "stock_cash/ui/DP_HangNhap.h"
#include "stock_cash/ui/DP_listNhapXuat.h"
#include "stock_cash/ui/NB_ListThuChi.h"
#include "stock_cash/ui/NB_ThuChi.h"
#include "tests/journeys/journey.h"
#include "tests/support/testdb.h"

namespace journey {
namespace {

// Decodes a literal's UTF-8 bytes, so Vietnamese button labels and typed texts compare equal to
// what the windows show and the database stores.
QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// One staff code serves twice: as the row key looked up in the pay sheet and as mahs in
// kvLuongThang, so the cell typed into and the amount read back belong to the same person.
const QString kStaff = QStringLiteral("2010001");

// A window that saves, for the table of them.
struct Window
{
    // Names the window in the failure trace and in the wait, and with its blanks turned to
    // underscores in the snapshot: "the pay sheet" gives savekey_the_pay_sheet.
    const char *what;
    std::function<void()> edit;      // opens the window and types into it, leaving the keyboard there
    // Must be false after edit and true after the key. It is asked before the key and again during
    // the wait, so it only reads and changes nothing.
    std::function<bool()> saved;     // what the database holds once it saved
    std::function<void()> close = {}; // closes a window of its own, so the next one is reached
};

// Holds the way from an opened window to a stored value. The openers and typers below leave
// unsaved input and the keyboard in a window, pressSaveKey sends Ctrl+S to wherever that keyboard
// is, and the tests then ask the database or the window's own state whether the save took place.
class SaveKey : public JourneyTest
{
protected:
    // Edits the window, presses Ctrl+S there and waits for what it saves.
    void saveByKey(const Window &window)
    {
        SCOPED_TRACE(window.what);
        window.edit();
        // An ASSERT inside edit leaves only that lambda, not this method. Without this check the
        // key would go to whatever window happens to be in front.
        if (HasFatalFailure())
            return;
        // Shows that the condition can fail: a value already in the database, or one stored by the
        // typing alone, would otherwise pass as the work of the key.
        EXPECT_FALSE(window.saved()) << "saved before the key";
        messages().clear();
        pressSaveKey();
        EXPECT_TRUE(waited(window.what, window.saved)) << messageLog();
        snap(QStringLiteral("savekey_") + QString::fromLatin1(window.what).replace(QLatin1Char(' '), QLatin1Char('_')));
        if (window.close)
            window.close();
    }

    // Ctrl+S as a hand presses it: into the widget the keyboard goes to.
    void pressSaveKey()
    {
        // The caller names no window, so the window that gets the key is decided by where the last
        // click or typing left the keyboard. That is what lets a test tell two open windows apart.
        QWidget *target = keyTarget();
        ASSERT_NE(target, nullptr);
        key(target, Qt::Key_S, Qt::ControlModifier);
    }

    QString itemName(const QString &code)
    {
        // The template combo is picked by its visible text while the tests know the code, so the
        // name is read from the catalogue, without blanks at its ends.
        return scalar(QStringLiteral("SELECT ten FROM udeTieuthuc WHERE ma = :c"), {{QStringLiteral(":c"), code}})
            .toString()
            .trimmed();
    }

    // The window opened by the ribbon item, once it is the active child.
    template<typename T>
    T *openWindow(const char *key)
    {
        // The wait asks for the right type and for a form other than the one in front before the
        // click. A window of the same type that is already active therefore does not count as
        // opened, and calling this for it fails the wait.
        shell::ChildWindow *before = activeForm();
        clickRibbon(QString::fromLatin1(key));
        EXPECT_TRUE(waited(key, [this, before] { return activeFormAs<T>() != nullptr && activeForm() != before; }))
            << messageLog();
        return activeFormAs<T>();
    }

    // The top-level window of that class once it shows.
    template<typename T>
    T *shownWindow(const char *what)
    {
        // For windows that stand on their own and so are not reached through activeForm(). The
        // search does not stop at the first match, so with several visible windows of the type the
        // last one listed is returned; null when none shows in time.
        T *found = nullptr;
        EXPECT_TRUE(waited(what, [&found] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *t = qobject_cast<T *>(w); t && t->isVisible())
                    found = t;
            return found != nullptr;
        })) << messageLog();
        return found;
    }

    // The month's pay sheet of the finance office under the demo school's template, read.
    payroll::Luong_Thang *openPaySheet()
    {
        // The order matters: the node chosen in the tree sets the office before the window opens,
        // the template is chosen next, and only then does the refresh read the rows under both
        // choices.
        clickNode(QStringLiteral("gv201"));
        auto *sheet = openWindow<payroll::Luong_Thang>("luong_thang");
        if (!sheet)
            return nullptr;
        auto *tpl = sheet->findChild<grid::TxCombo *>(QStringLiteral("cboCongthuc"));
        // The combo is touched only when another template is selected; the name is looked up just
        // for that case.
        if (tpl->SelectedKey() != QLatin1String("LM01")) {
            EXPECT_TRUE(pickComboText(tpl, itemName(QStringLiteral("LM01"))));
        }
        clickFormTool(QStringLiteral("refresh"));
        EXPECT_GT(sheet->grid().FindRow(kStaff), 1) << messageLog();
        return sheet;
    }

    // Drags the sheet's scroll bar until the cell shows whole, then types into it.
    void typeInItem(grid::Sheet *g, int row, int col, const QString &text)
    {
        // Rows and columns count from 1, and callers pass lookup results straight in, so a lookup
        // that gave 0 or less stops here instead of scrolling towards a cell that does not exist.
        ASSERT_TRUE(row > 0 && col > 0);
        QTableView *view = g->view();
        // The viewport is mapped into the sheet's coordinates to be compared with CellRect. It is
        // taken once, since scrolling moves the cells and not the viewport; the cell is reached
        // when its centre lies inside. Only the horizontal bar is moved, so the row must already
        // be in view.
        const QRect port(view->viewport()->mapTo(g, QPoint(0, 0)), view->viewport()->size());
        scrollUntil(view->horizontalScrollBar(), [&] { return port.contains(g->CellRect(row, col).center()); });
        typeInCell(g, row, col, text);
    }

    // Reads the database and not the sheet, so an amount typed but not saved does not show up
    // here. Month and year are today's.
    double storedPay(const QString &item)
    {
        return scalar(QStringLiteral("SELECT SoTien FROM kvLuongThang WHERE mahs = :m AND loai = :l AND thang = :t"
                                     " AND nam = :n"),
                      {{QStringLiteral(":m"), kStaff}, {QStringLiteral(":l"), item},
                       {QStringLiteral(":t"), core::today().month()}, {QStringLiteral(":n"), core::today().year()}})
            .toDouble();
    }

    // A new goods receipt of one line from the stock list, typed and not saved.
    stock_cash::DP_HangNhap *typeGoodsReceipt()
    {
        if (!openWindow<stock_cash::DP_listNhapXuat>("dp_nhap"))
            return nullptr;
        clickFormTool(QStringLiteral("them"));
        EXPECT_TRUE(waited("the stock voucher", [this] { return activeFormAs<stock_cash::DP_HangNhap>() != nullptr; }))
            << messageLog();
        auto *entry = activeFormAs<stock_cash::DP_HangNhap>();
        if (!entry)
            return nullptr;
        EXPECT_GE(entry->picker().Rows(), 1);
        // The double click on the picker's first row puts that item into the voucher's grid, which
        // gives the line typed into below.
        doubleClickCell(&entry->picker(), 1, 2);
        // The grid's last row is not the item's line: with 2 rows the line is row 1. Fewer than 2
        // rows means the double click added nothing.
        const int line = entry->grid().Rows() - 1;
        EXPECT_GE(line, 1);
        typeInCell(&entry->grid(), line, stock_cash::DP_HangNhap::ColSoLuong, QStringLiteral("4"));
        typeInCell(&entry->grid(), line, stock_cash::DP_HangNhap::ColDonGia, QStringLiteral("50 000"));
        EXPECT_TRUE(entry->isChanged());
        return entry;
    }
};

TEST_P(SaveKey, CtrlSSavesThePaySheetTheUserWorksInAndNotTheStockVoucherBesideIt)
{
    // The voucher is typed first and the pay sheet opened after it, so the voucher is the unsaved
    // window in the background when the key is pressed.
    stock_cash::DP_HangNhap *entry = typeGoodsReceipt();
    ASSERT_NE(entry, nullptr);
    // Counted with the voucher typed but unsaved: the same number must stand after the pay sheet's
    // save, and one more after the voucher's own.
    const int vouchers = count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuNhapXuat"));
    payroll::Luong_Thang *pay = openPaySheet();
    ASSERT_NE(pay, nullptr);
    typeInItem(&pay->grid(), pay->grid().FindRow(kStaff), pay->grid().ColumnIndex(QStringLiteral("LL01")),
               QStringLiteral("7000000"));
    pressSaveKey();
    EXPECT_TRUE(waited("the pay sheet saved", [this] { return storedPay(QStringLiteral("LL01")) == 7000000; }))
        << messageLog();
    // Three signs that the voucher was left alone: it has no id yet, it still counts as changed,
    // and the table has gained no row.
    EXPECT_EQ(entry->voucherId(), 0);
    EXPECT_TRUE(entry->isChanged());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuNhapXuat")), vouchers);

    // Back in the stock voucher, the same key saves it, and the pay sheet stays as saved.
    clickCell(&entry->grid(), 1, stock_cash::DP_HangNhap::ColSoLuong);
    pressSaveKey();
    EXPECT_TRUE(waited("the stock voucher saved", [entry] { return entry->voucherId() > 0; })) << messageLog();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuNhapXuat")), vouchers + 1);
    // The pay row carries no unsaved mark, so typing in the voucher and saving it did not touch
    // the sheet again.
    EXPECT_FALSE(pay->grid().RowChanged(pay->grid().FindRow(kStaff)));
}

// Each window that saves, edited by hand and sent Ctrl+S, stores what was typed.
TEST_P(SaveKey, EveryWindowThatSavesAnswersCtrlS)
{
    // Declared outside the table because edit fills them and saved and close use them later by
    // reference. A QPointer turns null when its window is destroyed, which the close steps accept
    // as closed.
    QPointer<stock_cash::DP_HangNhap> entry;
    QPointer<stock_cash::NB_ThuChi> cash;
    QPointer<records::udeTieuThuc> catalogueWindow;
    QPointer<shell::sysRights> rightsEditor;
    int scope = -1;
    int rightsBefore = 0;
    const auto cashierRights = [this] {
        return count(QStringLiteral("SELECT COUNT(*) FROM udeRights r JOIN udeHosoGV g ON g.mahs = r.mahs"
                                    " WHERE g.account = 'THUNGAN1'"));
    };
    // The entries run in this order in one program, so windows without a close step stay open
    // behind the next. The pay sheet's 6500000 differs from the 7000000 of the test above.
    const Window windows[] = {
        {"the pay sheet",
         [&] {
             payroll::Luong_Thang *pay = openPaySheet();
             ASSERT_NE(pay, nullptr);
             typeInItem(&pay->grid(), pay->grid().FindRow(kStaff), pay->grid().ColumnIndex(QStringLiteral("LL01")),
                        QStringLiteral("6500000"));
         },
         [&] { return storedPay(QStringLiteral("LL01")) == 6500000; }},
        {"the pay template",
         [&] {
             auto *editor = openWindow<payroll::Luong_congthuc>("luong_congthuc");
             ASSERT_NE(editor, nullptr);
             auto *tpl = editor->findChild<grid::TxCombo *>(QStringLiteral("cboCongthuc"));
             if (tpl->SelectedKey() != QLatin1String("LM01")) {
                 ASSERT_TRUE(pickComboText(tpl, itemName(QStringLiteral("LM01"))));
             }
             ASSERT_GT(editor->grid().Rows(), 0);
             typeInItem(&editor->grid(), 1, payroll::tplcol::GhiChu, u("lương cơ bản"));
         },
         [&] {
             // Exactly one line of the template may hold the note, so a save that wrote it to
             // several lines fails too.
             return count(QStringLiteral("SELECT COUNT(*) FROM kvCachTinhLuong WHERE MaBL = 'LM01' AND Ghichu = :g"),
                          {{QStringLiteral(":g"), u("lương cơ bản")}})
                 == 1;
         }},
        {"the stock voucher",
         [&] {
             entry = typeGoodsReceipt();
             ASSERT_NE(entry, nullptr);
         },
         [&] { return entry && entry->voucherId() > 0; }},
        {"the cash voucher",
         [&] {
             ASSERT_NE(openWindow<stock_cash::NB_ListThuChi>("nb_thu"), nullptr);
             clickFormTool(QStringLiteral("new"));
             cash = shownWindow<stock_cash::NB_ThuChi>("the cash voucher");
             ASSERT_NE(cash, nullptr);
             retype(&cash->personCombo(), QStringLiteral("Nguyen Van Luu"));
             retype(&cash->amountBox(), QStringLiteral("120 000"));
         },
         [&] { return cash && cash->voucherId() > 0; },
         [&] {
             // Escape comes after the save. The window may be destroyed or only report itself
             // closed; either ends the wait.
             key(cash, Qt::Key_Escape);
             EXPECT_TRUE(waited("the cash voucher closed", [&] { return !cash || cash->closed(); }));
         }},
        {"the catalogue",
         [&] {
             clickRibbon(QStringLiteral("dp_ma"));
             auto *catalogue = shownWindow<records::udeTieuThuc>("the catalogue of stock items");
             ASSERT_NE(catalogue, nullptr);
             grid::Sheet &rows = catalogue->grid();
             ASSERT_GT(rows.Rows(), 0);
             // Renames the last row. The new name must not be in the catalogue beforehand, or the
             // check made before the key fails.
             typeInItem(&rows, rows.Rows(), records::CatalogueView::ColTen, u("Mũ bảo hiểm"));
             catalogueWindow = catalogue;
         },
         [&] {
             return count(QStringLiteral("SELECT COUNT(*) FROM udeTieuthuc WHERE ten = :t"),
                          {{QStringLiteral(":t"), u("Mũ bảo hiểm")}})
                 == 1;
         },
         [&] {
             clickButton(catalogueWindow, u("Xong"));
             EXPECT_TRUE(waited("the catalogue closed", [&] { return !catalogueWindow || !catalogueWindow->isVisible(); }));
         }},
        {"the rights editor",
         [&] {
             clickNode(QStringLiteral("gv201"));
             ASSERT_NE(openWindow<shell::sysGV>("sys_user"), nullptr);
             grid::Sheet *users = activeSheet();
             int row = 0;
             // Stops at the first row whose column 5 holds the account; row stays 0 when there is
             // none, and the assertion below ends the edit.
             for (int r = 1; r <= users->Rows() && row == 0; ++r)
                 row = users->CellText(r, 5) == QLatin1String("THUNGAN1") ? r : 0;
             ASSERT_GT(row, 0);
             clickCell(users, row, 5);
             clickFormTool(QStringLiteral("sysaccount"));
             rightsEditor = shownWindow<shell::sysRights>("the rights editor");
             ASSERT_NE(rightsEditor, nullptr);
             auto *units = rightsEditor->findChild<grid::TxCombo *>(QStringLiteral("cboDonvi"));
             // The second entry, index 1, is picked next, so the combo needs at least two.
             ASSERT_TRUE(units && units->count() > 1);
             pickComboRow(units, 1);
             scope = units->ItemData(1);
             clickButton(rightsEditor, u("Chọn tất"));
             // Counted after everything is ticked but before the key, so a rise can come only from
             // the save.
             rightsBefore = cashierRights();
         },
         [&] {
             // Both parts of the editor must be stored: more rights rows for the cashier, and the
             // picked unit's number as the account's scope.
             return cashierRights() > rightsBefore
                 && scalar(QStringLiteral("SELECT accountRight FROM udeHosoGV WHERE account = 'THUNGAN1'")).toInt() == scope;
         },
         [&] {
             // Two closes: the editor first, then the account list it was opened from.
             closeByTitleBar(rightsEditor);
             closeActiveWindow();
         }},
    };
    for (const Window &window : windows) {
        // A fatal failure ends the run here, since the next windows would start from an unknown
        // state of the same program.
        saveByKey(window);
        if (HasFatalFailure())
            return;
    }
}

// The receipt window, on a program of its own: the student's items ticked, Ctrl+S stores the receipt.
TEST_P(SaveKey, TheReceiptWindowAnswersCtrlS)
{
    // The lowest student code with a charge of at least 1000 this month and no receipt line for
    // it. The missing line makes the saved condition below start out false.
    const QString unpaid = scalar(QStringLiteral("SELECT MIN(c.MaHS) FROM udeHocPhiThang c WHERE c.Thang = :t"
                                                 " AND c.Nam = :n AND c.SoTien >= 1000"
                                                 " AND NOT EXISTS (SELECT 1 FROM udeChitietHP l WHERE l.MaHS = c.MaHS"
                                                 " AND l.dot = :t AND l.nam = :n)"),
                                  {{QStringLiteral(":t"), core::today().month()},
                                   {QStringLiteral(":n"), core::today().year()}})
                               .toString();
    // With ma58 set to 1 the student is typed by masv, otherwise by MaHS; the stored receipt is
    // looked up by MaHS either way.
    const bool byNumber
        = count(QStringLiteral("SELECT COUNT(*) FROM udeConfig WHERE VarName = 'ma58' AND VarValue = '1'")) > 0;
    const QString typedStudent = byNumber
        ? scalar(QStringLiteral("SELECT masv FROM udeHosoSV WHERE MaHS = :m"), {{QStringLiteral(":m"), unpaid}}).toString()
        : unpaid;
    saveByKey({"the receipt window",
         [&] {
             ASSERT_FALSE(unpaid.isEmpty()) << "nobody unpaid this month";
             clickNode(QStringLiteral("ro1"));
             auto *w = openWindow<fees::HP_udeThuHocPhi>("ql_hocphi");
             ASSERT_NE(w, nullptr);
             // The month is checked and not picked: the student was chosen for today's month, and
             // under another one the items would not match.
             ASSERT_EQ(w->monthBox().currentText(), QString::number(core::today().month()));
             clickFormTool(QStringLiteral("loc"));
             retype(w->studentBox().lineEdit(), typedStudent);
             key(w->studentBox().lineEdit(), Qt::Key_Return);
             ASSERT_TRUE(waited("the student's items", [w] { return w->itemGrid().Rows() > 0; })) << messageLog();
             click(&w->selectAllButton());
         },
         [&] {
             return count(QStringLiteral("SELECT COUNT(*) FROM udeChitietHP WHERE MaHS = :m AND dot = :t AND nam = :n"),
                          {{QStringLiteral(":m"), unpaid}, {QStringLiteral(":t"), core::today().month()},
                           {QStringLiteral(":n"), core::today().year()}})
                 > 0;
         },
         [&] { closeActiveWindow(); }});
}

// Runs each SaveKey test once per engine that testEngines() lists, with the engine's name in the
// test's name.
INSTANTIATE_TEST_SUITE_P(Engines, SaveKey, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
} // namespace journey
