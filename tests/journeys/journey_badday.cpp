// A bad day in the office: a receipt, a cash payment, a goods receipt and the month's pay sheet saved while the
// disk is full (SQLite) or the server is away (PostgreSQL). Each save is refused in Vietnamese, the form keeps
// what was typed, nothing is written, and once the disk has room or the server is back the same key or tool
// saves it.

#include <functional>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>

#include "core/clock.h"
#include "core/database.h"
#include "fees/thuhocphi.h"
#include "fees/ui/HP_udeQuyenThu.h"
#include "fees/ui/HP_udeThuHocPhi.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "payroll/ui/Luong_Thang.h"
#include "shell/ui/udeMain.h"
#include "stock_cash/ui/DP_HangNhap.h"
#include "stock_cash/ui/DP_listNhapXuat.h"
#include "stock_cash/ui/NB_ListThuChi.h"
#include "stock_cash/ui/NB_ThuChi.h"
#include "tests/journeys/journey.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/privatepostgres.h"
#include "tests/support/testdb.h"

namespace journey {
namespace {

const QString kBook = QStringLiteral("HPB1");

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

class BadDay : public JourneyTest
{
protected:
    bool wantsOwnServer() const override { return true; }
    void prepare(core::Database &db) override
    {
        ASSERT_TRUE(db.insert(QStringLiteral("udeQuyenThu"),
                              {{QStringLiteral("ma"), kBook}, {QStringLiteral("ten"), u("Quyển thu ngày xấu")},
                               {QStringLiteral("SoBatdau"), 1}, {QStringLiteral("soPhieu"), 50},
                               {QStringLiteral("nam"), core::today().year()}, {QStringLiteral("loai"), QStringLiteral("HP")},
                               {QStringLiteral("isDay"), 0}})
                        .ok());
    }

    // A student with charges this month and nothing paid of them.
    QString unpaidStudent()
    {
        return scalar(QStringLiteral("SELECT MIN(c.MaHS) FROM udeHocPhiThang c WHERE c.Thang = :t AND c.Nam = :n"
                                     " AND c.SoTien > 0 AND NOT EXISTS (SELECT 1 FROM udeChitietHP l"
                                     " WHERE l.MaHS = c.MaHS AND l.dot = :t AND l.nam = :n)"),
                      {{QStringLiteral(":t"), core::today().month()}, {QStringLiteral(":n"), core::today().year()}})
            .toString();
    }

    // The receipt window on this month, its book chosen with the book button, the student's code typed and
    // every item ticked.
    fees::HP_udeThuHocPhi *receiptOf(const QString &student)
    {
        clickNode(QStringLiteral("ro1"));
        clickRibbon(QStringLiteral("ql_hocphi"));
        if (!waited("the receipt window", [this] { return activeFormAs<fees::HP_udeThuHocPhi>() != nullptr; }))
            return nullptr;
        auto *w = activeFormAs<fees::HP_udeThuHocPhi>();
        pickComboRow(&w->monthBox(), core::today().month() - 1);
        EXPECT_TRUE(pickComboText(&w->yearBox(), QString::number(core::today().year())));
        clickFormTool(QStringLiteral("loc"));
        QToolButton *bookButton = nullptr;
        for (QToolButton *b : w->bookBox().findChildren<QToolButton *>())
            if (b->isVisible())
                bookButton = b;
        EXPECT_NE(bookButton, nullptr);
        if (!bookButton)
            return nullptr;
        auto chose = whenModal([](QWidget *dialog) {
            auto *chooser = qobject_cast<fees::HP_udeQuyenThu *>(dialog);
            if (!chooser)
                chooser = dialog->findChild<fees::HP_udeQuyenThu *>();
            ASSERT_NE(chooser, nullptr);
            grid::Sheet &books = chooser->grid();
            int row = 0;
            for (int r = 1; r <= books.Rows() && !row; ++r)
                row = books.CellText(r, fees::HP_udeQuyenThu::ColMa) == kBook ? r : 0;
            ASSERT_GT(row, 0);
            clickCell(&books, row, fees::HP_udeQuyenThu::ColMa);
            clickButton(chooser, u("Chọn"));
        });
        click(bookButton);
        EXPECT_TRUE(waited("the book chosen", [&chose] { return *chose; }));
        settle();
        QLineEdit *typed = w->studentBox().lineEdit();
        retype(typed, student);
        key(typed, Qt::Key_Return);
        click(&w->selectAllButton());
        return w;
    }

