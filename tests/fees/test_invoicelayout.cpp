/*
 * Checks the invoice print layout designer and the load and save functions under it against a real
 * database, with page and field boxes held in twips and stored in millimetres. A designer first
 * gets a current layout from addLayout or LoadMau; edits then stay in its memory until SaveMau
 * writes page and fields together. Designers share nothing but the database and the program
 * folder, so a second designer serves both to read back what was stored and to play another
 * workstation. Tools and fonts act on the selected field, so select comes before them.
 */
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/clock.h"
#include "core/config.h"
#include "core/database.h"
#include "core/vntext.h"
#include "fees/invoicedesigner.h"
#include "fees/invoicelayout.h"
#include "tests/fixtures/schooltest.h"
#include "tests/shell/failtrigger.h"

using fees::InvoiceDesigner;
using testing_support::u;

namespace {

// Twips in one millimetre, 56.7 by the sizes expected below: a 210 mm page is 11907 twips and a
// 148 mm one 8391.6.
constexpr double kMm = fees::kInvoiceTwipsPerMm;

// Each test gets its own database fixture and temporary folder, so layouts and settings of one
// test cannot reach another.
class InvoiceLayoutTest : public testing_support::SchoolTest
{
protected:
    // Each call builds a new designer that knows only what the database holds, which is how the
    // tests tell stored values from values left in memory. The folder is passed with its closing
    // slash, the same form the picture functions are given as their root.
    InvoiceDesigner designer() { return InvoiceDesigner(db(), folder.path() + QLatin1Char('/')); }
    qint64 rowsOf(qint64 id)
    {
        return count(QStringLiteral("select count(*) from Udechitietin where mathe = :id"), {{QStringLiteral("id"), id}});
    }

    // Stands in for the program folder; QTemporaryDir removes it with its files when the test
    // ends.
    QTemporaryDir folder;
};

} // namespace

// Covers the limits of a layout name and what each outcome does to the current layout: an accepted
// name switches to the new layout, a refused one leaves the current layout alone.
TEST_P(InvoiceLayoutTest, LayoutIdsStartAtFourAndNamesAreChecked)
{
    fees::InvoiceDesigner d = designer();
    auto first = d.addLayout(u("Hóa đơn A5"));
    ASSERT_TRUE(first.ok()) << first.error().message.toStdString();
    EXPECT_GE(first.value(), 4);
    EXPECT_EQ(d.currentId(), first.value());
    // 50 characters is the longest name taken; the first refused case below has 51. The name is
    // read back from the table to show that nothing was cut off.
    auto second = d.addLayout(QString(50, QLatin1Char('x')));
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(second.value(), first.value() + 1);
    EXPECT_EQ(text(QStringLiteral("select tenthe from udemauIn where id = :id"), {{QStringLiteral("id"), second.value()}}),
              QString(50, QLatin1Char('x')));
    // Names the input check refuses add nothing and keep the layout shown.
    const struct
    {
        // QString and not a C string, because one name holds U+0000, which would end a C string
        // early, and another a lone surrogate, U+D800.
        QString name;
        QString message;
    } refused[] = {
        {QString(51, QLatin1Char('x')), u("Thông tin <<Mẫu in>> dài quá 50 ký tự.")},
        {QStringLiteral("A") + QChar(0) + QStringLiteral("B"), u("Thông tin <<Mẫu in>> có ký tự không hợp lệ (U+0000).")},
        {QStringLiteral("A") + QChar(0xD800), u("Thông tin <<Mẫu in>> có ký tự không hợp lệ (U+D800).")},
    };
    for (const auto &c : refused) {
        // The names differ in length (51, 3 and 2), so the length tells the cases apart without
        // printing characters that may not print.
        SCOPED_TRACE(c.name.size());
        auto none = d.addLayout(c.name);
        ASSERT_FALSE(none.ok());
        EXPECT_EQ(none.error().message, c.message);
        EXPECT_EQ(d.currentId(), second.value());
    }
    EXPECT_EQ(count(QStringLiteral("select loai from udemauIn where id = :id"), {{QStringLiteral("id"), second.value()}}),
              2);
    // An empty name adds nothing.
    auto none = d.addLayout(QStringLiteral("  "));
    // A blank name is no error: the call succeeds with id 0, so callers must test the value as
    // well as the status before they use the id.
    ASSERT_TRUE(none.ok());
    EXPECT_EQ(none.value(), 0);
    auto list = d.LoadDSMau();
    ASSERT_TRUE(list.ok());
    // Two layouts after six calls: none of the three refused names nor the blank one left a row
    // behind.
    ASSERT_EQ(list.value().size(), 2);
    EXPECT_EQ(list.value()[0].tenthe, u("Hóa đơn A5"));
    // A new layout shows the reset page.
    EXPECT_EQ(d.widthText(), QStringLiteral("210"));
    EXPECT_EQ(d.heightText(), QStringLiteral("148"));
    EXPECT_DOUBLE_EQ(d.pageSize().width(), 11907);
}

// Changes a few fields in different ways, saves twice and compares all fields with those a second
// designer loads.
TEST_P(InvoiceLayoutTest, SaveAndLoadRoundTripKeepsNineteenRows)
{
    fees::InvoiceDesigner d = designer();
    auto id = d.addLayout(QStringLiteral("A"));
    ASSERT_TRUE(id.ok());
    ASSERT_TRUE(d.setPageWidthText(QStringLiteral("210")));
    ASSERT_TRUE(d.setPageHeightText(QStringLiteral("99.5")));
    // Values that are not whole millimetres, so rounding on the way to the database or back would
    // show in the comparison below.
    d.setFieldBox(0, QRectF(1234.5, 77.7, 2000.1, 333.3));
    d.setFieldBox(18, QRectF(10, 20, 30, 40));
    // The toolbar and font calls that follow carry no field number; they change field 11 only
    // because it is selected here.
    d.select(11);
    ASSERT_TRUE(d.DoToolBar(QStringLiteral("phai"), false).ok());
    d.ChonFont(QStringLiteral("Times New Roman"), 13.5, true, true);
    d.select(5);
    ASSERT_TRUE(d.DoToolBar(QStringLiteral("Khongin"), true).ok());
    d.select(16);
    ASSERT_TRUE(d.DoToolBar(QStringLiteral("giua"), false).ok());
    d.setInNgang(true);
    ASSERT_TRUE(d.SaveMau().ok());
    // One row for each of the 19 fields, the untouched ones too. The second save must find those
    // rows again: inserting afresh would give 38.
    EXPECT_EQ(rowsOf(id.value()), 19);
    ASSERT_TRUE(d.SaveMau().ok());
    EXPECT_EQ(rowsOf(id.value()), 19);
    // The InNgang choice is a setting in udeConfig and not part of the layout row, so it is shared
    // by all layouts.
    EXPECT_EQ(text(QStringLiteral("select VarValue from udeConfig where VarName = 'InNgang'")), QStringLiteral("1"));

    fees::InvoiceDesigner again = designer();
    ASSERT_TRUE(again.LoadMau(id.value()).ok());
    EXPECT_EQ(again.currentId(), id.value());
    EXPECT_EQ(again.heightText(), QStringLiteral("99.5"));
    EXPECT_NEAR(again.pageSize().height(), 99.5 * kMm, 1e-6);
    for (int i = 0; i < fees::kInvoiceFieldCount; ++i) {
        SCOPED_TRACE(i);
        const fees::DesignerField &was = d.field(i);
        const fees::DesignerField &is = again.field(i);
        // Boxes go from twips to millimetres and back, so they are compared within a hundredth of
        // a twip and not for equality.
        EXPECT_NEAR(is.box.left(), was.box.left(), 0.01);
        EXPECT_NEAR(is.box.top(), was.box.top(), 0.01);
        EXPECT_NEAR(is.box.width(), was.box.width(), 0.01);
        EXPECT_NEAR(is.box.height(), was.box.height(), 0.01);
        EXPECT_EQ(is.fontName, was.fontName);
        EXPECT_DOUBLE_EQ(is.fontSize, was.fontSize);
        EXPECT_EQ(is.bold, was.bold);
        EXPECT_EQ(is.italic, was.italic);
        EXPECT_EQ(is.align, was.align);
        EXPECT_EQ(is.foreColor, was.foreColor);
    }
    EXPECT_EQ(again.field(11).align, fees::kAlignRight);
    EXPECT_EQ(again.field(16).align, fees::kAlignCentre);
    EXPECT_EQ(again.field(5).foreColor, InvoiceDesigner::kNotPrintedColour);
    // The stored column is in millimetres: 1234.5 twips / 56.7 is about 21.77.
    EXPECT_NEAR(text(QStringLiteral("select trai from Udechitietin where mathe = :id and indexs = 0"),
                     {{QStringLiteral("id"), id.value()}}).toDouble(),
                1234.5 / kMm, 1e-9);
    // A layout without a picture stores none.
    EXPECT_EQ(text(QStringLiteral("select anhnen from udemauIn where id = :id"), {{QStringLiteral("id"), id.value()}}),
              QString());
}

