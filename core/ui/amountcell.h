#pragma once

#include <QString>

namespace core {

// A grid's ValidateText for an amount cell: text becomes the amount's plain digits (no text stays empty), or
// the refusal of core::readAmount is shown and cancel set.
void validateAmountCell(QString &text, bool &cancel);

} // namespace core
