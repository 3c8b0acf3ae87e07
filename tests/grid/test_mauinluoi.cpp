/*
 * Checks the store of print templates against a real database and temporary folders. A template is
 * one row of udeMauLuoi plus a .bml layout file and a .brt options file, both named by the grid's
 * key and the row's ID. They lie in the program folder and, for a shared template, on the share as
 * well. The tests save through the fixture's grid and then look at rows and files separately,
 * since a failed save or delete must leave the two in step. Ownership, listing, printing and the
 * main layout are checked on the same fixture.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/database.h"
#include "grid/mauinluoi.h"
#include "grid/reportoptions.h"
#include "grid/sheetmodel.h"
#include "tests/support/testdb.h"

using core::Engine;
using grid::MauInLuoiStore;
using grid::MauLuoi;
using testing_support::TestDatabase;

namespace {

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// The first two are staff codes that own templates. The last two are the window and the grid a
// template belongs to, and a listing is narrowed by both.
const QString kMe = QStringLiteral("GV00001");
const QString kOther = QStringLiteral("GV00002");
const QString kForm = QStringLiteral("HS_udeHoSo");
const QString kMa = QStringLiteral("HSSV");

// The base key is what stands before the first "__", so "HSSV__12__3" gives "HSSV" and not
// "HSSV__12". A blank share path gives an empty folder, which the store takes as having no share;
// otherwise the result ends in one slash whether or not the path had one.
TEST(MauInLuoiKeys, BaseKeyAndSharedFolder)
{
    EXPECT_EQ(grid::baseLayoutKey(QStringLiteral("HSSV")), QStringLiteral("HSSV"));
    EXPECT_EQ(grid::baseLayoutKey(QStringLiteral("HSSV__12")), QStringLiteral("HSSV"));
    EXPECT_EQ(grid::baseLayoutKey(QStringLiteral("HSSV__12__3")), QStringLiteral("HSSV"));
    EXPECT_EQ(grid::baseLayoutKey(QString()), QString());
    EXPECT_EQ(grid::publicReportFolder(QString()), QString());
    EXPECT_EQ(grid::publicReportFolder(QStringLiteral("  ")), QString());
    EXPECT_EQ(grid::publicReportFolder(QStringLiteral("/mnt/share")), QStringLiteral("/mnt/share/PublicReport/"));
    EXPECT_EQ(grid::publicReportFolder(QStringLiteral("/mnt/share/")), QStringLiteral("/mnt/share/PublicReport/"));
}

class MauInLuoiTest : public ::testing::TestWithParam<Engine>
{
protected:
    // A fatal assertion here keeps the test body from running. Both folders are made up front, so
    // the tests of a failing share have to build a blocked path of their own.
    void SetUp() override
    {
        t = std::make_unique<TestDatabase>(GetParam());
        ASSERT_TRUE(t->ok());
        ASSERT_TRUE(dir.isValid());
        program = dir.path() + QStringLiteral("/prog/");
        shared = dir.path() + QStringLiteral("/share/PublicReport/");
        QDir().mkpath(program);
        QDir().mkpath(shared);
        // Staff records for both codes, from which a listing takes the owner's name.
        for (const auto &[code, name] : {std::pair {kMe, u("Nguyễn Văn An")}, std::pair {kOther, u("Trần Thị Bình")}}) {
            auto r = t->db().exec(QStringLiteral("INSERT INTO udeHosoGV (mahs, HoTen) VALUES (:m, :h)"),
                                  {{QStringLiteral(":m"), code}, {QStringLiteral(":h"), name}});
            ASSERT_TRUE(r.ok()) << r.error().message.toStdString();
        }
        grd.AddColumn(QStringLiteral("STT"), QStringLiteral("STT"));
        grd.AddColumn(QStringLiteral("HOTEN"), u("Họ tên"));
        // The grid starts under its main key. Tests that need another source of options change
        // this name.
        grd.setLayoutName(kMa);
        grd.setCaption(u("Danh sách học sinh"));
    }

    // Builds a new store on each call, so what one call saved reaches the next only through the
    // database and the files. An empty shared path means there is no shared folder.
    MauInLuoiStore store(const QString &staff = kMe, bool withShare = true)
    {
        return MauInLuoiStore(t->db(), {program, withShare ? shared : QString()}, staff);
    }
    // A chosen ID of 0 adds a template, and any other ID updates that row. On failure the test is
    // marked failed and an empty record returned, because gtest's fatal assertions need a function
    // returning void.
    MauLuoi save(MauInLuoiStore s, const QString &name, bool isShared, qint64 chosen = 0)
    {
        auto r = s.SaveMau(grd, kForm, kMa, chosen, name, isShared);
        EXPECT_TRUE(r.ok()) << r.error().message.toStdString();
        return r.ok() ? r.value() : MauLuoi {};
    }
    int rowCount()
    {
        return t->db().scalar(QStringLiteral("SELECT COUNT(*) FROM udeMauLuoi")).value().toInt();
    }
    // The assertion leaves only this helper when it fails; the calling test goes on.
    static void writeOptions(const QString &path, const QString &above, const QString &below)
    {
        grid::ReportLayoutOptions o;
        o.Rep_TruocBC = above;
        o.Rep_SauBC = below;
        ASSERT_TRUE(grid::SaveLayoutFile(path, o, grid::LayoutWriter::Dialog).ok());
    }
    // Keeps the list's order, so comparing the result checks the sorting too.
    static QStringList names(const QList<MauLuoi> &list)
    {
        QStringList out;
        for (const MauLuoi &m : list)
            out << m.Tenmau;
        return out;
    }

    std::unique_ptr<TestDatabase> t;
    QTemporaryDir dir;
    QString program;
    QString shared;
    grid::SheetModel grd;
};

// A private template has its two files in the program folder only; a shared one has them there and
// on the share. The second part reads the same rows with an empty program folder, where a template
// can be listed only if its layout is found on the share.
TEST_P(MauInLuoiTest, SaveWritesRowAndFilesInTheRightFolders)
{
    struct Case
    {
        const char *name;
        bool shared;
    };
    for (const Case c : {Case {"riêng", false}, Case {"chung", true}}) {
        SCOPED_TRACE(c.name);
        const MauLuoi m = save(store(), u(c.name), c.shared);
        ASSERT_GT(m.ID, 0);
        EXPECT_EQ(m.key(), kMa + QStringLiteral("__") + QString::number(m.ID));
        for (const char *ext : {".bml", ".brt"}) {
            EXPECT_TRUE(QFile::exists(program + m.key() + QLatin1String(ext))) << ext;
            // A shared template's options go to the share with its layout.
            EXPECT_EQ(QFile::exists(shared + m.key() + QLatin1String(ext)), c.shared) << ext;
        }
        auto row = store().find(m.ID);
        ASSERT_TRUE(row.ok());
        EXPECT_EQ(row.value().Tenmau, u(c.name));
        EXPECT_EQ(row.value().NhanVien, kMe);
        EXPECT_EQ(row.value().ChucNang, kForm);
        EXPECT_EQ(row.value().DungChung, c.shared);
    }
    // Another machine sees the shared one (found on the share), not the private one.
    const QString elsewhere = dir.path() + QStringLiteral("/other-machine/");
    QDir().mkpath(elsewhere);
    // This asks for all users' templates, yet the private one is missing: its row is there, but
    // its file is not in this program folder.
    auto seen = MauInLuoiStore(t->db(), {elsewhere, shared}, kOther).LoadMau(kForm, kMa, true);
    ASSERT_TRUE(seen.ok());
    EXPECT_EQ(names(seen.value()), QStringList {u("chung")});
    EXPECT_EQ(seen.value().front().ownerName, u("Nguyễn Văn An"));
}

TEST_P(MauInLuoiTest, UnwritableShareLeavesNoRowAndNoFile)
{
    // A file where the share should be: no folder can be made under it.
    const QString blocked = dir.path() + QStringLiteral("/blocked");
    QFile f(blocked);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // The share's parent is a plain file, so writing to the share must fail whatever rights the
    // user running the test has.
    MauInLuoiStore s(t->db(), {program, blocked + QStringLiteral("/PublicReport")}, kMe);
    auto r = s.SaveMau(grd, kForm, kMa, 0, u("chung"), true);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code, grid::kErrorTemplateFile);
    EXPECT_TRUE(r.error().message.contains(u("Yêu cầu có quyền ghi (Write) tại thư mục:")));
    // The failed save must undo both halves: no row stays in the table, and no file stays in the
    // program folder, which could be written.
    EXPECT_EQ(rowCount(), 0);
    EXPECT_TRUE(QDir(program).entryList(QDir::Files).isEmpty());

    // Without a shared folder at all a shared template is refused before anything is written.
    auto none = store(kMe, false).SaveMau(grd, kForm, kMa, 0, u("chung"), true);
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.error().code, grid::kErrorNoSharedFolder);
    EXPECT_EQ(rowCount(), 0);
}

// An update that cannot reach the share has to leave the name, the shared flag and the layout file
// as they were. The file is compared byte by byte with a copy read beforehand.
TEST_P(MauInLuoiTest, FailedUpdateKeepsTheOldRowAndFiles)
{
    const MauLuoi m = save(store(), u("mẫu 1"), false);
    const QByteArray before = [&] {
        QFile f(program + m.key() + QStringLiteral(".bml"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // The grid now differs from what was saved, and the update below also changes the name and the
    // shared flag.
    grd.setCaption(u("Đổi tiêu đề"));
    const QString blocked = dir.path() + QStringLiteral("/blocked");
    QFile f(blocked);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    MauInLuoiStore s(t->db(), {program, blocked}, kMe);
    // Turning the private template into a shared one is what makes this update need the blocked
    // share.
    ASSERT_FALSE(s.SaveMau(grd, kForm, kMa, m.ID, u("mẫu 1 chung"), true).ok());
    EXPECT_EQ(store().find(m.ID).value().Tenmau, u("mẫu 1"));
    EXPECT_FALSE(store().find(m.ID).value().DungChung);
    QFile after(program + m.key() + QStringLiteral(".bml"));
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
}

// A new template copies its options from the layout the grid is working under, not from the grid's
// main layout. Each source file holds a different text, so the text found in the copy tells which
// file was read.
TEST_P(MauInLuoiTest, NewTemplateTakesTheChosenTemplatesOptions)
{
    writeOptions(program + kMa + QStringLiteral(".brt"), QStringLiteral("main above"), QString());
    const MauLuoi first = save(store(), u("mẫu 1"), false);
    writeOptions(program + first.key() + QStringLiteral(".brt"), QStringLiteral("first above"),
                 QStringLiteral("first below"));
    // From here the grid stands under the first template. Had the main options been used, the
    // second template would read "main above".
    grd.setLayoutName(first.key());
    const MauLuoi second = save(store(), u("mẫu 2"), false);
    EXPECT_NE(second.ID, first.ID);
    const auto o = grid::LoadLayoutFile(program + second.key() + QStringLiteral(".brt"));
    EXPECT_EQ(o.Rep_TruocBC, QStringLiteral("first above"));
    EXPECT_EQ(o.Rep_SauBC, QStringLiteral("first below"));

    // Options found only on the share are taken from there.
    grd.setLayoutName(kMa + QStringLiteral("__999"));
    writeOptions(shared + kMa + QStringLiteral("__999.brt"), QStringLiteral("share above"), QString());
    const MauLuoi third = save(store(), u("mẫu 3"), false);
    EXPECT_EQ(grid::LoadLayoutFile(program + third.key() + QStringLiteral(".brt")).Rep_TruocBC,
              QStringLiteral("share above"));
}

// The store acts for kMe throughout. Updating or deleting a template of kOther must fail and leave
// its row and file in place, while updating one's own must change the existing row.
TEST_P(MauInLuoiTest, OwnerOnlyActionsAreRefused)
{
    const MauLuoi theirs = save(store(kOther), u("của người khác"), true);
    const MauLuoi mine = save(store(), u("của tôi"), false);

    auto upd = store().SaveMau(grd, kForm, kMa, theirs.ID, u("chiếm"), false);
    ASSERT_FALSE(upd.ok());
    EXPECT_EQ(upd.error().code, grid::kErrorNotOwner);

    auto del = store().DeleteMau(theirs);
    ASSERT_FALSE(del.ok());
    EXPECT_EQ(del.error().message, u("Bạn không có quyền xoá mẫu này."));

    // A copy claiming to be mine is still refused by the statement itself.
    MauLuoi forged = theirs;
    // Changes only the record in memory; the row still names kOther.
    forged.NhanVien = kMe;
    auto forgedDel = store().DeleteMau(forged);
    ASSERT_FALSE(forgedDel.ok());
    EXPECT_EQ(forgedDel.error().code, grid::kErrorNotOwner);
    EXPECT_EQ(store().find(theirs.ID).value().Tenmau, u("của người khác"));
    EXPECT_TRUE(QFile::exists(shared + theirs.key() + QStringLiteral(".bml")));

    // Updating my own works and keeps the ID.
    const MauLuoi renamed = save(store(), u("đổi tên"), false, mine.ID);
    EXPECT_EQ(renamed.ID, mine.ID);
    EXPECT_EQ(store().find(mine.ID).value().Tenmau, u("đổi tên"));
    // One row for each owner: the rename added none, and the refused calls removed none.
    EXPECT_EQ(rowCount(), 2);
}

// The record passed to the delete is private by now, so the shared flag cannot tell where the
// files are. Both folders have to be cleared.
TEST_P(MauInLuoiTest, DeleteRemovesTheOwnersFilesInBothFolders)
{
    const MauLuoi m = save(store(), u("chung"), true);
    // Made private later: the shared copies stay behind until the delete.
    const MauLuoi priv = save(store(), u("chung"), false, m.ID);
    // Without this check the final one could pass merely because the file had never been on the
    // share.
    ASSERT_TRUE(QFile::exists(shared + m.key() + QStringLiteral(".bml")));
    ASSERT_TRUE(store().DeleteMau(priv).ok());
    EXPECT_EQ(rowCount(), 0);
    for (const QString &folder : {program, shared})
        for (const char *ext : {".bml", ".brt"})
            EXPECT_FALSE(QFile::exists(folder + m.key() + QLatin1String(ext))) << folder.toStdString() << ext;
}

// A template is listed when its window and grid match, its owner is wanted and its layout file can
// be found. Names come back sorted: "Anh A" stands before "Bảng B" although it was saved later.
TEST_P(MauInLuoiTest, ListingFollowsOwnerFunctionAndFiles)
{
    const MauLuoi b = save(store(), u("Bảng B"), false);
    const MauLuoi a = save(store(), u("Anh A"), true);
    const MauLuoi gone = save(store(), u("Mất tệp"), false);
    // The row stays in the table, so "Mất tệp" is missing from every expected list only because
    // its layout file is gone.
    QFile::remove(program + gone.key() + QStringLiteral(".bml"));
    // Owned by another user but saved into this program folder, so it appears when all templates
    // are asked for, even without a share.
    const MauLuoi theirsLocal = save(store(kOther), u("Khác riêng"), false);
    const MauLuoi theirsShared = save(store(kOther), u("Khác chung"), true);
    // Another window's template and another grid of the same window.
    ASSERT_TRUE(store().SaveMau(grd, QStringLiteral("HP_Thang"), kMa, 0, u("Khác cửa sổ"), false).ok());
    ASSERT_TRUE(store().SaveMau(grd, kForm, QStringLiteral("LOP"), 0, u("Khác lưới"), false).ok());
    Q_UNUSED(b) Q_UNUSED(a) Q_UNUSED(theirsLocal) Q_UNUSED(theirsShared)

    struct Case
    {
        const char *name;
        bool all;
        bool withShare;
        QStringList expected;
    };
    // Without a share the shared templates drop out, one's own included: "Anh A" is missing from
    // the last two lists although saving also put a copy of it in the program folder.
    const Case cases[] = {
        {"own", false, true, {u("Anh A"), u("Bảng B")}},
        {"all", true, true, {u("Anh A"), u("Bảng B"), u("Khác chung"), u("Khác riêng")}},
        {"own, no share", false, false, {u("Bảng B")}},
        {"all, no share", true, false, {u("Bảng B"), u("Khác riêng")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto r = store(kMe, c.withShare).LoadMau(kForm, kMa, c.all);
        ASSERT_TRUE(r.ok()) << r.error().message.toStdString();
        EXPECT_EQ(names(r.value()), c.expected);
    }
}

TEST_P(MauInLuoiTest, PrintUsesTheTemplatesOwnTexts)
{
    const MauLuoi priv = save(store(), u("riêng"), false);
    const MauLuoi pub = save(store(), u("chung"), true);
    writeOptions(program + priv.key() + QStringLiteral(".brt"), QStringLiteral("P above"), QStringLiteral("P below"));
    // Only the share's copy gets these texts. The copy saved in the program folder lacks them, so
    // reading the wrong folder would fail the "shared" case.
    writeOptions(shared + pub.key() + QStringLiteral(".brt"), QStringLiteral("S above"), QStringLiteral("S below"));
    // The process-wide record holds another list's texts; they must not leak into the print.
    grid::currentLayoutOptions().Rep_TruocBC = QStringLiteral("stale");

    struct Case
    {
        const char *name;
        QString key;
        bool shared;
        QString tag;
        // The path is folder plus key, with no extension. An empty key therefore leaves just the
        // program folder, where there are no options to read and both texts stay empty.
        QString path, heading, above, below;
    };
    const QString cap = u("Danh sách học sinh");
    const Case cases[] = {
        {"private", priv.key(), false, {}, program + priv.key(), cap, QStringLiteral("P above"), QStringLiteral("P below")},
        {"shared", pub.key(), true, {}, shared + pub.key(), cap, QStringLiteral("S above"), QStringLiteral("S below")},
        {"no header", priv.key(), false, QStringLiteral("NOHEADER"), program + priv.key(), {}, {}, {}},
        {"empty item", QString(), false, {}, program, cap, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The NOHEADER tag empties the heading and both texts but leaves the path as it is.
        grd.setTag(c.tag);
        const grid::TemplatePrint p = store().printOf(grd, c.key, c.shared);
        EXPECT_EQ(p.path, c.path);
        EXPECT_EQ(p.heading, c.heading);
        EXPECT_EQ(p.above, c.above);
        EXPECT_EQ(p.below, c.below);
    }
}

// The layout written is the grid's present one, including its new column width, while the options
// are copied from the template. The last argument chooses whether they are read from the share or
// from the program folder, and the two files hold different texts to show it.
TEST_P(MauInLuoiTest, MakeMainWritesTheGridsMainFiles)
{
    const MauLuoi pub = save(store(kOther), u("chung"), true);
    writeOptions(shared + pub.key() + QStringLiteral(".brt"), QStringLiteral("S above"), QString());
    writeOptions(program + pub.key() + QStringLiteral(".brt"), QStringLiteral("local copy"), QString());
    grd.setColumnWidth(2, 321);
    // "Chính" acts on another user's template too: it only writes this machine's files.
    ASSERT_TRUE(store().MakeMain(grd, kMa, pub.key(), true).ok());
    EXPECT_EQ(grid::LoadLayoutFile(program + kMa + QStringLiteral(".brt")).Rep_TruocBC, QStringLiteral("S above"));
    // A second grid with the same two columns loads the file, so the width of 321 can only have
    // come through it.
    grid::SheetModel back;
    back.AddColumn(QStringLiteral("STT"), QStringLiteral("STT"));
    back.AddColumn(QStringLiteral("HOTEN"), QStringLiteral("HOTEN"));
    ASSERT_TRUE(back.LoadLayout(program + kMa + QStringLiteral(".bml")).ok());
    EXPECT_EQ(back.ColumnWidth(2), 321);

    // Run again over the main files just written, so an existing .brt must be replaced.
    ASSERT_TRUE(store().MakeMain(grd, kMa, pub.key(), false).ok());
    EXPECT_EQ(grid::LoadLayoutFile(program + kMa + QStringLiteral(".brt")).Rep_TruocBC, QStringLiteral("local copy"));
}

INSTANTIATE_TEST_SUITE_P(Engines, MauInLuoiTest, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