// A stored row finds its field through indexs, not through its place in the result, and a layout
// may have fewer rows than there are fields.
TEST_P(InvoiceLayoutTest, LoadResetsThePageAndPlacesRowsByTheirNumber)
{
    // With rong 0 the stored height of 99 is not used either: the page is taken as a whole or not
    // at all, and stays 210 x 148.
    insert(QStringLiteral("udemauIn"), {{QStringLiteral("id"), 40}, {QStringLiteral("tenthe"), QStringLiteral("zero")},
                                        {QStringLiteral("loai"), 2}, {QStringLiteral("rong"), 0},
                                        {QStringLiteral("dai"), 99}});
    insert(QStringLiteral("Udechitietin"), {{QStringLiteral("mathe"), 40}, {QStringLiteral("indexs"), 7},
                                            {QStringLiteral("trai"), 10}, {QStringLiteral("tren"), 20},
                                            {QStringLiteral("rong"), 30}, {QStringLiteral("cao"), 5},
                                            {QStringLiteral("fname"), QStringLiteral(".VnTime")},
                                            {QStringLiteral("fsize"), 11}, {QStringLiteral("canhle"), 6}});
    fees::InvoiceDesigner d = designer();
    // Moves the page away from its default first; otherwise the 210 expected after the load would
    // prove no reset.
    ASSERT_TRUE(d.setPageWidthText(QStringLiteral("297")));
    const QRectF before = d.field(6).box;
    ASSERT_TRUE(d.LoadMau(40).ok());
    // rong 0: the reset page stays.
    EXPECT_EQ(d.widthText(), QStringLiteral("210"));
    EXPECT_EQ(d.heightText(), QStringLiteral("148"));
    EXPECT_DOUBLE_EQ(d.pageSize().width(), 11907);
    EXPECT_NEAR(d.pageSize().height(), 8391.6, 1e-9);
    // 10 mm x 56.7 = 567 twips, and the height of 5 mm gives 283.5.
    EXPECT_NEAR(d.field(7).box.left(), 567, 1e-9);
    EXPECT_NEAR(d.field(7).box.height(), 283.5, 1e-9);
    EXPECT_EQ(d.field(7).align, 6);
    // Loading converts the caption for the stored font, just as choosing a font does: .VnTime
    // needs the ABC encoding.
    EXPECT_EQ(d.field(7).caption, core::UnicodeToABC(u("Mã SV")));
    EXPECT_EQ(d.field(6).box, before);  // no row: the field stays where it was
    EXPECT_TRUE(d.layoutShown());

    // Unknown or no layout: reset, nothing shown.
    for (qint64 id : {qint64(0), qint64(-3), qint64(999)}) {
        // A missing layout is a success with nothing shown, so callers learn of it from
        // layoutShown or currentId and not from the status.
        ASSERT_TRUE(d.LoadMau(id).ok());
        EXPECT_FALSE(d.layoutShown());
        EXPECT_EQ(d.currentId(), 0);
    }
    // With no current layout the save succeeds and writes nothing; layout 40 keeps its single row
    // instead of gaining the other 18.
    EXPECT_TRUE(d.SaveMau().ok());  // nothing to save
    EXPECT_EQ(rowsOf(40), 1);
}

// Deletes one of two saved layouts, first with the database refusing and then for real, and checks
// that the other keeps all its rows.
TEST_P(InvoiceLayoutTest, DeleteRemovesFieldsAndLayoutTogether)
{
    fees::InvoiceDesigner d = designer();
    auto keep = d.addLayout(QStringLiteral("keep"));
    ASSERT_TRUE(keep.ok());
    ASSERT_TRUE(d.SaveMau().ok());
    auto gone = d.addLayout(QStringLiteral("gone"));
    ASSERT_TRUE(gone.ok());
    // A width other than the default, so that the return to 210 after the delete can be seen.
    ASSERT_TRUE(d.setPageWidthText(QStringLiteral("100")));
    ASSERT_TRUE(d.SaveMau().ok());

    // A delete that fails half-way leaves both the rows and the layout.
    ASSERT_TRUE(shell_test::addFailingTrigger(db(), QStringLiteral("udemauIn"), QStringLiteral("DELETE"),
                                              QStringLiteral("OLD.tenthe = 'gone'"))
                    .ok());
    // The trigger refuses only the layout row. That the 19 field rows are still there shows both
    // deletes stand or fall together, and the designer stays on the layout so the user can try
    // again.
    EXPECT_FALSE(d.deleteLayout().ok());
    EXPECT_EQ(rowsOf(gone.value()), 19);
    EXPECT_EQ(d.currentId(), gone.value());

    // The new name takes the row out of the trigger's condition. It is written by plain SQL behind
    // the designer's back, and the delete still goes through, so a name changed this way does not
    // count as a change since the read.
    ASSERT_TRUE(db().exec(QStringLiteral("update udemauIn set tenthe = 'gone2' where id = :id"),
                          {{QStringLiteral("id"), gone.value()}})
                    .ok());
    ASSERT_TRUE(d.deleteLayout().ok());
    EXPECT_EQ(rowsOf(gone.value()), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from udemauIn where id = :id"), {{QStringLiteral("id"), gone.value()}}),
              0);
    EXPECT_EQ(rowsOf(keep.value()), 19);
    EXPECT_EQ(d.currentId(), 0);
    EXPECT_EQ(d.widthText(), QStringLiteral("210"));
    EXPECT_DOUBLE_EQ(d.pageSize().width(), 11907);
}

// Two designers on one layout: each writes the page and the fields it changed, each while it is as read. Fields
// only one changed are kept from both; a field or page the other changed, or a layout it deleted, is refused.
TEST_P(InvoiceLayoutTest, EachFieldIsWrittenOnlyWhileAsRead)
{
    // Stops the clock so that the time in the refusal messages can be compared word for word.
    const core::ClockOverride clock(QDateTime(QDate(2024, 10, 7), QTime(11, 11, 11)), core::ClockMode::Stands);
    // The third argument is the staff number of the user. It is stored in nguoisua with what the
    // designer writes, and the messages name that person to whoever is refused.
    fees::InvoiceDesigner a(db(), folder.path() + QLatin1Char('/'), QStringLiteral("2010001"));
    fees::InvoiceDesigner b(db(), folder.path() + QLatin1Char('/'), QStringLiteral("2010002"));
    auto id = a.addLayout(u("Hóa đơn A5"));
    ASSERT_TRUE(id.ok());
    ASSERT_TRUE(a.SaveMau().ok());
    const core::Params p {{QStringLiteral("id"), id.value()}};
    // The stored left edge of a field in millimetres, read straight from the table and so
    // independent of what either designer holds.
    auto left = [&](int field) {
        return text(QStringLiteral("select trai from Udechitietin where mathe = :id and indexs = %1").arg(field), p)
            .toDouble();
    };
    // Both designers must read the same state before either edits; what they read here is what
    // their saves are checked against.
    ASSERT_TRUE(a.LoadMau(id.value()).ok());
    ASSERT_TRUE(b.LoadMau(id.value()).ok());

    a.setFieldBox(11, QRectF(10 * kMm, 40 * kMm, 60 * kMm, 6 * kMm));
    b.setFieldBox(12, QRectF(10 * kMm, 50 * kMm, 120 * kMm, 6 * kMm));
    ASSERT_TRUE(a.SaveMau().ok());
    // B saves after A without reading again. It passes because A wrote only field 11 and B changed
    // only field 12.
    ASSERT_TRUE(b.SaveMau().ok());
    EXPECT_NEAR(left(11), 10, 1e-9);
    EXPECT_NEAR(left(12), 10, 1e-9);
    EXPECT_EQ(text(QStringLiteral("select nguoisua from Udechitietin where mathe = :id and indexs = 12"), p),
              QStringLiteral("2010002"));

    const QString tail = u(" đã được Lý Thị Thu (2010002) sửa lúc 11:11:11 07/10/2024 sau khi máy này đọc dữ liệu, nên "
                           "chưa lưu. Những gì đã gõ vẫn giữ nguyên trên màn hình.");
    // A's field 12 is as A read it before B's save: moving it is refused, and A's page goes back with it.
    a.setFieldBox(12, QRectF(20 * kMm, 50 * kMm, 100 * kMm, 6 * kMm));
    // The page alone could be saved, as nobody else touched it. It is changed together with the
    // stale field to show that one refused field holds back the whole save: the stored width stays
    // 210.
    ASSERT_TRUE(a.setPageWidthText(QStringLiteral("200")));
    const core::Status field = a.SaveMau();
    ASSERT_FALSE(field.ok());
    EXPECT_EQ(field.error().kind, core::ErrorKind::Changed);
    EXPECT_EQ(field.error().message, u("Mẫu in Hóa đơn A5, trường Số tiền bằng chữ") + tail);
    EXPECT_NEAR(left(12), 10, 1e-9);
    EXPECT_EQ(text(QStringLiteral("select rong from udemauIn where id = :id"), p).toDouble(), 210);

    // Read again, A's page goes; B's page, read before it, is refused; once B deletes the layout, A is told so.
    ASSERT_TRUE(a.LoadMau(id.value()).ok());
    ASSERT_TRUE(a.setPageWidthText(QStringLiteral("200")));
    ASSERT_TRUE(a.SaveMau().ok());
    // B still holds the page as it was before A stored 200, so even a change of the height alone
    // is refused: width and height are checked as one page. The message then names the layout
    // without a field.
    ASSERT_TRUE(b.setPageHeightText(QStringLiteral("100")));
    const core::Status page = b.SaveMau();
    ASSERT_FALSE(page.ok());
    EXPECT_EQ(page.error().message,
              u("Mẫu in Hóa đơn A5 đã được Quản Trị Viên (2010001) sửa lúc 11:11:11 07/10/2024 sau khi máy này đọc dữ "
                "liệu, nên chưa lưu. Những gì đã gõ vẫn giữ nguyên trên màn hình."));
    // B has to read A's page before it may delete; a stale designer is refused there too.
    ASSERT_TRUE(b.LoadMau(id.value()).ok());
    ASSERT_TRUE(b.deleteLayout().ok());
    // A deleted layout has no row left to say who removed it or when, so this message names
    // neither.
    ASSERT_TRUE(a.setPageHeightText(QStringLiteral("99")));
    const core::Status gone = a.SaveMau();
    ASSERT_FALSE(gone.ok());
    EXPECT_EQ(gone.error().message, u("Mẫu in Hóa đơn A5 đã bị xoá trên máy khác sau khi máy này đọc dữ liệu, nên chưa "
                                      "lưu. Những gì đã gõ vẫn giữ nguyên trên màn hình."));
}

