/*
 * Checks which picture file is found for a staff or student code: the names, sub-folders and
 * extensions GetDuongDanAnh prefers, and the path and tag that the LoadAnh functions build from
 * the folder saved under pathanh. PhotoFolderTest needs only a temporary folder and stub look-ups;
 * PhotoConfigTest adds a database with a Config and runs for each engine. Where order matters,
 * files are added with the less preferred first, so that a later one must take over the answer.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/config.h"
#include "core/database.h"
#include "core/photos.h"
#include "tests/support/testdb.h"

using core::Engine;
using testing_support::TestDatabase;

namespace {

const QString kStudent = QStringLiteral("A01K23A0010001");   // not 12 characters: used where the length matters
const QString kClassCode = QStringLiteral("A01K23A001");
// Twelve characters, of which the first ten are kClassCode; the class sub-folders are found
// through that part.
const QString kStudentCode = QStringLiteral("A01K23A00107");

class PhotoFolderTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests need not check dir
    // again.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString folder() const { return dir.path(); }
    // The name may hold a sub-folder, as in "10A1/SV Duc-07.png", which is made on the way.
    void touch(const QString &relative)
    {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    core::PhotoLookups lookups() const
    {
        core::PhotoLookups l;
        // Answers the same for any code. The files are named without the diacritics: "SV Đức-07"
        // must be looked for as "SV Duc-07".
        l.maSV = [](const QString &) { return QStringLiteral("SV Đức-07"); };
        // Knows one class only, so the folder 10A1 is reached only if exactly the ten characters
        // of kClassCode are asked for.
        l.tenLop = [](const QString &classCode) {
            return classCode == kClassCode ? QStringLiteral("10A1") : QString();
        };
        return l;
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(PhotoFolderTest, EmptyFolderFindsNothing)
{
    // The photo exists, so the empty results below come from the missing folder, not from a
    // missing file.
    touch(QStringLiteral("A010001.jpg"));
    EXPECT_EQ(core::GetDuongDanAnh(QString(), QStringLiteral("A010001"), QStringLiteral("udehosogv")), QString());
    // The cast picks the overload that takes a Config; without one there is no folder, and the
    // answer is empty.
    EXPECT_EQ(core::GetDuongDanAnh(static_cast<const core::Config *>(nullptr), QStringLiteral("A010001"),
                                   QStringLiteral("udehosogv")),
              QString());
}

TEST_F(PhotoFolderTest, StaffPhotoByCodeAndExtensionOrder)
{
    EXPECT_EQ(core::GetDuongDanAnh(folder(), QStringLiteral("A010001"), QStringLiteral("udehosogv")), QString());
    touch(QStringLiteral("A010001.png"));
    touch(QStringLiteral("A010001.jpg"));
    // With png and jpg both there, jpg wins though it was written later; the gif added next goes
    // before both.
    EXPECT_EQ(core::GetDuongDanAnh(folder(), QStringLiteral("A010001"), QStringLiteral("udehosogv")),
              dir.filePath(QStringLiteral("A010001.jpg")));
    touch(QStringLiteral("A010001.gif"));
    EXPECT_EQ(core::GetDuongDanAnh(folder(), QStringLiteral("A010001"), QStringLiteral("udehosogv")),
              dir.filePath(QStringLiteral("A010001.gif")));
    // A folder with a trailing separator gives the same path.
    EXPECT_EQ(core::GetDuongDanAnh(folder() + QLatin1Char('/'), QStringLiteral("A010001"), QStringLiteral("x")),
              dir.filePath(QStringLiteral("A010001.gif")));
    // A folder named like a photo is not a photo.
    QDir().mkpath(dir.filePath(QStringLiteral("B020002.bmp")));
    EXPECT_EQ(core::GetDuongDanAnh(folder(), QStringLiteral("B020002"), QStringLiteral("udehosogv")), QString());
}

TEST_F(PhotoFolderTest, StudentPhotoByDisplayedNumberWithoutDiacritics)
{
    const core::PhotoLookups l = lookups();
    EXPECT_EQ(core::GetDuongDanAnh(folder(), kStudentCode, QStringLiteral("UdeHosoSV"), l), QString());

    // Only in the class-code sub-folder.
    touch(kClassCode + QStringLiteral("/SV Duc-07.bmp"));
    // The look-up gives 10A1, but that folder does not exist yet, so the search goes on to the
    // folder named by the class code.
    EXPECT_EQ(core::GetDuongDanAnh(folder(), kStudentCode, QStringLiteral("udehososv"), l),
              dir.filePath(kClassCode + QStringLiteral("/SV Duc-07.bmp")));
    // The class-name sub-folder comes before it.
    touch(QStringLiteral("10A1/SV Duc-07.png"));
    EXPECT_EQ(core::GetDuongDanAnh(folder(), kStudentCode, QStringLiteral("udehososv"), l),
              dir.filePath(QStringLiteral("10A1/SV Duc-07.png")));
    // And the folder itself before both.
    touch(QStringLiteral("SV Duc-07.jpg"));
    EXPECT_EQ(core::GetDuongDanAnh(folder(), kStudentCode, QStringLiteral("udehososv"), l),
              dir.filePath(QStringLiteral("SV Duc-07.jpg")));

    // Without look-ups the record code is the file name.
    touch(kStudentCode + QStringLiteral(".gif"));
    // "SV Duc-07.jpg" is still there but no longer matters: without l nothing turns the record
    // code into that name.
    EXPECT_EQ(core::GetDuongDanAnh(folder(), kStudentCode, QStringLiteral("udehososv")),
              dir.filePath(kStudentCode + QStringLiteral(".gif")));
}

class PhotoConfigTest : public ::testing::TestWithParam<Engine>
{
protected:
    void SetUp() override
    {
        t = std::make_unique<TestDatabase>(GetParam());
        ASSERT_TRUE(t->ok());
        ASSERT_TRUE(dir.isValid());
        config = std::make_unique<core::Config>(t->db(), QString());
    }
    // Leaves an empty file: the search goes by the name, not by what the file holds.
    void touch(const QString &name)
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Declared before config, which is built on its database: members are destroyed in reverse
    // order, so the Config goes first.
    std::unique_ptr<TestDatabase> t;
    std::unique_ptr<core::Config> config;
    QTemporaryDir dir;
};

TEST_P(PhotoConfigTest, FolderFromPathanhAndImageTags)
{
    touch(QStringLiteral("A010001.jpg"));
    touch(kStudentCode + QStringLiteral(".png"));
    // No pathanh row: nothing is found.
    EXPECT_EQ(core::PhotoFolder(config.get()), QString());
    // The picture is already on disk; only the folder setting is missing.
    EXPECT_EQ(core::LoadAnhGVSource(config.get(), QStringLiteral("A010001")).path, QString());

    // Saved through the same Config that just found no row, and the look-ups below must see the
    // new value at once.
    ASSERT_TRUE(config->SaveConfig(QStringLiteral("pathanh"), dir.path()).ok());
    const QString staffPath = dir.filePath(QStringLiteral("A010001.jpg"));
    const core::PhotoSource gv = core::LoadAnhGVSource(config.get(), QStringLiteral("A010001"));
    EXPECT_EQ(gv.path, staffPath);
    // This tag is the bare path, without the blanks and code that LoadAnhSource adds.
    EXPECT_EQ(gv.tag, staffPath);

    // LoadAnh: seven characters is staff, twelve a student; the tag is path + 12 blanks + code.
    const core::PhotoSource staff = core::LoadAnhSource(config.get(), QStringLiteral("A010001"));
    EXPECT_EQ(staff.tag, staffPath + QString(12, QLatin1Char(' ')) + QStringLiteral("A010001"));
    const core::PhotoSource student = core::LoadAnhSource(config.get(), kStudentCode);
    EXPECT_EQ(student.path, dir.filePath(kStudentCode + QStringLiteral(".png")));
    // A code of another length is looked for as staff.
    EXPECT_EQ(core::LoadAnhSource(config.get(), kStudent).path, QString());
    const core::PhotoSource none = core::LoadAnhSource(config.get(), QStringLiteral("Z990009"));
    EXPECT_EQ(none.path, QString());
    // The tag keeps its shape without a photo: the path part is empty, so it starts with the 12
    // blanks and is 19 characters long for this code.
    EXPECT_EQ(none.tag, QString(12, QLatin1Char(' ')) + QStringLiteral("Z990009"));
}

INSTANTIATE_TEST_SUITE_P(Engines, PhotoConfigTest, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });
