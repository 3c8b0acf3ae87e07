#pragma once

#include <QString>

#include "core/inifile.h"
#include "core/messages.h"
#include "core/result.h"

namespace core {

// Where the utility object's progress bar is drawn. The windows implement it (a bar in the main window's
// status area or in a child window); without one the progress calls do nothing.
class ProgressSink
{
public:
    virtual ~ProgressSink() = default;
    virtual void progressStart(int maximum, const QString &caption) = 0;
    virtual void progressStep(int value, int maximum, const QString &caption) = 0;
    virtual void progressEnd() = 0;
};

// Opens a document, web address or program with the desktop (the windows implement it).
class ShellSink
{
public:
    virtual ~ShellSink() = default;
    virtual bool shellOpen(const QString &file, const QString &parameters, const QString &directory) = 0;
};

// The settings file, message boxes, the progress bar and shell services behind one object. Start-up makes one
// shared instance bound to Tamivo.ini in the program folder; the connection dialog binds a private one to
// another file. Sinks are not owned and must outlive their use.
class UtilityObject
{
public:
    UtilityObject() = default;
    explicit UtilityObject(const QString &iniPath);

    void SetIniFile(const QString &path);
    const IniFile &iniFile() const { return m_ini; }
    // The stored value, else the default (section and key names compare without regard to case).
    QString ReadIniValue(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    // Creates or replaces the value.
    Status SaveIniValue(const QString &section, const QString &key, const QString &value);

    void setProgressSink(ProgressSink *sink) { m_progress = sink; }
    // Starts the bar at 0 of maximum; each ProgressStep advances it by step (never past the maximum).
    void ProgressStart(int maximum, int step = 1, bool show = true, const QString &caption = {});
    void ProgressStep(const QString &caption = {});
    void ProgressEnd();
    int progressValue() const { return m_value; }
    int progressMaximum() const { return m_maximum; }

    static QString Cp1258ToUnicode(const QString &text);
    static QString Cp1258ToUnicodeCaption(const QString &caption);
    // The amount (decimal text of a number) in Vietnamese words; see core/amountwords.h.
    static QString AmountInWords(const QString &amount, bool withUnit = true);
    // True when the path names an existing file (not a folder).
    static bool FileExists(const QString &path);

    void setShellSink(ShellSink *sink) { m_shell = sink; }
    // False when no shell is installed or it could not open the target.
    bool ShellOpen(const QString &file, const QString &parameters = {}, const QString &directory = {});

    // A short wait of units x 10 ms that lets pending events run.
    static void Pause(int units = 1);

    // Nothing of the desktop needs checking or repairing on this platform.
    static bool CheckSystemSettings() { return true; }
    static bool FixSystemSettings() { return true; }

private:
    IniFile m_ini;
    ProgressSink *m_progress = nullptr;
    ShellSink *m_shell = nullptr;
    int m_maximum = 0;
    int m_value = 0;
    int m_step = 1;
    bool m_visible = false;
};

} // namespace core
