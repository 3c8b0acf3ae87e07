#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

namespace core {
class Database;
} // namespace core

namespace shell {

// "Yêu cầu SERVER tạo Backup dữ liệu" (command "help_bk", modeless, owned by the main window): asks the
// server's backup agent for a backup and polls its answer every five seconds, 50 ticks at most.
class udeBackup final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(udeBackup)

public:
    static constexpr int kMaxTicks = 50;

    udeBackup(core::Database &db, QString account, QWidget *owner, int tickMs = 5000);

    QLabel *stateLabel() const { return m_lbl; }
    QLabel *lastLabel() const { return m_last; }
    QPushButton *requestButton() const { return m_request; }
    QTimer *timer() const { return m_timer; }
    int ticks() const { return m_ticks; }

    void Load();
    void YeuCau();   // bmButton1
    void Tick();     // Timer1

protected:
    // Escape closes the window, as it closes a dialog.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setState(const QString &text, bool red);
    void showLast();
    void startPolling();
    void failed();

    core::Database &m_db;
    QString m_account;
    QLabel *m_lbl;
    QLabel *m_last;
    QPushButton *m_request;
    QTimer *m_timer;
    int m_ticks = 0;
};

} // namespace shell
