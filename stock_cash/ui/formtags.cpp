/*
 * Builds a window's title label and puts it at the current end of the layout; form becomes the
 * label's parent and deletes it.
 */
#include "stock_cash/ui/formtags.h"

#include <QBoxLayout>
#include <QLabel>


namespace stock_cash {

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
