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

} // namespace

std::vector<bool> code128Modules(const QString &text)
{
    if (text.isEmpty())
        return {};
    const QByteArray data = text.toLatin1();
    if (QString::fromLatin1(data) != text)
        return {};
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol)
        return {};
    symbol->symbology = BARCODE_CODE128;
    symbol->input_mode = DATA_MODE;
    const int rc = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(data.constData()),
                                   int(data.size()));
    if (rc >= ZINT_ERROR || symbol->rows < 1 || symbol->width < 1)
        return {};
    std::vector<bool> modules(size_t(symbol->width));
    for (int x = 0; x < symbol->width; ++x)
        modules[size_t(x)] = ((symbol->encoded_data[0][x >> 3] >> (x & 7)) & 1) != 0;
    return modules;
}

void paintBarcode(QPainter &painter, const QRectF &rect, const QString &text, const QColor &color)
{
    const std::vector<bool> modules = code128Modules(text);
    if (modules.empty() || rect.isEmpty())
        return;
    // Work in device pixels: the symbol's box as the device sees it.
    const QRectF device = painter.transform().mapRect(rect);
    const int total = int(modules.size()) + 2 * kQuietModules;
    const int moduleWidth = std::max(1, int(std::floor(device.width() / total)));
    const double symbolWidth = double(moduleWidth) * double(modules.size());
    const double left = std::round(device.left() + (device.width() - symbolWidth) / 2);
    const double top = std::round(device.top());
    const double height = std::round(device.bottom()) - top;
    painter.save();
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
        size_t end = x;
        while (end < modules.size() && modules[end])
            ++end;
        painter.fillRect(QRectF(left + double(x) * moduleWidth, top, double(end - x) * moduleWidth, height), ink);
        x = end;
    }
    painter.restore();
}

} // namespace report