// A designer deletes the layout as it read it: a field or page another designer saved since keeps the whole layout,
// and the refusal names it, who and when. Read again, the delete goes through.
TEST_P(InvoiceLayoutTest, ALayoutChangedSinceItWasReadIsNotDeleted)
{
    const core::ClockOverride clock(QDateTime(QDate(2024, 10, 7), QTime(14, 0, 30)), core::ClockMode::Stands);
    fees::InvoiceDesigner a(db(), folder.path() + QLatin1Char('/'), QStringLiteral("2010001"));
    fees::InvoiceDesigner b(db(), folder.path() + QLatin1Char('/'), QStringLiteral("2010002"));
    auto id = a.addLayout(u("Hóa đơn A5"));
    ASSERT_TRUE(id.ok());
    ASSERT_TRUE(a.SaveMau().ok());
    const core::Params p {{QStringLiteral("id"), id.value()}};
    struct Case
    {
        const char *name;
        // Edits the designer it is given. The lambda returns nothing because an ASSERT inside it
        // needs a void function; a failure there leaves only the lambda, not the test.
        std::function<void(fees::InvoiceDesigner &)> change;
        const char *what;
    };
    const Case cases[] = {
        {"a field", [](fees::InvoiceDesigner &d) { d.setFieldBox(12, QRectF(10 * kMm, 50 * kMm, 120 * kMm, 6 * kMm)); },
         "Mẫu in Hóa đơn A5, trường Số tiền bằng chữ"},
        {"the page", [](fees::InvoiceDesigner &d) { ASSERT_TRUE(d.setPageWidthText(QStringLiteral("190"))); },
         "Mẫu in Hóa đơn A5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both read again in each pass: A is still stale from the pass before, and the refusal
        // must come from this pass's change alone.
        ASSERT_TRUE(a.LoadMau(id.value()).ok());
        ASSERT_TRUE(b.LoadMau(id.value()).ok());
        c.change(b);
        ASSERT_TRUE(b.SaveMau().ok());
        const core::Status refused = a.deleteLayout();
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().kind, core::ErrorKind::Changed);
        EXPECT_EQ(refused.error().message,
                  u(c.what) + u(" đã được Lý Thị Thu (2010002) sửa lúc 14:00:30 07/10/2024 sau khi máy này đọc dữ liệu,"
                                " nên chưa xoá gì."));
        // Nothing was taken away, not even the fields A had read correctly, and A keeps the layout
        // as its current one.
        EXPECT_EQ(rowsOf(id.value()), 19);
        EXPECT_EQ(count(QStringLiteral("select count(*) from udemauIn where id = :id"), p), 1);
        EXPECT_EQ(a.currentId(), id.value());
    }
    ASSERT_TRUE(a.LoadMau(id.value()).ok());
    ASSERT_TRUE(a.deleteLayout().ok());
    EXPECT_EQ(rowsOf(id.value()), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from udemauIn where id = :id"), p), 0);
}

// A save writes the page, the fields and the InNgang setting; when one field cannot be written,
// none of the three may remain.
TEST_P(InvoiceLayoutTest, SaveFailingHalfWayWritesNothing)
{
    fees::InvoiceDesigner d = designer();
    auto id = d.addLayout(QStringLiteral("A"));
    ASSERT_TRUE(id.ok());
    // Field 18 is the last of the 19, numbered from 0, so the save can already have written other
    // fields when the database refuses.
    ASSERT_TRUE(shell_test::addFailingTrigger(db(), QStringLiteral("Udechitietin"), QStringLiteral("INSERT"),
                                              QStringLiteral("NEW.indexs = 18"))
                    .ok());
    ASSERT_TRUE(d.setPageWidthText(QStringLiteral("150")));
    EXPECT_FALSE(d.SaveMau().ok());
    // addLayout created only the layout row, so the count before the save was 0 as well.
    EXPECT_EQ(rowsOf(id.value()), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from udemauIn where rong = 150")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from udeConfig where VarName = 'InNgang'")), 0);
}

