/*
 * Builds and runs the options dialog: the constructor lays out three pages and connects the
 * buttons, ReadOption fills them, and values() gathers them back into one OptionValues. Luu and
 * Xong hand that set and m_rights to SystemOptions, then pass the resulting report date line on to
 * the program. Some controls do not wait for either button: choosing a logo, picking the backup
 * folder and clicking the automatic backup box save at once, and the date box changes the shared
 * line at once. ReadOption has to come before any save, because until then m_rights is 0 and the
 * logo path and stored backup flag are still blank.
 */
#include "shell/ui/udeOption.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/activitylog.h"
#include "core/apppaths.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/database.h"
#include "core/displayoptions.h"
#include "core/inifile.h"
#include "core/messages.h"
#include "core/ui/dialogs.h"
#include "core/utility.h"
#include "shell/rights.h"
#include "shell/ui/mainstart.h"
#include "shell/ui/savekey.h"
#include "shell/ui/skin.h"
#include "shell/users.h"

namespace shell {

namespace {

QLineEdit *lineEdit(QWidget *parent, const char *name, bool readOnly = false)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(readOnly);
    return edit;
}

QCheckBox *checkBox(QWidget *parent, const char *name, const QString &caption, const QString &tip = {})
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setToolTip(tip);
    return box;
}

// Puts the field and a "..." button in one row for the form. Adding the field to the row's layout
// makes the row its parent, and the button comes back through the last argument so that the caller
// can connect it.
QWidget *withFolderButton(QWidget *parent, QLineEdit *field, QToolButton **button)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(field, 1);
    *button = new QToolButton(row);
    (*button)->setText(QStringLiteral("..."));
    layout->addWidget(*button);
    return row;
}

} // namespace

