#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "core/result.h"

namespace core {

// A Windows-style settings file: "[Section]" headers and "key=value" lines, UTF-8. Section and key
// names compare without regard to case; comments (";" or "#") and the order of lines survive a save.
// Every save rewrites the file through a temporary file and a rename; a failed save leaves the old file and
// says so, and a file that exists but cannot be read is never rewritten.
class IniFile
{
public:
    IniFile() = default;
    explicit IniFile(QString path);

    void setPath(const QString &path);
    const QString &path() const { return m_path; }

    // The stored value, else the default. Re-reads the file when it changed on disk.
    QString read(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    Status save(const QString &section, const QString &key, const QString &value);
    bool contains(const QString &section, const QString &key) const;

private:
    struct Line
    {
        QString section;  // the section the line belongs to (empty before the first header)
        QString key;      // empty for headers, comments and blank lines
        QString raw;
    };
    // What tells one state of the file from another: a save replaces the file (a new inode) and sets its time.
    struct Stamp
    {
        bool exists = false;
        qint64 modifiedNs = 0;
        qint64 size = 0;
        quint64 inode = 0;
        bool operator==(const Stamp &) const = default;
    };
    static Stamp stampOf(const QString &path);
    void load() const;
    int find(const QString &section, const QString &key) const;

    QString m_path;
    mutable QList<Line> m_lines;
    mutable std::optional<Stamp> m_stamp;   // none: not read yet
    mutable bool m_unreadable = false; // the file exists but could not be read
};

} // namespace core
