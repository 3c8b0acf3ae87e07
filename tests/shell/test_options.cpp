/*
 * Checks that settings come back as they were saved, and that a save touches only what it is meant
 * to. The OptionsTest cases run on the engines testEngines() lists and go through SystemOptions,
 * which spreads its values over the database configuration and an ini file; they read with
 * ReadOption, change the values, save and read again. The skin tests need no database: SaveSkin
 * writes an appearance to the ini file under keys that begin with the account name, and the read
 * functions must find it there.
 */
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/appearance.h"
#include "core/colors.h"
#include "core/config.h"
#include "core/database.h"
#include "core/identity.h"
#include "core/inifile.h"
#include "shell/options.h"
#include "shell/skinoptions.h"
#include "shell/users.h"
#include "tests/support/testdb.h"

using core::Engine;
using testing_support::TestDatabase;
using namespace shell;

namespace {

// The staff code matters most here: it is the ending of the user's own keys, as in
// "cuoibc2010002". Rights are not taken from this object in the tests but passed to the save
// methods as a number.
core::CurrentUser staff()
{
    core::CurrentUser u;
    u.account = QStringLiteral("THUNGAN");
    u.staffCode = QStringLiteral("2010002");
    u.accountRight = QStringLiteral("9999");
    return u;
}

} // namespace

// Holds one database and one ini file per test. The folder is declared first and so destroyed
// last, after the database and the ini object.
class OptionsTest : public ::testing::TestWithParam<Engine>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        t = std::make_unique<TestDatabase>(GetParam());
        ASSERT_TRUE(t->ok());
        ini.setPath(dir.filePath(QStringLiteral("Tamivo.ini")));
    }
    core::Database &db() { return t->db(); }
    QString config(const QString &key)
    {
        return core::Config(db(), QString()).GetConfigShared(key, QStringLiteral("<none>")).value();
    }

    QTemporaryDir dir;
    std::unique_ptr<TestDatabase> t;
    core::IniFile ini;
    core::CurrentUser user = staff();
};

// Nothing is stored at first, so each value comes from its fallback. Note that inTachHoTen starts
// as true while the other switches start as false.
TEST_P(OptionsTest, ReadOptionDefaults)
{
    SystemOptions options(db(), ini, user);
    auto v = options.ReadOption();
    ASSERT_TRUE(v.ok()) << v.error().message.toStdString();
    EXPECT_EQ(v.value().dateLine, QStringLiteral("TPHCM, ngày   tháng   năm 20..."));
    EXPECT_FALSE(v.value().withToday);
    EXPECT_EQ(v.value().tieuDe, QStringLiteral("THÔNG BÁO HỌC PHÍ"));
    EXPECT_TRUE(v.value().inTachHoTen);
    EXPECT_FALSE(v.value().ma58);
    EXPECT_FALSE(v.value().inLogo);
    EXPECT_FALSE(v.value().pathBackupAuto);
    EXPECT_TRUE(v.value().tengoitruong.isEmpty());

    // The user's own line falls back to the shared "cuoibc", which falls back to the built-in one.
    core::Config c(db(), QString());
    // The values are added from the general to the personal one, and each must win over the one
    // before. The same options object is asked every time, so ReadOption has to read the store
    // again and not keep an earlier answer.
    ASSERT_TRUE(c.SaveConfigShared(QStringLiteral("cuoibc"), QStringLiteral("Hà Nội, ngày ...")).ok());
    EXPECT_EQ(options.ReadOption().value().dateLine, QStringLiteral("Hà Nội, ngày ..."));
    ASSERT_TRUE(c.SaveConfigShared(QStringLiteral("cuoibc2010002"), QStringLiteral("Huế, ngày ...")).ok());
    EXPECT_EQ(options.ReadOption().value().dateLine, QStringLiteral("Huế, ngày ..."));
}

