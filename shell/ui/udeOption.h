#pragma once

#include <array>
#include <functional>

#include <QDate>
#include <QDialog>

#include "core/appearance.h"
#include "core/identity.h"
#include "shell/options.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace core {
class ActivityLog;
class Database;
class IniFile;
} // namespace core

namespace shell {

class Rights;

// The options dialog "Tùy chọn hệ thống" (command "sys_option", modal): the school's identity (shown), its
// short name, the logo, the report date line, the backup folder, the program-wide switches and the texts of
// the fee notice. Its rights are those of "sys_option": "&Lưu", "Chọn" and the shared switch of "&Xong" need
// bit 2, checked where they run as well as on the buttons.
class udeOption final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(udeOption)

public:
    struct Services
    {
        core::Database &db;
        core::IniFile &ini;
        core::ActivityLog &log;
        Rights &rights;
        const core::CurrentUser &user;
        core::OrgIdentity org;
        core::Appearance appearance;
        QString reportDateLine; // ReportDateLine as it stands
        std::function<void(const QString &line)> setReportDateLine; // ReportDateLine and the library's CuoiBC
        std::function<void(const QString &path)> showLogo; // the main window's logo ("" clears it)
        // Whether the program can back up at exit; without it the automatic backup box is greyed out.
        bool backupAvailable = false;
    };

    udeOption(Services services, QWidget *owner);
    ~udeOption() override;

    // The day the date line takes (the server's date by default).
    void setToday(const QDate &today) { m_today = today; }
    // Load: ReadOption, CheckFormRight("sys_option"), the identity fields. Runs once before the dialog shows.
    void ReadOption();

    void Luu();
    void Xong();
    void chooseLogo(const QString &path); // "Chọn" with the file chosen
    void clearLogo(); // "Xoá"
    void setWithToday(bool ticked); // chkNgay clicked

    int rights() const { return m_rights; }
    const QString &reportDateLine() const { return m_reportDateLine; }
    QLineEdit *dateLineField() const { return m_dateLine; }
    QCheckBox *withTodayBox() const { return m_withToday; }
    QCheckBox *splitNamesBox() const { return m_split; }
    QCheckBox *backupAutoBox() const { return m_backupAuto; }
    QLineEdit *shortNameField() const { return m_shortName; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *chooseButton() const { return m_choose; }
    QTabWidget *pages() const { return m_pages; }

private:
    OptionValues values() const;
    void logButton(const QPushButton *button);
    void showLogoPicture(const QString &path);
    void chooseFolder(QLineEdit *field, bool store);

    Services m_s;
    SystemOptions m_options;
    QDate m_today;
    QString m_reportDateLine;
    QString m_logoPath; // Picture1's tag
    int m_rights = 0;
    bool m_storedBackupAuto = false;

    QTabWidget *m_pages;
    std::array<QLineEdit *, 5> m_identity {}; // T1..T5 (T3 editable)
    QLineEdit *m_shortName = nullptr;
    QLabel *m_logo = nullptr;
    QCheckBox *m_inLogo = nullptr;
    QLineEdit *m_dateLine = nullptr;
    QCheckBox *m_withToday = nullptr;
    QLineEdit *m_backupFolder = nullptr;
    QCheckBox *m_backupAuto = nullptr;
    QLineEdit *m_photoFolder = nullptr;
    QCheckBox *m_ma58 = nullptr;
    QCheckBox *m_split = nullptr;
    QLineEdit *m_title = nullptr;
    std::array<QLineEdit *, 4> m_footer {};
    QPushButton *m_save = nullptr;
    QPushButton *m_done = nullptr;
    QPushButton *m_choose = nullptr;
    QPushButton *m_clear = nullptr;
};

} // namespace shell
