#pragma once

#include <QList>
#include <QString>

#include "core/notice.h"

namespace core {

struct Error;

enum class MessageStyle
{
    Error = 16,
    Info = 64,
    YesNo = 36
};

constexpr int kAnswerYes = 6;
constexpr int kAnswerNo = 7;

// Where message boxes go. The program installs one that shows QMessageBox; tests install a recorder.
class MessageSink
{
public:
    virtual ~MessageSink() = default;
    // Shows a modal box and returns the button pressed (kAnswerYes / kAnswerNo, 1 for OK).
    virtual int showMessageBox(const QString &text, const QString &title, MessageStyle style) = 0;
};

// Installs the process-wide sink (not owned); nullptr restores the silent default, which answers No.
void setMessageSink(MessageSink *sink);
MessageSink *messageSink();

// The title of every box: "<AppTitle> Tamivo - <AppVersion>".
QString MessageTitle();

// The boxes. Only the windows (ui/) and the program's start (app/) call these; rules hand back what to show
// (core/notice.h) and a test of the sources holds them to it.
void ShowError(const QString &text);
void ShowInfo(const QString &text, bool flag = true);
bool AskYesNo(const QString &text);
void ShowKhongCoQuyen();
// The box a failed read shows: "Không đọc được dữ liệu  (<description> - <number>)".
void ShowReadError(const QString &description, int number);
void ShowReadError(const Error &error);
// The description alone in an error box; the routine (context) and the code go to the program's log.
void ShowErrorInfo(const QString &context, const QString &description, int number);
// Each notice in its own box, in order: an error box or an information box by its kind.
void ShowNotice(const Notice &notice);
void ShowNotices(const Notices &notices);
// Each refused row's message in an error box, in order.
void ShowRowErrors(const RowErrors &errors);
bool AskSaveChanges(bool dirty);
bool AskSaveChangesReset(bool &dirty);
void ShowChuaSanSang();  // the feature is not ready

// Records every box and answers Yes/No questions from a script (then a default).
class MessageRecorder final : public MessageSink
{
public:
    struct Entry
    {
        QString text;
        QString title;
        MessageStyle style;
    };

    MessageRecorder();
    ~MessageRecorder() override;
    int showMessageBox(const QString &text, const QString &title, MessageStyle style) override;

    void answerNext(bool yes) { m_answers << yes; }
    void setDefaultAnswer(bool yes) { m_default = yes; }
    const QList<Entry> &shown() const { return m_shown; }
    QString lastText() const { return m_shown.isEmpty() ? QString() : m_shown.last().text; }
    int count(MessageStyle style) const;
    void clear() { m_shown.clear(); }

private:
    QList<Entry> m_shown;
    QList<bool> m_answers;
    bool m_default = false;
    MessageSink *m_previous = nullptr;
};

} // namespace core
