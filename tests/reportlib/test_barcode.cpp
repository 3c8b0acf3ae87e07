// The barcode item's symbols: EAN-13 check digits and modules, Code 128 for everything else.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "reportlib/engine/barcode.h"

namespace {

TEST(Barcode, Ean13CheckDigitsAndModules)
{
    struct Case
    {
        const char *digits;
        int check;
    };
    const Case cases[] = {{"400638133393", 1}, {"000000000000", 0}, {"123456789012", 8}, {"590123412345", 7},
                          {"12345678901", -1}, {"12345678901A", -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.digits);
        const QString digits = QString::fromLatin1(c.digits);
        EXPECT_EQ(report::ean13CheckDigit(digits), c.check);
        EXPECT_EQ(report::ean13Modules(digits).size(), c.check < 0 ? 0u : 95u);
    }
    const auto bars = report::ean13Modules(QStringLiteral("400638133393"));
    EXPECT_EQ(bars, report::ean13Modules(QStringLiteral("4006381333931")));
    // Start guard 101, centre guard 01010, end guard 101.
    EXPECT_EQ(std::vector<bool>(bars.begin(), bars.begin() + 3), std::vector<bool>({true, false, true}));
    EXPECT_EQ(std::vector<bool>(bars.begin() + 45, bars.begin() + 50),
              std::vector<bool>({false, true, false, true, false}));
    EXPECT_TRUE(report::ean13Modules(QStringLiteral("4006381333932")).empty());
    EXPECT_EQ(report::barcodeModules(QStringLiteral("400638133393"), report::BarcodeSymbology::Ean13), bars);
    EXPECT_EQ(report::barcodeModules(QStringLiteral("1010124A1101"), report::BarcodeSymbology::Code128),
              report::code128Modules(QStringLiteral("1010124A1101")));
}

// A symbol box of any size (a stored layout may hold one far beyond the page) paints no bars narrower than the
// box calls for: the part on the image lies within one module.
TEST(Barcode, ABoxFarWiderThanThePagePaintsNoThinBars)
{
    QImage image(200, 40, QImage::Format_ARGB32);
    for (double width : {1e13, 1e300}) {
        SCOPED_TRACE(width);
        image.fill(Qt::white);
        QPainter painter(&image);
        report::paintBarcode(painter, QRectF(100 - width / 2, 0, width, 40), QStringLiteral("400638133393"),
                             QColor(Qt::black), report::BarcodeSymbology::Ean13);
        painter.end();
        int changes = 0;
        for (int x = 1; x < image.width(); ++x)
            changes += image.pixel(x, 20) != image.pixel(x - 1, 20);
        EXPECT_LE(changes, 1);
    }
}

} // namespace