    // F2 in the receipt window, as a hand presses it there.
    void pressSave(fees::HP_udeThuHocPhi *w)
    {
        if (QApplication::activeWindow() != &mainWindow()) {
            mainWindow().activateWindow();
            EXPECT_TRUE(waited("the main window to be active", [this] { return QApplication::activeWindow() == &mainWindow(); }));
        }
        key(w->studentBox().lineEdit(), Qt::Key_F2);
    }

    int receiptsOf(const QString &student)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM udeHocPhi WHERE mahs = :m AND soct LIKE :b"),
                     {{QStringLiteral(":m"), student}, {QStringLiteral(":b"), QString(kBook + QStringLiteral("/%"))}});
    }

    // What the refused save must leave: the one message, the student and the amount on the form, no receipt.
    void expectRefusedAndKept(fees::HP_udeThuHocPhi *w, const QString &student, const QString &message,
                              const QString &name, const QString &amount)
    {
        ASSERT_TRUE(boxAnswered(m_refusal));
        ASSERT_EQ(messages().shown().size(), 1) << messageLog();
        // The sentence alone: the routine's name goes to the program's log.
        EXPECT_EQ(messages().lastText().toStdString(), message.toStdString());
        EXPECT_EQ(w->nameLabel().text(), name);
        EXPECT_EQ(w->amountBox().text(), amount);
        EXPECT_EQ(w->numberBox().text(), QStringLiteral("1"));
        (void)student;
    }
    // The box of the refusal the next save is expected to meet, clicked away.
    std::shared_ptr<bool> m_refusal;
    // The save pressed while the disk is full (SQLite) or while the server is away (PostgreSQL: twice, the
    // second try refused at once as well), each refusal checked by refused(the message expected); then the disk
    // has room again or the server is back.
    void saveOnABadDay(const std::function<void()> &save, const std::function<void(const QString &)> &refused)
    {
        messages().clear();
        if (GetParam() == core::Engine::Sqlite) {
            {
                const testing_support::FileSizeLimit full(1);
                m_refusal = answerBox(QString(), QStringLiteral("Đồng ý"));
                save();
            }
            refused(core::failureMessage(core::ErrorKind::DiskFull));
            return;
        }
        ASSERT_TRUE(ownServer()->halt()) << ownServer()->failure().toStdString();
        m_refusal = answerBox(QString(), QStringLiteral("Đồng ý"));
        save();
        refused(core::connectionLostMessage());
        messages().clear();
        m_refusal = answerBox(QString(), QStringLiteral("Đồng ý"));
        save();
        refused(core::connectionLostMessage());
        ASSERT_TRUE(ownServer()->resume()) << ownServer()->failure().toStdString();
    }
    // The same save pressed again, as a hand does while the program still waits out its pause between tries to
    // reach the server, until stored() holds; nothing but the stored save is said then.
    void saveAgain(const std::function<void()> &save, const std::function<bool()> &stored)
    {
        EXPECT_TRUE(waited("the save stored", [&] {
            messages().clear();
            // A try the server is not back for yet is refused again: its box is clicked away.
            const auto again = answerBox(QString(), QStringLiteral("Đồng ý"));
            save();
            messages().withdraw(again);
            return stored();
        })) << messageLog();
        EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    }
    // The one message a refused save shows: the failure's sentence alone (the routine's name and the code go to
    // the program's log).
    void expectOneMessage(const QString &message)
    {
        ASSERT_TRUE(boxAnswered(m_refusal));
        ASSERT_EQ(messages().shown().size(), 1) << messageLog();
        EXPECT_EQ(messages().lastText().toStdString(), message.toStdString());
    }

