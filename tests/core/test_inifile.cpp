/*
 * Checks core::IniFile against real files in temporary folders: look-up by section and key, saving
 * in place, noticing changes made through another object, and saves that fail. The tests put raw
 * bytes on disk with writeAll, go through read and save, and then compare with readAll or a fresh
 * IniFile, so the file itself is checked apart from what an object may hold in memory.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/inifile.h"
#include "tests/support/filesizelimit.h"

namespace {
// Opened without text mode, so line ends are compared exactly as they are on disk.
QString readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}
// WriteOnly truncates, so the file holds just the given bytes, with any \r\n unchanged.
void writeAll(const QString &path, const QByteArray &text)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
}
} // namespace

TEST(IniFile, NamesIgnoreCaseAndDefaultsApply)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tamivo.ini"));
    // The blanks around the equals sign and the \r at the line end must not become part of the key
    // or the value.
    writeAll(path, "; comment\r\n[kivServer]\r\nSql_Server = may-chu \r\nSql_Database=hocphi\r\n\r\n[Options]\r\nuser=nva\r\n");
    core::IniFile ini(path);
    EXPECT_EQ(ini.read(QStringLiteral("KIVSERVER"), QStringLiteral("sql_server")), QStringLiteral("may-chu"));
    EXPECT_EQ(ini.read(QStringLiteral("options"), QStringLiteral("USER")), QStringLiteral("nva"));
    EXPECT_EQ(ini.read(QStringLiteral("Options"), QStringLiteral("missing"), QStringLiteral("ADMIN")),
              QStringLiteral("ADMIN"));
    EXPECT_EQ(ini.read(QStringLiteral("Nowhere"), QStringLiteral("user"), QStringLiteral("d")), QStringLiteral("d"));
    // The key exists under [Options], so a look-up that ignored the section would find it here.
    EXPECT_FALSE(ini.contains(QStringLiteral("kivServer"), QStringLiteral("user")));
}

TEST(IniFile, SaveReplacesInPlaceAndKeepsTheRest)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tamivo.ini"));
    writeAll(path, "; giữ dòng này\n[Options]\nuser=nva\nADMINmatdinh=0\n[Position]\nLeft=10\n");
    core::IniFile ini(path);
    // The key line takes the spelling of the save, user becoming USER, while the header keeps
    // [Options] although the save said options.
    ASSERT_TRUE(ini.save(QStringLiteral("options"), QStringLiteral("USER"), QStringLiteral("Trần Văn Bình")).ok());
    // A new key goes to the end of its section, before [Position]; the new section below goes to
    // the end of the file after a blank line.
    ASSERT_TRUE(ini.save(QStringLiteral("Options"), QStringLiteral("new"), QStringLiteral("1")).ok());
    ASSERT_TRUE(ini.save(QStringLiteral("kivServer"), QStringLiteral("Sql_User"), QStringLiteral("sa")).ok());
    const QString text = readAll(path);
    EXPECT_EQ(text,
              QStringLiteral("; giữ dòng này\n[Options]\nUSER=Trần Văn Bình\nADMINmatdinh=0\nnew=1\n[Position]\n"
                             "Left=10\n\n[kivServer]\nSql_User=sa\n"));
    core::IniFile again(path);
    EXPECT_EQ(again.read(QStringLiteral("Options"), QStringLiteral("user")), QStringLiteral("Trần Văn Bình"));
}

TEST(IniFile, MissingFileIsCreatedAndOutsideChangesAreSeen)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new.ini"));
    core::IniFile ini(path);
    EXPECT_EQ(ini.read(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("x")), QStringLiteral("x"));
    // A line break inside a value would split the entry in two, so it comes back as a space.
    ASSERT_TRUE(ini.save(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("line1\nline2")).ok());
    EXPECT_EQ(ini.read(QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("line1 line2"));
    // The first object has already read this file, so the last check passes only if it notices the
    // other object's save.
    core::IniFile other(path);
    ASSERT_TRUE(other.save(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("changed elsewhere")).ok());
    EXPECT_EQ(ini.read(QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("changed elsewhere"));
}

// A change elsewhere is seen whatever its time: here a time and size whose mix matches the state read before.
TEST(IniFile, AChangeElsewhereIsSeenWhenTimeAndSizeAlmostMatch)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tamivo.ini"));
    core::IniFile ini(path);
    ASSERT_TRUE(ini.save(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("one")).ok());
    EXPECT_EQ(ini.read(QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("one"));
    const QFileInfo before(path);
    const qint64 was = before.lastModified().toMSecsSinceEpoch();
    const qint64 oldSize = before.size();

    core::IniFile other(path);
    ASSERT_TRUE(other.save(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("second")).ok());
    const qint64 newSize = QFileInfo(path).size();
    ASSERT_NE(oldSize, newSize);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The time is chosen so that time ^ size stays the same. With was = 1000, oldSize = 10 and
    // newSize = 13 the time becomes 1007, and 1007 ^ 13 = 1000 ^ 10 = 994. A check that compared
    // just this mix would miss the change.
    ASSERT_TRUE(file.setFileTime(QDateTime::fromMSecsSinceEpoch(was ^ oldSize ^ newSize),
                                 QFileDevice::FileModificationTime));
    file.close();
    EXPECT_EQ(ini.read(QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("second"));
}

TEST(IniFile, UnwritableFileReportsFailure)
{
    core::IniFile ini(QStringLiteral("/nonexistent-folder/Tamivo.ini"));
    EXPECT_FALSE(ini.save(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")).ok());
}

TEST(IniFile, AFailedSaveKeepsTheOldFileAndSaysSo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tamivo.ini"));
    const QByteArray old = "[kivServer]\nSql_Server=may-chu\nSql_Database=hocphi\n";
    writeAll(path, old);
    core::IniFile ini(path);
    {
        // The disk fills up during the write.
        testing_support::FileSizeLimit full(64);
        // The value alone has 200 characters, so the save cannot stay under the limit of 64, while
        // the old content of 51 bytes would.
        const core::Status saved = ini.save(QStringLiteral("Options"), QStringLiteral("LogoTruong"), QString(200, u'x'));
        ASSERT_FALSE(saved.ok());
        EXPECT_EQ(saved.error().kind, core::ErrorKind::DiskFull);
        EXPECT_EQ(saved.error().message, QString::fromUtf8("Ổ đĩa đã đầy nên chưa ghi được tệp Tamivo.ini; tệp cũ vẫn giữ "
                                                           "nguyên. Xin giải phóng chỗ trống trên ổ đĩa rồi làm lại."));
    }
    EXPECT_EQ(readAll(path), QString::fromUtf8(old));
    // The value that was not written is not read back as saved.
    EXPECT_EQ(ini.read(QStringLiteral("Options"), QStringLiteral("LogoTruong"), QStringLiteral("-")), QStringLiteral("-"));
    EXPECT_EQ(ini.read(QStringLiteral("kivServer"), QStringLiteral("Sql_Database")), QStringLiteral("hocphi"));

    // A folder that cannot exist: its parent is a file.
    core::IniFile nowhere(path + QStringLiteral("/Tamivo.ini"));
    EXPECT_FALSE(nowhere.save(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")).ok());

    // A settings path that exists but cannot be read as a file is not replaced by one holding a single key.
    const QString folder = dir.filePath(QStringLiteral("folder.ini"));
    // The subfolder is a witness: if the save removed or replaced the folder, it would be gone at
    // the last check.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/keep")));
    core::IniFile unreadable(folder);
    EXPECT_FALSE(unreadable.save(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")).ok());
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/keep")).isDir());
}