// The initialisers read m_s rather than the services argument, which has been moved from by then.
// This relies on m_s being declared before m_options and m_reportDateLine.
udeOption::udeOption(Services services, QWidget *owner)
    : QDialog(owner)
    , m_s(std::move(services))
    , m_options(m_s.db, m_s.ini, m_s.user)
    , m_reportDateLine(m_s.reportDateLine)
    , m_pages(new QTabWidget(this))
{
    setObjectName(QStringLiteral("udeOption"));
    setWindowTitle(QStringLiteral("Tùy chọn hệ thống"));
    setModal(true);
    const auto server = core::GetServerDate(m_s.db);
    // The date line follows the server's day; core::today() stands in when the server cannot be
    // asked, so the dialog still opens. setToday can replace the day later.
    m_today = server.ok() ? server.value().date() : core::today();

    // Page 1: the school.
    auto *school = new QWidget(m_pages);
    auto *schoolForm = new QFormLayout(school);
    const char *names[] = { "T1", "T2", "T3", "T4", "T5" };
    for (int i = 0; i < 5; ++i)
        m_identity[i] = lineEdit(school, names[i], i != 2);
    // The loop passes i != 2 as the read-only flag, so index 2 is the one field left editable. It
    // is filled from the stored options and saved again, while the other four show m_s.org and
    // never reach values().
    m_shortName = m_identity[2];
    schoolForm->addRow(QStringLiteral("Đơn vị chủ quản:"), m_identity[0]);
    schoolForm->addRow(QStringLiteral("Đơn vị sử dụng:"), m_identity[1]);
    schoolForm->addRow(QStringLiteral("Tên thường gọi:"), m_identity[2]);
    schoolForm->addRow(QStringLiteral("Địa chỉ:"), m_identity[3]);
    schoolForm->addRow(QStringLiteral("Điện thoại:"), m_identity[4]);
    auto *logoFrame = new QGroupBox(QStringLiteral("Logo 100x100"), school);
    auto *logoLayout = new QHBoxLayout(logoFrame);
    m_logo = new QLabel(logoFrame);
    m_logo->setObjectName(QStringLiteral("Picture1"));
    m_logo->setFixedSize(100, 100);
    m_logo->setFrameShape(QFrame::Box);
    m_logo->setAlignment(Qt::AlignCenter);
    logoLayout->addWidget(m_logo);
    auto *logoButtons = new QVBoxLayout;
    m_choose = new QPushButton(QStringLiteral("Chọn"), logoFrame);
    m_choose->setToolTip(QStringLiteral("Chọn ảnh Logo 100x100"));
    // The right a button needs travels with it as a property, which ReadOption reads back to
    // enable or disable it. The clear button carries none, as clearing changes only the dialog
    // until a save.
    m_choose->setProperty("itemRight", RightBit::Edit);
    m_clear = new QPushButton(QStringLiteral("Xoá"), logoFrame);
    m_clear->setToolTip(QStringLiteral("Xóa ảnh Logo"));
    logoButtons->addWidget(m_choose);
    logoButtons->addWidget(m_clear);
    logoButtons->addStretch(1);
    logoLayout->addLayout(logoButtons);
    logoLayout->addStretch(1);
    schoolForm->addRow(logoFrame);
    m_inLogo = checkBox(school, "cLogo", QStringLiteral("In logo trong mẫu in"),
        QStringLiteral("Cho phép in logo trong chức năng  in lưới dữ liệu"));
    schoolForm->addRow(m_inLogo);
    m_pages->addTab(school, QStringLiteral("Thông tin trường"));

    // Page 2: general.
    auto *general = new QWidget(m_pages);
    auto *generalForm = new QFormLayout(general);
    m_dateLine = lineEdit(general, "bmEdit2_T");
    generalForm->addRow(QStringLiteral("Cuối báo cáo:"), m_dateLine);
    m_withToday = checkBox(general, "chkNgay", QStringLiteral("Lấy ngày hệ thống"));
    generalForm->addRow(m_withToday);
    m_backupFolder = lineEdit(general, "bmSText1");
    QToolButton *backupButton = nullptr;
    generalForm->addRow(QStringLiteral("Thư mục sao lưu"), withFolderButton(general, m_backupFolder, &backupButton));
    m_backupAuto = checkBox(general, "bmCheck1", QStringLiteral("Tự đông sao lưu"));
    // With no backup at exit the box cannot be used, and values() then returns the stored setting
    // instead of the box.
    if (!m_s.backupAvailable) {
        m_backupAuto->setEnabled(false);
        m_backupAuto->setToolTip(QStringLiteral("Sao lưu tự động chưa có trong phiên bản này"));
    }
    generalForm->addRow(m_backupAuto);
    m_photoFolder = lineEdit(general, "bmSText2");
    QToolButton *photoButton = nullptr;
    QWidget *photoRow = withFolderButton(general, m_photoFolder, &photoButton);
    auto *photoLabel
        = new QLabel(QStringLiteral("Thư mục ảnh (Mã.gif; .png; .jpg; .bmp) Kích thước: 2x3; 4x6"), general);
    generalForm->addRow(photoLabel, photoRow);
    // Only the row is hidden. ReadOption still fills the field and values() still returns it, so a
    // save carries the stored photo folder through unchanged.
    photoLabel->hide();
    photoRow->hide();
    m_ma58 = checkBox(general, "bmCheck2", QStringLiteral("Sử dụng mã do nhà trường quy định"));
    generalForm->addRow(m_ma58);
    m_split = checkBox(general, "bmCheck13", QStringLiteral("Cho phép in tách biệt Họ lót + Tên"),
        QStringLiteral("Khi Xuất ra MẪU IN hoặc EXCEL sẽ tách cột Họ và tên thành 02 cột: Cột Họ lót và "
                       "cột Tên."));
    generalForm->addRow(m_split);
    m_pages->addTab(general, QStringLiteral("Thông tin chung"));

    // Page 3: the fee notice.
    auto *notice = new QWidget(m_pages);
    auto *noticeLayout = new QVBoxLayout(notice);
    auto *titleForm = new QFormLayout;
    m_title = lineEdit(notice, "txtTieuDe");
    titleForm->addRow(QStringLiteral("Tiêu đề phiếu"), m_title);
    noticeLayout->addLayout(titleForm);
    auto *footerFrame = new QGroupBox(QStringLiteral("Ghi chú cuối phiếu:"), notice);
    auto *footerForm = new QFormLayout(footerFrame);
    for (int i = 0; i < 4; ++i) {
        m_footer[i] = new QLineEdit(footerFrame);
        // Object names and captions count from 1 while the array counts from 0: m_footer[0] is
        // "txtCuoi1" with the caption "Dòng 1:".
        m_footer[i]->setObjectName(QStringLiteral("txtCuoi") + QString::number(i + 1));
        footerForm->addRow(QStringLiteral("Dòng ") + QString::number(i + 1) + QLatin1Char(':'), m_footer[i]);
    }
    noticeLayout->addWidget(footerFrame);
    noticeLayout->addStretch(1);
    m_pages->addTab(notice, QStringLiteral("Phiếu thông báo"));

    m_save = new QPushButton(QStringLiteral("&Lưu"), this);
    m_save->setToolTip(QStringLiteral("Lưu định dạng"));
    m_save->setProperty("itemRight", RightBit::Edit);
    m_done = new QPushButton(QStringLiteral("&Xong"), this);
    m_done->setToolTip(QStringLiteral("Đóng cửa sổ"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    buttons->addWidget(m_done);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);

    connect(m_save, &QPushButton::clicked, this, &udeOption::Luu);
    answerSaveKey(this, m_save);
    connect(m_done, &QPushButton::clicked, this, &udeOption::Xong);
    connect(m_choose, &QPushButton::clicked, this, [this] {
        // The click is logged before the file dialog opens, so it is recorded even when no file is
        // chosen; chooseLogo ignores an empty path.
        logButton(m_choose);
        const QString path = core::ShowFileDialog(this, QStringLiteral("Chọn Logo 100x100"),
            QStringLiteral("Picture|*.gif;*.bmp;*.jpg"), 1, QString(), core::programFolder(), false);
        chooseLogo(path);
    });
    connect(m_clear, &QPushButton::clicked, this, [this] {
        logButton(m_clear);
        clearLogo();
    });
    // The boxes are connected through clicked, which setChecked does not emit. ReadOption can
    // therefore tick them without saving anything, and setWithToday can set its own box without
    // calling itself again.
    connect(m_withToday, &QCheckBox::clicked, this, &udeOption::setWithToday);
    connect(m_backupAuto, &QCheckBox::clicked, this, [this](bool on) { (void)m_options.saveBackupAuto(on); });
    connect(m_ma58, &QCheckBox::clicked, this, [](bool on) {
        // Takes a copy of the current display options and changes one field, so the other switches
        // keep their values when the whole set is put back.
        core::DisplayOptions o = core::displayOptions();
        o.ma58 = on;
        core::setDisplayOptions(o);
    });
    // The flag decides whether the folder is saved as soon as the picker closes: yes for the
    // backup folder, no for the photo folder, which waits for Luu or Xong.
    connect(backupButton, &QToolButton::clicked, this, [this] { chooseFolder(m_backupFolder, true); });
    connect(photoButton, &QToolButton::clicked, this, [this] { chooseFolder(m_photoFolder, false); });

    resize(560, 420);
}

udeOption::~udeOption() = default;

void udeOption::ReadOption()
{
    m_pages->setCurrentIndex(0);
    auto read = m_options.ReadOption();
    // A failed read is reported and leaves the fields as they were; rights, skin and identity are
    // still set up below.
    if (!read.ok()) {
        core::ShowError(read.error().message + QStringLiteral(" ReadOption"));
    } else {
        const OptionValues &v = read.value();
        // With the date box ticked the line is built afresh for m_today, so a stored line bearing
        // an earlier day is not shown; otherwise the stored text is taken as it is.
        m_dateLine->setText(v.withToday ? shell::reportDateLine(m_reportDateLine, true, m_today) : v.dateLine);
        m_withToday->setChecked(v.withToday);
        showLogoPicture(v.logoPath);
        m_backupFolder->setText(v.pathBackup);
        m_photoFolder->setText(v.pathAnh);
        // The stored flag is kept apart from the box, which may be shown unticked below although
        // the setting is on.
        m_storedBackupAuto = v.pathBackupAuto;
        // Never shown ticked while nothing would back up.
        m_backupAuto->setChecked(v.pathBackupAuto && m_s.backupAvailable);
        m_inLogo->setChecked(v.inLogo);
        m_ma58->setChecked(v.ma58);
        m_split->setChecked(v.inTachHoTen);
        m_shortName->setText(v.tengoitruong);
        m_title->setText(v.tieuDe);
        for (int i = 0; i < 4; ++i)
            m_footer[i]->setText(v.cuoi[i]);
    }

    // CheckFormRight("sys_option").
    auto rights = m_s.rights.rightsFor(QStringLiteral("sys_option"));
    if (!rights.ok())
        core::ShowError(rights.error().message + QStringLiteral(" CheckFormRight"));
    // A failed rights read counts as no rights at all. The same number goes to SystemOptions with
    // each save that takes rights, not only to the buttons.
    m_rights = rights.ok() ? rights.value() : 0;
    for (QPushButton *button : { m_save, m_choose })
        button->setEnabled(buttonEnabled(m_rights, button->property("itemRight").toInt()));
    ApplySkin(this, m_s.appearance);

    m_identity[0]->setText(m_s.org.parentName);
    m_identity[1]->setText(m_s.org.schoolName());
    m_identity[3]->setText(m_s.org.address);
    m_identity[4]->setText(m_s.org.phone);
}

OptionValues udeOption::values() const
{
    OptionValues v;
    v.tengoitruong = m_shortName->text();
    v.logoPath = m_logoPath;
    v.inLogo = m_inLogo->isChecked();
    v.dateLine = m_dateLine->text();
    v.withToday = m_withToday->isChecked();
    v.pathBackup = m_backupFolder->text();
    // Example: the setting is stored as on but this program cannot back up. The box shows
    // unticked, yet true is returned, so saving other options does not switch the setting off.
    v.pathBackupAuto = m_s.backupAvailable ? m_backupAuto->isChecked() : m_storedBackupAuto;
    v.pathAnh = m_photoFolder->text();
    v.ma58 = m_ma58->isChecked();
    v.inTachHoTen = m_split->isChecked();
    v.tieuDe = m_title->text();
    for (int i = 0; i < 4; ++i)
        v.cuoi[i] = m_footer[i]->text();
    return v;
}

// Writes the window title, " -> " and the button's caption to the activity log. The result is
// dropped on purpose, so a log that cannot be written does not stop the button's action.
void udeOption::logButton(const QPushButton *button)
{
    (void)m_s.log.GhiGiamSat(windowTitle() + QStringLiteral(" -> ") + core::ActivityLog::caption(button->text()));
}

// Takes effect for the whole program at once through the callback, without a save. The line just
// built replaces m_reportDateLine and is the starting text for the next click. The box is set here
// too, for callers other than the click itself.
void udeOption::setWithToday(bool ticked)
{
    m_withToday->setChecked(ticked);
    const QString line = shell::reportDateLine(m_reportDateLine, ticked, m_today);
    m_dateLine->setText(line);
    m_reportDateLine = line;
    if (m_s.setReportDateLine)
        m_s.setReportDateLine(line);
}

void udeOption::Luu()
{
    logButton(m_save);
    auto line = m_options.saveLuu(values(), m_rights);
    // On failure nothing below runs, so the program keeps its earlier date line and logo. A
    // missing right has a message of its own; other errors show their text.
    if (!line.ok()) {
        if (line.error().code == kErrorNotAdmin)
            core::ShowKhongCoQuyen();
        else
            core::ShowError(QStringLiteral("Luu - ") + line.error().message);
        return;
    }
    // The line is taken from the save's result rather than from the field, so the dialog and the
    // program hold the same text that saveLuu settled on.
    m_reportDateLine = line.value();
    if (m_s.setReportDateLine)
        m_s.setReportDateLine(m_reportDateLine);
    if (m_s.showLogo)
        m_s.showLogo(m_logoPath);
}

void udeOption::Xong()
{
    logButton(m_done);
    auto line = m_options.saveXong(values(), m_rights);
    // A failed save keeps the dialog open with the entries intact.
    if (!line.ok()) {
        core::ShowError(QStringLiteral("Luu - ") + line.error().message);
        return;
    }
    m_reportDateLine = line.value();
    if (m_s.setReportDateLine)
        m_s.setReportDateLine(m_reportDateLine);
    // Loads the program's options again, which must follow the save to pick up the new values. A
    // failure here is only reported and the dialog still closes, since the save itself has
    // succeeded.
    auto loaded = core::LoadOptions(m_s.ini, m_s.db);
    if (!loaded.ok())
        core::ShowError(QStringLiteral("Luu - ") + loaded.error().message);
    accept();
}

void udeOption::showLogoPicture(const QString &path)
{
    // The path is kept even when its file is missing or unreadable: the label goes blank, but
    // values() still returns the path and a save does not lose it.
    m_logoPath = path;
    QPixmap picture;
    if (!path.isEmpty() && core::UtilityObject::FileExists(path))
        picture.load(path);
    // Scaling keeps the proportions within the fixed 100x100 label, so a 200x100 picture is drawn
    // as 100x50.
    m_logo->setPixmap(
        picture.isNull() ? QPixmap() : picture.scaled(m_logo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void udeOption::chooseLogo(const QString &path)
{
    if (path.isEmpty() || !core::UtilityObject::FileExists(path))
        return;
    // The path is stored first and the picture changed only on success, so a refused choice leaves
    // the old logo both on screen and in values().
    const core::Status saved = m_options.saveLogoPath(path, m_rights);
    if (!saved.ok()) {
        if (saved.error().code == kErrorNotAdmin)
            core::ShowKhongCoQuyen();
        else
            core::ShowError(QStringLiteral("Luu - ") + saved.error().message);
        return;
    }
    showLogoPicture(path);
}

// Nothing is stored here. The empty path reaches the settings with the next Luu or Xong.
void udeOption::clearLogo()
{
    m_logoPath.clear();
    m_logo->setPixmap(QPixmap());
}

void udeOption::chooseFolder(QLineEdit *field, bool store)
{
    const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("Chọn thư mục"), field->text());
    if (!chosen.isEmpty())
        field->setText(chosen);
    // Runs after a cancelled picker as well, and then saves whatever text the field holds,
    // including a folder typed by hand.
    if (store)
        (void)m_options.saveBackupFolder(field->text());
}

} // namespace shell
