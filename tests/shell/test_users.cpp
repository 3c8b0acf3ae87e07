/*
 * Exercises account and rights administration, password changes and log-in against a school
 * database that the fixture builds before each parameterised test. The tests write through
 * UserAdmin or changePassword and then read the tables back with plain SQL, so a wrong write shows
 * even when the call reports success. Log-in runs on the same database, which ties what was saved
 * to who can get in. The parameterised tests run once for each engine the test support offers; the
 * rules at the end need no database.
 */
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/appinfo.h"
#include "core/config.h"
#include "core/database.h"
#include "core/identity.h"
#include "core/inifile.h"
#include "core/login.h"
#include "core/messages.h"
#include "core/passwords.h"
#include "core/startup.h"
#include "core/textcheck.h"
#include "shell/users.h"
#include "tests/fixtures/school.h"
#include "tests/support/testdb.h"

using core::Engine;
using testing_support::TestDatabase;
using namespace testing_support::school;
using namespace shell;

namespace {

// The administrator most tests act as. isAdmin is what sets him apart in kind: the cashier below
// carries the same accountRight, so scope cannot explain why one is allowed and the other refused.
core::CurrentUser adminUser()
{
    core::CurrentUser u;
    u.account = QStringLiteral("ADMIN");
    u.isAdmin = true;
    u.staffCode = staffAdmin;
    u.accountRight = QStringLiteral("9999");
    return u;
}

// Leaves isAdmin at its default and still has scope "9999". The refusal test relies on this: a
// wide scope alone must not open user administration.
core::CurrentUser cashierUser()
{
    core::CurrentUser u;
    u.account = QStringLiteral("THUNGAN");
    u.staffCode = staffCashier;
    u.accountRight = QStringLiteral("9999");
    return u;
}

// Builds one grid row as the user would submit it. Leaving scope out means "no scope", which is
// stored as NULL and differs from a scope of 0. A test that needs the row number or
// lockEmptyPassword sets it on the result.
UserEdit edit(const QString &mahs, const QString &account, const QString &password, std::optional<int> scope = {})
{
    UserEdit e;
    e.mahs = mahs;
    e.account = account;
    e.password = password;
    e.scope = scope;
    return e;
}

} // namespace

// Holds one school, one key file and one log-in state per test. SetUp has to finish before db() or
// login() is used, because t and cipher are null until then.
class UsersTest : public ::testing::TestWithParam<Engine>
{
protected:
    // Each ASSERT ends SetUp at once, and GoogleTest then skips the test body, so no test runs on
    // a half-built school. The folder is checked first because the ini and key paths are derived
    // from it.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        t = std::make_unique<TestDatabase>(GetParam());
        ASSERT_TRUE(t->ok());
        ASSERT_TRUE(testing_support::buildSchool(db()).ok());
        ini.setPath(dir.filePath(QStringLiteral("Tamivo.ini")));
        cipher = std::make_unique<core::PasswordCipher>(dir.filePath(QStringLiteral("secret.key")));
        // Log-in takes its connection settings from the state, so these must name the same
        // database the tests write to.
        state.server.connection = t->settings();
        // Records the running program's own version in the database, so that both sides agree when
        // login() is called.
        ASSERT_TRUE(core::Config(db(), QString()).SaveConfig(QStringLiteral("VerApp"), core::AppVersion).ok());
    }

    core::Database &db() { return t->db(); }
    // Makes a new LoginService for every call, while ini, cipher and state belong to the fixture
    // and carry over from one log-in to the next within a test.
    core::LoginResult login(const QString &account, const QString &password)
    {
        core::LoginService service(db(), ini, *cipher, state);
        return service.DoLogin(account, password, {}).result;
    }
    // The column name goes into the SQL text because a placeholder can stand only for a value;
    // mahs is bound. A failed query gives the text "<error>", which is neither null nor empty, so
    // checks for an empty or NULL column fail instead of passing by accident.
    QVariant column(const QString &mahs, const QString &name)
    {
        auto v = db().scalar(
            QStringLiteral("SELECT %1 FROM udeHosoGV WHERE mahs = :m").arg(name), { { QStringLiteral(":m"), mahs } });
        return v.ok() ? v.value() : QVariant(QStringLiteral("<error>"));
    }
    // Flattens a person's rights into one comparable text such as "ql_hocphi=14,ql_loplist=2".
    // ORDER BY makes the result independent of the order in which rows were written. r.ok() is
    // tested before r.value() is touched, so a failed query ends in the same empty text as a
    // person without rights.
    QString rightsOf(const QString &mahs)
    {
        auto r = db().query(QStringLiteral("SELECT menukey, quyen FROM udeRights WHERE mahs = :m ORDER BY menukey"),
            { { QStringLiteral(":m"), mahs } });
        QStringList out;
        for (int i = 0; r.ok() && i < r.value().size(); ++i)
            out << r.value().text(i, QStringLiteral("menukey")) + QLatin1Char('=')
                    + r.value().text(i, QStringLiteral("quyen"));
        return out.join(QLatin1Char(','));
    }

    // Declared first and therefore destroyed last, after the members that work with files in it.
    QTemporaryDir dir;
    std::unique_ptr<TestDatabase> t;
    core::IniFile ini;
    std::unique_ptr<core::PasswordCipher> cipher;
    core::AppState state;
    core::MessageRecorder messages;
    // Lives in the fixture, so it outlasts every UserAdmin a test body builds on it.
    core::CurrentUser admin = adminUser();
};

