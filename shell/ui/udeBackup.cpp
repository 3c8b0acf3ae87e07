/*
 * Files a backup request through the database and follows the answer there by polling. Load reads
 * the current state and sets the label and button from it, YeuCau files the request, and Tick
 * rereads the state until it shows success or failure or the tick limit is reached. One timer and
 * one counter serve both a request made here and a backup already running when Load is called.
 */
#include "shell/ui/udeBackup.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/messages.h"
#include "shell/backupagent.h"

namespace shell {

udeBackup::udeBackup(core::Database &db, QString account, QWidget *owner, int tickMs)
    : QWidget(owner, Qt::Tool)
    , m_db(db)
    , m_account(std::move(account))
    , m_lbl(new QLabel(this))
    , m_last(new QLabel(this))
    , m_request(new QPushButton(QStringLiteral("Yêu cầu tạo Backup"), this))
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("udeBackup"));
    setWindowTitle(QStringLiteral("Yêu cầu SERVER tạo Backup dữ liệu"));
    // Closing deletes the window and its child timer, which ends the polling. A plain pointer to
    // the window is invalid after that.
    setAttribute(Qt::WA_DeleteOnClose);
    // The window holds the keys itself as it opens (its button may be off, with no agent to ask), so Escape
    // reaches it.
    setFocusPolicy(Qt::StrongFocus);
    setFocus();
    m_lbl->setObjectName(QStringLiteral("lbl"));
    m_last->setObjectName(QStringLiteral("bmLabel1"));
    m_request->setObjectName(QStringLiteral("bmButton1"));
    QFont bold = m_lbl->font();
    bold.setBold(true);
    m_lbl->setFont(bold);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_lbl);
    layout->addWidget(m_last);
    layout->addWidget(m_request, 0, Qt::AlignRight);
    resize(380, sizeHint().height());
    // Sets the interval only; the timer first runs when startPolling is called.
    m_timer->setInterval(tickMs);
    connect(m_timer, &QTimer::timeout, this, &udeBackup::Tick);
    connect(m_request, &QPushButton::clicked, this, &udeBackup::YeuCau);
}

void udeBackup::setState(const QString &text, bool red)
{
    m_lbl->setText(text);
    m_lbl->setStyleSheet(red ? QStringLiteral("color: rgb(255, 0, 0)") : QStringLiteral("color: rgb(0, 0, 255)"));
}

void udeBackup::showLast()
{
    auto state = ReadBackupRequest(m_db);
    m_last->setText(QStringLiteral("Backup gần nhất: ")
                    + (state.ok() ? state.value().last : QStringLiteral("Chưa xác đinh")));
}

// The counter restarts with the timer, so each wait gets the full number of ticks.
void udeBackup::startPolling()
{
    m_ticks = 0;
    m_timer->start();
}

void udeBackup::failed()
{
    m_timer->stop();
    setState(QStringLiteral("Quá trình tạo Backup không thành công."), true);
}

// Stops any earlier polling first, so that a reload begins from the state just read. Polling
// resumes only if a backup is running.
void udeBackup::Load()
{
    m_timer->stop();
    auto state = ReadBackupRequest(m_db);
    if (!state.ok()) {
        core::ShowError(state.error().message);
        setState(QStringLiteral("SERVER không nhận yêu cầu."), true);
        m_request->setEnabled(false);
        return;
    }
    if (!state.value().accepting) {
        setState(QStringLiteral("SERVER không nhận yêu cầu."), true);
        m_request->setEnabled(false);
    } else if (state.value().running()) {
        setState(QStringLiteral("SERVER đang backup, không nhận yêu cầu."), true);
        m_request->setEnabled(false);
        // A backup already under way is followed just like one requested here, so its end is shown
        // as well.
        startPolling();
    } else {
        setState(QStringLiteral("SERVER đang sẳn sàng tạo Backup."), false);
        m_request->setEnabled(true);
    }
    m_last->setText(QStringLiteral("Backup gần nhất: ") + state.value().last);
}

void udeBackup::YeuCau()
{
    // The state is read again because the server may have stopped accepting requests since Load.
    auto state = ReadBackupRequest(m_db);
    if (!state.ok() || !state.value().accepting) {
        core::ShowError(QStringLiteral("Server không tiếp nhận yêu cầu của bạn."));
        m_timer->stop();
        return;
    }
    // A request that could not be filed leaves the button enabled for another try.
    if (auto st = RequestServerBackup(m_db, m_account); !st.ok()) {
        core::ShowError(st.error().message);
        return;
    }
    startPolling();
    m_request->setEnabled(false);
    setState(QStringLiteral("SERVER đang Backup ..."), false);
}

void udeBackup::Tick()
{
    ++m_ticks;
    // The counter rises before the test, so with a limit of 50 the state is read on ticks 1 to 49
    // and tick 50 gives up. At the default 5000 ms that is 250 seconds after the start.
    if (m_ticks >= kMaxTicks) {
        m_timer->stop();
        core::ShowError(QStringLiteral("Server phản hồi quá chậm. Ngắt kết nối"));
        failed();
        return;
    }
    auto state = ReadBackupRequest(m_db);
    // A failed read yields an empty answer, which matches neither "2" nor "0"; the window keeps
    // waiting, and the tick limit ends it if reads go on failing.
    const QString request = state.ok() ? state.value().request : QString();
    if (request == QStringLiteral("2")) {
        m_timer->stop();
        setState(QStringLiteral("Đã Backup thành công tại SERVER."), false);
        showLast();
    } else if (request == QStringLiteral("0")) {
        failed();
    } else {
        setState(QStringLiteral("SERVER đang Backup ..."), false);
    }
}

void udeBackup::keyPressEvent(QKeyEvent *event)
{
    // Escape with a modifier such as Shift goes to the base class like other keys.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace shell
