// Rules the program's own sources keep, checked by reading them.

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

const QString kRoot = QStringLiteral(TAMIVO_SOURCE_DIR);

// The program's folders: everything but the tests, the benchmarks and the build folders.
const QStringList kProgramFolders {QStringLiteral("app"),     QStringLiteral("core"),     QStringLiteral("fees"),
                                   QStringLiteral("grid"),    QStringLiteral("payroll"),  QStringLiteral("records"),
                                   QStringLiteral("reportlib"), QStringLiteral("shell"), QStringLiteral("stock_cash"),
                                   QStringLiteral("tools")};

struct Hit
{
    QString file;   // relative to the source root
    int line = 0;
    QString text;
};

// Every line of the program's C++ sources that matches pattern, but in the files listed as allowed.
QList<Hit> linesMatching(const QRegularExpression &pattern, const QStringList &allowed = {})
{
    QList<Hit> hits;
    for (const QString &folder : kProgramFolders) {
        QDirIterator it(kRoot + QLatin1Char('/') + folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = path.mid(kRoot.size() + 1);
            if (allowed.contains(relative))
                continue;
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            int number = 0;
            while (!file.atEnd()) {
                const QString line = QString::fromUtf8(file.readLine());
                ++number;
                if (pattern.match(line).hasMatch())
                    hits.append({relative, number, line.trimmed()});
            }
        }
    }
    return hits;
}

std::string listed(const QList<Hit> &hits)
{
    std::string out;
    for (const Hit &h : hits)
        out += "\n  " + h.file.toStdString() + ":" + std::to_string(h.line) + ": " + h.text.toStdString();
    return out;
}

TEST(SourceRules, SourcesAreFound)
{
    EXPECT_FALSE(linesMatching(QRegularExpression(QStringLiteral("namespace core"))).isEmpty());
}

// Today and now come from core::today() and core::now(), which tests set; nothing else reads the machine's clock.
TEST(SourceRules, OnlyTheProgramsClockReadsTheMachinesClock)
{
    const QRegularExpression clockRead(QStringLiteral(
        "\\b(QDate::currentDate|QDateTime::currentDateTime(Utc)?|QTime::currentTime|QDateTime::currentM?Secs"
        "SinceEpoch|std::chrono::system_clock|\\btime\\(nullptr\\)|\\btime\\(NULL\\))"));
    const QList<Hit> hits = linesMatching(clockRead, {QStringLiteral("core/clock.cpp")});
    EXPECT_TRUE(hits.isEmpty()) << "read the clock through core/clock.h:" << listed(hits);
}

// A window reaches the program through its shell::FormHost alone: no cast of the host to the main window or to
// the other faces the main window has, so that any host serves it.
TEST(SourceRules, NoWindowCastsItsHost)
{
    const QRegularExpression hostCast(QStringLiteral(
        "\\b(dynamic_cast|static_cast|qobject_cast|const_cast|reinterpret_cast)\\s*<[^>]*\\b(udeMain|RouterHost|"
        "ProgressSink|FormHost)\\b"));
    const QList<Hit> hits = linesMatching(hostCast);
    EXPECT_TRUE(hits.isEmpty()) << "ask the host (shell/ui/formhost.h) instead:" << listed(hits);
}

// Open lists learn of saved changes from shell::SavedChanges; no window calls another's method by its name.
TEST(SourceRules, NoWindowCallsAnotherByName)
{
    const QRegularExpression byName(QStringLiteral("invokeMethod\\s*\\([^,]+,\\s*\""));
    const QList<Hit> hits = linesMatching(byName);
    EXPECT_TRUE(hits.isEmpty()) << "announce the change through shell::SavedChanges:" << listed(hits);
}

} // namespace