// The list tells only whether a password exists, through hasPassword. The order counts as well:
// the finance unit gives ADMIN at 0 and the cashier at 1.
TEST_P(UsersTest, LoadDataListsTheUnitsStaffWithoutPasswords)
{
    UserAdmin users(db(), admin);
    auto finance = users.LoadData(unitFinance);
    ASSERT_TRUE(finance.ok()) << finance.error().message.toStdString();
    ASSERT_EQ(finance.value().size(), 2);
    const UserRecord &cashier = finance.value().at(1);
    EXPECT_EQ(cashier.mahs, staffCashier);
    EXPECT_EQ(cashier.account, QStringLiteral("THUNGAN"));
    EXPECT_EQ(cashier.chucvu, QStringLiteral("Thủ quỹ"));
    EXPECT_TRUE(cashier.hasPassword);
    EXPECT_EQ(cashier.scope, 9999);
    EXPECT_FALSE(finance.value().at(0).hasPassword); // ADMIN without a password yet

    // "1" holds every training unit's staff; the teacher has no account and no scope.
    auto training = users.LoadData(QStringLiteral("1"));
    ASSERT_TRUE(training.ok());
    ASSERT_EQ(training.value().size(), 2);
    EXPECT_TRUE(training.value().at(0).account.isEmpty());
    EXPECT_FALSE(training.value().at(0).scope.has_value());

    // The "?" fallback keeps a failed lookup apart from a name that is rightly empty. 9999 has a
    // fixed caption, 102 is looked up as a unit, and both 0 and no scope give an empty text.
    EXPECT_EQ(users.scopeText(9999).valueOr(QStringLiteral("?")), QStringLiteral("Phân quyền"));
    EXPECT_EQ(users.scopeText(102).valueOr(QStringLiteral("?")), QStringLiteral("Khoa Kinh tế"));
    EXPECT_EQ(users.scopeText(0).valueOr(QStringLiteral("?")), QString());
    EXPECT_EQ(users.scopeText(std::nullopt).valueOr(QStringLiteral("?")), QString());
}

