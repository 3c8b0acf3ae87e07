#include "stock_cash/ui/formtags.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>

#include "shell/ui/childwindow.h"
#include "stock_cash/cashvoucher.h"
#include "stock_cash/stockvoucher.h"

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

shell::ChangeKind voucherChange(int kind)
{
    switch (kind) {
    case kCashPaymentKind: return shell::ChangeKind::CashPayment;
    case kGoodsReceipt: return shell::ChangeKind::GoodsReceipt;
    case kGoodsIssue: return shell::ChangeKind::GoodsIssue;
    default: return shell::ChangeKind::CashReceipt;
    }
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