// Typed page sides fall into three groups: taken as they are, taken but brought within 1 to 1000
// mm, and refused.
TEST_P(InvoiceLayoutTest, PageSizeBoxes)
{
    const struct
    {
        const char *text;
        // False when the text is no positive number. The page then keeps its size while the box
        // goes on showing what was typed; 12ab is refused whole and not read as 12.
        bool taken;
        double twips;
        // A side brought within the limits changes the box as well: 0.25 becomes 1 mm, shown as 1,
        // and 1000.5 becomes 1000.
        const char *shown;
    } cases[] = {
        {"297", true, 16839.9, "297"}, {"0", false, 11907, "0"},     {"abc", false, 11907, "abc"},
        {"-5", false, 11907, "-5"},    {"12ab", false, 11907, "12ab"}, {"99.5", true, 99.5 * kMm, "99.5"},
        // Sides beyond the largest page take the largest page, and the box says so.
        {"99999999999", true, 1000 * kMm, "1000"}, {"1000.5", true, 1000 * kMm, "1000"},
        {"0.25", true, kMm, "1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // A new designer for each text, so a refused one is measured against the default page and
        // not against the case before it.
        fees::InvoiceDesigner d = designer();
        EXPECT_EQ(d.setPageWidthText(QString::fromLatin1(c.text)), c.taken);
        EXPECT_NEAR(d.pageSize().width(), c.twips, 1e-6);
        EXPECT_EQ(d.setPageHeightText(QString::fromLatin1(c.text)), c.taken);
        // The twips column gives the width; a refused height stays at its own default, 148 mm or
        // 8391.6 twips.
        EXPECT_NEAR(d.pageSize().height(), c.taken ? c.twips : 8391.6, 1e-6);
        EXPECT_EQ(d.widthText(), QString::fromLatin1(c.shown));
        EXPECT_EQ(d.heightText(), QString::fromLatin1(c.shown));
    }
}

// Sizes stored by another program or typed into the designer stay within a page a printer takes: when the
// layout is loaded, when a field is moved or given a font, and when it is saved.
TEST_P(InvoiceLayoutTest, SizesAreKeptWithinTheLargestPage)
{
    // The longest side allowed, 1000 mm or 56700 twips. It limits the position of a box as well as
    // its size.
    const double maxTwips = 1000 * kMm;
    insert(QStringLiteral("udemauIn"), {{QStringLiteral("id"), 41}, {QStringLiteral("tenthe"), QStringLiteral("huge")},
                                        {QStringLiteral("loai"), 2}, {QStringLiteral("rong"), 99999999999.0},
                                        {QStringLiteral("dai"), 1e300}});
    const struct
    {
        int field;
        // What the table holds: millimetres for the box and the font size as stored. Box and
        // fontSize below are what loading must make of it. In row 0, trai 1e12 becomes 56700
        // twips, tren -50 becomes 0 and size 1e9 becomes 400.
        double trai, tren, rong, cao, fsize;
        QRectF box;
        double fontSize;
    } rows[] = {
        {0, 1e12, -50, 1e15, 5, 1e9, QRectF(maxTwips, 0, maxTwips, 5 * kMm), 400},
        {1, 10, 20, 30, 1e300, -4, QRectF(10 * kMm, 20 * kMm, 30 * kMm, maxTwips), 1},
        {2, 10, 20, 30, 5, 0.5, QRectF(10 * kMm, 20 * kMm, 30 * kMm, 5 * kMm), 1},
        {3, 10, 20, 30, 5, 72, QRectF(10 * kMm, 20 * kMm, 30 * kMm, 5 * kMm), 72},
    };
    for (const auto &r : rows)
        insert(QStringLiteral("Udechitietin"), {{QStringLiteral("mathe"), 41}, {QStringLiteral("indexs"), r.field},
                                                {QStringLiteral("trai"), r.trai}, {QStringLiteral("tren"), r.tren},
                                                {QStringLiteral("rong"), r.rong}, {QStringLiteral("cao"), r.cao},
                                                {QStringLiteral("fname"), QStringLiteral("Arial")},
                                                {QStringLiteral("fsize"), r.fsize}, {QStringLiteral("canhle"), 3}});

    auto loaded = fees::loadInvoiceLayout(db(), 41);
    // Two questions: whether the query succeeded, and whether it found a layout at all.
    ASSERT_TRUE(loaded.ok() && loaded.value());
    EXPECT_EQ(loaded.value()->rongMm, 1000);
    EXPECT_EQ(loaded.value()->daiMm, 1000);
    fees::InvoiceDesigner d = designer();
    ASSERT_TRUE(d.LoadMau(41).ok());
    EXPECT_EQ(d.widthText(), QStringLiteral("1000"));
    EXPECT_NEAR(d.pageSize().height(), maxTwips, 1e-6);
    for (const auto &r : rows) {
        SCOPED_TRACE(r.field);
        // Entries of fields can be empty where the table has no row, so only the fields inserted
        // above are read through the arrow.
        const QRectF box = loaded.value()->fields[size_t(r.field)]->box;
        EXPECT_NEAR(box.left(), r.box.left(), 1e-6);
        EXPECT_NEAR(box.top(), r.box.top(), 1e-6);
        EXPECT_NEAR(box.width(), r.box.width(), 1e-6);
        EXPECT_NEAR(box.height(), r.box.height(), 1e-6);
        EXPECT_EQ(loaded.value()->fields[size_t(r.field)]->fontSize, r.fontSize);
        EXPECT_EQ(d.field(r.field).fontSize, r.fontSize);
    }

    // Typed in the designer: a dragged box and a chosen font.
    d.setFieldBox(5, QRectF(-10, 1e20, 1e20, std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(d.field(5).box, QRectF(0, maxTwips, maxTwips, 0));
    d.select(5);
    d.ChonFont(QStringLiteral("Arial"), 5000, false, false);
    EXPECT_EQ(d.field(5).fontSize, 400);

    // A layout handed to the save directly is stored within the bounds too, once it differs from the one read.
    fees::InvoiceLayout read = *loaded.value();
    fees::InvoiceLayout layout = read;
    layout.rongMm = 500;
    ASSERT_TRUE(fees::saveInvoiceLayout(db(), layout, read, QStringLiteral("2010001")).ok());
    EXPECT_EQ(text(QStringLiteral("select rong from udemauIn where id = 41")).toDouble(), 500);
    layout.rongMm = 1e200;
    fees::InvoiceField wild;
    // The box is in twips here while the column read below is in millimetres, hence the 1000
    // expected for rong.
    wild.box = QRectF(0, 0, 1e200, 10);
    wild.fontSize = 1e200;
    // Layout 41 had no row for field 6, so this save has to add one, and the limits hold for a new
    // row as they do for a changed one.
    layout.fields[6] = wild;
    ASSERT_TRUE(fees::saveInvoiceLayout(db(), layout, read, QStringLiteral("2010001")).ok());
    EXPECT_EQ(text(QStringLiteral("select rong from udemauIn where id = 41")).toDouble(), 1000);
    EXPECT_NEAR(text(QStringLiteral("select rong from Udechitietin where mathe = 41 and indexs = 6")).toDouble(), 1000,
                1e-9);
    EXPECT_EQ(text(QStringLiteral("select fsize from Udechitietin where mathe = 41 and indexs = 6")).toDouble(), 400);
}

// Without a selection the align and Khongin tools report an error, while font is accepted; with
// one they change that field and leave its neighbour alone.
TEST_P(InvoiceLayoutTest, ToolsActOnTheSelectedFieldOnly)
{
    fees::InvoiceDesigner d = designer();
    for (const char *key : {"trai", "giua", "phai", "Khongin"}) {
        SCOPED_TRACE(key);
        const core::Status st = d.DoToolBar(QString::fromLatin1(key), true);
        ASSERT_FALSE(st.ok());
        EXPECT_TRUE(st.error().message.endsWith(QStringLiteral(" - dotoolbar")));
    }
    EXPECT_TRUE(d.DoToolBar(QStringLiteral("font"), false).ok());

    // The cases run one after another on the same field, so each also shows what the tool leaves
    // alone: Khongin keeps the align of 3 that trai set just before it, and switching it off
    // brings the colour back to 0.
    const struct
    {
        const char *key;
        bool check;
        int align;
        int colour;
    } cases[] = {
        {"giua", false, 0, 0},   {"phai", false, 6, 0},    {"trai", false, 3, 0},
        {"Khongin", true, 3, 192}, {"Khongin", false, 3, 0},
    };
    d.select(9);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_TRUE(d.DoToolBar(QString::fromLatin1(c.key), c.check).ok());
        EXPECT_EQ(d.field(9).align, c.align);
        EXPECT_EQ(d.field(9).foreColor, c.colour);
        EXPECT_EQ(d.field(8).align, fees::kAlignLeft);
    }
}

// One field goes through five fonts in a row; the font name decides the encoding of its caption,
// and VNI names count with or without the hyphen.
TEST_P(InvoiceLayoutTest, FontChoiceConvertsTheCaption)
{
    const QString caption = u("Ngành đào tạo");
    const struct
    {
        const char *font;
        QString expected;
    } cases[] = {
        {".VnTime", core::UnicodeToABC(caption)},
        {"VNI-Times", core::UnicodeToVNI(caption)},
        {"VNITimes", core::UnicodeToVNI(caption)},
        {"Arial", caption},
        {".VnArial", core::UnicodeToABC(caption)},  // never converted twice
    };
    fees::InvoiceDesigner d = designer();
    d.ChonFont(QStringLiteral(".VnTime"), 10, false, false);  // nothing selected: nothing changes
    // Unlike the toolbar, ChonFont returns no status: without a selection it just does nothing,
    // and the field keeps its default font.
    EXPECT_EQ(d.field(9).fontName, QStringLiteral("Arial"));
    d.select(9);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.font);
        d.ChonFont(QString::fromLatin1(c.font), 12, false, false);
        EXPECT_EQ(d.field(9).caption, c.expected);
        // The Unicode caption stays untouched beside the shown one, and each conversion starts
        // from it. Converting the shown caption would garble it at the second font, when ABC text
        // would be taken for Unicode.
        EXPECT_EQ(d.field(9).designCaption, caption);
    }
}

