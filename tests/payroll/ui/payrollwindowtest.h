/*
 * Gives the payroll window tests a running main window over a seeded database. The constructor
 * builds the environment, seeds it, shows the main window, registers the payroll windows and
 * selects a unit; open() then runs a registered command as the shell would and hands back the
 * window it made. Tests read results from the window or, through stored(), straight from the
 * database. The main window works on the environment's context, so it has to go before the
 * environment does.
 */
#pragma once

#include <functional>
#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include "payroll/ui/payrollwindows.h"
#include "shell/commandregistry.h"
#include "shell/ui/childwindow.h"
#include "shell/ui/orgtree.h"
#include "shell/ui/udeMain.h"
#include "tests/payroll/payrollseed.h"
#include "tests/fixtures/school.h"
#include "tests/shell/ui/shelltestenv.h"

namespace payroll_ui_test {

inline QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The main window over the small school with the payroll seed, the payroll windows registered and the staff
// unit 201 selected in the tree.
class PayrollWindows
{
public:
    // When the environment fails, main stays null, so tests assert env.ok() before they use
    // anything else.
    explicit PayrollWindows(core::Engine engine)
        : env(engine)
    {
        if (!env.ok())
            return;
        const core::Status seeded = payroll_test::seedPayroll(env.db());
        EXPECT_TRUE(seeded.ok()) << seeded.error().message.toStdString();
        main = std::make_unique<shell::udeMain>(env.context());
        main->resize(1280, 720);
        main->show();
        payroll::registerPayrollWindows(env.registry(), *main);
        if (QTreeWidgetItem *unit = main->tree()->findNode(QStringLiteral("gv201")))
            main->tree()->setCurrentItem(unit);
        EXPECT_EQ(main->selectedUnitCode(), QStringLiteral("201"));
    }
    ~PayrollWindows()
    {
        main.reset();
        // Deletes what was queued with deleteLater while env is still alive; processEvents alone
        // would leave such objects pending.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Returns null when the key is not registered, the command fails or no such window exists.
    // With several windows of the type, it takes the last in the child list.
    template<typename Window>
    Window *open(const QString &key, int rights = 15)
    {
        const shell::CommandHandler *handler = env.registry().find(key);
        if (!handler)
            return nullptr;
        shell::CommandContext context;
        context.key = key;
        context.rights = rights;
        context.unitCode = QStringLiteral("201");
        context.unitName = u("Phòng Tài vụ");
        if (!(*handler)(context).ok())
            return nullptr;
        const QList<Window *> all = main->findChildren<Window *>();
        return all.isEmpty() ? nullptr : all.last();
    }

    // Gives -1 for a failed query or a null value, so a test can tell a missing amount from a
    // stored 0.
    double stored(const QString &mahs, int thang, int nam, const QString &loai)
    {
        auto r = env.db().scalar(QStringLiteral("SELECT SoTien FROM kvLuongThang WHERE mahs = :m AND thang = :t"
                                                " AND nam = :n AND loai = :l"),
                                 {{QStringLiteral(":m"), mahs}, {QStringLiteral(":t"), thang}, {QStringLiteral(":n"), nam},
                                  {QStringLiteral(":l"), loai}});
        return r.ok() && !r.value().isNull() ? r.value().toDouble() : -1;
    }

    // The main window at a size that shows a wide sheet, the window maximised in it.
    void screenshot(const QString &name, shell::ChildWindow *window = nullptr, const std::function<void()> &beforeGrab = {})
    {
        // Without this variable no picture is taken and the window keeps its size.
        const QString folder = qEnvironmentVariable("TAMIVO_ARTIFACTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        main->resize(1600, 800);
        if (window && window->subWindow())
            window->subWindow()->showMaximized();
        // Lets the resize take effect before beforeGrab runs; the second pass below does the same
        // for what beforeGrab changed.
        QCoreApplication::processEvents();
        if (beforeGrab) {
            beforeGrab();
            QCoreApplication::processEvents();
        }
        EXPECT_TRUE(main->grab().save(folder + QLatin1Char('/') + name));
    }

    shell_ui_test::ShellEnv env;
    std::unique_ptr<shell::udeMain> main;
};

} // namespace payroll_ui_test
