#include "shell/savedchanges.h"

namespace shell {

SavedChanges::SavedChanges(QObject *parent)
    : QObject(parent)
{
}

void SavedChanges::announce(ChangeKind kind, qint64 id, const QObject *from)
{
    const QObject *outer = m_source;
    m_source = from;
    emit changed(kind, id);
    m_source = outer;
}

} // namespace shell
