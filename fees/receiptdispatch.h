#pragma once

#include <QString>

namespace fees {

// What the receipt window knows when a print is asked for.
struct PrintRequest
{
    int mauIn = 1;             // the settings file's "Option"/"MauIn"
    QString khoan;             // the fee item chosen in the item box, empty for the whole receipt
    bool fromList = false;     // the print-from-list flag: the list's current row names the receipt
    bool rowInList = false;    // the current row lies between the first row and the total row
    qint64 rowId = 0;          // that row's key
    bool saved = false;        // the receipt on screen is saved
    qint64 keptId = 0;         // the receipt on screen
};

struct PrintDecision
{
    enum class Kind
    {
        Nothing,   // no row to print from: nothing happens
        Refused,   // message shown, nothing printed
        Fixed,     // one of the fixed designs
        Designed,  // the user's designed layout, id mauIn
    };
    Kind kind = Kind::Nothing;
    int design = 0;     // 1, 2 or 3 for Fixed; the layout id for Designed
    qint64 id = 0;      // the receipt
    QString khoan;
    QString message;    // Refused
};

// InPhieu: which design prints which receipt. A chosen item prints on 01-TT when MauIn is 1, else on C30-BB;
// the whole receipt prints on the design of MauIn 1, 2 or 3; any other MauIn is the designed layout.
PrintDecision decidePrint(const PrintRequest &request);

} // namespace fees