// The account a new staff member gets from "init" cannot be opened until the administrator gives it a
// password; then it logs in, its owner changes the password and the old one stops working.
TEST_P(UsersTest, AccountLifecycleFromInitToChangedPassword)
{
    UserAdmin users(db(), admin);
    // In "init" mode the proposal is the staff code itself; the name "x" plays no part.
    const QString account = UserAdmin::proposedAccount(QStringLiteral("init"), staffTeacher, QStringLiteral("x"));
    EXPECT_EQ(account, staffTeacher);
    UserEdit proposed = edit(staffTeacher, account, QString(), 9999);
    // Without this flag an empty password would be stored as empty. With it the lock text is
    // stored, which the two log-ins below cannot open, neither with an empty password nor with the
    // staff code.
    proposed.lockEmptyPassword = true;
    ASSERT_TRUE(users.saveAccount(proposed).ok());

    EXPECT_TRUE(isLockedPassword(column(staffTeacher, QStringLiteral("matkhau")).toString()));
    EXPECT_EQ(login(account, QString()), core::LoginResult::WrongCredentials);
    EXPECT_EQ(login(account, staffTeacher), core::LoginResult::WrongCredentials);

    // Saving the same account again with a typed password replaces the lock by a hash, and from
    // then on log-in works.
    ASSERT_TRUE(users.saveAccount(edit(staffTeacher, account, QStringLiteral("Bat-dau-1"), 9999)).ok());
    const QString stored = column(staffTeacher, QStringLiteral("matkhau")).toString();
    EXPECT_TRUE(core::isPasswordHash(stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("Bat-dau-1")));
    EXPECT_EQ(login(account, QStringLiteral("Bat-dau-1")), core::LoginResult::LoggedIn);

    struct Case
    {
        const char *name;
        QString oldPassword, newPassword, repeated;
        PasswordChange expected;
    };
    // The order matters, since all cases work on one account. The two refusals come first, while
    // "Bat-dau-1" is still valid, and the last case replaces it. Both refusals differ from the
    // right text only in case ("moi" and "Moi", "bat-dau-1" and "Bat-dau-1"), so the comparisons
    // must be exact.
    const Case cases[] = {
        { "repetition differs", QStringLiteral("Bat-dau-1"), QStringLiteral("moi"), QStringLiteral("Moi"),
            PasswordChange::Mismatch },
        { "wrong old password", QStringLiteral("bat-dau-1"), QStringLiteral("moi"), QStringLiteral("moi"),
            PasswordChange::WrongOld },
        { "changed", QStringLiteral("Bat-dau-1"), QStringLiteral("Mới-2"), QStringLiteral("Mới-2"),
            PasswordChange::Changed },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto r = changePassword(db(), account.toLower(), c.oldPassword, c.newPassword, c.repeated);
        ASSERT_TRUE(r.ok()) << r.error().message.toStdString();
        EXPECT_EQ(r.value(), c.expected);
    }
    EXPECT_EQ(login(account, QStringLiteral("Bat-dau-1")), core::LoginResult::WrongCredentials);
    EXPECT_EQ(login(account, QStringLiteral("Mới-2")), core::LoginResult::LoggedIn);

    // With everything empty the new password and its repetition agree, so the answer depends on
    // the account alone. An empty account name must count as unknown too, not as a match for staff
    // whose account is empty.
    EXPECT_EQ(changePassword(db(), QStringLiteral("NOBODY"), {}, {}, {}).value(), PasswordChange::NoUser);
    EXPECT_EQ(changePassword(db(), QString(), {}, {}, {}).value(), PasswordChange::NoUser);
}

