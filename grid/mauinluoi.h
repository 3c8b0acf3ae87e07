#pragma once

#include <QList>
#include <QString>

#include "core/result.h"

namespace core {
class Database;
}

namespace grid {

class SheetModel;

// Error codes of the template store.
inline constexpr int kErrorNotOwner = -2101;
inline constexpr int kErrorNoSharedFolder = -2102;
inline constexpr int kErrorTemplateFile = -2103;
inline constexpr int kErrorTemplateMissing = -2104;

// One print template: a row of udeMauLuoi and the files "<ma>__<ID>.bml" and ".brt" named after it.
struct MauLuoi
{
    qint64 ID = 0;
    QString ma;        // base layout key of the grid
    QString ChucNang;  // the window that owns the grid
    QString Tenmau;
    QString NhanVien;  // owner's staff code
    bool DungChung = false;
    QString ownerName; // from the staff register, "" when the owner is not there

    QString key() const; // "<ma>__<ID>"
};

// The grid's LayoutName up to its first "__".
QString baseLayoutKey(const QString &layoutName);
// "<sqlSharedFolder>/PublicReport/", or "" when no shared folder is set.
QString publicReportFolder(const QString &sqlSharedFolder);

// Where template files live: private ones in the program folder, shared ones in the shared folder. Both end
// with "/"; shared is "" when the installation has no shared folder.
struct TemplateFolders
{
    QString program;
    QString shared;

    bool hasShared() const { return !shared.isEmpty(); }
    QString folder(bool sharedTemplate) const { return sharedTemplate ? shared : program; }
};

// What a template print hands to the list print: the template path without extension (the report reads
// "<path>.brt") and the texts; all texts are empty for a grid tagged "NOHEADER".
struct TemplatePrint
{
    QString path;
    QString heading;  // the grid's caption, centred
    QString above;    // the template's own Rep_TruocBC
    QString below;    // the template's own Rep_SauBC
};

// The print templates of the current user over one database and two folders. Every value is bound; rows are
// found by ID, never by a built key. Owner-only actions are refused both here and in their statements.
class MauInLuoiStore
{
public:
    MauInLuoiStore(core::Database &db, TemplateFolders folders, QString staffCode);

    const TemplateFolders &folders() const { return m_folders; }
    const QString &staffCode() const { return m_staffCode; }

    // The templates of the window's grid (ChucNang and base key ma), the user's own or everyone's, ordered by
    // name; a template whose layout file is not found where it should be is left out.
    core::Result<QList<MauLuoi>> LoadMau(const QString &chucNang, const QString &ma, bool allUsers) const;
    core::Result<MauLuoi> find(qint64 id) const;

    // Saves the grid's current look as a template: a new one when chosenId is 0, else the chosen one (its
    // owner only). The options come from "<LayoutName>.brt" of the grid in force (program folder first, then
    // the shared folder). The row is committed only once every file is written: the layout and options in
    // the program folder and, for a shared template, both again in the shared folder. On failure the row and
    // the files are as they were before and the error says why.
    core::Result<MauLuoi> SaveMau(const SheetModel &grid, const QString &chucNang, const QString &ma, qint64 chosenId,
                                  const QString &tenmau, bool shared);

    // Deletes the owner's template: its row and its files in both folders.
    core::Status DeleteMau(const MauLuoi &mau);

    // "Chính": the grid's current layout becomes "<program folder>/<ma>.bml" and the options of the template
    // key (in the shared or program folder) become "<program folder>/<ma>.brt"; both files or neither.
    core::Status MakeMain(const SheetModel &grid, const QString &ma, const QString &templateKey, bool shared) const;

    // "<folder>/<key>" without extension.
    QString templatePath(const QString &key, bool shared) const;
    TemplatePrint printOf(const SheetModel &grid, const QString &key, bool shared) const;

private:
    core::Database &m_db;
    TemplateFolders m_folders;
    QString m_staffCode;
};

} // namespace grid
