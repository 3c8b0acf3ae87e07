/*
 * Exercises the helpers around Qt widgets: file and font dialogs, window effects, popups and tips,
 * the clipboard, staff photos, amount cells and the saved states of controls. Modal dialogs would
 * block a test, so a timer queued beforehand answers them from inside their own event loop. The
 * photo and control-state tests also need a database and run once for each engine, while the
 * others need only the QApplication that main creates. Messages are collected by a
 * MessageRecorder, which lets a test check both their text and their number. Main prepares the
 * platform and a standing clock before any test runs.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include "core/clock.h"
#include "core/config.h"
#include "core/database.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/ui/amountcell.h"
#include "core/ui/controlstates.h"
#include "core/ui/dialogs.h"
#include "core/ui/windoweffects.h"
#include "tests/support/testdb.h"

using core::Engine;
using testing_support::TestDatabase;

namespace {

// Closes the next modal dialog as soon as it shows, as a user pressing Cancel (or, with accept, OK).
void answerNextDialog(bool accept)
{
    // A zero timer fires only once an event loop turns, which here is the loop of the dialog
    // opened next. It has to be queued before the dialog call and fires a single time, so each
    // dialog needs its own call.
    QTimer::singleShot(0, qApp, [accept] {
        QWidget *w = QApplication::activeModalWidget();
        // A QDialog is ended with a definite result; any other modal widget can only be closed. If
        // no modal widget is up when the timer fires, nothing happens and a dialog opened later
        // gets no answer.
        if (auto *dialog = qobject_cast<QDialog *>(w))
            accept ? dialog->accept() : dialog->reject();
        else if (w)
            w->close();
    });
}

} // namespace

TEST(CoreUi, FileFiltersInQtForm)
{
    struct Case
    {
        QString in;
        QStringList out;
    };
    // Each input is a chain of label|patterns pairs. "Picture|*.gif;*.bmp;*.jpg" becomes "Picture
    // (*.gif *.bmp *.jpg)", with the semicolons turned into spaces. A label that already ends in
    // its pattern is not given a second one, a trailing semicolon adds no empty pattern, and a
    // label without patterns matches everything through "(*)".
    const Case cases[] = {
        {QStringLiteral("Excel Workbook (*.xls)|*.xls"), {QStringLiteral("Excel Workbook (*.xls)")}},
        {QStringLiteral("XML File (*.xml)|*.xml;"), {QStringLiteral("XML File (*.xml)")}},
        {QStringLiteral("Picture|*.gif;*.bmp;*.jpg"), {QStringLiteral("Picture (*.gif *.bmp *.jpg)")}},
        {QStringLiteral("CSV File (*.csv)|*.csv|All|*.*"),
         {QStringLiteral("CSV File (*.csv)"), QStringLiteral("All (*.*)")}},
        {QStringLiteral("Text"), {QStringLiteral("Text (*)")}},
        {QString(), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_EQ(core::QtFileFilters(c.in), c.out);
    }
}

TEST(CoreUi, CancelledDialogs)
{
    // Cancelling gives an empty path, for saving as well as for opening.
    answerNextDialog(false);
    EXPECT_EQ(core::ShowFileDialog(nullptr, QStringLiteral("Lưu"), QStringLiteral("Excel Workbook (*.xls)|*.xls"), 1,
                                   QStringLiteral("Book_01.xls"), QDir::tempPath(), true),
              QString());
    answerNextDialog(false);
    EXPECT_EQ(core::ShowFileDialog(nullptr, QStringLiteral("Mở"), QStringLiteral("Picture|*.gif;*.jpg"), 5,
                                   QStringLiteral(".gif"), QDir::tempPath(), false),
              QString());

    // A cancelled font dialog leaves the font alone.
    core::FontSpec font {QStringLiteral("Arial"), 9.5, true, false};
    answerNextDialog(false);
    EXPECT_FALSE(core::ShowFontDialog(nullptr, font));
    EXPECT_EQ(font, (core::FontSpec {QStringLiteral("Arial"), 9.5, true, false}));
}

TEST(CoreUi, ConfirmedFontDialogCopiesTheFontBack)
{
    QFont font(QStringLiteral("Arial"));
    // 9.6 is chosen because it rounds to 10: the size read back differs from the one put in, so
    // the test can tell a copied font from one left as it was.
    font.setPointSizeF(9.6);
    font.setItalic(true);
    answerNextDialog(true);
    ASSERT_TRUE(core::ShowFontDialog(nullptr, font));
    // The dialog was preset with the size rounded to a whole number and the same style.
    EXPECT_EQ(font.pointSizeF(), 10);
    EXPECT_TRUE(font.italic());
    EXPECT_FALSE(font.bold());
}

TEST(CoreUi, SetTransparency)
{
    QWidget w;
    w.setWindowOpacity(1.0);
    // The result is a code: 0 when the level was set, 1 for a level outside 0 to 255, 2 when there
    // is no window. A refused level leaves the opacity as it was, which the check for 1.0
    // confirms.
    EXPECT_EQ(core::SetTransparency(&w, 256), 1);
    EXPECT_EQ(core::SetTransparency(&w, -1), 1);
    EXPECT_DOUBLE_EQ(w.windowOpacity(), 1.0);
    EXPECT_EQ(core::SetTransparency(nullptr, 100), 2);
    EXPECT_EQ(core::SetTransparency(&w, 0), 0);
    EXPECT_NEAR(w.windowOpacity(), 0.0, 0.01);

    core::TransLoad(&w);
    // Levels are out of 255, so 200 gives about 0.784 and 250 about 0.980. The tolerance of 0.01
    // is less than three levels wide and still tells the two apart.
    EXPECT_NEAR(w.windowOpacity(), 200 / 255.0, 0.01);
    core::TransActivate(&w);
    EXPECT_NEAR(w.windowOpacity(), 250 / 255.0, 0.01);
    core::TransMouseDown(&w);
    EXPECT_NEAR(w.windowOpacity(), 200 / 255.0, 0.01);
    // Only the level after both calls is checked: it must still be 200.
    core::TransDeactivate(&w);
    core::TransUnload(&w);
    EXPECT_NEAR(w.windowOpacity(), 200 / 255.0, 0.01);
}

TEST(CoreUi, CloseFormFadedClosesTheWindow)
{
    // Created on the heap because WA_DeleteOnClose makes the window delete itself; a window on the
    // stack would be destroyed twice. The QPointer turns null when that happens.
    auto *w = new QWidget;
    w->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QWidget> guard(w);
    w->show();
    core::CloseFormFaded(w, 50, 1);
    // At this point the window may already be deleted or merely hidden; both count as closed.
    EXPECT_TRUE(!guard || !guard->isVisible());
    // The deletion is posted as an event, and no event loop is running here to deliver it, so it
    // is pushed through by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(guard);
}

TEST(CoreUi, PopupBelowItsAnchor)
{
    QWidget window;
    window.resize(300, 200);
    QLineEdit anchor(&window);
    anchor.setGeometry(20, 30, 100, 24);
    window.show();
    QWidget popup(nullptr, Qt::Popup);
    popup.resize(80, 40);
    core::ShowPopupAt(&popup, &anchor);
    // The popup's top left corner belongs at the anchor's bottom left corner: (0, 24) inside the
    // anchor, which is (20, 54) inside the window, turned into screen coordinates.
    EXPECT_EQ(popup.pos(), anchor.mapToGlobal(QPoint(0, anchor.height())));
}

TEST(CoreUi, DragFormOnlyWithTheLeftButton)
{
    QWidget w;
    EXPECT_FALSE(core::DragForm(&w, Qt::RightButton));
    // The left button must be held alone; together with another button it does not start a drag.
    EXPECT_FALSE(core::DragForm(&w, Qt::LeftButton | Qt::RightButton));
    EXPECT_FALSE(core::DragForm(nullptr, Qt::LeftButton));
}

TEST(CoreUi, ClipboardTextWithoutNul)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    // One NUL stands in the middle and one at the end, so cutting the text at the first NUL would
    // fail the test just as keeping them would.
    clipboard->setText(QStringLiteral("a\tb") + QChar(0) + QStringLiteral("\nc") + QChar(0));
    // Some platforms hand back nothing even right after a text was set. That says nothing about
    // GetClipboardText, so the test is skipped rather than failed.
    if (clipboard->text().isEmpty())
        GTEST_SKIP() << "no clipboard on this platform";
    EXPECT_EQ(core::GetClipboardText(), QStringLiteral("a\tb\nc"));
    clipboard->clear();
    EXPECT_EQ(core::GetClipboardText(), QString());
}

TEST(CoreUi, BalloonTip)
{
    QWidget owner;
    QLineEdit target(&owner);
    owner.show();
    // The angle brackets are there on purpose: the label shows rich text, where an unescaped "<lớp
    // 10A>" would be taken for a tag and vanish.
    core::ShowBalloonTip(&target, &owner, QStringLiteral("Gọi phụ huynh <lớp 10A>"), QStringLiteral("Nhắc việc"));
    // Held by QPointer because the tip belongs to the code under test; if it were deleted, the
    // checks would meet a null pointer instead of a dangling one.
    QPointer<QWidget> tip = core::currentBalloonTip();
    ASSERT_TRUE(tip);
    EXPECT_TRUE(tip->isVisible());
    auto *label = qobject_cast<QLabel *>(tip.data());
    ASSERT_TRUE(label);
    EXPECT_TRUE(label->text().contains(QStringLiteral("<b>Nhắc việc</b>")));
    EXPECT_TRUE(label->text().contains(QStringLiteral("&lt;lớp 10A&gt;")));
    EXPECT_TRUE(label->styleSheet().contains(QStringLiteral("#FFFFC0")));
    EXPECT_TRUE(label->styleSheet().contains(QStringLiteral("#0000FF")));

    // An empty text leaves the tip as it is.
    core::ShowBalloonTip(&target, &owner, QString(), QStringLiteral("Nhắc việc"));
    EXPECT_EQ(core::currentBalloonTip(), tip.data());
    EXPECT_TRUE(tip->isVisible());
    // Closed here so that the tip does not stay up during the tests that follow.
    tip->close();
}

TEST(CoreUi, SetFocusSelect)
{
    QWidget window;
    QLineEdit edit(QStringLiteral("Nguyễn"), &window);
    window.show();
    core::SetFocusSelect(&edit);
    EXPECT_EQ(edit.selectedText(), QStringLiteral("Nguyễn"));
    // A missing widget must be tolerated; the test passes if the call simply returns.
    core::SetFocusSelect(nullptr);
}

// Gives each photo test a database, a Config on it and an empty folder. The folder is not yet
// known to the settings: a test saves it under "pathanh" itself, which leaves room to check the
// case without it.
class CoreUiPhotoTest : public ::testing::TestWithParam<Engine>
{
protected:
    void SetUp() override
    {
        t = std::make_unique<TestDatabase>(GetParam());
        ASSERT_TRUE(t->ok());
        ASSERT_TRUE(dir.isValid());
        config = std::make_unique<core::Config>(t->db(), QString());
    }
    void picture(const QString &name, const char *format)
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        // A failed ASSERT in a helper leaves only the helper. The calling test goes on and fails
        // later for want of the file, so the name printed here points to the cause.
        ASSERT_TRUE(image.save(dir.filePath(name), format)) << name.toStdString();
    }
    // Declared before config, so it is destroyed after it: members go in reverse order, and the
    // database must outlive the Config built on it.
    std::unique_ptr<TestDatabase> t;
    std::unique_ptr<core::Config> config;
    QTemporaryDir dir;
};

TEST_P(CoreUiPhotoTest, ShowAnhHidesTheFrameWithoutAPhoto)
{
    picture(QStringLiteral("A010001.png"), "PNG");
    QWidget frame;
    QLabel image(&frame);
    frame.show();
    // pathanh empty: no photo, the frame hides.
    EXPECT_FALSE(core::ShowAnh(&frame, &image, QStringLiteral("A010001"), config.get()));
    EXPECT_FALSE(frame.isVisible());

    ASSERT_TRUE(config->SaveConfig(QStringLiteral("pathanh"), dir.path()).ok());
    EXPECT_TRUE(core::ShowAnh(&frame, &image, QStringLiteral("A010001"), config.get()));
    EXPECT_TRUE(frame.isVisible());
    EXPECT_FALSE(image.pixmap().isNull());
    EXPECT_TRUE(image.hasScaledContents());
    // The tag holds the full path, twelve spaces and then the code, so code that reads it must
    // split it in the same way.
    EXPECT_EQ(image.property("tag").toString(),
              dir.filePath(QStringLiteral("A010001.png")) + QString(12, QLatin1Char(' ')) + QStringLiteral("A010001"));

    // Another person without a photo clears the picture.
    EXPECT_FALSE(core::ShowAnh(&frame, &image, QStringLiteral("B020002"), config.get()));
    EXPECT_TRUE(image.pixmap().isNull());
    EXPECT_FALSE(frame.isVisible());
}

TEST_P(CoreUiPhotoTest, LoadsTheFourFormats)
{
    ASSERT_TRUE(config->SaveConfig(QStringLiteral("pathanh"), dir.path()).ok());
    const std::pair<const char *, const char *> formats[] = {
        {"G0001", "gif"}, {"J0001", "jpg"}, {"B0001", "bmp"}, {"P0001", "png"}};
    for (const auto &[code, ext] : formats) {
        SCOPED_TRACE(ext);
        const QString name = QString::fromLatin1(code) + QLatin1Char('.') + QString::fromLatin1(ext);
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::blue);
        // Qt may be able to read a format but not write it, and save then returns false. The test
        // writes a file that is no picture under the same name, so the case still checks
        // something.
        if (!image.save(dir.filePath(name), ext)) {
            // No writer for this format here (GIF): a picture that cannot be read gives no photo.
            QFile f(dir.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("not a picture");
            f.close();
            QLabel label;
            EXPECT_FALSE(core::LoadAnhGV(&label, QString::fromLatin1(code), config.get()));
            // The tag names the file that was found, even though its contents could not be loaded.
            EXPECT_EQ(label.property("tag").toString(), dir.filePath(name));
            continue;
        }
        QLabel label;
        EXPECT_TRUE(core::LoadAnhGV(&label, QString::fromLatin1(code), config.get()));
        EXPECT_EQ(label.property("tag").toString(), dir.filePath(name));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, CoreUiPhotoTest, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

TEST(ValidateAmountCell, StoresTheDigitsOrRefusesWithAMessage)
{
    core::MessageRecorder messages;
    // The dots group thousands, so "1.500.000" is stored as 1500000. In "1.5" the dot has no three
    // digits after it, and the cell refuses the text instead of guessing between 15 and one and a
    // half.
    QString text = QStringLiteral("1.500.000");
    bool cancel = false;
    core::validateAmountCell(text, cancel);
    EXPECT_FALSE(cancel);
    EXPECT_EQ(text, QStringLiteral("1500000"));
    // A cell with nothing but a space counts as empty: it is cleared without a refusal or a
    // message.
    text = QStringLiteral(" ");
    core::validateAmountCell(text, cancel);
    EXPECT_FALSE(cancel);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_TRUE(messages.shown().isEmpty());
    text = QStringLiteral("1.5");
    core::validateAmountCell(text, cancel);
    EXPECT_TRUE(cancel);
    ASSERT_EQ(messages.shown().size(), 1);
    // The message must be the very text readAmount gives, so that the cell and other users of that
    // function explain a refusal alike.
    EXPECT_EQ(messages.lastText(), core::readAmount(QStringLiteral("1.5")).refusal);
}

// The saved states of a window's controls: what the rules give back, and the query box when they fail.
class CoreUiStatesTest : public ::testing::TestWithParam<Engine>
{
protected:
    void SetUp() override
    {
        t = std::make_unique<TestDatabase>(GetParam());
        ASSERT_TRUE(t->ok());
    }
    std::unique_ptr<TestDatabase> t;
};

// A combo box reduced to its key. It accepts any key but refuses selection by number, so a restore
// that went by number would leave the key empty and fail the test.
class StateCombo final : public core::ComboStateTarget
{
public:
    QString controlName() const override { return QStringLiteral("cboNam"); }
    QString selectedKey() const override { return key; }
    int selectedItemNumber() const override { return 0; }
    bool selectByKey(const QString &k, bool) override
    {
        key = k;
        return true;
    }
    bool selectByItemNumber(int, bool) override { return false; }
    QString key;
};

// Holds the tick in a plain flag, so the test can set it and read it without a widget.
class StateCheck final : public core::CheckStateTarget
{
public:
    QString controlName() const override { return QStringLiteral("chkKhoa"); }
    bool checked() const override { return on; }
    void setChecked(bool checked) override { on = checked; }
    bool on = false;
};

TEST_P(CoreUiStatesTest, AFailedReadOrWriteShowsTheQueryBoxOnce)
{
    core::MessageRecorder messages;
    core::Config config(t->db(), QStringLiteral("A010001"));
    StateCombo combo;
    combo.key = QStringLiteral("2025");
    StateCheck check;
    check.on = true;
    ASSERT_TRUE(core::SaveComboState(config, QStringLiteral("frm"), combo, true).ok());
    ASSERT_TRUE(core::SaveCheckState(config, QStringLiteral("frm"), check, false).ok());
    // Fresh targets start empty and unticked, so what they hold after loading can only have come
    // from the stored rows.
    StateCombo again;
    StateCheck againCheck;
    EXPECT_EQ(core::LoadComboState(config, QStringLiteral("frm"), again, true, true), QStringLiteral("2025"));
    core::LoadCheckState(config, QStringLiteral("frm"), againCheck, false);
    EXPECT_EQ(again.key, QStringLiteral("2025"));
    EXPECT_TRUE(againCheck.on);
    EXPECT_TRUE(messages.shown().isEmpty());

    // From here on the table is gone, and every read or write of a state fails.
    ASSERT_TRUE(t->db().exec(QStringLiteral("DROP TABLE udeConfig")).ok());
    StateCombo untouched;
    untouched.key = QStringLiteral("K");
    EXPECT_EQ(core::LoadComboState(config, QStringLiteral("frm"), untouched, true, true), QString());
    core::LoadCheckState(config, QStringLiteral("frm"), againCheck, false);
    EXPECT_FALSE(core::SaveComboState(config, QStringLiteral("frm"), combo, true).ok());
    EXPECT_FALSE(core::SaveCheckState(config, QStringLiteral("frm"), check, false).ok());
    // A failed load must leave the control as it stood; the tick checked next is the one restored
    // before the table was dropped.
    EXPECT_EQ(untouched.key, QStringLiteral("K"));
    EXPECT_TRUE(againCheck.on);
    // Two loads and two saves failed, and each must show exactly one box: a count above four would
    // mean that a failure was reported at two levels.
    ASSERT_EQ(messages.shown().size(), 4);
    for (const core::MessageRecorder::Entry &e : messages.shown()) {
        EXPECT_EQ(e.style, core::MessageStyle::Error);
        // The failed saves use this same opening as the loads; only the part in brackets may
        // differ.
        EXPECT_TRUE(e.text.startsWith(QStringLiteral("Không đọc được dữ liệu  ("))) << e.text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, CoreUiStatesTest, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

// The order matters: Qt chooses its platform when the QApplication is constructed, so the variable
// has to be set before that, and a value given from outside is kept.
int main(int argc, char **argv)
{
    // Test discovery runs the program without the test environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Widgets, the clipboard and the timers of the tests need this object, so it is created before
    // the tests and lives until they have ended.
    QApplication app(argc, argv);
    // A test reads one day however long it runs: the clock stands at the moment the tests started.
    core::setClock(core::now(), core::ClockMode::Stands);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
