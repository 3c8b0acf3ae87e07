#pragma once

#include <QKeySequence>
#include <QString>

class QAbstractButton;
class QWidget;

namespace shell {

// The one key every window saves with: Ctrl+S.
QKeySequence saveKey();
// Whether a tool's command saves its window ("save", "luu"): such a tool answers the save key.
bool isSaveCommand(const QString &command);
// Makes the save key click the button while the keyboard works inside scope (its child window or dialog), so
// the key saves the window the user works in and no other.
void answerSaveKey(QWidget *scope, QAbstractButton *save);

} // namespace shell
