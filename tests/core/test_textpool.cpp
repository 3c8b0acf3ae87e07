// The pool of shared texts: what it hands out reads as put, shares the pool's blocks, and outlives the pool.
#include <gtest/gtest.h>

#include <QString>

#include "core/textpool.h"

namespace {

// The block whose characters the text shares.
const void *blockOf(const QString &text)
{
    return const_cast<QString &>(text).data_ptr().d_ptr();
}

TEST(TextPool, TextsShareTheirBlockAndOutliveThePool)
{
    QString name, number, empty;
    {
        core::TextPool pool;
        name = pool.add(QStringLiteral("Nguyễn Thị Ánh"));
        number = pool.add(QStringLiteral("12"));
        empty = pool.add(QString());
        EXPECT_EQ(name, QStringLiteral("Nguyễn Thị Ánh"));
        EXPECT_EQ(number, QStringLiteral("12"));
        EXPECT_TRUE(empty.isNull());
        EXPECT_EQ(blockOf(name), blockOf(number)) << "one block";
        core::TextPool::Place place;
        ASSERT_TRUE(pool.put(QStringLiteral("Võ Thị Ơn"), place));
        EXPECT_EQ(pool.at(place), QStringLiteral("Võ Thị Ơn"));
        EXPECT_EQ(pool.at(place), pool.at(place));
    }
    // The pool is gone; its block stays with the texts, and a text changed is a copy of its own.
    EXPECT_EQ(name, QStringLiteral("Nguyễn Thị Ánh"));
    QString changed = number;
    changed.append(QStringLiteral("3"));
    EXPECT_EQ(changed, QStringLiteral("123"));
    EXPECT_EQ(number, QStringLiteral("12"));
    EXPECT_EQ(name, QStringLiteral("Nguyễn Thị Ánh"));
}

// A text that does not fit the block's room left starts the next block; one longer than a block has one of its own.
TEST(TextPool, AFullBlockMakesTheNextAndALongTextHasOneOfItsOwn)
{
    core::TextPool pool;
    const QString filler(core::TextPool::kBlockRoom - 2, u'a');
    const QString first = pool.add(filler);
    const QString next = pool.add(QStringLiteral("xyz"));
    const QString longest = pool.add(QString(core::TextPool::kBlockRoom + 5, u'b'));
    const QString after = pool.add(QStringLiteral("z"));
    EXPECT_EQ(first, filler);
    EXPECT_EQ(next, QStringLiteral("xyz"));
    EXPECT_EQ(longest.size(), core::TextPool::kBlockRoom + 5);
    EXPECT_EQ(after, QStringLiteral("z"));
    EXPECT_NE(blockOf(first), blockOf(next));
    EXPECT_NE(blockOf(next), blockOf(longest));
    EXPECT_NE(blockOf(longest), blockOf(after));
}

} // namespace