    stock_cash::NB_ThuChi *cashDialog()
    {
        stock_cash::NB_ThuChi *found = nullptr;
        EXPECT_TRUE(waited("the cash voucher dialog", [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *d = qobject_cast<stock_cash::NB_ThuChi *>(w);
                if (d && d->isVisible() && !d->closed())
                    found = d;
            }
            return found != nullptr;
        })) << messageLog();
        return found;
    }
    QString itemName(const QString &code)
    {
        return scalar(QStringLiteral("SELECT ten FROM udeTieuthuc WHERE ma = :c"), {{QStringLiteral(":c"), code}})
            .toString()
            .trimmed();
    }
    double pay(const QString &mahs, const QString &item)
    {
        return scalar(QStringLiteral("SELECT SoTien FROM kvLuongThang WHERE mahs = :m AND loai = :l AND thang = :t"
                                     " AND nam = :n"),
                      {{QStringLiteral(":m"), mahs}, {QStringLiteral(":l"), item},
                       {QStringLiteral(":t"), core::today().month()}, {QStringLiteral(":n"), core::today().year()}})
            .toDouble();
    }
    // Drags the sheet's scroll bar until the cell shows whole, then types into it.
    void typeInShownCell(grid::Sheet *g, int row, int col, const QString &text)
    {
        QTableView *view = g->view();
        QScrollBar *bar = view->horizontalScrollBar();
        const QRect port(view->viewport()->mapTo(g, QPoint(0, 0)), view->viewport()->size());
        scrollUntil(bar, [&] { return port.contains(g->CellRect(row, col).center()); });
        typeInCell(g, row, col, text);
    }
};

