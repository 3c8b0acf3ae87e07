#pragma once

#include <QObject>
#include <QPointer>
#include <QtGlobal>

#include "core/changes.h"

namespace core {
class Database;
}

namespace shell {

using ChangeKind = core::ChangeKind;

// The changes one program's database connection committed, announced to its windows: the kinds of the tables its
// statements wrote (core/tablechanges.h) and the (kind, id) a save noted (core::Database::noteChange). The host's
// SavedChanges listens to its connection and, once the outermost commit succeeded, emits changed(kind, id) for
// each, from the event loop after the save returned. A rollback announces nothing. A list or sheet connects to
// changed() and reads itself again when the kind is one it shows. It reaches no other workstation.
class SavedChanges final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SavedChanges)

public:
    explicit SavedChanges(QObject *parent = nullptr);
    ~SavedChanges() override;

    // Listens to db's commits (the last SavedChanges to listen to a connection hears it).
    void listenTo(core::Database &db);

    // While a Saving lives, the changes committed are the window's own: source() names it when they are
    // announced, so the window that already shows its saved state does not read itself again.
    class Saving
    {
    public:
        Saving(SavedChanges &changes, QObject *window);
        ~Saving();
        Saving(const Saving &) = delete;
        Saving &operator=(const Saving &) = delete;

    private:
        SavedChanges &m_changes;
        QPointer<QObject> m_outer;
    };

    // The window whose save committed the change changed() reports; nullptr outside changed() or when no window
    // said it was saving.
    const QObject *source() const { return m_source; }

signals:
    void changed(shell::ChangeKind kind, qint64 id);

private:
    void committed(const core::Changes &changes);
    void announce(const core::Changes &changes, const QPointer<QObject> &from);

    QPointer<QObject> m_saving;
    const QObject *m_source = nullptr;
};

} // namespace shell