// The password cell carries three meanings: the mask leaves the hash as it is, an empty cell
// clears it, and other text becomes a new hash. An emptied account overrides typed text, so "abc"
// is dropped and the password cleared, but the mask still keeps the hash.
TEST_P(UsersTest, PasswordCellDecidesWhatIsStored)
{
    UserAdmin users(db(), admin);
    // Read once before any case runs, because it is both the value restored for each case and the
    // one a kept hash is compared with.
    const QString cashierHash = column(staffCashier, QStringLiteral("matkhau")).toString();
    struct Case
    {
        const char *name;
        UserEdit row;
        QString account; // stored afterwards
        QString password; // "hash" kept, "" emptied, "new" a new hash
        // A null QVariant expects NULL in the column; 0 expects a stored 0.
        QVariant scope;
    };
    const Case cases[] = {
        { "mask keeps the hash", edit(staffCashier, QStringLiteral("THUNGAN"), passwordMask(), 9999),
            QStringLiteral("THUNGAN"), QStringLiteral("hash"), 9999 },
        { "emptied account, mask keeps the hash", edit(staffCashier, QString(), passwordMask(), 9999), QString(),
            QStringLiteral("hash"), 9999 },
        { "emptied account clears the password", edit(staffCashier, QString(), QStringLiteral("abc"), 9999), QString(),
            QString(), 9999 },
        { "emptied password cell", edit(staffCashier, QStringLiteral("THUNGAN"), QString(), 0),
            QStringLiteral("THUNGAN"), QString(), 0 },
        { "new password, no scope", edit(staffCashier, QStringLiteral("THUNGAN"), QStringLiteral("khac"), std::nullopt),
            QStringLiteral("THUNGAN"), QStringLiteral("new"), QVariant() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the cashier back to account, hash and scope before every case, so no case depends
        // on what an earlier one saved.
        ASSERT_TRUE(db().exec(QStringLiteral("UPDATE udeHosoGV SET account = 'THUNGAN', matkhau = :h, "
                                             "accountRight = 9999 WHERE mahs = :m"),
                            { { QStringLiteral(":h"), cashierHash }, { QStringLiteral(":m"), staffCashier } })
                        .ok());
        ASSERT_TRUE(users.saveAccount(c.row).ok());
        EXPECT_EQ(column(staffCashier, QStringLiteral("account")).toString(), c.account);
        const QString stored = column(staffCashier, QStringLiteral("matkhau")).toString();
        if (c.password == QStringLiteral("hash")) {
            EXPECT_EQ(stored, cashierHash);
        } else if (c.password == QStringLiteral("new")) {
            // The text of a new hash is not known beforehand, so it is checked by verifying the
            // typed password against it.
            EXPECT_TRUE(core::verifyPassword(stored, QStringLiteral("khac")));
        } else {
            EXPECT_TRUE(stored.isEmpty());
        }
        const QVariant scope = column(staffCashier, QStringLiteral("accountRight"));
        // NULL is compared first because toInt() turns a null into 0, which would hide the
        // difference between no scope and scope 0.
        EXPECT_EQ(scope.isNull(), c.scope.isNull());
        if (!c.scope.isNull()) {
            EXPECT_EQ(scope.toInt(), c.scope.toInt());
        }
    }
}

// Blanks around a typed account would make it unusable (log-in trims what is typed); control characters
// break PostgreSQL statements and the column holds 50 characters. Refusals name the row and write nothing.
TEST_P(UsersTest, TypedAccountsAreTrimmedAndCheckedBeforeSaving)
{
    UserAdmin users(db(), admin);
    // The padding mixes spaces, a tab and a no-break space (U+00A0), so trimming has to cover more
    // than ASCII blanks. The log-in below then types the account in capitals and still finds it.
    UserEdit padded = edit(staffTeacher, QString::fromUtf8(" \t gv.an\u00A0 "), QStringLiteral("Mat-khau-1"), 9999);
    ASSERT_TRUE(users.saveAccount(padded).ok());
    EXPECT_EQ(column(staffTeacher, QStringLiteral("account")).toString(), QStringLiteral("gv.an"));
    EXPECT_EQ(login(QStringLiteral("GV.AN"), QStringLiteral("Mat-khau-1")), core::LoginResult::LoggedIn);

    struct Case
    {
        const char *what;
        QString account;
        QString message;
    };
    const Case cases[] = {
        {"NUL", QStringLiteral("gv") + QChar(0) + QStringLiteral("an"),
         QString::fromUtf8("Thông tin <<Tài khoản>> tại dòng: 3 có ký tự không hợp lệ (U+0000).")},
        {"line break inside", QStringLiteral("gv\nan"),
         QString::fromUtf8("Thông tin <<Tài khoản>> tại dòng: 3 có ký tự không hợp lệ (U+000A).")},
        {"51 characters", QString(51, QLatin1Char('a')),
         QString::fromUtf8("Thông tin <<Tài khoản>> tại dòng: 3 dài quá 50 ký tự.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        UserEdit row = edit(staffTeacher, c.account, QStringLiteral("x"), 0);
        // This number comes back in the refusal as "tại dòng: 3", which leads the user to the row.
        row.row = 3;
        const core::Status st = users.saveAccount(row);
        ASSERT_FALSE(st.ok());
        EXPECT_EQ(st.error().code, core::kErrorBadInput);
        EXPECT_EQ(st.error().message, c.message);
        // The refused row carried scope 0 and another account. Finding "gv.an" and 9999 from the
        // first save shows that neither column was touched.
        EXPECT_EQ(column(staffTeacher, QStringLiteral("account")).toString(), QStringLiteral("gv.an"));
        EXPECT_EQ(column(staffTeacher, QStringLiteral("accountRight")).toInt(), 9999);
    }
    // Exactly 50 characters is the longest account accepted, one fewer than the refused case
    // above.
    EXPECT_TRUE(users.saveAccount(edit(staffTeacher, QString(50, QLatin1Char('a')), passwordMask(), 9999)).ok());
}

// Saveaccount works through the rows in order and stops at the first failure. Rows 1 and 2 stay
// saved, row 3 clashes with the cashier's account, and row 4 is not tried although nothing is
// wrong with it, hence saved == 2.
TEST_P(UsersTest, SaveStopsAtAnAccountSomeoneElseHolds)
{
    UserAdmin users(db(), admin);
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO udeHosoGV (mahs, HoTen, stt) VALUES ('2010003', 'Ba', 3), "
                                         "('2010004', 'Bốn', 4)"))
                    .ok());
    const QList<UserEdit> rows {
        edit(QStringLiteral("2010003"), QStringLiteral("BA"), QStringLiteral("p3")),
        edit(QStringLiteral("2010004"), QStringLiteral("BON"), QStringLiteral("p4")),
        edit(staffTeacher, QStringLiteral("thungan"), QStringLiteral("p1")), // THUNGAN's, in another case
        edit(staffUnitUser, QStringLiteral("BICH2"), passwordMask(), 102),
    };
    const SaveAccountsOutcome out = users.Saveaccount(rows);
    EXPECT_EQ(out.saved, 2);
    ASSERT_TRUE(out.error.has_value());
    EXPECT_EQ(out.error->code, kErrorDuplicateAccount);
    EXPECT_EQ(out.error->message, QStringLiteral("Tài khoản 'thungan' đã có người sử dụng"));
    EXPECT_EQ(column(QStringLiteral("2010004"), QStringLiteral("account")).toString(), QStringLiteral("BON"));
    // A saved account counts as a write of the person's record, so that a staff list that read it notices.
    EXPECT_EQ(column(QStringLiteral("2010004"), QStringLiteral("rowver")).toInt(), 1);
    EXPECT_TRUE(column(staffTeacher, QStringLiteral("account")).toString().isEmpty());
    EXPECT_EQ(column(staffUnitUser, QStringLiteral("account")).toString(), QStringLiteral("BICH"));

    // A staff member keeps his own account whatever its case.
    EXPECT_TRUE(users.saveAccount(edit(staffCashier, QStringLiteral("ThuNgan"), passwordMask(), 9999)).ok());
}

