/*
 * Holds a settings file as a list of raw lines, each tagged with its section and key, and looks
 * values up in that list. read, contains and save first call load, which parses the file again
 * only when its stamp has changed. save alters or inserts one entry, forgets the stamp and writes
 * the list back. Text that is neither a header nor an entry stays in the list as it stands, so it
 * goes back out too.
 */
#include "core/inifile.h"

#include <QFile>
#include <QFileInfo>

#include "core/savefile.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace core {

IniFile::IniFile(QString path)
    : m_path(std::move(path))
{
}

void IniFile::setPath(const QString &path)
{
    m_path = path;
    // Two paths can have equal stamps, as two missing files do; with the old stamp kept, load
    // could take the new file for already read.
    m_stamp.reset();
    m_lines.clear();
}

IniFile::Stamp IniFile::stampOf(const QString &path)
{
    Stamp s;
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return s;
    s.exists = true;
    s.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.size = st.st_size;
    s.inode = st.st_ino;
#else
    const QFileInfo info(path);
    if (!info.exists())
        return s;
    s.exists = true;
    s.modifiedNs = info.lastModified().toMSecsSinceEpoch() * 1000000;
    s.size = info.size();
#endif
    return s;
}

void IniFile::load() const
{
    // Taken before the file is opened: a change made during the read leaves an older stamp behind,
    // and the next access reads again.
    const Stamp stamp = stampOf(m_path);
    if (m_stamp && *m_stamp == stamp)
        return;
    m_stamp = stamp;
    m_lines.clear();
    m_unreadable = false;
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly)) {
        // A missing file counts as an empty one, so that save can create it; an existing one that
        // will not open blocks save.
        m_unreadable = stamp.exists;
        return;
    }
    QString text = QString::fromUtf8(f.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QString section;
    const auto lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString raw = lines.at(i);
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        // save ends each line with a line feed, so "a=1\n" splits into "a=1" and an empty piece;
        // keeping that piece would add a blank line at each save.
        if (i == lines.size() - 1 && raw.isEmpty())
            break;
        const QString t = raw.trimmed();
        Line line {section, QString(), raw};
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
            section = t.mid(1, t.size() - 2).trimmed();
            line.section = section;
        } else if (!t.isEmpty() && !t.startsWith(QLatin1Char(';')) && !t.startsWith(QLatin1Char('#'))) {
            const int eq = t.indexOf(QLatin1Char('='));
            if (eq > 0)
                line.key = t.left(eq).trimmed();
        }
        m_lines << line;
    }
}

int IniFile::find(const QString &section, const QString &key) const
{
    // With duplicate entries the first wins, for reading as for saving.
    for (int i = 0; i < m_lines.size(); ++i) {
        const Line &l = m_lines.at(i);
        if (!l.key.isEmpty() && l.section.compare(section, Qt::CaseInsensitive) == 0
            && l.key.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString IniFile::read(const QString &section, const QString &key, const QString &defaultValue) const
{
    load();
    const int i = find(section, key);
    if (i < 0)
        return defaultValue;
    // Cut at the first "=", so "k=a=b" gives "a=b".
    const QString &raw = m_lines.at(i).raw;
    return raw.mid(raw.indexOf(QLatin1Char('=')) + 1).trimmed();
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    load();
    return find(section, key) >= 0;
}

Status IniFile::save(const QString &section, const QString &key, const QString &value)
{
    if (m_path.isEmpty())
        return Error {-1, QStringLiteral("no settings file")};
    load();
    // A file that exists but cannot be read is not rewritten from nothing: its other settings would be lost.
    if (m_unreadable)
        return Error {-1, QStringLiteral("cannot read %1").arg(m_path)};
    QString clean = value;
    // A line break in the value would split the entry, and its rest would be parsed as a line of
    // its own.
    clean.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString raw = key + QLatin1Char('=') + clean;
    const int i = find(section, key);
    if (i >= 0) {
        m_lines[i].raw = raw;
    } else {
        int lastOfSection = -1;
        bool header = false;
        // The new entry goes after the section's last non-blank line: in "[A]", "x=1", "", "[B]" a
        // key for A lands at index 2, before the blank.
        for (int j = 0; j < m_lines.size(); ++j) {
            const Line &l = m_lines.at(j);
            if (l.section.compare(section, Qt::CaseInsensitive) != 0)
                continue;
            const QString t = l.raw.trimmed();
            if (t.startsWith(QLatin1Char('[')))
                header = true;
            if (!t.isEmpty())
                lastOfSection = j;
        }
        if (!header) {
            if (!m_lines.isEmpty() && !m_lines.last().raw.trimmed().isEmpty())
                m_lines << Line {m_lines.last().section, QString(), QString()};
            m_lines << Line {section, QString(), QLatin1Char('[') + section + QLatin1Char(']')};
            lastOfSection = int(m_lines.size()) - 1;
        }
        m_lines.insert(lastOfSection + 1, Line {section, key, raw});
    }
    // Written whole through a temporary file: a failed write leaves the old file. Either way the next access
    // re-reads the file, so a value that was not written is not read back as if it had been.
    m_stamp.reset();
    QByteArray out;
    for (const Line &l : std::as_const(m_lines))
        out += l.raw.toUtf8() + '\n';
    return WriteFileWhole(m_path, out);
}

} // namespace core
