#pragma once

#include <vector>

#include <QColor>
#include <QRectF>
#include <QString>

#include "reportlib/engine/reportdefinition.h"
#include "tamivorpt_export.h"

class QPainter;

namespace report {

// The modules of a Code 128 symbol of the text, left to right, true for a bar; empty when the text cannot be
// encoded (empty, or characters outside Latin-1).
TAMIVORPT_EXPORT std::vector<bool> code128Modules(const QString &text);

// The EAN-13 check digit of 12 digits: the digits at even positions (2 to 12) tripled plus those at odd
// positions (1 to 11), then (10 - sum mod 10) mod 10; -1 when the text is not 12 digits.
TAMIVORPT_EXPORT int ean13CheckDigit(const QString &digits);

// The modules of an EAN-13 symbol of 12 digits (check digit added) or 13 digits (check digit verified);
// empty for any other text.
TAMIVORPT_EXPORT std::vector<bool> ean13Modules(const QString &digits);

// The modules of the text in a symbology.
TAMIVORPT_EXPORT std::vector<bool> barcodeModules(const QString &text, BarcodeSymbology symbology);

// Paints the symbol inside rect (in the painter's current units) with a quiet zone of ten modules each side.
// Every module is a whole number of device pixels wide, so the bars keep their proportions on any printer.
TAMIVORPT_EXPORT void paintBarcode(QPainter &painter, const QRectF &rect, const QString &text,
                                   const QColor &color = QColor(Qt::black),
                                   BarcodeSymbology symbology = BarcodeSymbology::Code128);

} // namespace report
