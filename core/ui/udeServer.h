#pragma once

#include <QDialog>
#include <QPoint>

#include "core/serversettings.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace core {

class IniFile;
class PasswordCipher;

// The connection settings dialog: the embedded SQLite file or a PostgreSQL server (server, database, user,
// password), and the shared folder that holds the administrator's reference copy of Tamivo.ini.
// "Kết nối" tests the settings first and saves them (section kivServer, password enciphered) only when the
// test succeeds; settings() then holds them. "Kiểm tra" compares the fields with the reference copy and may
// replace the fields; nothing leaves the dialog before "Kết nối" succeeds, so "Hủy bỏ" changes nothing.
class udeServer final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(udeServer)

public:
    udeServer(const ServerSettings &current, IniFile &ini, const PasswordCipher &cipher, QWidget *parent = nullptr);

    // The settings that passed their test (after Accepted), else the ones the dialog was opened with.
    const ServerSettings &settings() const { return m_settings; }

    // The settings as the fields show them now.
    ServerSettings fields() const;

    void KetNoi();     // "Kết nối"
    void KiemTra();    // "Kiểm tra"

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void setFields(const ServerSettings &s);
    void updateEnabled();
    void browseFile();
    void browseFolder();
    QLabel *mark(const QString &name);

    IniFile &m_ini;
    const PasswordCipher &m_cipher;
    ServerSettings m_settings;
    QString m_schema;   // not shown; kept from the settings given

    QRadioButton *m_sqlite = nullptr;
    QRadioButton *m_postgres = nullptr;
    QLineEdit *m_file = nullptr;
    QPushButton *m_fileBrowse = nullptr;
    QLineEdit *m_server = nullptr;
    QLineEdit *m_database = nullptr;
    QLineEdit *m_user = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_shared = nullptr;
    QLabel *m_marks[5] = {};   // file, server, database, user, password
    QPoint m_dragOffset;
};

} // namespace core