TEST_P(BadDay, AReceiptRefusedWhileTheDiskIsFullOrTheServerAwayIsSavedByTheNextF2)
{
    const QString student = unpaidStudent();
    ASSERT_FALSE(student.isEmpty()) << "the demo school leaves nobody unpaid this month";
    fees::HP_udeThuHocPhi *w = receiptOf(student);
    ASSERT_NE(w, nullptr) << messageLog();
    ASSERT_TRUE(messages().shown().isEmpty()) << messageLog();
    const QString name = w->nameLabel().text();
    const QString amount = w->amountBox().text();
    ASSERT_NE(amount, QStringLiteral("0"));

    if (GetParam() == core::Engine::Sqlite) {
        {
            // No file of this process may grow: the database's journal cannot take the receipt.
            const testing_support::FileSizeLimit full(1);
            m_refusal = answerBox(core::failureMessage(core::ErrorKind::DiskFull),
                                  QStringLiteral("Đồng ý"));
            pressSave(w);
        }
        expectRefusedAndKept(w, student, core::failureMessage(core::ErrorKind::DiskFull), name, amount);
    } else {
        ASSERT_TRUE(ownServer()->halt()) << ownServer()->failure().toStdString();
        m_refusal = answerBox(core::connectionLostMessage(), QStringLiteral("Đồng ý"));
        pressSave(w);
        expectRefusedAndKept(w, student, core::connectionLostMessage(), name, amount);
        // Still away: the next try says so again, at once.
        messages().clear();
        m_refusal = answerBox(core::connectionLostMessage(), QStringLiteral("Đồng ý"));
        pressSave(w);
        expectRefusedAndKept(w, student, core::connectionLostMessage(), name, amount);
        ASSERT_TRUE(ownServer()->resume()) << ownServer()->failure().toStdString();
    }
    EXPECT_EQ(receiptsOf(student), 0);
    snap(QStringLiteral("bad_day_refused"));

    // Room again, or the server back: F2 saves the receipt the form kept. A hand presses it again while the
    // program still waits out its pause between tries to reach the server.
    EXPECT_TRUE(waited("the receipt saved by F2", [&] {
        messages().clear();
        const auto again = answerBox(core::connectionLostMessage(),
                                     QStringLiteral("Đồng ý"));
        pressSave(w);
        messages().withdraw(again);
        return receiptsOf(student) == 1;
    })) << messageLog();
    EXPECT_TRUE(messages().shown().isEmpty()) << messageLog();
    EXPECT_EQ(w->numberBox().text(), QStringLiteral("2"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT SUM(SoTien) FROM udeHocPhi WHERE mahs = :m"), {{QStringLiteral(":m"), student}})
                  .toString()
                  .isEmpty(),
              false);
}

TEST_P(BadDay, ACashPaymentRefusedWhileTheDiskIsFullOrTheServerAwayIsSavedByTheNextF2)
{
    clickRibbon(QStringLiteral("nb_chi"));
    ASSERT_TRUE(waited("the list of payments", [this] { return activeFormAs<stock_cash::NB_ListThuChi>() != nullptr; }))
        << messageLog();
    clickFormTool(QStringLiteral("new"));
    stock_cash::NB_ThuChi *d = cashDialog();
    ASSERT_NE(d, nullptr);
    retype(&d->personCombo(), QStringLiteral("Cong ty Giay"));
    retype(&d->descriptionBox(), u("Giấy in ngày xấu"));
    retype(&d->amountBox(), QStringLiteral("750 000"));
    const QString number = d->numberBox().text();
    ASSERT_FALSE(number.isEmpty());
    const int vouchers = count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuThuChi"));
    const auto save = [&] { key(&d->amountBox(), Qt::Key_F2); };
    saveOnABadDay(save, [&](const QString &message) {
        expectOneMessage(message);
        EXPECT_EQ(d->voucherId(), 0);
        EXPECT_EQ(d->personCombo().currentText(), QStringLiteral("Cong ty Giay"));
        EXPECT_EQ(d->descriptionBox().text(), u("Giấy in ngày xấu"));
        EXPECT_EQ(d->amountBox().text(), QStringLiteral("750 000"));
        EXPECT_EQ(d->numberBox().text(), number);
    });
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuThuChi")), vouchers);

    saveAgain(save, [&] { return d->voucherId() > 0; });
    const core::Params id {{QStringLiteral(":id"), d->voucherId()}};
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT SoTien FROM kvPhieuThuChi WHERE ID = :id"), id).toDouble(), 750000);
    EXPECT_EQ(scalar(QStringLiteral("SELECT diengiai FROM kvPhieuThuChi WHERE ID = :id"), id).toString(),
              u("Giấy in ngày xấu"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT So FROM kvPhieuThuChi WHERE ID = :id"), id).toString(), number);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuThuChi")), vouchers + 1);
}

TEST_P(BadDay, AGoodsReceiptRefusedWhileTheDiskIsFullOrTheServerAwayIsSavedByTheNextSave)
{
    using stock_cash::DP_HangNhap;
    clickRibbon(QStringLiteral("dp_nhap"));
    ASSERT_TRUE(waited("the list of goods receipts",
                       [this] { return activeFormAs<stock_cash::DP_listNhapXuat>() != nullptr; }))
        << messageLog();
    clickFormTool(QStringLiteral("them"));
    ASSERT_TRUE(waited("the stock voucher entry", [this] { return activeFormAs<DP_HangNhap>() != nullptr; }));
    DP_HangNhap *entry = activeFormAs<DP_HangNhap>();
    ASSERT_GE(entry->picker().Rows(), 2);
    const QString item = entry->picker().RowKey(1);
    doubleClickCell(&entry->picker(), 1, 2);
    ASSERT_EQ(entry->grid().Rows(), 2);
    typeInCell(&entry->grid(), 1, DP_HangNhap::ColSoLuong, QStringLiteral("10"));
    typeInCell(&entry->grid(), 1, DP_HangNhap::ColDonGia, QStringLiteral("85.000"));
    const QString number = entry->numberField().text();
    ASSERT_FALSE(number.isEmpty());
    const int vouchers = count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuNhapXuat"));
    const int lines = count(QStringLiteral("SELECT COUNT(*) FROM kvCT_NhapXuat"));
    const auto save = [&] { clickFormTool(QStringLiteral("save")); };
    saveOnABadDay(save, [&](const QString &message) {
        // The sentence is said once: the routine's name does not repeat it.
        expectOneMessage(message);
        EXPECT_EQ(entry->voucherId(), 0);
        EXPECT_EQ(entry->numberField().text(), number);
        ASSERT_EQ(entry->grid().Rows(), 2);
        EXPECT_EQ(entry->grid().RowKey(1), item);
        EXPECT_EQ(entry->grid().CellValue(1, DP_HangNhap::ColSoLuong), 10);
        EXPECT_EQ(entry->grid().CellValue(1, DP_HangNhap::ColDonGia), 85000);
        EXPECT_EQ(entry->grid().CellValue(1, DP_HangNhap::ColTien), 850000);
    });
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuNhapXuat")), vouchers);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvCT_NhapXuat")), lines);

    saveAgain(save, [&] { return entry->voucherId() > 0; });
    const core::Params id {{QStringLiteral(":id"), entry->voucherId()}};
    EXPECT_EQ(scalar(QStringLiteral("SELECT soct FROM kvPhieuNhapXuat WHERE ID = :id"), id).toString(), number);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvCT_NhapXuat WHERE maphieu = :id AND soluong = 10"
                                   " AND dongia = 85000"),
                    id),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kvPhieuNhapXuat")), vouchers + 1);
}

