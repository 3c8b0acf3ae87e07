#include <gtest/gtest.h>

#include <memory>

#include <QCoreApplication>
#include <QPointer>

#include "core/database.h"
#include "shell/savedchanges.h"
#include "tests/support/testdb.h"

namespace {

using core::ChangeKind;

struct Heard
{
    ChangeKind kind;
    qint64 id;
    const QObject *source;

    friend bool operator==(const Heard &, const Heard &) = default;
};

class SavedChangesTest : public ::testing::TestWithParam<core::Engine>
{
protected:
    void SetUp() override
    {
        t = std::make_unique<testing_support::TestDatabase>(GetParam());
        ASSERT_TRUE(t->ok());
        changes.listenTo(t->db());
        QObject::connect(&changes, &shell::SavedChanges::changed, &changes,
                         [this](ChangeKind kind, qint64 id) { heard.append({kind, id, changes.source()}); });
    }
    // A save of one transaction noting the changes, committed or not.
    void save(const core::Changes &noted, bool commit)
    {
        core::Transaction tx(t->db());
        ASSERT_TRUE(tx.started().ok());
        for (const core::Change &c : noted)
            t->db().noteChange(c.kind, c.id);
        if (commit) {
            ASSERT_TRUE(tx.commit().ok());
        }
    }

    std::unique_ptr<testing_support::TestDatabase> t;
    shell::SavedChanges changes;
    QList<Heard> heard;
};

// The windows hear of a commit once the save has returned to the event loop, each change once, with the window
// that saved it; a rollback is never heard of.
TEST_P(SavedChangesTest, CommitsAreAnnouncedFromTheEventLoopWithTheSavingWindow)
{
    QObject desk;
    {
        const shell::SavedChanges::Saving saving(changes, &desk);
        save({{ChangeKind::Receipt, 11}, {ChangeKind::ReceiptBook, 2}}, true);
        save({{ChangeKind::Receipt, 12}}, false);
    }
    EXPECT_TRUE(heard.isEmpty()) << "announced inside the save";
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(heard, (QList<Heard> {{ChangeKind::Receipt, 11, &desk}, {ChangeKind::ReceiptBook, 2, &desk}}));
    EXPECT_EQ(changes.source(), nullptr);

    // Saved by no window: no source. Saved by a window closed before the announcement: none either.
    heard.clear();
    save({{ChangeKind::Student, 3}}, true);
    {
        auto closing = std::make_unique<QObject>();
        const shell::SavedChanges::Saving saving(changes, closing.get());
        save({{ChangeKind::Class, 4}}, true);
    }
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(heard, (QList<Heard> {{ChangeKind::Student, 3, nullptr}, {ChangeKind::Class, 4, nullptr}}));
}

INSTANTIATE_TEST_SUITE_P(Engines, SavedChangesTest, ::testing::ValuesIn(testing_support::testEngines()),
                         [](const auto &info) { return testing_support::engineName(info.param); });

} // namespace
