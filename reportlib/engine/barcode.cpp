/*
 * Turns a text into a row of bars and spaces with the zint library and paints that row as
 * rectangles on whole device pixels. paintBarcode asks barcodeModules, which takes the Code 128 or
 * the EAN-13 path, and both end in encode. An empty vector is the sign of failure along the way,
 * and nothing is painted then.
 */
#include "reportlib/engine/barcode.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <QPainter>

#include <zint.h>

namespace report {

namespace {

constexpr int kQuietModules = 10;

struct SymbolDeleter
{
    void operator()(zint_symbol *symbol) const { ZBarcode_Delete(symbol); }
};

std::vector<bool> encode(const QString &text, int symbology)
{
    if (text.isEmpty())
        return {};
    const QByteArray data = text.toLatin1();
    // toLatin1 substitutes a character it cannot hold, so a changed round trip means the symbol
    // would read as another text.
    if (QString::fromLatin1(data) != text)
        return {};
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol)
        return {};
    symbol->symbology = symbology;
    symbol->input_mode = DATA_MODE;
    const int rc = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(data.constData()),
                                   int(data.size()));
    // Codes below ZINT_ERROR are warnings, with which zint still makes the symbol.
    if (rc >= ZINT_ERROR || symbol->rows < 1 || symbol->width < 1)
        return {};
    std::vector<bool> modules(size_t(symbol->width));
    // Eight modules share a byte, lowest bit first: module 10 is bit 2 of byte 1.
    for (int x = 0; x < symbol->width; ++x)
        modules[size_t(x)] = ((symbol->encoded_data[0][x >> 3] >> (x & 7)) & 1) != 0;
    return modules;
}

bool allDigits(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

} // namespace

std::vector<bool> code128Modules(const QString &text)
{
    return encode(text, BARCODE_CODE128);
}

int ean13CheckDigit(const QString &digits)
{
    if (digits.size() != 12 || !allDigits(digits))
        return -1;
    int sum = 0;
    for (int i = 0; i < 12; ++i) {
        const int d = digits.at(i).unicode() - '0';
        // Positions count from 1: even positions are tripled.
        sum += (i % 2 == 1) ? 3 * d : d;
    }
    // For 123456789012 the odd positions give 26 and the even ones 3 * 22 = 66; 92 leaves 2, so
    // the digit is 8. The outer modulo turns 10 into 0 when the sum ends in 0.
    return (10 - sum % 10) % 10;
}

std::vector<bool> ean13Modules(const QString &digits)
{
    QString full = digits;
    if (digits.size() == 12) {
        const int check = ean13CheckDigit(digits);
        if (check < 0)
            return {};
        full += QChar(u'0' + check);
    } else if (digits.size() != 13 || ean13CheckDigit(digits.left(12)) != digits.at(12).unicode() - '0') {
        return {};
    }
    return encode(full, BARCODE_EANX_CHK);
}

std::vector<bool> barcodeModules(const QString &text, BarcodeSymbology symbology)
{
    return symbology == BarcodeSymbology::Ean13 ? ean13Modules(text) : code128Modules(text);
}

void paintBarcode(QPainter &painter, const QRectF &rect, const QString &text, const QColor &color,
                  BarcodeSymbology symbology)
{
    const std::vector<bool> modules = barcodeModules(text, symbology);
    if (modules.empty() || rect.isEmpty())
        return;
    // Work in device pixels: the symbol's box as the device sees it.
    const QRectF device = painter.transform().mapRect(rect);
    // An infinite or NaN size has no meaningful conversion to the int module width below.
    if (!std::isfinite(device.width()) || !std::isfinite(device.height()) || !std::isfinite(device.left())
        || !std::isfinite(device.top()))
        return;
    const int total = int(modules.size()) + 2 * kQuietModules;
    // No module wider than a page at printer resolution: a box of any size stays within int.
    constexpr double kMaxModuleWidth = 100000;
    // For 95 modules the total is 115: a box 300 pixels wide gives 2 pixels a module, a symbol of
    // 190 and 55 pixels free at each side. Rounding up instead could push the bars into the quiet
    // zone.
    const int moduleWidth = int(std::clamp(std::floor(device.width() / total), 1.0, kMaxModuleWidth));
    const double symbolWidth = double(moduleWidth) * double(modules.size());
    const double left = std::round(device.left() + (device.width() - symbolWidth) / 2);
    const double top = std::round(device.top());
    const double height = std::round(device.bottom()) - top;
    painter.save();
    // The coordinates above are device pixels already, so the painter's own transform must not be
    // applied a second time; restore() brings it back.
    painter.resetTransform();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    const QColor ink = color.isValid() ? color : QColor(Qt::black);
    size_t x = 0;
    while (x < modules.size()) {
        if (!modules[x]) {
            ++x;
            continue;
        }
        // Neighbouring bar modules are painted as one rectangle, up to the next space.
        size_t end = x;
        while (end < modules.size() && modules[end])
            ++end;
        painter.fillRect(QRectF(left + double(x) * moduleWidth, top, double(end - x) * moduleWidth, height), ink);
        x = end;
    }
    painter.restore();
}

} // namespace report
