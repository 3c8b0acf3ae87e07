#include "shell/ui/captionfit.h"

#include <algorithm>
#include <vector>

#include <QEvent>
#include <QFontMetrics>
#include <QPointer>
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

namespace {

// Widens the sheet's wrapped captions into the room its view has after each resize.
class CaptionKeeper final : public QObject
{
public:
    CaptionKeeper(grid::Sheet &sheet, QObject *parent)
        : QObject(parent)
        , m_sheet(&sheet)
    {
        setObjectName(QStringLiteral("captionKeeper"));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && m_sheet)
            widenCaptionsIntoRoom(*m_sheet);
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<grid::Sheet> m_sheet;
};

} // namespace

void keepCaptionsWhole(grid::Sheet &sheet)
{
    QWidget *viewport = sheet.view()->viewport();
    if (!viewport->findChild<QObject *>(QStringLiteral("captionKeeper"), Qt::FindDirectChildrenOnly))
        viewport->installEventFilter(new CaptionKeeper(sheet, viewport));
    widenCaptionsIntoRoom(sheet);
}

} // namespace shell
