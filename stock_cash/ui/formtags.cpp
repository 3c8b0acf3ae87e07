#include "stock_cash/ui/formtags.h"

#include <algorithm>

#include <QBoxLayout>
#include <QFontMetrics>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMetaObject>
#include <QTableView>

#include "grid/ui/sheet.h"
#include "shell/ui/childwindow.h"

namespace stock_cash {

namespace {

shell::ChildWindow *findTagged(QWidget *root, const QString &tag, Qt::CaseSensitivity cs)
{
    if (!root)
        return nullptr;
    const auto windows = root->findChildren<shell::ChildWindow *>();
    for (shell::ChildWindow *window : windows) {
        if (window->tag().compare(tag, cs) == 0)
            return window;
    }
    return nullptr;
}

} // namespace

bool ActivateFormTag(QWidget *root, const QString &tag)
{
    shell::ChildWindow *window = findTagged(root, tag, Qt::CaseInsensitive);
    if (!window)
        return false;
    QWidget *frame = window->parentWidget() && qobject_cast<QMdiSubWindow *>(window->parentWidget())
        ? window->parentWidget()
        : window;
    frame->show();
    frame->raise();
    frame->activateWindow();
    window->setFocus();
    return true;
}

void RefreshList(QWidget *root, int kind)
{
    static const char *const tags[] = {kTagCashReceipts, kTagCashPayments, kTagGoodsReceipts, kTagGoodsIssues};
    if (kind < 0 || kind > 3)
        return;
    if (shell::ChildWindow *window = findTagged(root, QLatin1String(tags[kind]), Qt::CaseSensitive))
        QMetaObject::invokeMethod(window, "LoadCT");
}

QLabel *addTitleLabel(QWidget *form, QBoxLayout *layout)
{
    auto *title = new QLabel(form);
    title->setObjectName(QStringLiteral("lblCap"));
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 3);
    title->setFont(bold);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    return title;
}

void widenToContents(grid::Sheet &sheet, const QList<int> &columns)
{
    QTableView *view = sheet.view();
    for (int col : columns) {
        if (col < 1 || col > sheet.Columns())
            continue;
        const int needed = static_cast<QAbstractItemView *>(view)->sizeHintForColumn(col - 1);
        if (needed > sheet.ColumnWidth(col))
            sheet.setColumnWidth(col, needed);
    }
}

void fitHeaderHeight(grid::Sheet &sheet)
{
    if (sheet.HeaderRows() != 1)
        return;
    // The header draws each caption 3 pixels in from the sides and 2 from the top and bottom.
    const QFontMetrics metrics(sheet.Font());
    int height = sheet.HeaderHeight();
    for (int col = 1; col <= sheet.Columns(); ++col) {
        if (!sheet.ColumnVisible(col))
            continue;
        const QRect room(0, 0, std::max(1, sheet.ColumnWidth(col) - 6), 10000);
        height = std::max(height, metrics.boundingRect(room, Qt::TextWordWrap, sheet.HeaderText(1, col)).height() + 4);
    }
    if (height != sheet.HeaderHeight())
        sheet.setHeaderHeight(height);
}

} // namespace stock_cash
