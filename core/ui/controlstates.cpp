/*
 * Puts an error box around the functions that store and restore combo and check box states. The
 * save functions show a failure and also return it, so a caller that shows the returned Status
 * would report it twice. The load functions return no status.
 */
#include "core/ui/controlstates.h"

#include "core/messages.h"

namespace core {

Status SaveComboState(Config &config, const QString &context, const ComboStateTarget &combo, bool shared)
{
    const Status stored = storeComboState(config, context, combo, shared);
    if (!stored.ok())
        ShowReadError(stored.error());
    return stored;
}

QString LoadComboState(const Config &config, const QString &context, ComboStateTarget &combo, bool shared, bool fire)
{
    const Result<QString> restored = restoreComboState(config, context, combo, shared, fire);
    if (!restored.ok()) {
        ShowReadError(restored.error());
        // An empty string also stands for a combo with nothing saved, so callers can't tell a
        // failed read from that case by the result.
        return {};
    }
    return restored.value();
}

Status SaveCheckState(Config &config, const QString &context, const CheckStateTarget &check, bool shared)
{
    const Status stored = storeCheckState(config, context, check, shared);
    if (!stored.ok())
        ShowReadError(stored.error());
    return stored;
}

void LoadCheckState(const Config &config, const QString &context, CheckStateTarget &check, bool shared)
{
    if (const Status restored = restoreCheckState(config, context, check, shared); !restored.ok())
        ShowReadError(restored.error());
}

} // namespace core
