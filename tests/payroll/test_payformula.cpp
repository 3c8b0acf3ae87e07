/*
 * Follows a pay formula through its three stages: checking what was typed against the template's
 * codes, rewriting item codes to column numbers, and computing a row of amounts. A reference is
 * written [01] before the rewriting and [C7] after it; the last test starts from the second form.
 * The tests share no state and need no database.
 */
#include <gtest/gtest.h>

#include "payroll/payformula.h"

namespace {

QStringList L(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *t : texts)
        list << QString::fromUtf8(t);
    return list;
}

} // namespace

TEST(PayFormula, CheckingReferencesAndArithmetic)
{
    // A formula is tried with each reference at 5. So [01]/([02]-4) is 5/1 and passes, while
    // [01]-[02] is 0 and may not be a divisor, even if real amounts would differ.
    // sqrt([01]-[02]-1) becomes the root of -1 and is refused as well.
    const QStringList codes = L({"01", "02", "03"});
    const struct
    {
        const char *formula;
        bool ok;
    } cases[] = {
        {"", true},
        {"[01]*2", true},
        {"[01] +\t[02]", true},
        {"[01]+[0A]", false},                 // no such column
        {"[01]*2+[04]", false},
        {"1000000/([01]-[02])", false},       // divides by zero with every reference at 5
        {"[01]/([02]-[02])", false},
        {"0/([01]-[02])", false},             // 0/0: not a number
        {"sqrt([01]-[02]-1)", false},         // not a number
        {"[01]/([02]-4)", true},
        {"[01]*", false},                     // syntax
        {"([01]+[02]", false},
        {"[01]*0.105 + [03]", true},
    };
    for (const auto &c : cases) {
        const payroll::FormulaCheck check = payroll::KiemTraCongThuc(QString::fromUtf8(c.formula), codes);
        EXPECT_EQ(check.ok, c.ok) << c.formula << " " << check.message.toStdString();
    }
    // References compare without regard to case; [01]*2 is valid only where the template holds 01.
    EXPECT_TRUE(payroll::KiemTraCongThuc(QStringLiteral("[ab]+1"), L({"AB"})).ok);
    EXPECT_FALSE(payroll::KiemTraCongThuc(QStringLiteral("[01]*2"), L({"02"})).ok);
    // References come back in the order written, with repeats kept and the brackets removed.
    EXPECT_EQ(payroll::formulaReferences(QStringLiteral("[01]+\t[02]*[01]")), L({"01", "02", "01"}));
}

TEST(PayFormula, RewritingToColumnsCountsEveryReference)
{
    // A reference matches on the digits of the code, so the LL or CH before them, in either case,
    // makes no difference: [02] finds ll02 and [05] finds CH05.
    const std::vector<payroll::ItemColumn> columns {{7, QStringLiteral("LL01")}, {8, QStringLiteral("ll02")},
                                                    {9, QStringLiteral("CH01")}, {10, QStringLiteral("CH05")}};
    int count = 0;
    EXPECT_EQ(payroll::ChuyenCongThuc(QStringLiteral("[01]+[02]\t-[05]"), columns, count), QStringLiteral("[C7]+[C8]-[C10]"));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(payroll::ChuyenCongThuc(QStringLiteral("[99]*[01]"), columns, count), QStringLiteral("[99]*[C7]"));
    // The count is added to and not reset: 3 from the first formula and 2 from this one. [99] has
    // no column and stays as written, yet it is counted.
    EXPECT_EQ(count, 5);

    // Past 200 references every one is still rewritten.
    QString many;
    for (int i = 0; i < 250; ++i)
        many += QStringLiteral("[01]+");
    many += QStringLiteral("0");
    int big = 0;
    const QString rewritten = payroll::ChuyenCongThuc(many, columns, big);
    EXPECT_EQ(big, 250);
    EXPECT_FALSE(rewritten.contains(QStringLiteral("[01]")));
    EXPECT_EQ(rewritten.count(QStringLiteral("[C7]")), 250);
}

TEST(PayFormula, RowsComputeInDependencyOrderAndReportCirclesAndDivisionByZero)
{
    payroll::PayFormulas formulas;
    // 1, 2 typed; 4 reads 3 which reads 1 and 2; 5 divides; 6 and 7 form a circle.
    std::vector<QString> f(8);
    // The index in f is the column number, so entry 0 has no formula here, and columns left empty
    // are typed amounts.
    f[3] = QStringLiteral("[C1]+[C2]");
    f[4] = QStringLiteral("[C3]*2");
    f[5] = QStringLiteral("[C1]/([C2]-[C1])");
    f[6] = QStringLiteral("[C7]+1");
    f[7] = QStringLiteral("[C6]+1");
    formulas.compile(f);
    // The circle is reported at compile time against its own two columns; column 4 remains usable.
    EXPECT_TRUE(formulas.error(4).isEmpty());
    EXPECT_FALSE(formulas.error(6).isEmpty());
    EXPECT_FALSE(formulas.error(7).isEmpty());

    // Results are written into the row itself: 100 + 300 = 400, then 400 * 2 = 800, and 100 / (300
    // - 100) = 0.5. The circular columns 6 and 7 are not listed as failures by evaluate().
    std::vector<double> row {0, 100, 300, 0, 0, 0, 0, 0};
    EXPECT_TRUE(formulas.evaluate(row).empty());
    EXPECT_DOUBLE_EQ(row[3], 400);
    EXPECT_DOUBLE_EQ(row[4], 800);
    EXPECT_DOUBLE_EQ(row[5], 0.5);

    // Equal amounts make the divisor of column 5 zero. That column is reported and holds 0, while
    // column 4 still gets (100 + 100) * 2 = 400.
    std::vector<double> equal {0, 100, 100, 0, 0, 0, 0, 0};
    const std::vector<int> failed = formulas.evaluate(equal);
    EXPECT_EQ(failed, std::vector<int>({5}));
    EXPECT_DOUBLE_EQ(equal[5], 0);
    EXPECT_DOUBLE_EQ(equal[4], 400);
}
