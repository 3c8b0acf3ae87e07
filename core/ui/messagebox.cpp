/*
 * Shows a message over the active window with the QMessageBox kind that fits its style and returns
 * the answer as a number. Questions give kAnswerYes or kAnswerNo, the other styles 1.
 */
#include "core/ui/messagebox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace core {

int WidgetMessageSink::showMessageBox(const QString &text, const QString &title, MessageStyle style)
{
    // Takes off one override cursor, so a box raised during a long task isn't shown under a wait
    // cursor. Without an override cursor the call does nothing.
    QApplication::restoreOverrideCursor();
    QWidget *parent = QApplication::activeWindow();
    switch (style) {
    case MessageStyle::Error:
        QMessageBox::critical(parent, title, text);
        return 1;
    case MessageStyle::Info:
        QMessageBox::information(parent, title, text);
        return 1;
    case MessageStyle::YesNo: {
        QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
        QPushButton *yes = box.addButton(QStringLiteral("&Có"), QMessageBox::YesRole);
        box.addButton(QStringLiteral("&Không"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        box.exec();
        // Anything but a click on Yes counts as No, including closing the box.
        return box.clickedButton() == yes ? kAnswerYes : kAnswerNo;
    }
    }
    return 1;
}

} // namespace core
