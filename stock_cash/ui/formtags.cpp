#include "stock_cash/ui/formtags.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMetaObject>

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

} // namespace stock_cash
