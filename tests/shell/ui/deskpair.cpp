/*
 * Lets several main windows in one process work on the same school database, as separate
 * workstations would. SharedSchool creates the database, its data and the menu file; each Desk
 * then opens a connection of its own and builds a main window with its rights and command router
 * on top. Construction stops at the first failing step and leaves the object not ok, so callers
 * check ok() before using either. A Desk needs a finished SharedSchool.
 */
#include "tests/shell/ui/deskpair.h"

#include <QApplication>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include "core/activitylog.h"
#include "core/apppaths.h"
#include "core/schema.h"
#include "shell/commandrouter.h"
#include "shell/rights.h"
#include "shell/ui/maincontext.h"
#include "shell/ui/orgtree.h"
#include "shell/ui/udeMain.h"
#include "tests/fixtures/school.h"
#include "tests/shell/ui/shelltestenv.h"
#include "tests/support/testdb.h"

namespace shell_ui_test {

namespace {

// A connection name of its own for each connection the process opens.
QString connectionName(const char *what)
{
    // The counter is shared by all callers and not locked, so connections are to be named from one
    // thread. A desk opened right after the first school gets "desk_<pid>_2".
    static int opened = 0;
    return QStringLiteral("%1_%2_%3").arg(QLatin1String(what)).arg(QCoreApplication::applicationPid()).arg(++opened);
}

} // namespace

// The steps build on each other: settings, connection, schema, school data, menu file. m_ok is set
// only after the last one, so any early return leaves the school unusable.
SharedSchool::SharedSchool(core::Engine engine)
    : m_clock(testing_support::school::schoolDay, core::ClockMode::Stands)
{
    if (!m_dir.isValid())
        return;
    if (engine == core::Engine::Sqlite) {
        m_settings.engine = core::Engine::Sqlite;
        // A file rather than an in-memory database, because every desk opens it again through its
        // own connection.
        m_settings.sqliteFile = folder() + QStringLiteral("Tamivo.db");
    } else {
        m_server = std::make_unique<testing_support::TestDatabase>(core::Engine::Postgres, false);
        if (!m_server->ok())
            return;
        m_settings = m_server->settings();
    }
    m_check = std::make_unique<core::Database>(connectionName("shared_school"));
    if (const core::Status opened = m_check->open(m_settings); !opened.ok()) {
        ADD_FAILURE() << opened.error().message.toStdString();
        return;
    }
    if (auto migrated = core::applyMigrations(*m_check); !migrated.ok()) {
        ADD_FAILURE() << migrated.error().message.toStdString();
        return;
    }
    if (const core::Status built = testing_support::buildSchool(*m_check); !built.ok()) {
        ADD_FAILURE() << built.error().message.toStdString();
        return;
    }
    // This setting holds for the whole process, which is why the destructor takes it back.
    core::setProgramFolder(folder());
    QFile menu(folder() + QStringLiteral("TAMIVO.bmm"));
    if (!menu.open(QIODevice::WriteOnly) || menu.write(smallMenuFile()) < 0)
        return;
    m_ok = true;
}

// m_check is still null if construction stopped early. It is closed here, before the members
// holding the folder and the server database go away.
SharedSchool::~SharedSchool()
{
    if (m_check)
        m_check->close();
    core::setProgramFolder(QString());
}

// NULL and failure get texts of their own, so a test can tell them from an empty value. Needs a
// school that is ok, since m_check is used unchecked.
QString SharedSchool::scalarText(const QString &sql, const core::Params &params)
{
    auto value = m_check->scalar(sql, params);
    if (!value.ok())
        return QStringLiteral("<error: ") + value.error().message + QLatin1Char('>');
    return value.value().isNull() ? QStringLiteral("<null>") : value.value().toString();
}

// Database, log, rights and router come into being in the order in which each needs the one
// before, and the window last. The user is an administrator whatever account is passed.
Desk::Desk(SharedSchool &school, const QString &account, const QString &staffCode)
{
    if (!school.ok())
        return;
    m_user.account = account;
    m_user.isAdmin = true;
    m_user.staffCode = staffCode;
    m_user.accountRight = QStringLiteral("9999");
    m_user.rightScope = QStringLiteral("9999");
    m_db = std::make_unique<core::Database>(connectionName("desk"));
    if (const core::Status opened = m_db->open(school.settings()); !opened.ok()) {
        ADD_FAILURE() << opened.error().message.toStdString();
        return;
    }
    m_log = std::make_unique<core::ActivityLog>(*m_db);
    m_log->setAccount(account);
    m_rights = std::make_unique<shell::Rights>(*m_db, m_user);
    m_router = std::make_unique<shell::CommandRouter>(m_registry, *m_rights, *m_log);
    shell::MainContext context(*m_db, *m_log, m_registry, *m_router, *m_rights);
    context.user = m_user;
    context.org.orgName = QStringLiteral("Trường Cao đẳng Tamivo");
    // The account is part of the name, so desks with different accounts keep separate settings
    // files.
    context.settingsPath = school.folder() + QStringLiteral("Tamivo_") + account + QStringLiteral(".ini");
    context.menuFilePath = school.folder() + QStringLiteral("TAMIVO.bmm");
    m_main = std::make_unique<shell::udeMain>(context);
    m_main->resize(1400, 860);
    m_main->show();
    m_ok = true;
}

Desk::~Desk()
{
    // The window goes first because it works with the router, rights, log and database. Objects it
    // left to deleteLater() are then deleted at once, while the connection is still open.
    m_main.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (m_db)
        m_db->close();
}

// Calls the registered handler directly with a fixed rights value, without going through the
// router. An unknown key and a failing command both give false.
bool Desk::run(const QString &key, const QString &unitCode, const QString &unitName)
{
    const shell::CommandHandler *handler = m_registry.find(key);
    if (!handler)
        return false;
    shell::CommandContext context;
    context.key = key;
    context.rights = 15;
    context.unitCode = unitCode;
    context.unitName = unitName;
    return (*handler)(context).ok();
}

bool Desk::activate()
{
    // The offscreen platform fits a window it activates into its screen; a window system leaves the size be.
    shell::udeMain *main = m_main.get();
    // Taken before activation, so that a size changed by it can be restored below.
    const QSize size = main->size();
    main->activateWindow();
    if (!QTest::qWaitFor([main] { return QApplication::activeWindow() == main; }, 30000))
        return false;
    if (main->size() != size) {
        main->resize(size);
        return QTest::qWaitFor([main, size] { return main->size() == size; }, 30000);
    }
    return true;
}

bool Desk::clickNode(const QString &nodeKey)
{
    shell::OrgTree *tree = m_main->tree();
    QTreeWidgetItem *node = tree ? tree->findNode(nodeKey) : nullptr;
    if (!node)
        return false;
    // Scrolls first, because visualItemRect() gives viewport coordinates and a click outside the
    // visible part would miss the item.
    auto click = [tree](QTreeWidgetItem *item) {
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    };
    QList<QTreeWidgetItem *> parents;
    for (QTreeWidgetItem *p = node->parent(); p; p = p->parent())
        parents.prepend(p);
    // Runs from the root downwards, since a node can be clicked only once all its parents are
    // open. The click makes the parent current, and the Right key then expands it.
    for (QTreeWidgetItem *p : parents) {
        if (p->isExpanded())
            continue;
        click(p);
        QTest::keyClick(tree->viewport(), Qt::Key_Right);
        if (!p->isExpanded())
            return false;
    }
    click(node);
    return tree->currentItem() == node;
}

} // namespace shell_ui_test
