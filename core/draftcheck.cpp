/*
 * Compares a stored document with the form text by text and words the question about the result;
 * noteDifference collects the entries that draftDifferenceQuestion then prints in the same order.
 */
#include "core/draftcheck.h"

namespace core {

void noteDifference(DraftDifferences &to, const QString &what, const QString &stored, const QString &form)
{
    if (stored != form)
        to.append({what, stored, form});
}

QString draftDifferenceQuestion(const QString &storedName, const DraftDifferences &differences)
{
    // An empty side gets a placeholder, since "đã lưu , đang nhập 5" would leave the reader
    // guessing.
    const auto shown = [](const QString &text) { return text.isEmpty() ? QStringLiteral("(trống)") : text; };
    QString text = storedName + QStringLiteral(" đã được lưu ở lần lưu trước, nhưng khác với những gì đang nhập:");
    for (const DraftDifference &d : differences)
        text += QStringLiteral("\n- ") + d.what + QStringLiteral(": đã lưu ") + shown(d.stored)
            + QStringLiteral(", đang nhập ") + shown(d.form);
    text += QStringLiteral("\nCó: lưu những thay đổi đang nhập vào ") + storedName
        + QStringLiteral(".\nKhông: giữ ") + storedName + QStringLiteral(" như đã lưu và hiện lại.");
    return text;
}

} // namespace core
