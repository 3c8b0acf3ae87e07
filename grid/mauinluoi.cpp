/*
 * Keeps the print templates of grids as database rows paired with layout and option files, and
 * changes the two sides together. A row's ID is part of its file names, so saving writes the row
 * inside a transaction, then the files through FileBatch, and commits last; a failed commit puts
 * the files back through the batch. Listing starts from the rows and keeps those whose layout file
 * exists. Updates and deletes compare the owner with the store's staff code twice, in code and in
 * the statement's WHERE clause.
 */
#include "grid/mauinluoi.h"

#include <optional>
#include <utility>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/database.h"
#include "core/messages.h"
#include "core/savefile.h"
#include "grid/reportoptions.h"
#include "grid/sheetmodel.h"

namespace grid {

namespace {

const QString kSep = QStringLiteral("__");
const QString kBml = QStringLiteral(".bml");
const QString kBrt = QStringLiteral(".brt");
const QString kNotOwnerDelete = QStringLiteral("Bạn không có quyền xoá mẫu này.");
const QString kNotOwner = core::NoRightText();
const QString kNeedsWrite = QStringLiteral(" Yêu cầu có quyền ghi (Write) tại thư mục:");

// The empty text stays empty because hasShared() reads it as "no shared folder"; a slash added to
// it would name the root folder.
QString withSlash(QString folder)
{
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// Writes several files as one step: each through a temporary file, and when one fails those already written
// get their old content back (or go, when they were new).
class FileBatch
{
public:
    void add(const QString &path, QByteArray bytes) { m_files.push_back({path, std::move(bytes)}); }

    core::Status write()
    {
        // The order within a step matters: the old content is read before the file is replaced,
        // and the file enters m_written only after its write succeeded, so undo() touches just the
        // files this batch has changed.
        for (const auto &[path, bytes] : m_files) {
            // Stays without a value for a file that did not exist, which is how undo() tells
            // "remove it" from "restore it"; an existing file of zero bytes holds an empty array
            // and is restored.
            std::optional<QByteArray> before;
            QFile old(path);
            if (old.exists()) {
                if (!old.open(QIODevice::ReadOnly))
                    return fail(path, old.errorString());
                before = old.readAll();
                old.close();
            }
            const QString folder = QFileInfo(path).absolutePath();
            if (!QDir().mkpath(folder))
                return fail(path, QStringLiteral("mkdir"));
            if (const core::Status written = core::WriteFileWhole(path, bytes); !written.ok())
                return fail(path, written.error().message);
            m_written.push_back({path, std::move(before)});
        }
        return {};
    }

    // Puts back what write() replaced.
    void undo()
    {
        // Goes backwards so that a path added twice ends at its first content: the second entry
        // holds what the first one wrote, and is put back before the first entry restores the
        // original.
        for (auto it = m_written.rbegin(); it != m_written.rend(); ++it) {
            if (!it->second) {
                QFile::remove(it->first);
                continue;
            }
            (void)core::WriteFileWhole(it->first, *it->second);
        }
        m_written.clear();
    }

private:
    // Runs undo() itself, so a caller that gets an error from write() has nothing to put back.
    // Calling undo() from outside is for a failure that comes after write(), such as a failed
    // commit.
    core::Status fail(const QString &path, const QString &reason)
    {
        undo();
        return core::Error {kErrorTemplateFile, kNeedsWrite + QLatin1Char(' ') + QFileInfo(path).absolutePath()
                                                    + QStringLiteral("\n") + path + QStringLiteral(": ") + reason};
    }

    std::vector<std::pair<QString, QByteArray>> m_files;
    std::vector<std::pair<QString, std::optional<QByteArray>>> m_written;
};

MauLuoi rowOf(const core::QueryResult &rows, int r)
{
    MauLuoi m;
    m.ID = rows.value(r, QStringLiteral("ID")).toLongLong();
    m.ma = rows.text(r, QStringLiteral("ma"));
    m.ChucNang = rows.text(r, QStringLiteral("ChucNang"));
    m.Tenmau = rows.text(r, QStringLiteral("Tenmau"));
    m.NhanVien = rows.text(r, QStringLiteral("NhanVien"));
    m.DungChung = rows.value(r, QStringLiteral("DungChung")).toInt() != 0;
    m.ownerName = rows.text(r, QStringLiteral("HoTen"));
    return m;
}

// The LEFT JOIN keeps templates whose owner has no row in the staff register; an inner join would
// hide them from LoadMau() and make find() report them missing.
const QString kSelect = QStringLiteral("SELECT m.ID, m.ma, m.ChucNang, m.Tenmau, m.NhanVien, m.DungChung, g.HoTen"
                                       " FROM udeMauLuoi m LEFT JOIN udeHosoGV g ON g.mahs = m.NhanVien");

} // namespace

QString MauLuoi::key() const
{
    return ma + kSep + QString::number(ID);
}

QString baseLayoutKey(const QString &layoutName)
{
    const int at = layoutName.indexOf(kSep);
    return at < 0 ? layoutName : layoutName.left(at);
}

QString publicReportFolder(const QString &sqlSharedFolder)
{
    const QString folder = sqlSharedFolder.trimmed();
    if (folder.isEmpty())
        return {};
    return withSlash(folder) + QStringLiteral("PublicReport/");
}

// Both folders get their closing slash here, which lets the other methods build a path by plain
// joining. The database is held by reference and must outlive the store.
MauInLuoiStore::MauInLuoiStore(core::Database &db, TemplateFolders folders, QString staffCode)
    : m_db(db)
    , m_folders {withSlash(folders.program), withSlash(folders.shared)}
    , m_staffCode(std::move(staffCode))
{
}

core::Result<QList<MauLuoi>> MauInLuoiStore::LoadMau(const QString &chucNang, const QString &ma, bool allUsers) const
{
    QString sql = kSelect + QStringLiteral(" WHERE m.ChucNang = :c AND m.ma = :ma");
    core::Params params {{QStringLiteral(":c"), chucNang}, {QStringLiteral(":ma"), ma}};
    if (!allUsers) {
        sql += QStringLiteral(" AND m.NhanVien = :nv");
        params.insert(QStringLiteral(":nv"), m_staffCode);
    }
    sql += QStringLiteral(" ORDER BY m.Tenmau") + m_db.dialect().collateVi() + QStringLiteral(", m.ID");
    auto rows = m_db.query(sql, params);
    if (!rows.ok())
        return rows.error();
    QList<MauLuoi> out;
    for (int r = 0; r < rows.value().size(); ++r) {
        MauLuoi m = rowOf(rows.value(), r);
        // Without a shared folder, folder(true) is "" and the test below would look for the file
        // relative to the working directory.
        if (m.DungChung && !m_folders.hasShared())
            continue;
        if (QFile::exists(m_folders.folder(m.DungChung) + m.key() + kBml))
            out << m;
    }
    return out;
}

core::Result<MauLuoi> MauInLuoiStore::find(qint64 id) const
{
    auto rows = m_db.query(kSelect + QStringLiteral(" WHERE m.ID = :id"), {{QStringLiteral(":id"), id}});
    if (!rows.ok())
        return rows.error();
    // DeleteMau() tells an absent row from a failed query by this code, so the two must stay
    // distinct.
    if (rows.value().isEmpty())
        return core::Error {kErrorTemplateMissing, QStringLiteral("udeMauLuoi ID %1").arg(id)};
    return rowOf(rows.value(), 0);
}

core::Result<MauLuoi> MauInLuoiStore::SaveMau(const SheetModel &grid, const QString &chucNang, const QString &ma,
                                              qint64 chosenId, const QString &tenmau, bool shared)
{
    if (shared && !m_folders.hasShared())
        return core::Error {kErrorNoSharedFolder, QStringLiteral("Sql_SharedFolder")};
    if (chosenId > 0) {
        auto chosen = find(chosenId);
        if (!chosen.ok())
            return chosen.error();
        if (chosen.value().NhanVien != m_staffCode)
            return core::Error {kErrorNotOwner, kNotOwner};
    }

    core::Transaction tx(m_db);
    if (!tx.started().ok())
        return tx.started().error();
    MauLuoi mau;
    mau.ma = ma;
    mau.ChucNang = chucNang;
    mau.Tenmau = tenmau;
    mau.NhanVien = m_staffCode;
    mau.DungChung = shared;
    if (chosenId > 0) {
        // The owner is tested again in the statement because the row may have changed hands or
        // been deleted since find(); in both cases no row matches and the zero count is refused
        // below.
        auto changed = m_db.exec(QStringLiteral("UPDATE udeMauLuoi SET ma = :ma, ChucNang = :c, Tenmau = :t,"
                                                " DungChung = :d WHERE ID = :id AND NhanVien = :nv"),
                                 {{QStringLiteral(":ma"), ma},
                                  {QStringLiteral(":c"), chucNang},
                                  {QStringLiteral(":t"), tenmau},
                                  {QStringLiteral(":d"), shared ? 1 : 0},
                                  {QStringLiteral(":id"), chosenId},
                                  {QStringLiteral(":nv"), m_staffCode}});
        if (!changed.ok())
            return changed.error();
        if (changed.value() == 0)
            return core::Error {kErrorNotOwner, kNotOwner};
        mau.ID = chosenId;
    } else {
        // The insert has to come before the files, since key() needs the new ID: ma "dsLop" with
        // ID 12 gives "dsLop__12.bml" and "dsLop__12.brt".
        auto id = m_db.insert(QStringLiteral("udeMauLuoi"), {{QStringLiteral("ma"), ma},
                                                             {QStringLiteral("ChucNang"), chucNang},
                                                             {QStringLiteral("Tenmau"), tenmau},
                                                             {QStringLiteral("NhanVien"), m_staffCode},
                                                             {QStringLiteral("DungChung"), shared ? 1 : 0}});
        if (!id.ok())
            return id.error();
        mau.ID = id.value();
    }

    // The options in force for the grid as it stands (the chosen template's, or the list's own).
    const QString current = grid.LayoutName() + kBrt;
    QString optionsFile = m_folders.program + current;
    if (!QFile::exists(optionsFile) && m_folders.hasShared())
        optionsFile = m_folders.shared + current;
    // Read before any file is written, because the grid may be showing the very template that is
    // about to be overwritten. If neither folder has the file, LoadLayoutFile() gives the defaults
    // and these are saved.
    const QByteArray options = serializeLayoutOptions(LoadLayoutFile(optionsFile), LayoutWriter::Template);
    const QByteArray layout = grid.layoutJson();

    FileBatch files;
    files.add(m_folders.program + mau.key() + kBml, layout);
    files.add(m_folders.program + mau.key() + kBrt, options);
    if (shared) {
        files.add(m_folders.shared + mau.key() + kBml, layout);
        files.add(m_folders.shared + mau.key() + kBrt, options);
    }
    const core::Status written = files.write();
    if (!written.ok())
        return written.error();
    // Committing last keeps a row from appearing without its files. From here a failure needs an
    // explicit undo(), as write() has already returned successfully.
    const core::Status committed = tx.commit();
    if (!committed.ok()) {
        files.undo();
        return committed.error();
    }
    return mau;
}

core::Status MauInLuoiStore::DeleteMau(const MauLuoi &mau)
{
    if (mau.NhanVien != m_staffCode)
        return core::Error {kErrorNotOwner, kNotOwnerDelete};
    auto gone = m_db.exec(QStringLiteral("DELETE FROM udeMauLuoi WHERE ID = :id AND NhanVien = :nv"),
                          {{QStringLiteral(":id"), mau.ID}, {QStringLiteral(":nv"), m_staffCode}});
    if (!gone.ok())
        return gone.error();
    if (gone.value() == 0) {
        // Either someone else's row (the caller's copy was stale) or already gone.
        auto still = find(mau.ID);
        if (still.ok())
            return core::Error {kErrorNotOwner, kNotOwnerDelete};
        // A row that is already gone is no error: the method goes on to the files, so a call that
        // removed the row but could not remove a file can be repeated to finish the job.
        if (still.error().code != kErrorTemplateMissing)
            return still.error();
    }
    QStringList left;
    for (const QString &folder : {m_folders.program, m_folders.shared}) {
        if (folder.isEmpty())
            continue;
        for (const QString &ext : {kBml, kBrt}) {
            const QString path = folder + mau.key() + ext;
            // A missing file counts as removed, and a failing one does not stop the loop, so the
            // error lists each path left behind.
            if (QFile::exists(path) && !QFile::remove(path))
                left << path;
        }
    }
    if (!left.isEmpty())
        return core::Error {kErrorTemplateFile, kNeedsWrite + QLatin1Char(' ') + left.join(QStringLiteral(", "))};
    return {};
}

core::Status MauInLuoiStore::MakeMain(const SheetModel &grid, const QString &ma, const QString &templateKey,
                                      bool shared) const
{
    // Loaded before the batch writes. A template without a .brt gives the default options, not an
    // error. The target names carry no ID, so they replace the main files of that ma.
    const ReportLayoutOptions options = LoadLayoutFile(m_folders.folder(shared) + templateKey + kBrt);
    FileBatch files;
    files.add(m_folders.program + ma + kBml, grid.layoutJson());
    files.add(m_folders.program + ma + kBrt, serializeLayoutOptions(options, LayoutWriter::Template));
    return files.write();
}

QString MauInLuoiStore::templatePath(const QString &key, bool shared) const
{
    return m_folders.folder(shared) + key;
}

TemplatePrint MauInLuoiStore::printOf(const SheetModel &grid, const QString &key, bool shared) const
{
    TemplatePrint print;
    print.path = templatePath(key, shared);
    // The path is set before this return, so a NOHEADER grid still prints with its template and
    // only the three texts stay empty.
    if (grid.Tag() == QLatin1String("NOHEADER"))
        return print;
    const ReportLayoutOptions own = LoadLayoutFile(print.path + kBrt);
    print.heading = grid.Caption();
    print.above = own.Rep_TruocBC;
    print.below = own.Rep_SauBC;
    return print;
}

} // namespace grid
