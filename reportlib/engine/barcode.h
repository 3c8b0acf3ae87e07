#pragma once

#include <vector>

#include <QColor>
#include <QRectF>
#include <QString>

#include "tamivorpt_export.h"

class QPainter;

namespace report {

// The modules of a Code 128 symbol of the text, left to right, true for a bar; empty when the text cannot be
// encoded (empty, or characters outside Latin-1).
TAMIVORPT_EXPORT std::vector<bool> code128Modules(const QString &text);

// Paints the symbol inside rect (in the painter's current units) with a quiet zone of ten modules each side.
// Every module is a whole number of device pixels wide, so the bars keep their proportions on any printer.
TAMIVORPT_EXPORT void paintBarcode(QPainter &painter, const QRectF &rect, const QString &text,
                                   const QColor &color = QColor(Qt::black));

} // namespace report
