#pragma once

#include "core/messages.h"

namespace core {

// Shows message boxes with QMessageBox: the sink the program installs at start.
class WidgetMessageSink final : public MessageSink
{
public:
    int showMessageBox(const QString &text, const QString &title, MessageStyle style) override;
};

} // namespace core
