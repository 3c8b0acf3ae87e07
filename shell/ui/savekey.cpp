/*
 * Gives a window a save shortcut that works through its own save button, so key and click take the
 * same path and obey the same enabled state.
 */
#include "shell/ui/savekey.h"

#include <QAbstractButton>
#include <QAction>
#include <QPointer>
#include <QWidget>

namespace shell {

QKeySequence saveKey()
{
    return QKeySequence(Qt::CTRL | Qt::Key_S);
}

bool isSaveCommand(const QString &command)
{
    // The whole word must match: "Save" and "LUU" do, "saveas" does not.
    return command.compare(QLatin1String("save"), Qt::CaseInsensitive) == 0
        || command.compare(QLatin1String("luu"), Qt::CaseInsensitive) == 0;
}

void answerSaveKey(QWidget *scope, QAbstractButton *save)
{
    // Call this once per scope: two actions with the same shortcut in one scope are ambiguous to
    // Qt, and neither is triggered.
    auto *action = new QAction(scope);
    action->setObjectName(QStringLiteral("saveKey"));
    action->setShortcut(saveKey());
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    scope->addAction(action);
    // The button may be deleted before scope, which owns the action; the guarded pointer then
    // turns null.
    const QPointer<QAbstractButton> button(save);
    QObject::connect(action, &QAction::triggered, scope, [button] {
        // As a click would: a button hidden or disabled (no right, nothing to save) does nothing.
        if (button && button->isVisible() && button->isEnabled())
            button->click();
    });
}

} // namespace shell
