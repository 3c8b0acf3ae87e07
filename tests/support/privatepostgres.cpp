/*
 * Starts, halts, resumes and removes a PostgreSQL server by running a shell script with one
 * command word at a time. The constructor picks a port and learns the server's folder from what
 * the script prints; later commands hand both back through the environment, so the script finds
 * the same server again.
 */
#include "tests/support/privatepostgres.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTcpServer>

namespace testing_support {
namespace {

// A port no one listens on now.
int freePort()
{
    // Listening on port 0 makes the system choose; the probe closes on return, which frees the
    // port for the server.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

} // namespace

PrivatePostgres::PrivatePostgres()
{
    m_port = freePort();
    QString output;
    if (!m_port || !run(QStringLiteral("start"), &output))
        return;
    const QRegularExpressionMatch dir = QRegularExpression(QStringLiteral("PGTEST_DIR=(\\S+)")).match(output);
    if (!dir.hasMatch()) {
        m_failure = QStringLiteral("no folder in: ") + output;
        return;
    }
    m_dir = dir.captured(1);
    m_ok = true;
}

PrivatePostgres::~PrivatePostgres()
{
    // Without a folder there is no server known to stop.
    if (!m_dir.isEmpty())
        run(QStringLiteral("stop"));
}

core::ConnectionSettings PrivatePostgres::settings() const
{
    core::ConnectionSettings s;
    s.engine = core::Engine::Postgres;
    s.server = m_dir;
    s.port = m_port;
    s.database = QStringLiteral("tamivo_test");
    s.user = QStringLiteral("postgres");
    return s;
}

bool PrivatePostgres::halt()
{
    return run(QStringLiteral("halt"));
}

bool PrivatePostgres::resume()
{
    return run(QStringLiteral("resume"));
}

bool PrivatePostgres::run(const QString &command, QString *output)
{
    QProcess script;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGTEST_PORT"), QString::number(m_port));
    // Still empty for the first "start"; the folder is known only from that command's output.
    if (!m_dir.isEmpty())
        env.insert(QStringLiteral("PGTEST_DIR"), m_dir);
    script.setProcessEnvironment(env);
    script.start(QStringLiteral("bash"),
                 {QStringLiteral(TAMIVO_SOURCE_DIR "/scripts/pg-test-service.sh"), command});
    // The exit code means something only after a normal exit, so the status is tested first.
    if (!script.waitForFinished(120000) || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0) {
        m_failure = command + QStringLiteral(": ") + QString::fromUtf8(script.readAllStandardError());
        return false;
    }
    if (output)
        *output = QString::fromUtf8(script.readAllStandardOutput());
    return true;
}

} // namespace testing_support
