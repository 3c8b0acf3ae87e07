// Makes a program folder that starts on a generated demo school:
//   tamivo_demo <program folder> [students] [seed] [first year] [years]
// Without a first year the school year is today's, with its receipts and pay up to today; with years the school
// has worked that many school years from the first (receipts and pay up to today still).
// The folder gets the embedded database and the settings that name it; the administrator's first log-in
// asks for a password, as on a first start.
#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "core/database.h"
#include "core/inifile.h"
#include "core/passwords.h"
#include "core/serversettings.h"
#include "core/startup.h"
#include "tools/demoschool.h"

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: tamivo_demo <program folder> [students] [seed] [first year] [years]\n");
        return 2;
    }
    const QString folder = QDir(args[1]).absolutePath();
    demo::DemoOptions options;
    if (args.size() > 2)
        options.students = qBound(1, args[2].toInt(), 99 * 50 * 100);
    if (args.size() > 3)
        options.seed = args[3].toULongLong();
    if (args.size() > 4)
        options.firstYear = qBound(2000, args[4].toInt(), 2090);
    if (args.size() > 5)
        options.years = qBound(1, args[5].toInt(), 10);

    QDir().mkpath(folder);
    const QString iniPath = QDir(folder).filePath(QStringLiteral("Tamivo.ini"));
    if (QFileInfo::exists(iniPath) || QFileInfo::exists(QDir(folder).filePath(core::embeddedDatabaseFile()))) {
        std::fprintf(stderr, "tamivo_demo: %s already holds a program folder\n", qPrintable(folder));
        return 1;
    }
    core::IniFile ini(iniPath);
    core::PasswordCipher cipher;
    core::Database db;
    core::ServerSettings settings;
    core::Status st = core::prepareEmbeddedDefault(ini, cipher, folder, db, &settings);
    if (!st.ok()) {
        std::fprintf(stderr, "tamivo_demo: %s\n", qPrintable(st.error().message));
        return 1;
    }
    auto made = demo::buildDemoSchool(db, options);
    if (!made.ok()) {
        std::fprintf(stderr, "tamivo_demo: %s\n", qPrintable(made.error().message));
        return 1;
    }
    const demo::DemoSummary &s = made.value();
    std::printf("demo school in %s: %d units, %d majors, %d classes, %d students, %lld levels, %lld discounts, "
                "%lld charges, %lld services, %d books, %lld receipts, %lld receipt lines, %lld pay amounts, "
                "%d stock vouchers, %d cash vouchers\n",
                qPrintable(folder), s.units, s.majors, s.classes, s.students, s.levels, s.discounts, s.charges,
                s.services, s.books, s.receipts, s.receiptLines, s.payAmounts, s.stockVouchers, s.cashVouchers);
    return 0;
}