// Covers both directions: a stored name to a full path, and a chosen file to the name that is
// stored. Either gives an empty string when the file would lie outside the folder.
TEST_P(InvoiceLayoutTest, PicturesStayInsideTheProgramFolder)
{
    const QString root = folder.path() + QLatin1Char('/');
    const QString in = folder.path() + QStringLiteral("/pics/a.bmp");
    const struct
    {
        const char *anhnen;
        // The full path expected, or empty for none. The path is worked out from the text alone,
        // as no pics folder is ever created. Backslashes count as separators, and pics/../../a.bmp
        // is refused although it begins inside the folder.
        QString file;
    } paths[] = {
        {"pics/a.bmp", in},       {"pics\\a.bmp", in}, {"", QString()},           {"../a.bmp", QString()},
        {"pics/../../a.bmp", QString()}, {"/etc/passwd", QString()}, {"C:\\a.bmp", QString()},
    };
    for (const auto &c : paths) {
        SCOPED_TRACE(c.anhnen);
        EXPECT_EQ(fees::invoicePicturePath(root, QString::fromLatin1(c.anhnen)), c.file);
    }
    EXPECT_EQ(fees::invoicePictureStored(root, in), QStringLiteral("pics/a.bmp"));
    EXPECT_EQ(fees::invoicePictureStored(root, QStringLiteral("/tmp/elsewhere.bmp")), QString());
    // A neighbouring folder whose name merely begins like the root, such as /tmp/abcx beside
    // /tmp/abc; comparing without the closing slash would let it in.
    EXPECT_EQ(fees::invoicePictureStored(root, folder.path() + QStringLiteral("x/a.bmp")), QString());

    // Round trip through a layout; a picture from another folder is stored as none.
    fees::InvoiceDesigner d = designer();
    auto id = d.addLayout(QStringLiteral("P"));
    ASSERT_TRUE(id.ok());
    d.setPagePicture(in);
    ASSERT_TRUE(d.SaveMau().ok());
    ASSERT_TRUE(d.LoadMau(id.value()).ok());
    EXPECT_EQ(d.pagePicture(), in);
    // A picture from elsewhere does not fail the save; the layout is stored without one, replacing
    // the picture saved before.
    d.setPagePicture(QStringLiteral("/tmp/elsewhere.bmp"));
    ASSERT_TRUE(d.SaveMau().ok());
    EXPECT_EQ(text(QStringLiteral("select anhnen from udemauIn where id = :id"), {{QStringLiteral("id"), id.value()}}),
              QString());
}

