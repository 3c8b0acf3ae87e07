/*
 * Turns class and major codes into heading label and value pairs, and term numbers into term and
 * school year texts, and compares both with fixed expectations. A fake set of lookups returns
 * constant names and remembers the codes it was asked for, so the tests see the entries and also
 * how a class code was cut up. Its switches must be set before SetupHeaderLabels runs, since the
 * answers are read during that call. Entries come back as one flat list in which a label is
 * followed by its value.
 */
#include <gtest/gtest.h>

#include "grid/headinglabels.h"

namespace {

class FakeLookups final : public grid::HeadingLookups
{
public:
    int level = 0;
    // When false, both the course and the class section lookups answer empty, as for a code nobody
    // has registered.
    bool courseFound = true;
    QString lastCourse;
    QString lastUnit;
    QString lastMajor;

    int GetBacDaoTao(const QString &) override { return level; }
    Course GetThongTinHocPhan(const QString &courseCode) override
    {
        lastCourse = courseCode;
        if (!courseFound)
            return {};
        return {QStringLiteral("Toán cao cấp"), 3};
    }
    QString GetTenLopHocPhan(const QString &) override { return courseFound ? QStringLiteral("Toán CC - nhóm 1") : QString(); }
    QString GetMaHienThi(const QString &) override { return {}; }
    QString GetTenDonVi(const QString &unitCode) override
    {
        lastUnit = unitCode;
        return QStringLiteral("Khoa Cơ bản");
    }
    QString GetTenNganh(const QString &majorCode) override
    {
        lastMajor = majorCode;
        return QStringLiteral("Kế toán");
    }
};

// Drops the empty entries at the end only; an empty entry between two filled ones stays, so
// positions are still compared.
QStringList filled(const QStringList &entries)
{
    QStringList out = entries;
    while (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

} // namespace

TEST(HeaderLabels, CourseSectionHeading)
{
    FakeLookups lookups;
    grid::HeaderLabels labels;
    const QStringList entries = labels.SetupHeaderLabels(lookups, QStringLiteral("KCB0101A2401"), QString());
    EXPECT_EQ(entries.size(), 21);
    EXPECT_EQ(filled(entries), (QStringList {QStringLiteral("Học phần:"), QStringLiteral("Toán cao cấp"),
                                             QStringLiteral("Số tín chỉ:"), QStringLiteral("3"),
                                             QStringLiteral("Lớp học phần:"), QStringLiteral("Toán CC - nhóm 1 (Mã:)"),
                                             QStringLiteral("Khoa quản lý học phần:"), QStringLiteral("Khoa Cơ bản")}));
    // The 12-character class code is cut from the left: seven characters for the course, three for
    // the unit.
    EXPECT_EQ(lookups.lastCourse, QStringLiteral("KCB0101"));
    EXPECT_EQ(lookups.lastUnit, QStringLiteral("KCB"));

    lookups.level = 1;
    const QStringList vocational = labels.SetupHeaderLabels(lookups, QStringLiteral("KCB0101A2401"), QString());
    EXPECT_EQ(vocational.at(0), QStringLiteral("Môn học/Mô Đun:"));
    EXPECT_EQ(vocational.at(4), QStringLiteral("Lớp Môn học/MĐ:"));
}

TEST(HeaderLabels, CourseNotFoundAndMajorHeadings)
{
    FakeLookups lookups;
    lookups.courseFound = false;
    grid::HeaderLabels labels;
    // Without a course the credit pair is left out, so the class section label moves from index 4
    // up to index 2.
    QStringList entries = labels.SetupHeaderLabels(lookups, QStringLiteral("XYZ9999"), QStringLiteral("AB"));
    EXPECT_EQ(entries.at(0), QStringLiteral("........."));
    EXPECT_EQ(entries.at(1), QStringLiteral(".................."));
    EXPECT_EQ(entries.at(2), QStringLiteral("Lớp học phần:"));
    EXPECT_EQ(entries.at(3), QStringLiteral(" (Mã:)"));

    // The same labels object is used again on purpose, to show that a shorter heading replaces a
    // longer one.
    entries = labels.SetupHeaderLabels(lookups, QStringLiteral("KT001"), QStringLiteral("1"));
    EXPECT_EQ(filled(entries), (QStringList {QStringLiteral("Ngành/Nghề:  "), QStringLiteral("Kế toán"),
                                             QStringLiteral("........."), QStringLiteral("..................")}));
    EXPECT_EQ(lookups.lastMajor, QStringLiteral("KT001"));
    // The pairs of the earlier call are gone.
    EXPECT_EQ(labels.value(3), QString());
    labels.ClearHeaderLabels();
    EXPECT_EQ(labels.label(1), QString());
}

TEST(HeaderLabels, TermAndSchoolYear)
{
    // Two terms make a school year: term 4 of a class of 2015 is term 2 of 2016 - 2017. A class
    // year of 99 moves on to 2000 in its third term.
    const struct
    {
        int term;
        const char *classCode;
        const char *expected;
    } cases[] = {
        {1, "CD01A15B", "Học kỳ: 1   năm học: 2015 - 2016"},
        {4, "CD01A15B", "Học kỳ: 2   năm học: 2016 - 2017"},
        {2, "CD01A98B", "Học kỳ: 2   năm học: 2098 - 2099"},
        {3, "CD01A99B", "Học kỳ: 1   năm học: 2000 - 2001"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(grid::GetHocKyText(c.term, QLatin1String(c.classCode)), QString::fromUtf8(c.expected)) << c.term;
}