// Every entry point has to refuse by itself: loading, saving one row, saving a list and pasting
// rights. The cashier may not even save his own row, and the tables are read afterwards to show
// that nothing changed.
TEST_P(UsersTest, OnlyTheAdministratorChangesAccountsOrRights)
{
    const core::CurrentUser cashier = cashierUser();
    UserAdmin users(db(), cashier);
    EXPECT_FALSE(users.allowed());
    const QString before = rightsOf(staffUnitUser);
    auto listed = users.LoadData(unitFinance);
    ASSERT_FALSE(listed.ok());
    EXPECT_EQ(listed.error().code, kErrorNotAdmin);

    const core::Status saved = users.saveAccount(edit(staffCashier, QStringLiteral("THUNGAN"), QStringLiteral("x")));
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().code, kErrorNotAdmin);
    const SaveAccountsOutcome all
        = users.Saveaccount({ edit(staffTeacher, QStringLiteral("AN"), QStringLiteral("x")) });
    EXPECT_EQ(all.saved, 0);
    ASSERT_TRUE(all.error.has_value());
    EXPECT_EQ(all.error->code, kErrorNotAdmin);
    EXPECT_TRUE(column(staffTeacher, QStringLiteral("account")).toString().isEmpty());

    const core::Status pasted = users.PasteRights(staffCashier, staffUnitUser);
    ASSERT_FALSE(pasted.ok());
    EXPECT_EQ(pasted.error().code, kErrorNotAdmin);
    EXPECT_EQ(rightsOf(staffUnitUser), before);
}

