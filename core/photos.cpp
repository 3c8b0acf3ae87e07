/*
 * Finds a person's photo by trying file names in the shared folder and its class sub-folders, and
 * stops at the first that exists. Both Load functions go through the Config overload, which reads
 * the folder and hands it to the overload that searches, so an unset folder ends as an empty path.
 */
#include "core/photos.h"

#include "core/config.h"
#include "core/machine.h"
#include "core/utility.h"
#include "core/vntext.h"

namespace core {

namespace {

const QString kStudentTable = QStringLiteral("udehososv");
constexpr int kStudentCodeLength = 12;
constexpr int kClassCodeLength = 10;

QString join(const QString &folder, const QString &name)
{
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

} // namespace

QString PhotoFolder(const Config *config)
{
    // No configuration, a failed read and an unset folder all give "", which the search answers
    // with no photo.
    if (!config)
        return {};
    const auto folder = config->GetConfig(QStringLiteral("pathanh"), QString());
    return folder.ok() ? folder.value().trimmed() : QString();
}

QString GetDuongDanAnh(const QString &folder, const QString &code, const QString &table, const PhotoLookups &lookups)
{
    if (folder.isEmpty() || code.isEmpty())
        return {};
    QString found;
    if (table.compare(kStudentTable, Qt::CaseInsensitive) == 0) {
        // Without the maSV look-up the code itself is the file name, also stripped of diacritics.
        const QString name = KhongDau(lookups.maSV ? lookups.maSV(code) : code);
        if (name.isEmpty())
            return {};
        found = TimFileAnh(join(folder, name));
        // The class code is the first 10 of the student code's 12 characters.
        const QString classCode = code.left(kClassCodeLength);
        if (found.isEmpty() && lookups.tenLop) {
            const QString className = lookups.tenLop(classCode);
            if (!className.isEmpty())
                found = TimFileAnh(join(join(folder, className), name));
        }
        if (found.isEmpty())
            found = TimFileAnh(join(join(folder, classCode), name));
    } else {
        found = TimFileAnh(join(folder, code));
    }
    // Nothing found in the last place tried leaves an empty path here, which gives "".
    return UtilityObject::FileExists(found) ? found : QString();
}

QString GetDuongDanAnh(const Config *config, const QString &code, const QString &table, const PhotoLookups &lookups)
{
    return GetDuongDanAnh(PhotoFolder(config), code, table, lookups);
}

PhotoSource LoadAnhSource(const Config *config, const QString &code, const PhotoLookups &lookups)
{
    const bool student = code.size() == kStudentCodeLength;
    const QString path = GetDuongDanAnh(config, code, student ? kStudentTable : QStringLiteral("udehosogv"), lookups);
    // With no photo the tag still holds the 12 blanks and the code.
    return {path, path + QString(12, QLatin1Char(' ')) + code};
}

PhotoSource LoadAnhGVSource(const Config *config, const QString &staffCode)
{
    const QString path = GetDuongDanAnh(config, staffCode, QStringLiteral("udehosogv"));
    return {path, path};
}

} // namespace core