// The template image is a setting, not part of a layout: it is stored at once, without SaveMau and
// with no layout loaded.
TEST_P(InvoiceLayoutTest, TemplateImageIsRememberedWhileItsFileExists)
{
    const QString image = folder.filePath(QStringLiteral("form.png"));
    {
        // In a block of its own so that the file is closed, and its byte written, before the
        // designer looks for it.
        QFile f(image);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    fees::InvoiceDesigner d = designer();
    // A missing file is passed over silently: the status is ok and no image is set.
    ASSERT_TRUE(d.setTemplateImage(folder.filePath(QStringLiteral("missing.png"))).ok());
    EXPECT_EQ(d.templateImage(), QString());
    ASSERT_TRUE(d.setTemplateImage(image).ok());

    fees::InvoiceDesigner next = designer();
    ASSERT_TRUE(next.loadSettings().ok());
    EXPECT_EQ(next.templateImage(), image);
    EXPECT_FALSE(next.inNgang());
    // Written through core::Config as a shared setting, which the designer reads under the same
    // name that SaveMau stores.
    ASSERT_TRUE(core::Config(db(), QString()).SaveConfigShared(QStringLiteral("InNgang"), QStringLiteral("1")).ok());
    // The stored path stays in the settings, so the empty result below shows that loading looks
    // for the file itself.
    QFile::remove(image);
    fees::InvoiceDesigner later = designer();
    ASSERT_TRUE(later.loadSettings().ok());
    EXPECT_EQ(later.templateImage(), QString());
    EXPECT_TRUE(later.inNgang());
}

// TEST_P bodies are only patterns; without an instantiation for this suite none of them would run.
TAMIVO_INSTANTIATE_ENGINES(InvoiceLayoutTest);
