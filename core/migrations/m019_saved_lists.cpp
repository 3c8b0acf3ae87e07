#include "core/migrations/migrations.h"

namespace core::migrations {

// Saved reports and lists: loai 1 holds a basket saved by name (NoiDung: the codes, each followed by ",").
QStringList m019SavedLists()
{
    return {
        QStringLiteral("CREATE TABLE udeBaocao ("
                       " ID %ID%,"
                       " Tieude VARCHAR(255),"
                       " NoiDung %TEXT%,"
                       " loai %INT%)"),
    };
}

} // namespace core::migrations
