// The assembled program over a generated school: each window of the fee, staff, card, stock, cash and payroll
// menus opened as a menu click opens it, loaded, and closed again. With TAMIVO_ARTIFACTS set (SQLite only) each
// window is pictured as tour_<key>.png for a look by eye.

#include <memory>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include "app/programservices.h"
#include "app/wiring.h"
#include "core/activitylog.h"
#include "core/apppaths.h"
#include "core/database.h"
#include "core/lookups.h"
#include "core/messages.h"
#include "core/startup.h"
#include "core/ui/dialogs.h"
#include "core/utility.h"
#include "grid/ui/sheet.h"
#include "reportlib/clsReport.h"
#include "shell/commandregistry.h"
#include "shell/commandrouter.h"
#include "shell/rights.h"
#include "shell/ui/childwindow.h"
#include "shell/ui/commandbar.h"
#include "shell/ui/mainbackground.h"
#include "shell/ui/orgtree.h"
#include "shell/ui/udeMain.h"
#include "tests/support/testdb.h"
#include "tools/demoschool.h"

namespace {

using namespace testing_support;

// Rejects every modal dialog that opens while it lives and remembers its class, so a window's question never
// blocks the tour.
class ModalCloser
{
public:
    // A modal dialog can hold up its opener in a nested event loop, but timers still fire there,
    // so polling reaches it. Each tick rejects the active dialog only, so stacked dialogs go one
    // after another from the top. A modal widget that is not a QDialog is left alone.
    ModalCloser()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                seen << QString::fromLatin1(dialog->metaObject()->className());
                dialog->reject();
            }
        });
        m_timer.start();
    }
    // Class names in order of rejection; a dialog still active at the next tick is listed again.
    QStringList seen;

private:
    // As a member it dies with the closer, so the lambda cannot run on a destroyed object.
    QTimer m_timer;
};

// The pieces depend on each other in a chain: the services use the database and the main window
// uses the services. SetUp builds all but the window, which the test makes itself.
class ProgramTour : public ::testing::TestWithParam<core::Engine>
{
protected:
    void SetUp() override
    {
        m_testDb = std::make_unique<TestDatabase>(GetParam());
        ASSERT_TRUE(m_testDb->ok());
        auto school = demo::buildDemoSchool(db(), demo::DemoOptions {300, 7, 2024});
        ASSERT_TRUE(school.ok()) << school.error().message.toStdString();
        ASSERT_TRUE(m_dir.isValid());
        // QTemporaryDir::path() has no trailing slash, so one is added. The folder is set before
        // the services are made because settingsFilePath() is asked for below.
        core::setProgramFolder(m_dir.path() + QLatin1Char('/'));
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(TAMIVO_MENU_FILE), m_dir.filePath(QStringLiteral("TAMIVO.bmm"))));
        // The service objects main() makes, over the test database.
        m_program = std::make_unique<app::ProgramServices>(db(), core::settingsFilePath());
        // Filled by hand, as the test runs no login, and before the main window is built from the
        // same services.
        core::CurrentUser &u = m_program->state.user;
        u.account = QStringLiteral("ADMIN");
        u.isAdmin = true;
        u.staffCode = QStringLiteral("2010001");
        u.accountRight = QStringLiteral("9999");
        u.rightScope = QStringLiteral("9999");
    }

    // The window goes before the services it was built from. Deferred deletes are flushed in
    // between, so objects queued with deleteLater() are destroyed while the services still exist.
    void TearDown() override
    {
        if (QWidget *tip = core::currentBalloonTip())
            tip->close();
        m_main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_program.reset();
        core::setProgramFolder(QString());
    }

    core::Database &db() { return m_testDb->db(); }

    // A failed query gives an empty string, which leaves the caller's node key as a bare prefix
    // such as "lo".
    QString firstOf(const QString &sql)
    {
        auto value = db().scalar(sql);
        return value.ok() ? value.value().toString() : QString();
    }

    // processEvents() alone may leave deleteLater() objects waiting, so their events are sent
    // explicitly. Five rounds let work queued by one round run in the next; no time is waited for.
    static void settle()
    {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }


    // Declared first and so destroyed last, since the services and the window below use this
    // database.
    std::unique_ptr<TestDatabase> m_testDb;
    QTemporaryDir m_dir;
    core::MessageRecorder m_messages;
    std::unique_ptr<app::ProgramServices> m_program;
    std::unique_ptr<shell::udeMain> m_main;
};

