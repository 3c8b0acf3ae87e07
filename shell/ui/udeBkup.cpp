/*
 * Copies the database to a chosen folder, with a progress box that can stop the copy. The dialog
 * takes its folder and its automatic-backup tick from the ini file. SaoLuu checks the user's right
 * and the folder, then calls BackupWithProgress, which takes its input as parameters and uses
 * nothing of the dialog's state. The settings go back to the ini file from SaoLuu alone, not when
 * the dialog closes.
 */
#include "shell/ui/udeBkup.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/database.h"
#include "core/identity.h"
#include "core/inifile.h"
#include "core/messages.h"
#include "shell/backup.h"
#include "shell/rights.h"

namespace shell {

namespace {

const QString kSection = QStringLiteral("Option");
// Tested as a bit: a right of 3 passes, since 3 & 2 is 2, while 1 or 4 does not.
constexpr int kRightEdit = 2;

} // namespace

// Runs the copy while keeping the progress box responsive, and returns errors ready to be shown;
// the caller displays them.
core::Result<QString> BackupWithProgress(core::Database &db, const QString &folder, bool pack, QWidget *parent)
{
    // With minimum and maximum both 0 the bar shows activity without a percentage.
    QProgressDialog progress(QStringLiteral("Đang sao lưu dữ liệu..."), QStringLiteral("Hủy"), 0, 0, parent);
    progress.setObjectName(QStringLiteral("backupProgress"));
    progress.setWindowTitle(QStringLiteral("Sao lưu dữ liệu"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.show();
    // Lets the box appear before the copy starts to occupy this thread.
    QCoreApplication::processEvents();
    BackupOptions options;
    // The box is modal: a click reaches its "Hủy" alone, which stops the copy and leaves no file.
    options.tick = [] { QCoreApplication::processEvents(); };
    // wasCanceled() turns true only after the click has been processed, which happens in tick;
    // without those calls the button would have no effect during the copy. The box is captured by
    // reference and outlives the BackupDatabase call.
    options.stopped = [&progress] { return progress.wasCanceled(); };
    auto made = BackupDatabase(db, folder, pack, options);
    progress.close();
    // A stop by the user is recognised by its message and returned unchanged. Other errors keep
    // their code but get the failure text in front.
    if (!made.ok() && made.error().message == backupStoppedMessage())
        return made.error();
    if (!made.ok())
        return core::Error {made.error().code, QStringLiteral("Không sao lưu được CSDL\n") + made.error().message};
    return made;
}

udeBkup::udeBkup(core::Database &db, core::IniFile &ini, Rights &rights, const core::CurrentUser &user, QWidget *owner)
    : QDialog(owner)
    , m_db(db)
    , m_ini(ini)
    , m_rights(rights)
    , m_user(user)
    , m_folder(new QLineEdit(this))
    , m_browse(new QToolButton(this))
    , m_auto(new QCheckBox(QStringLiteral("Tự động sao lưu khi thoát chương trình"), this))
    , m_pack(new QCheckBox(QStringLiteral("Nén tệp sao lưu (.zip)"), this))
    , m_backup(new QPushButton(QStringLiteral("Sao lưu"), this))
    , m_close(new QPushButton(QStringLiteral("Đóng"), this))
{
    setWindowTitle(QStringLiteral("Sao lưu dữ liệu"));
    setObjectName(QStringLiteral("udeBkup"));
    m_folder->setObjectName(QStringLiteral("bmSText1"));
    m_auto->setObjectName(QStringLiteral("bmCheck1"));
    m_pack->setObjectName(QStringLiteral("bmCheck2"));
    // The box is hidden, yet SaoLuu still passes its state on; a new QCheckBox starts unchecked.
    m_pack->setVisible(false);
    m_backup->setObjectName(QStringLiteral("Cmd0"));
    m_close->setObjectName(QStringLiteral("Cmd1"));
    m_browse->setText(QStringLiteral("..."));
    m_browse->setToolTip(QStringLiteral("Chọn thư mục"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Thư mục lưu trữ bản sao lưu:"), this));
    auto *row = new QHBoxLayout;
    row->addWidget(m_folder, 1);
    row->addWidget(m_browse);
    layout->addLayout(row);
    layout->addWidget(m_auto);
    layout->addWidget(m_pack);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_backup);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);
    resize(460, sizeHint().height());

    m_folder->setText(m_ini.read(kSection, QStringLiteral("pathbackup")));
    // Only the exact text "1" ticks the box; any other value leaves it clear.
    m_auto->setChecked(m_ini.read(kSection, QStringLiteral("pathbackupAuto")) == QStringLiteral("1"));

    connect(m_browse, &QToolButton::clicked, this, &udeBkup::chooseFolder);
    connect(m_backup, &QPushButton::clicked, this, [this] { (void)SaoLuu(); });
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
}

void udeBkup::chooseFolder()
{
    const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("Chọn thư mục"), m_folder->text());
    // Cancelling the folder dialog returns an empty string, and the path already entered is then
    // kept.
    if (!chosen.isEmpty())
        m_folder->setText(chosen);
}

void udeBkup::saveSettings()
{
    (void)m_ini.save(kSection, QStringLiteral("pathbackup"), m_folder->text());
    (void)m_ini.save(kSection, QStringLiteral("pathbackupAuto"), m_auto->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

// Returns true only when a backup was made. A refusal for lack of rights still saves the settings,
// as does an attempt that fails or is stopped; an empty folder returns earlier, so the stored path
// is not overwritten.
bool udeBkup::SaoLuu()
{
    const auto right = m_rights.GetRight(QStringLiteral("dbzip"));
    // An administrator passes whatever the lookup gave; for others a failed lookup counts as
    // having no right.
    const bool allowed = m_user.isAdmin || (right.ok() && (right.value() & kRightEdit) != 0);
    if (!allowed) {
        core::ShowKhongCoQuyen();
        saveSettings();
        return false;
    }
    const QString folder = m_folder->text().trimmed();
    if (folder.isEmpty()) {
        core::ShowError(QStringLiteral("Phải chọn đường dẫn lưu trữ CSDL trong Tuỳ chọn hệ thống"));
        return false;
    }
    auto made = BackupWithProgress(m_db, folder, m_pack->isChecked(), this);
    if (made.ok())
        core::ShowInfo(QStringLiteral("Đã sao lưu thành công CSDL tại đường dẫn: ") + folder);
    else
        core::ShowError(made.error().message);
    saveSettings();
    return made.ok();
}

} // namespace shell