TEST_P(BadDay, AMonthsPayRefusedWhileTheDiskIsFullOrTheServerAwayIsSavedByTheNextSave)
{
    const QString first = QStringLiteral("2010001");
    const QString second = QStringLiteral("2010002");
    clickNode(QStringLiteral("gv201"));
    clickRibbon(QStringLiteral("luong_thang"));
    ASSERT_TRUE(waited("the pay sheet", [this] { return activeFormAs<payroll::Luong_Thang>() != nullptr; }))
        << messageLog();
    auto *sheet = activeFormAs<payroll::Luong_Thang>();
    auto *tpl = sheet->findChild<grid::TxCombo *>(QStringLiteral("cboCongthuc"));
    ASSERT_NE(tpl, nullptr);
    if (tpl->SelectedKey() != QLatin1String("LM01")) {
        ASSERT_TRUE(pickComboText(tpl, itemName(QStringLiteral("LM01"))));
    }
    clickFormTool(QStringLiteral("refresh"));
    grid::Sheet *g = &sheet->grid();
    const int row = g->FindRow(first);
    const int other = g->FindRow(second);
    const int basic = g->ColumnIndex(QStringLiteral("LL01"));
    const int advance = g->ColumnIndex(QStringLiteral("LL02"));
    ASSERT_TRUE(row > 1 && other > 1 && basic > 0 && advance > 0) << messageLog();
    const double basicBefore = pay(first, QStringLiteral("LL01"));
    const double advanceBefore = pay(second, QStringLiteral("LL02"));
    ASSERT_NE(basicBefore, 7123000);
    typeInShownCell(g, row, basic, QStringLiteral("7123000"));
    typeInShownCell(g, other, advance, QStringLiteral("456000"));
    const auto save = [&] { clickFormTool(QStringLiteral("save")); };
    saveOnABadDay(save, [&](const QString &message) {
        expectOneMessage(message);
        EXPECT_EQ(g->CellText(row, basic), QStringLiteral("7123000"));
        EXPECT_EQ(g->CellText(other, advance), QStringLiteral("456000"));
    });
    EXPECT_DOUBLE_EQ(pay(first, QStringLiteral("LL01")), basicBefore);
    EXPECT_DOUBLE_EQ(pay(second, QStringLiteral("LL02")), advanceBefore);

    saveAgain(save, [&] { return pay(first, QStringLiteral("LL01")) == 7123000; });
    EXPECT_DOUBLE_EQ(pay(second, QStringLiteral("LL02")), 456000);
}

INSTANTIATE_TEST_SUITE_P(Engines, BadDay, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
} // namespace journey
