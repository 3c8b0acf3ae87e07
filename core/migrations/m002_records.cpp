#include "core/migrations/migrations.h"

namespace core::migrations {

QStringList m002Records()
{
    return {};
}

} // namespace core::migrations
