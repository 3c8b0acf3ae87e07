#include "shell/ui/captionfit.h"

#include <algorithm>
#include <vector>

#include <QFontMetrics>
#include <QTableView>

#include "grid/ui/sheet.h"

namespace shell {

void widenCaptionsIntoRoom(grid::Sheet &sheet)
{
    if (sheet.HeaderRows() != 1)
        return;
    int spare = sheet.view()->viewport()->width();
    for (int col = 1; col <= sheet.Columns(); ++col)
        spare -= sheet.ColumnVisible(col) ? sheet.ColumnWidth(col) : 0;
    if (spare <= 0)
        return;
    // As the header draws a caption: 3 pixels in from each side.
    const QFontMetrics metrics(sheet.Font());
    struct Need
    {
        int col;
        int more;
    };
    std::vector<Need> needs;
    for (int col = 1; col <= sheet.Columns(); ++col) {
        if (!sheet.ColumnVisible(col))
            continue;
        const int oneLine = metrics.horizontalAdvance(sheet.HeaderText(1, col)) + 8;
        if (oneLine > sheet.ColumnWidth(col))
            needs.push_back({col, oneLine - sheet.ColumnWidth(col)});
    }
    // The captions that take least are made whole first, as many as the room holds.
    std::stable_sort(needs.begin(), needs.end(), [](const Need &a, const Need &b) { return a.more < b.more; });
    for (const Need &need : needs) {
        if (need.more > spare)
            break;
        sheet.setColumnWidth(need.col, sheet.ColumnWidth(need.col) + need.more);
        spare -= need.more;
    }
}

} // namespace shell