// Two buttons save different parts of one OptionValues: saveLuu leaves out inTachHoTen, and
// saveXong leaves out the short name and the notice texts. Both get the full set, so the fields
// they must ignore are changed as well.
TEST_P(OptionsTest, LuuAndXongStoreTheirOwnValues)
{
    SystemOptions options(db(), ini, user);
    OptionValues v = options.ReadOption().value();
    v.tengoitruong = QStringLiteral("Trường Tamivo");
    v.inLogo = true;
    v.dateLine = QStringLiteral("Đà Nẵng, ngày 05 tháng 03 năm 2025");
    v.withToday = true;
    v.pathAnh = QStringLiteral("/srv/anh");
    v.ma58 = true;
    // Given to saveLuu but not its to store: the value read back further down must still be the
    // default, true.
    v.inTachHoTen = false;
    v.tieuDe = QStringLiteral("THÔNG BÁO");
    // The empty second line must keep its place, so that the later ones do not move up, and the
    // quotes in the third must survive the way into the database and back.
    v.cuoi = { QStringLiteral("Dòng 1"), QString(), QStringLiteral("Dòng 3 'có nháy'"), QStringLiteral("Dòng 4") };

    auto line = options.saveLuu(v, 2);
    ASSERT_TRUE(line.ok()) << line.error().message.toStdString();
    EXPECT_EQ(line.value(), v.dateLine);
    EXPECT_EQ(config(QStringLiteral("intachhoten")), QStringLiteral("<none>")); // not "&Lưu"'s

    const OptionValues back = options.ReadOption().value();
    EXPECT_EQ(back.tengoitruong, v.tengoitruong);
    EXPECT_TRUE(back.inLogo);
    EXPECT_EQ(back.dateLine, v.dateLine);
    EXPECT_TRUE(back.withToday);
    EXPECT_EQ(back.pathAnh, v.pathAnh);
    EXPECT_TRUE(back.ma58);
    EXPECT_TRUE(back.inTachHoTen);
    EXPECT_EQ(back.tieuDe, v.tieuDe);
    EXPECT_EQ(back.cuoi, v.cuoi);

    // "&Xong" stores the switch and the date line, not the short name or the notice texts.
    OptionValues x = back;
    x.inTachHoTen = false;
    x.withToday = false;
    x.dateLine = QStringLiteral("Huế, ngày ... tháng ... năm 2025");
    x.tengoitruong = QStringLiteral("khác");
    x.tieuDe = QStringLiteral("khác");
    ASSERT_TRUE(options.saveXong(x, 2).ok());
    const OptionValues after = options.ReadOption().value();
    EXPECT_FALSE(after.inTachHoTen);
    EXPECT_FALSE(after.withToday);
    EXPECT_EQ(after.dateLine, x.dateLine);
    EXPECT_EQ(after.tengoitruong, v.tengoitruong);
    EXPECT_EQ(after.tieuDe, v.tieuDe);
    // The flag for today's date is kept per user, as "0" or "1" under the prefix and the staff
    // code.
    EXPECT_EQ(config(QStringLiteral("cuoibcHT2010002")), QStringLiteral("0"));
}

// The two saves react differently to a missing right: saveLuu fails with kErrorNotAdmin and writes
// nothing, while saveXong succeeds and stores only the user's own date line and its flag.
TEST_P(OptionsTest, WithoutTheUpdateRightOnlyTheOwnDateLineIsStored)
{
    SystemOptions options(db(), ini, user);
    OptionValues v = options.ReadOption().value();
    v.tengoitruong = QStringLiteral("Trường");
    v.inTachHoTen = false;
    v.dateLine = QStringLiteral("Huế, ngày 01 tháng 01 năm 2025");
    v.withToday = true;

    // The update right is the bit of value 2, which none of these has: 12 is 8 + 4. The calls that
    // are meant to succeed pass 2.
    for (int rights : { 0, 4, 8, 12 }) {
        SCOPED_TRACE(rights);
        auto luu = options.saveLuu(v, rights);
        ASSERT_FALSE(luu.ok());
        EXPECT_EQ(luu.error().code, kErrorNotAdmin);
        EXPECT_EQ(config(QStringLiteral("tengoitruong")), QStringLiteral("<none>"));
        EXPECT_FALSE(options.saveLogoPath(QStringLiteral("/logo.png"), rights).ok());
        EXPECT_TRUE(ini.read(QStringLiteral("Option"), QStringLiteral("LogoTruong")).isEmpty());

        ASSERT_TRUE(options.saveXong(v, rights).ok());
        // No error reports the skipped switch, so the store is looked at directly: the shared
        // value must not appear.
        EXPECT_EQ(config(QStringLiteral("intachhoten")), QStringLiteral("<none>"));
        EXPECT_EQ(config(QStringLiteral("cuoibc2010002")), v.dateLine);
        EXPECT_EQ(config(QStringLiteral("cuoibcHT2010002")), QStringLiteral("1"));
    }
    // The same call with the right present, which shows that the refusals above came from the
    // rights and not from the path.
    ASSERT_TRUE(options.saveLogoPath(QStringLiteral("/logo.png"), 2).ok());
    EXPECT_EQ(options.ReadOption().value().logoPath, QStringLiteral("/logo.png"));
}

