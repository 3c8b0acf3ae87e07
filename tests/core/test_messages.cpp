/*
 * Checks the message functions through a MessageRecorder, which keeps the title, text and style of
 * each box and answers questions from a script. The recorder has to exist before the first message
 * is shown. The title is program-wide state, so the test that changes it also puts it back.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "core/appinfo.h"
#include "core/messages.h"
#include "core/programlog.h"

TEST(Messages, BoxesCarryTitleStyleAndScriptedAnswers)
{
    core::MessageRecorder rec;
    core::ShowError(QStringLiteral("Phải có tên người sử dụng"));
    core::ShowKhongCoQuyen();
    rec.answerNext(true);
    EXPECT_TRUE(core::AskYesNo(QStringLiteral("Xoá?")));
    // The scripted answer served one question only; without a new one the recorder answers no.
    EXPECT_FALSE(core::AskYesNo(QStringLiteral("Xoá nữa?")));
    ASSERT_EQ(rec.shown().size(), 4);
    EXPECT_EQ(rec.shown().at(0).style, core::MessageStyle::Error);
    EXPECT_EQ(rec.shown().at(0).title, QStringLiteral("Quản lý học phí và các khoản thu chi Tamivo - 5.1"));
    EXPECT_EQ(rec.shown().at(1).text, QStringLiteral("Bạn không có quyền thực hiện chức năng này"));
    EXPECT_EQ(rec.shown().at(1).style, core::MessageStyle::Info);
    EXPECT_EQ(rec.count(core::MessageStyle::YesNo), 2);
}

TEST(Messages, SaveChangesQuestions)
{
    core::MessageRecorder rec;
    // Unchanged data raises no question and counts as nothing to save.
    EXPECT_FALSE(core::AskSaveChanges(false));
    EXPECT_TRUE(rec.shown().isEmpty());
    rec.answerNext(true);
    EXPECT_TRUE(core::AskSaveChanges(true));
    EXPECT_EQ(rec.lastText(), QStringLiteral("Dữ liệu có thay đổi. Lưu lại không?"));
    bool dirty = true;
    rec.answerNext(false);
    // The flag is cleared even though the answer is no, so the same changes are not asked about
    // twice.
    EXPECT_FALSE(core::AskSaveChangesReset(dirty));
    EXPECT_FALSE(dirty);
    EXPECT_EQ(rec.lastText(), QStringLiteral("Dữ liệu có thay đổi. Có lưu lại hay không ?"));
}

TEST(Messages, TitleFollowsTheStartFormsTitleChange)
{
    core::MessageRecorder rec;
    core::setAppTitle(core::AppTitleInitial());
    core::ShowInfo(QStringLiteral("x"));
    // Restored before the check, because later tests in the process expect the normal title. The
    // recorded box keeps the title it was shown with.
    core::setAppTitle(core::AppTitleNormal());
    EXPECT_EQ(rec.shown().at(0).title, QStringLiteral("QUẢN LÝ HỌC PHÍ VÀ CÁC KHOẢN THU CHI Tamivo - 5.1"));
}

TEST(Messages, AnErrorWithItsRoutineShowsTheSentenceAndLogsTheRoutineAndCode)
{
    core::MessageRecorder rec;
    core::ShowErrorInfo(QStringLiteral("LuuThuChi"), QStringLiteral("Mất kết nối tới cơ sở dữ liệu."), -1);
    ASSERT_EQ(rec.shown().size(), 1);
    EXPECT_EQ(rec.lastText(), QStringLiteral("Mất kết nối tới cơ sở dữ liệu."));
    EXPECT_EQ(rec.shown().first().style, core::MessageStyle::Error);
    QFile log(core::programLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString lines = QString::fromUtf8(log.readAll());
    // Searches for the entry instead of comparing the whole file, since the log may hold other
    // lines.
    EXPECT_TRUE(lines.contains(QStringLiteral("LuuThuChi: Mất kết nối tới cơ sở dữ liệu. (-1)"))) << lines.toStdString();
}
