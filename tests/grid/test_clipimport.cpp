/*
 * Checks the functions that turn clipboard content into data: tab-separated text and HTML tables
 * into rows of texts, and a typed number into a double. Each is called with a string and its
 * result compared, with no window or database involved.
 */
#include <gtest/gtest.h>

#include "grid/clipimport.h"
#include "sheetfixture.h"

using grid_testing::s;

namespace {

// A break at the very end closes the last row and starts no new one, while an empty line in the
// middle is a row with one empty field. Rows keep their own lengths and are not padded. A quote
// encloses a field only when it is the field's first character, so the one in 5" disk is plain
// text.
TEST(ClipImport, ClipboardTextTable)
{
    struct Case
    {
        const char *name;
        const char *text;
        grid::ClipTable rows;
    } cases[] = {
        {"CR LF with final break", "a\tb\r\nc\td\r\n", {{s("a"), s("b")}, {s("c"), s("d")}}},
        {"LF", "a\tb\nc\td", {{s("a"), s("b")}, {s("c"), s("d")}}},
        {"empty line inside kept", "a\r\n\r\nb\r\n", {{s("a")}, {s("")}, {s("b")}}},
        {"missing and extra fields", "a\tb\tc\nd\ne\tf\tg\th\n",
         {{s("a"), s("b"), s("c")}, {s("d")}, {s("e"), s("f"), s("g"), s("h")}}},
        {"empty fields", "\tb\t\n", {{s(""), s("b"), s("")}}},
        {"quoted tab and break", "\"x\ty\"\t\"line1\r\nline2\"\r\nz\r\n",
         {{s("x\ty"), s("line1\r\nline2")}, {s("z")}}},
        {"doubled quote", "\"say \"\"hi\"\"\"\tb\n", {{s("say \"hi\""), s("b")}}},
        {"quote inside a field stays", "5\" disk\tb\n", {{s("5\" disk"), s("b")}}},
        {"Vietnamese", "Nguyễn Văn An\t1.500.000\r\n", {{s("Nguyễn Văn An"), s("1.500.000")}}},
        {"nothing", "", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(grid::parseClipboardText(s(c.text)), c.rows) << c.name;
}

TEST(ClipImport, HtmlTable)
{
    // Only the first table is read. Its second row lacks the closing tag and ends where the next
    // one starts; entities are decoded, inner tags dropped, and both a non-breaking space and a
    // line break tag become a plain space.
    const QString html = s("<html><body><p>x</p><table border=1><TR><th>Họ tên</th><th>Số tiền</th></tr>"
                           "<tr><td>Tr&#432;&#7901;ng &amp; <b>Lớp</b></td><td>1.500.000</td>"
                           "<tr><td> a&nbsp;&lt;b&gt; </td><td>x<br>y</td></tr></table><table><tr><td>no</td>"
                           "</tr></table></body></html>");
    const grid::ClipTable rows = grid::parseHtmlTable(html);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(0), (QStringList {s("Họ tên"), s("Số tiền")}));
    EXPECT_EQ(rows.at(1), (QStringList {s("Trường & Lớp"), s("1.500.000")}));
    EXPECT_EQ(rows.at(2), (QStringList {s("a <b>"), s("x y")}));
    EXPECT_TRUE(grid::parseHtmlTable(s("<p>no table</p>")).isEmpty());
}

TEST(ClipImport, NumbersAsTyped)
{
    // A dot followed by groups of three digits separates thousands, so "-2.000" is -2000, but
    // "2.5" is a decimal. A comma is the decimal sign: "1.500.000,5" gives 1500000.5. A broken
    // group such as "1.50.000" gives no value at all rather than a guess.
    struct Case
    {
        const char *text;
        std::optional<double> value;
    } cases[] = {
        {"1.500.000", 1500000}, {"1 500 000", 1500000}, {"-2.000", -2000}, {"1.500.000,5", 1500000.5},
        {"1,5", 1.5},           {"2.5", 2.5},           {"42", 42},        {" 7 ", 7},
        {"", std::nullopt},     {"abc", std::nullopt},  {"1.50.000", std::nullopt}, {"12a", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(grid::clipNumber(s(c.text)), c.value) << c.text;
}

} // namespace
