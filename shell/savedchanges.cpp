#include "shell/savedchanges.h"

#include "core/database.h"

namespace shell {

SavedChanges::SavedChanges(QObject *parent)
    : QObject(parent)
{
}

SavedChanges::~SavedChanges() = default;

void SavedChanges::listenTo(core::Database &db)
{
    // The listener holds the announcer weakly: a connection that outlives its window hands its commits to no one.
    db.setChangeListener([self = QPointer<SavedChanges>(this)](const core::Changes &changes) {
        if (self)
            self->committed(changes);
    });
}

SavedChanges::Saving::Saving(SavedChanges &changes, QObject *window)
    : m_changes(changes)
    , m_outer(changes.m_saving)
{
    m_changes.m_saving = window;
}

SavedChanges::Saving::~Saving()
{
    m_changes.m_saving = m_outer;
}

// Told inside the save's call, right after its commit: the windows hear of it once the save returned.
void SavedChanges::committed(const core::Changes &changes)
{
    const QPointer<QObject> from = m_saving;
    QMetaObject::invokeMethod(this, [this, changes, from] { announce(changes, from); }, Qt::QueuedConnection);
}

void SavedChanges::announce(const core::Changes &changes, const QPointer<QObject> &from)
{
    const QObject *outer = m_source;
    for (const core::Change &change : changes) {
        m_source = from.data();
        emit changed(change.kind, change.id);
    }
    m_source = outer;
}

} // namespace shell
