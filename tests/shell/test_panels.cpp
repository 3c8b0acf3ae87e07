// The side panels' counts: students per open major, staff per unit, accounts, rights scopes and who is online.

#include <gtest/gtest.h>

#include "core/database.h"
#include "core/lookups.h"
#include "shell/panels.h"
#include "tests/fixtures/schooltest.h"

namespace {

using namespace testing_support;

class Panels : public SchoolTest
{
};

TEST_P(Panels, StudentsPerOpenMajorCountStudyingAndArchived)
{
    // A major whose only student is archived, and a closed major whose students are not counted.
    run(u("INSERT INTO udeNganh (manganh, TenNganh, ketthuc) VALUES ('10103', 'Thiết kế', NULL), "
          "('10104', 'Đã đóng', 1)"));
    run(u("INSERT INTO udeLop (malop, tenlop, ketthuc) VALUES ('1010324A11', 'TK K24A', 0), "
          "('1010424A11', 'DD K24A', 0)"));
    run(u("INSERT INTO udeHosoSV (MaHS, HoTen, luu) VALUES ('1010324A1101', 'Lưu Một', 1), "
          "('1010424A1101', 'Đóng Một', 0)"));
    core::Lookups lookups(db());
    auto counts = shell::LoadThongKeHoSo(db(), lookups);
    ASSERT_TRUE(counts.ok()) << counts.error().message.toStdString();
    struct Expected
    {
        QString code;
        QString name;
        int studying;
        int archived;
    };
    // IT: four studying in the running class (one with luu NULL) and one in the class whose end is NULL; the
    // finished class is left out.
    const QList<Expected> expected {{school::majorIT, u("Công nghệ thông tin"), 5, 1},
                                    {u("10103"), u("Thiết kế"), 0, 1},
                                    {school::majorAccounting, u("Kế toán doanh nghiệp"), 2, 0}};
    ASSERT_EQ(counts.value().size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].code.toStdString());
        EXPECT_EQ(counts.value()[i].majorCode, expected[i].code);
        EXPECT_EQ(counts.value()[i].majorName, expected[i].name);
        EXPECT_EQ(counts.value()[i].studying, expected[i].studying);
        EXPECT_EQ(counts.value()[i].archived, expected[i].archived);
    }
}

class PanelAccounts : public Panels
{
protected:
    void SetUp() override
    {
        Panels::SetUp();
        // An empty account and one more NULL account; the administrator's account is "ADMIN" in capitals.
        run(u("INSERT INTO udeHosoGV (mahs, HoTen, account, accountRight) VALUES ('1010002', 'Không Tài Khoản', '', NULL), "
              "('1010003', 'Cũng Không', NULL, 9999)"));
    }
};

TEST_P(PanelAccounts, StaffPerUnitLeaveOutAdminAndNullAccounts)
{
    auto units = shell::LoadThongKeGV(db());
    ASSERT_TRUE(units.ok()) << units.error().message.toStdString();
    ASSERT_EQ(units.value().size(), 3);
    EXPECT_EQ(units.value()[0].unitName, u("Khoa Công nghệ thông tin"));
    EXPECT_EQ(units.value()[0].count, 1);   // the empty account only
    EXPECT_EQ(units.value()[1].unitName, u("Khoa Kinh tế"));
    EXPECT_EQ(units.value()[1].count, 1);
    EXPECT_EQ(units.value()[2].unitName, u("Phòng Tài vụ"));
    EXPECT_EQ(units.value()[2].count, 1);   // the cashier; "ADMIN" is left out
}

TEST_P(PanelAccounts, UsersScopesAndOnlineList)
{
    // BICH logged in a day earlier but later in the day: the whole time orders the list.
    run(u("INSERT INTO udeConfig (VarName, VarValue, VarCaption) VALUES "
          "('BatDauTHUNGAN', '1', '02/01/2025 08:00:00'), ('BatDauBICH', '1', '01/01/2025 09:00:00'), "
          "('BatDauGONE', '0', '01/01/2025 07:00:00')"));
    core::Lookups lookups(db());
    auto panel = shell::LoadThongKeUser(db(), lookups);
    ASSERT_TRUE(panel.ok()) << panel.error().message.toStdString();
    EXPECT_EQ(panel.value().users, 2);   // THUNGAN and BICH: not ADMIN, not empty, not NULL

    struct Scope
    {
        QString label1;
        QString label2;
        int count;
    };
    const QList<Scope> scopes {{u("Không"), u("phân quyền"), 1},   // the empty account
                               {u("Quyền"), u("Khoa Kinh tế"), 1},
                               {u("Quyền"), u("toàn trường"), 1}};
    ASSERT_EQ(panel.value().scopes.size(), scopes.size());
    for (int i = 0; i < scopes.size(); ++i) {
        EXPECT_EQ(panel.value().scopes[i].label1, scopes[i].label1) << i;
        EXPECT_EQ(panel.value().scopes[i].label2, scopes[i].label2) << i;
        EXPECT_EQ(panel.value().scopes[i].count, scopes[i].count) << i;
    }

    const auto &online = panel.value().online;
    ASSERT_EQ(online.size(), 2);
    EXPECT_EQ(online[0].account, u("BICH"));
    EXPECT_EQ(online[0].name, u("Trần Thị Bích"));
    EXPECT_EQ(online[1].account, u("THUNGAN"));
    EXPECT_EQ(online[1].name, u("Lý Thị Thu"));
    EXPECT_EQ(online[1].loginTime, u("02/01/2025 08:00:00"));
}

TEST_P(Panels, EachStaffMemberHasTheirOwnNote)
{
    ASSERT_TRUE(shell::saveReminderNote(db(), school::staffCashier, u("Gọi phụ huynh 'em Ánh'")).ok());
    auto mine = shell::readReminderNote(db(), school::staffCashier);
    auto other = shell::readReminderNote(db(), school::staffUnitUser);
    ASSERT_TRUE(mine.ok() && other.ok());
    EXPECT_EQ(mine.value(), u("Gọi phụ huynh 'em Ánh'"));
    EXPECT_EQ(other.value(), u(""));
    ASSERT_TRUE(shell::saveReminderNote(db(), school::staffCashier, u("")).ok());
    EXPECT_EQ(shell::readReminderNote(db(), school::staffCashier).valueOr(u("?")), u(""));
}

TAMIVO_INSTANTIATE_ENGINES(Panels);
TAMIVO_INSTANTIATE_ENGINES(PanelAccounts);

} // namespace
