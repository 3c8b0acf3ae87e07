#pragma once

#include <functional>

#include <QString>

namespace core {

class Config;

// The look-ups a student photo needs, handed in by the caller (the reference look-ups live elsewhere).
struct PhotoLookups
{
    // The student's displayed number (student number when shown, else the record code); unset: the code.
    std::function<QString(const QString &studentCode)> maSV;
    // The class's name for a 10-character class code; unset or "": no class-name folder is tried.
    std::function<QString(const QString &classCode)> tenLop;
};

// The shared photo folder, udeConfig pathanh (shared row); "" when it is not set or cannot be read.
QString PhotoFolder(const Config *config);

// The full path of an existing photo, or "". A photo's file name is the person's code with ".gif", ".jpg",
// ".bmp" or ".png" (the first that exists). table "udehososv" (any case) means a student: the file name is
// the displayed number without diacritics, looked for in the folder, then in the class-name sub-folder,
// then in the sub-folder named by the 10-character class code. Any other table means staff: the staff code
// in the folder. An empty folder finds nothing.
QString GetDuongDanAnh(const QString &folder, const QString &code, const QString &table,
                       const PhotoLookups &lookups = {});
QString GetDuongDanAnh(const Config *config, const QString &code, const QString &table,
                       const PhotoLookups &lookups = {});

// What an image control is given: the picture's path ("" clears it) and the text kept in its tag.
struct PhotoSource
{
    QString path;
    QString tag;
};

// LoadAnh: a code of 12 characters is a student, any other a staff member; tag = path + 12 blanks + code.
PhotoSource LoadAnhSource(const Config *config, const QString &code, const PhotoLookups &lookups = {});
// LoadAnhGV: the staff photo; tag = path.
PhotoSource LoadAnhGVSource(const Config *config, const QString &staffCode);

} // namespace core
