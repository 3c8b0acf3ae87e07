// The start form's update link: the page counts as seen only when something opened.

#include <QDate>
#include <QDesktopServices>
#include <QLabel>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include "core/apppaths.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/database.h"
#include "core/inifile.h"
#include "core/passwords.h"
#include "core/startup.h"
#include "core/ui/udeStart.h"

namespace {

// Stands in for the desktop's browser. QDesktopServices calls the handler by its slot name, so the
// class needs Q_OBJECT and a slot, and the moc output is included at the end because the class is
// defined in a source file.
class UrlRecorder final : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened << url; }
};

TEST(StartFormUpdateLink, MarksThePageSeenOnlyWhenItOpened)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + QLatin1Char('/');
    core::setProgramFolder(folder);
    core::IniFile ini(folder + QStringLiteral("Tamivo.ini"));
    core::PasswordCipher cipher(folder + QStringLiteral("secret.key"));
    core::Database db(QStringLiteral("update_link"));
    core::ConnectionSettings connection;
    connection.sqliteFile = folder + QStringLiteral("Tamivo.db");
    ASSERT_TRUE(core::openMainDatabase(db, connection, core::NewFile::Create).ok());
    UrlRecorder recorder;
    // ftp is caught as well, so that an address which should be refused would be counted here
    // instead of reaching the desktop.
    for (const char *scheme : {"http", "https", "ftp"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "open");

    struct Case
    {
        const char *name;
        QString address;
        bool seen;
    };
    const Case cases[] = {
        {"no address stored", QString(), false},
        {"not a web address", QStringLiteral("ftp://tamivo.vn/capnhat"), false},
        {"a web address", QStringLiteral("https://tamivo.vn/capnhat"), true},
    };
    core::Config config(db, QString());
    const QString today = core::today().toString(QStringLiteral("dd/MM/yyyy"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An old date that cannot equal today's, put back for each case. Finding it unchanged
        // afterwards proves the page was not marked as seen.
        ASSERT_TRUE(config.SaveConfig(QStringLiteral("xemupdate"), QStringLiteral("01/01/1990")).ok());
        ASSERT_TRUE(config.SaveConfig(QStringLiteral("thongbaopathupdate"), c.address).ok());
        recorder.opened.clear();
        core::AppState state;
        // A new form for each case, built after the address is stored, so nothing carries over
        // from the previous one.
        core::udeStart form(db, ini, cipher, state);
        auto *link = form.findChild<QLabel *>(QStringLiteral("bmLabel12"));
        ASSERT_NE(link, nullptr);
        // Emits the label's signal directly, which takes the same path as a click on the link
        // without needing a shown window.
        emit link->linkActivated(QStringLiteral("update"));
        EXPECT_EQ(recorder.opened.size(), c.seen ? 1 : 0);
        // The web address case expects one opened page and today's date; the other two expect none
        // and 01/01/1990.
        EXPECT_EQ(config.GetConfig(QStringLiteral("xemupdate"), QString()).valueOr(QString()),
                  c.seen ? today : QStringLiteral("01/01/1990"));
    }
    // The handlers refer to the local recorder and apply to the whole process, so they are removed
    // before it goes out of scope.
    for (const char *scheme : {"http", "https", "ftp"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    core::setProgramFolder(QString());
}

} // namespace

#include "test_updatelink.moc"
