/*
 * Puts settings, text conversion, progress and shell calls behind one object, mostly by
 * forwarding. Progress is counted here even when no sink is set or the bar is hidden; the sink is
 * only told the results. ProgressStart must come before the steps, since it sets the maximum that
 * caps them and the visibility that ProgressStep and ProgressEnd follow.
 */
#include "core/utility.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>

#include "core/amountwords.h"
#include "core/vntext.h"

namespace core {

UtilityObject::UtilityObject(const QString &iniPath)
    : m_ini(iniPath)
{
}

void UtilityObject::SetIniFile(const QString &path)
{
    m_ini.setPath(path);
}

QString UtilityObject::ReadIniValue(const QString &section, const QString &key, const QString &defaultValue) const
{
    return m_ini.read(section, key, defaultValue);
}

Status UtilityObject::SaveIniValue(const QString &section, const QString &key, const QString &value)
{
    return m_ini.save(section, key, value);
}

void UtilityObject::ProgressStart(int maximum, int step, bool show, const QString &caption)
{
    m_maximum = qMax(maximum, 0);
    m_step = qMax(step, 1);
    m_value = 0;
    m_visible = show;
    if (m_progress && m_visible)
        m_progress->progressStart(m_maximum, caption);
}

void UtilityObject::ProgressStep(const QString &caption)
{
    // With maximum 10 and step 4 the value goes 4, 8, 10 and then stays at 10. After ProgressEnd
    // the maximum is 0, so a late step leaves 0.
    m_value = qMin(m_value + m_step, m_maximum);
    if (m_progress && m_visible)
        m_progress->progressStep(m_value, m_maximum, caption);
}

void UtilityObject::ProgressEnd()
{
    if (m_progress && m_visible)
        m_progress->progressEnd();
    // Cleared only after the sink was told, because the test above needs it.
    m_visible = false;
    m_value = 0;
    m_maximum = 0;
}

QString UtilityObject::Cp1258ToUnicode(const QString &text)
{
    // The core:: prefix is needed: the bare name would find this member and recurse without end.
    return core::Cp1258ToUnicode(text);
}

QString UtilityObject::Cp1258ToUnicodeCaption(const QString &caption)
{
    return core::Cp1258ToUnicode(caption);
}

QString UtilityObject::AmountInWords(const QString &amount, bool withUnit)
{
    return core::AmountInWords(amount, withUnit);
}

bool UtilityObject::FileExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool UtilityObject::ShellOpen(const QString &file, const QString &parameters, const QString &directory)
{
    if (!m_shell || file.isEmpty())
        return false;
    return m_shell->shellOpen(file, parameters, directory);
}

void UtilityObject::Pause(int units)
{
    QDeadlineTimer deadline(qMax(units, 0) * 10);
    // The body runs before the deadline is tested, so even 0 or negative units process pending
    // events once. Handlers can run inside this call, so callers' state may change meanwhile.
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!deadline.hasExpired())
            QThread::msleep(1);
    } while (!deadline.hasExpired());
}

} // namespace core