// These options take no rights and wait for neither button; each call writes its value straight
// away.
TEST_P(OptionsTest, FileOptionsStoreAtOnce)
{
    SystemOptions options(db(), ini, user);
    ASSERT_TRUE(options.saveBackupFolder(QStringLiteral("/srv/backup")).ok());
    ASSERT_TRUE(options.saveBackupAuto(true).ok());
    OptionValues v = options.ReadOption().value();
    EXPECT_EQ(v.pathBackup, QStringLiteral("/srv/backup"));
    EXPECT_TRUE(v.pathBackupAuto);
    ASSERT_TRUE(options.saveBackupAuto(false).ok());
    // Switching off writes "0" and does not remove the key.
    EXPECT_EQ(ini.read(QStringLiteral("Option"), QStringLiteral("pathbackupAuto")), QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(Engines, OptionsTest, ::testing::ValuesIn(testing_support::testEngines()),
    [](const auto &info) { return testing_support::engineName(info.param); });

// Saves under "thungan" and reads under "THUNGAN": the account is turned to upper case in the
// keys, so the spelling typed at log-in makes no difference.
TEST(SkinOptions, SavedAppearanceIsWhatTheNextLogInReads)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    core::IniFile ini(dir.filePath(QStringLiteral("Tamivo.ini")));
    const QString picture = dir.filePath(QStringLiteral("nen.jpg"));
    QFile f(picture);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Not a real picture. Only the presence of the file counts here, as its removal further down
    // shows.
    f.write("x");
    f.close();

    core::Appearance look;
    look.DefaultLook = false;
    // Sets the style number together with its start and end colours, which is why both are found
    // again below as decimal text.
    look = withColorStyle(look, 12);
    look.MenuStyle = 3;
    auto saved = SaveSkin(ini, QStringLiteral("thungan"), look, { picture, QString() });
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(saved.value(), SkinSaved::Saved);
    EXPECT_EQ(ini.read(QStringLiteral("Options"), QStringLiteral("THUNGANskinColorX")), QStringLiteral("12"));
    // The stored value is the reverse of DefaultLook: "1" for a look of one's own, "0" for the
    // default.
    EXPECT_EQ(ini.read(QStringLiteral("Options"), QStringLiteral("THUNGANmatdinh")), QStringLiteral("1"));

    const core::Appearance read = core::readAppearance(ini, QStringLiteral("THUNGAN"));
    EXPECT_FALSE(read.DefaultLook);
    EXPECT_EQ(read.SkinColorStyle, 12);
    EXPECT_EQ(read.MenuStyle, 3);
    EXPECT_EQ(read.SkinEndColor, QString::number(skinStyleColors(12).end));
    EXPECT_EQ(read.SkinStartColor, QString::number(skinStyleColors(12).start));
    EXPECT_EQ(readSkinPictures(ini, QStringLiteral("THUNGAN")).logoRes, picture);

    // A stored picture whose file is gone reads as none.
    ASSERT_TRUE(QFile::remove(picture));
    EXPECT_TRUE(readSkinPictures(ini, QStringLiteral("THUNGAN")).logoRes.isEmpty());

    // The default look: stored with "0" and the restart message.
    look.DefaultLook = true;
    saved = SaveSkin(ini, QStringLiteral("THUNGAN"), look, {});
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(saved.value(), SkinSaved::SavedRestartNeeded);
    EXPECT_EQ(
        skinSavedMessage(saved.value()), QStringLiteral("Khởi động lại chương trình để giao diện mới có hiệu lực"));
    EXPECT_EQ(ini.read(QStringLiteral("Options"), QStringLiteral("THUNGANmatdinh")), QStringLiteral("0"));
    EXPECT_TRUE(core::readAppearance(ini, QStringLiteral("THUNGAN")).DefaultLook);
}

// An incomplete choice must leave the ini file as it was, so a half-chosen look cannot be read at
// the next log-in.
TEST(SkinOptions, NoStyleChosenStoresNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    core::IniFile ini(dir.filePath(QStringLiteral("Tamivo.ini")));
    core::Appearance look;
    look.DefaultLook = false;
    struct Case
    {
        int color;
        int menu;
        SkinSaved expected;
    };
    // The colour numbers lie just outside the range on both sides: 0 means none chosen, and 13
    // follows 12, which the test above saves. In the third case the colour is valid, so the menu
    // is what stops it.
    for (const Case &c : { Case { 0, 3, SkinSaved::NoColorStyle }, Case { 13, 3, SkinSaved::NoColorStyle },
             Case { 5, 0, SkinSaved::NoMenuStyle } }) {
        look.SkinColorStyle = c.color;
        look.MenuStyle = c.menu;
        auto saved = SaveSkin(ini, QStringLiteral("ADMIN"), look, {});
        // A missing choice is an ordinary outcome and not an error: the result is ok and its value
        // says which message to show.
        ASSERT_TRUE(saved.ok());
        EXPECT_EQ(saved.value(), c.expected);
        EXPECT_FALSE(ini.contains(QStringLiteral("Options"), QStringLiteral("ADMINmatdinh")));
    }
    EXPECT_EQ(skinSavedMessage(SkinSaved::NoColorStyle), QStringLiteral("Phải chọn một kiểu giao diện nào đó"));
    EXPECT_EQ(skinSavedMessage(SkinSaved::NoMenuStyle), QStringLiteral("Phải chọn một kiểu menu nào đó"));
}

// Styles count from 1 to kSkinStyles. Two styles with the same end colour could not be told apart
// by their background, so a new style needs an end colour not yet in use.
TEST(SkinOptions, EveryStyleHasItsOwnBackColour)
{
    QList<int> backs;
    for (int style = 1; style <= kSkinStyles; ++style) {
        const SkinStyleColors c = skinStyleColors(style);
        EXPECT_TRUE(core::isColor(c.start) && core::isColor(c.end)) << style;
        EXPECT_FALSE(backs.contains(c.end)) << style;
        backs << c.end;
    }
    // Style 10 is the default look's blue.
    EXPECT_EQ(QString::number(skinStyleColors(10).end), core::Appearance().SkinEndColor);
}
