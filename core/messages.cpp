/*
 * Builds the program's message texts and sends each box through show(), which adds the title and
 * hands it to the sink currentSink() holds. Until setMessageSink installs another, a silent sink
 * shows nothing, answers No to questions and returns 1 otherwise. A MessageRecorder installs
 * itself when constructed and puts the earlier sink back when destroyed, so nested recorders must
 * be destroyed in reverse order.
 */
#include "core/messages.h"

#include "core/appinfo.h"
#include "core/programlog.h"
#include "core/result.h"

namespace core {

namespace {

class SilentSink final : public MessageSink
{
public:
    int showMessageBox(const QString &, const QString &, MessageStyle style) override
    {
        return style == MessageStyle::YesNo ? kAnswerNo : 1;
    }
};

MessageSink *silentSink()
{
    static SilentSink silent;
    return &silent;
}

// Returns a reference to the pointer itself, so setMessageSink can assign through it. The static
// is set on the first call, so a box raised during static initialisation already finds a sink.
MessageSink *&currentSink()
{
    static MessageSink *sink = silentSink();
    return sink;
}

int show(const QString &text, MessageStyle style)
{
    return currentSink()->showMessageBox(text, MessageTitle(), style);
}

} // namespace

void setMessageSink(MessageSink *sink)
{
    // Only the pointer is kept, so the caller must keep the sink alive while it is installed.
    currentSink() = sink ? sink : silentSink();
}

MessageSink *messageSink()
{
    return currentSink();
}

QString MessageTitle()
{
    return AppTitle() + QLatin1Char(' ') + ProductCode + QStringLiteral(" - ") + AppVersion;
}

void ShowError(const QString &text)
{
    show(text, MessageStyle::Error);
}

void ShowInfo(const QString &text, bool)
{
    show(text, MessageStyle::Info);
}

bool AskYesNo(const QString &text)
{
    // Any result other than kAnswerYes counts as No, including 1.
    return show(text, MessageStyle::YesNo) == kAnswerYes;
}

QString NoRightText()
{
    return QStringLiteral("Bạn không có quyền thực hiện chức năng này");
}

QString NotReadyText()
{
    return QStringLiteral("RẤT XIN LỖI!!!\nChức năng này đang phát triển, Quay lại phiên bản sau!");
}

QString ReadErrorText(const QString &description, int number)
{
    return QStringLiteral("Không đọc được dữ liệu  (") + description + QStringLiteral(" - ") + QString::number(number)
        + QLatin1Char(')');
}

void logErrorInfo(const QString &context, const QString &description, int number)
{
    logLine(context, description + QStringLiteral(" (") + QString::number(number) + QLatin1Char(')'));
}

void ShowKhongCoQuyen()
{
    ShowInfo(NoRightText());
}

void ShowReadError(const QString &description, int number)
{
    ShowError(ReadErrorText(description, number));
}

void ShowReadError(const Error &error)
{
    ShowReadError(error.message, error.code);
}

void ShowErrorInfo(const QString &context, const QString &description, int number)
{
    logErrorInfo(context, description, number);
    ShowError(description);
}

void ShowNotice(const Notice &notice)
{
    show(notice.text, notice.kind == Notice::Kind::Error ? MessageStyle::Error : MessageStyle::Info);
}

void ShowNotices(const Notices &notices)
{
    for (const Notice &n : notices)
        ShowNotice(n);
}

void ShowRowErrors(const RowErrors &errors)
{
    for (const RowError &e : errors)
        ShowError(e.message);
}

bool AskSaveChanges(bool dirty)
{
    // A clean record shows no box and gives false, so false means either nothing to save or a No.
    return dirty && AskYesNo(QStringLiteral("Dữ liệu có thay đổi. Lưu lại không?"));
}

bool AskSaveChangesReset(bool &dirty)
{
    const bool wasDirty = dirty;
    // Cleared before the box opens and whatever the answer, so after a No the same changes are not
    // asked about again.
    dirty = false;
    return wasDirty && AskYesNo(QStringLiteral("Dữ liệu có thay đổi. Có lưu lại hay không ?"));
}

void ShowChuaSanSang()
{
    ShowInfo(NotReadyText());
}

MessageRecorder::MessageRecorder()
    : m_previous(messageSink())
{
    setMessageSink(this);
}

MessageRecorder::~MessageRecorder()
{
    // A sink installed after this recorder stays in place.
    if (messageSink() == this)
        setMessageSink(m_previous);
}

int MessageRecorder::showMessageBox(const QString &text, const QString &title, MessageStyle style)
{
    m_shown << Entry {text, title, style};
    if (style != MessageStyle::YesNo)
        return 1;
    // Scripted answers are used up in the order given, and only by questions, since other boxes
    // have returned above. With one scripted Yes and a default of false, two questions return 6,
    // then 7.
    const bool yes = m_answers.isEmpty() ? m_default : m_answers.takeFirst();
    return yes ? kAnswerYes : kAnswerNo;
}

int MessageRecorder::count(MessageStyle style) const
{
    int n = 0;
    for (const Entry &e : m_shown)
        n += e.style == style ? 1 : 0;
    return n;
}

} // namespace core