TEST_P(ProgramTour, NewWindowsOpenLoadAndClose)
{
    // A node key is a prefix plus an id, here "lo" with the smallest malop. Reading the class and
    // major ids from the database avoids relying on particular generated ones.
    const QString classNode = QStringLiteral("lo") + firstOf(QStringLiteral("SELECT MIN(malop) FROM udeLop"));
    const QString majorNode = QStringLiteral("ko") + firstOf(QStringLiteral("SELECT MIN(manganh) FROM udeNganh"));
    const QString staffNode = QStringLiteral("gv201");

    m_program->state.org.orgName = QStringLiteral("Trường Cao đẳng Tamivo");
    auto built = app::buildMainWindow(m_program->all);
    ASSERT_TRUE(built.ok()) << built.error().message.toStdString();
    m_main = std::move(built).value();
    // The window counts as visible and is laid out, so it can be grabbed, but nothing appears on
    // the desktop.
    m_main->setAttribute(Qt::WA_DontShowOnScreen);
    m_main->resize(1280, 800);
    m_main->show();
    settle();

    const QString folder = GetParam() == core::Engine::Sqlite ? qEnvironmentVariable("TAMIVO_ARTIFACTS") : QString();
    if (!folder.isEmpty())
        QDir().mkpath(folder);

    // readsOnOpening: the window reads its list as it opens, so its grid shows columns without a tool click.
    struct Stop
    {
        const char *key;
        QString node;
        bool readsOnOpening;
    };
    // Each key is paired with the tree node that is current when it is clicked. Entries marked
    // false skip only the column check; they must still open something and show no message.
    const Stop stops[] = {
        {"ql_thang_nam", classNode, false},  {"ql_thang_thang", classNode, false}, {"ql_phieu", majorNode, true},
        {"ql_so", staffNode, true},          {"rep_TKHP", majorNode, true},        {"ql_canbo", staffNode, true},
        {"ql_doitac", staffNode, true},      {"ql_uutien", classNode, false},      {"ql_the", classNode, false},
        {"dp_nhap", staffNode, true},        {"dp_xuat", staffNode, true},         {"dp_nxt", staffNode, true},
        {"dp_ke", staffNode, true},          {"nb_thu", staffNode, true},          {"nb_chi", staffNode, true},
        {"nb_quy", staffNode, true},         {"luong_congthuc", staffNode, true},  {"luong_thang", staffNode, true},
        {"luong_email", staffNode, true},    {"luong_tk", staffNode, true},
    };
    for (const Stop &stop : stops) {
        const QString key = QString::fromLatin1(stop.key);
        SCOPED_TRACE(stop.key);
        QTreeWidgetItem *node = m_main->tree()->findNode(stop.node);
        // A missing node ends the whole tour, while the EXPECT checks further down let the
        // remaining stops run.
        ASSERT_NE(node, nullptr) << stop.node.toStdString();
        m_main->tree()->setCurrentItem(node);

        // Windows already visible before the click; one that is visible afterwards and not in this
        // set was opened by the command.
        QSet<QWidget *> before;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                before.insert(w);
        m_messages.clear();
        // Lives until the end of this iteration, so it covers the click, the settling and the
        // closing.
        ModalCloser modals;
        m_main->commandBar().click(key);
        settle();

        // Something opened: a child window, or a window of its own (the card preview).
        QList<QPointer<QWidget>> opened;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && !before.contains(w) && w != m_main.get())
                opened << w;
        // No earlier count is needed, because each stop closes its child windows and checks that
        // none are left.
        const int children = int(m_main->mdiArea()->subWindowList().size());
        EXPECT_TRUE(children > 0 || !opened.isEmpty()) << "nothing opened";
        for (const auto &entry : m_messages.shown())
            ADD_FAILURE() << "message: " << entry.text.toStdString();
        EXPECT_TRUE(modals.seen.isEmpty()) << modals.seen.join(QLatin1Char(' ')).toStdString();

        if (stop.readsOnOpening && children > 0) {
            // subWindowList() is in creation order by default, so last() is the newest window.
            auto *sheet = m_main->mdiArea()->subWindowList().last()->findChild<grid::Sheet *>();
            ASSERT_NE(sheet, nullptr);
            EXPECT_GT(sheet->model().Columns(), 1) << "the list was not read";
        }

        if (!folder.isEmpty()) {
            const QString file = folder + QStringLiteral("/tour_") + key + QStringLiteral(".png");
            // A window of its own is pictured alone; a child window is pictured inside the main
            // window.
            QWidget *picture = opened.isEmpty() ? static_cast<QWidget *>(m_main.get()) : opened.first().data();
            EXPECT_TRUE(picture->grab().save(file)) << file.toStdString();
        }

        m_main->mdiArea()->closeAllSubWindows();
        // A window may already have been deleted while the child windows closed, so each QPointer
        // is tested first.
        for (const auto &w : opened)
            if (w)
                w->close();
        settle();
        EXPECT_TRUE(m_main->mdiArea()->subWindowList().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ProgramTour, ::testing::ValuesIn(testEngines()),
                         [](const auto &info) { return engineName(info.param); });

} // namespace
