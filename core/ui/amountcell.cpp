/*
 * Checks the text of an amount cell through readAmount and either rewrites it in plain form or
 * refuses it with a message.
 */
#include "core/ui/amountcell.h"

#include "core/messages.h"
#include "core/numberformat.h"

namespace core {

void validateAmountCell(QString &text, bool &cancel)
{
    const AmountText amount = readAmount(text);
    if (!amount.ok) {
        ShowError(amount.refusal);
        cancel = true;
        // A refused text stays as typed, so the user can correct it.
        return;
    }
    // Blank text is told apart here, since the value alone would put digits into an empty cell.
    text = text.trimmed().isEmpty() ? QString() : generalNumber(amount.value);
}

} // namespace core