// A unit's or a person's name that cannot be read comes back as the failure, never as an empty name; the rule
// shows nothing.
TEST_P(UsersTest, NamesThatCannotBeReadComeBackAsTheFailure)
{
    UserAdmin users(db(), admin);
    // Renaming the table makes the name query fail for real. It is not undone, as SetUp builds the
    // school for each test. Scope 9999 still gets its caption below because that needs no unit
    // row.
    ASSERT_TRUE(db().exec(QStringLiteral("ALTER TABLE udeDonvi RENAME TO udeDonvi_gone")).ok());
    const core::Result<QString> scope = users.scopeText(102);
    ASSERT_FALSE(scope.ok());
    EXPECT_FALSE(scope.error().message.isEmpty());
    EXPECT_EQ(users.scopeText(9999).valueOr(QStringLiteral("?")), QStringLiteral("Phân quyền"));

    ASSERT_TRUE(db().exec(QStringLiteral("ALTER TABLE udeHosoGV RENAME TO udeHosoGV_gone")).ok());
    EXPECT_FALSE(users.pasteQuestion(staffCashier, staffUnitUser).ok());
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_P(UsersTest, PasteRightsCopiesRowsAndScope)
{
    UserAdmin users(db(), admin);
    // The source comes first in the call but last in the question: the text names the person whose
    // rights change, then the one they are copied from. Swapping the arguments would overwrite the
    // wrong person.
    EXPECT_EQ(users.pasteQuestion(staffCashier, staffUnitUser).valueOr(QString()),
        QStringLiteral("Chắc chắn cập nhật quyền của <<TRẦN THỊ BÍCH>> giống quyền của <<LÝ THỊ THU>>"));

    ASSERT_TRUE(users.PasteRights(staffCashier, staffUnitUser).ok());
    EXPECT_EQ(rightsOf(staffUnitUser), QStringLiteral("ql_hocphi=14,ql_loplist=2"));
    EXPECT_EQ(column(staffUnitUser, QStringLiteral("accountRight")).toInt(), 9999);
    EXPECT_EQ(rightsOf(staffCashier), QStringLiteral("ql_hocphi=14,ql_loplist=2"));

    // Onto himself: nothing is lost.
    ASSERT_TRUE(users.PasteRights(staffCashier, staffCashier).ok());
    EXPECT_EQ(rightsOf(staffCashier), QStringLiteral("ql_hocphi=14,ql_loplist=2"));

    // A source without rights and scope empties the target's.
    ASSERT_TRUE(users.PasteRights(staffTeacher, staffUnitUser).ok());
    EXPECT_EQ(rightsOf(staffUnitUser), QString());
    EXPECT_TRUE(column(staffUnitUser, QStringLiteral("accountRight")).isNull());

    // The refusal concerns the code given, not missing rights: the teacher, who has none, was
    // accepted as a source just above.
    const core::Status bad = users.PasteRights(QStringLiteral("201"), staffUnitUser);
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().message, QStringLiteral("Cần chọn cán bộ đã phân quyền để copy"));
}

// "initten" takes the first letter of each word but the last and then the last word whole, so
// "Nguyễn Văn An" gives N, V and An: "NVAn". A mode that proposes nothing, such as "save", gives
// an empty text.
TEST(UsersRules, ProposedAccounts)
{
    EXPECT_EQ(UserAdmin::proposedAccount(QStringLiteral("init"), QStringLiteral("1010001"), QStringLiteral("An")),
        QStringLiteral("1010001"));
    EXPECT_EQ(UserAdmin::proposedAccount(
                  QStringLiteral("initten"), QStringLiteral("1010001"), QStringLiteral("Nguyễn Văn An")),
        QStringLiteral("NVAn"));
    EXPECT_TRUE(UserAdmin::proposedAccount(QStringLiteral("save"), QStringLiteral("1"), QStringLiteral("A")).isEmpty());
    // The lock is no hash and no empty text: nothing verifies against it.
    EXPECT_FALSE(core::isPasswordHash(lockedPassword()));
    EXPECT_FALSE(lockedPassword().isEmpty());
    EXPECT_FALSE(core::verifyPassword(lockedPassword(), lockedPassword()));
}

// Names each instance after its engine instead of an index. GoogleTest requires these names to be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Engines, UsersTest, ::testing::ValuesIn(testing_support::testEngines()),
    [](const auto &info) { return testing_support::engineName(info.param); });
