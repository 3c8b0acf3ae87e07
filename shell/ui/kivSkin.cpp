/*
 * Lets a user choose colour styles and pictures for the program's look, working on a copy until it
 * is saved. The controls' handlers write to m_look and m_pictures, and the dialog itself shows the
 * chosen colours as a preview. Luu() passes both to SaveSkin() and, once they are stored, hands
 * the look to the callback given by the caller. The constructor connects the signals first and
 * then loads the stored values through the same handlers that user actions run.
 */
#include "shell/ui/kivSkin.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include "core/apppaths.h"
#include "core/inifile.h"
#include "core/messages.h"
#include "core/ui/dialogs.h"
#include "core/utility.h"
#include "grid/ui/txcombo.h"
#include "shell/ui/skin.h"
#include "shell/ui/wincolor.h"

namespace shell {

namespace {

QPushButton *button(QWidget *parent, const QString &caption, const QString &tip)
{
    auto *b = new QPushButton(caption, parent);
    b->setToolTip(tip);
    // Push buttons in a QDialog are auto-default, so pressing Enter would otherwise click one of
    // them.
    b->setAutoDefault(false);
    return b;
}

QString choosePicture(QWidget *owner)
{
    return core::ShowFileDialog(owner, QStringLiteral("Chọn ảnh"), QStringLiteral("Picture|*.gif;*.bmp;*.jpg;*.ico"), 1,
        QString(), core::programFolder(), false);
}

} // namespace

kivSkin::kivSkin(core::IniFile &ini, const QString &account, const core::Appearance &current,
    std::function<void(const core::Appearance &)> applied, QWidget *owner)
    : QDialog(owner)
    , m_ini(ini)
    , m_account(account.toUpper())
    , m_look(current)
    , m_applied(std::move(applied))
    , m_color(new grid::TxCombo(this))
    , m_menu(new grid::TxCombo(this))
    , m_default(new QCheckBox(QStringLiteral("Lấy lại giá trị mật định"), this))
    , m_background(new QLabel(this))
    , m_header(new QLabel(this))
    , m_ribbon(new QTabBar(this))
{
    setObjectName(QStringLiteral("kivSkin"));
    setWindowTitle(QStringLiteral("Tuỳ chọn giao diện"));
    setModal(true);

    m_color->setObjectName(QStringLiteral("cboColor"));
    m_color->setToolTip(QStringLiteral("Chọn màu giao diện chính"));
    m_menu->setObjectName(QStringLiteral("cboMenu"));
    m_menu->setToolTip(QStringLiteral("Chọn màu menu chính"));
    m_default->setObjectName(QStringLiteral("bmCheck1"));
    // Each item carries its style number as data, starting at 1, so the handlers can treat
    // anything below 1 as no choice.
    for (int style = 1; style <= kSkinStyles; ++style) {
        m_color->AddItem(QStringLiteral("Màu nền ") + QString::number(style), QString(), style);
        m_menu->AddItem(QStringLiteral("Màu menu ") + QString::number(style), QString(), style);
    }
    for (const char *page : { "Menu", "Menu 1", "Menu 2", "Menu 4" })
        m_ribbon->addTab(QString::fromLatin1(page));
    // The tab bar paints its palette's Window colour only with this set; onMenuChanged() relies on
    // it to show the menu style.
    m_ribbon->setAutoFillBackground(true);

    auto *frame = new QGroupBox(QStringLiteral("Hình nền"), this);
    auto *frameLayout = new QGridLayout(frame);
    m_background->setObjectName(QStringLiteral("Picture1"));
    // The fixed size gives showPicture() its scaling target before the dialog has been laid out.
    m_background->setFixedSize(160, 100);
    m_background->setFrameShape(QFrame::Box);
    m_background->setAlignment(Qt::AlignCenter);
    frameLayout->addWidget(m_background, 0, 0, 2, 1);
    auto *choose = button(frame, QStringLiteral("Chọn"), QStringLiteral("Chọn ảnh Logo nền"));
    auto *clear = button(frame, QStringLiteral("Xoá"), QStringLiteral("Xóa ảnh Logo nền"));
    frameLayout->addWidget(choose, 0, 1);
    frameLayout->addWidget(clear, 1, 1);
    // The hidden second picture (a main-menu background of 1200 x 90).
    m_header->setObjectName(QStringLiteral("Picture2"));
    m_header->hide();
    auto *chooseHeader = button(
        frame, QStringLiteral("Chọn"), QStringLiteral("Chọn ảnh nền menu chính ~ Kích thước rộngXcao: 1200x90"));
    auto *clearHeader = button(frame, QStringLiteral("Xoá"), QStringLiteral("Xóa ảnh nền menu chính"));
    // Hidden or not, the header picture is still read from the settings and passed on by Luu().
    chooseHeader->hide();
    clearHeader->hide();
    // setDefaultLook() disables the buttons in this list. Save and close are left out, so the
    // default look can itself be saved.
    m_pictureButtons = { choose, clear, chooseHeader, clearHeader };

    auto *save = button(this, QStringLiteral("Lưu"), QStringLiteral("Lưu các giá trị tùy chọn"));
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    auto *done = button(this, QStringLiteral("Xong"), QStringLiteral("Đóng cửa sổ"));

    auto *combos = new QGridLayout;
    combos->addWidget(new QLabel(QStringLiteral("Chọn màu giao diện chính"), this), 0, 0);
    combos->addWidget(m_color, 0, 1);
    combos->addWidget(new QLabel(QStringLiteral("Chọn màu menu chính"), this), 1, 0);
    combos->addWidget(m_menu, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_default);
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(done);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_ribbon);
    layout->addLayout(combos);
    layout->addWidget(frame);
    layout->addLayout(buttons);

    connect(m_color, &grid::TxCombo::changed, this, &kivSkin::onColorChanged);
    connect(m_menu, &grid::TxCombo::changed, this, &kivSkin::onMenuChanged);
    connect(m_default, &QCheckBox::clicked, this, &kivSkin::setDefaultLook);
    connect(choose, &QPushButton::clicked, this, [this] {
        const QString path = choosePicture(this);
        // An empty path means no choice here, but setPicture() would take it as an order to clear
        // the picture.
        if (!path.isEmpty())
            setPicture(true, path);
    });
    connect(clear, &QPushButton::clicked, this, [this] { setPicture(true, QString()); });
    connect(chooseHeader, &QPushButton::clicked, this, [this] {
        const QString path = choosePicture(this);
        if (!path.isEmpty())
            setPicture(false, path);
    });
    connect(clearHeader, &QPushButton::clicked, this, [this] { setPicture(false, QString()); });
    // The result is dropped because the dialog stays open either way and Luu() reports problems
    // itself.
    connect(save, &QPushButton::clicked, this, [this] { (void)Luu(); });
    // Closing discards whatever was changed in m_look and m_pictures since the last save.
    connect(done, &QPushButton::clicked, this, &QDialog::reject);

    // Load.
    ApplySkin(this, m_look);
    m_color->SelectByData(m_look.SkinColorStyle);
    m_menu->SelectByData(m_look.MenuStyle);
    // Called directly so that the ribbon gets its colour whether or not the selection above
    // emitted a signal.
    onMenuChanged();
    const SkinPictures stored = readSkinPictures(m_ini, m_account);
    setPicture(true, stored.logoRes);
    setPicture(false, stored.header);
    m_default->setChecked(m_look.DefaultLook);
    // setChecked() does not emit clicked, so the handler has to be run by hand to enable or
    // disable the controls.
    setDefaultLook(m_look.DefaultLook);
}

kivSkin::~kivSkin() = default;

// Only the flag changes; the chosen styles and pictures stay in place and can be edited again once
// the box is unticked.
void kivSkin::setDefaultLook(bool ticked)
{
    m_default->setChecked(ticked);
    m_look.DefaultLook = ticked;
    for (QPushButton *b : std::as_const(m_pictureButtons))
        b->setEnabled(!ticked);
    m_color->setEnabled(!ticked);
    m_menu->setEnabled(!ticked);
}

void kivSkin::onColorChanged()
{
    const int style = m_color->SelectedData();
    if (style < 1)
        return;
    // withColorStyle() returns a whole new look, so the tick is kept aside and put back at the
    // end.
    const bool plain = m_look.DefaultLook;
    m_look = withColorStyle(m_look, style);
    // The preview shows the style even while the default look is ticked.
    core::Appearance preview = m_look;
    preview.DefaultLook = false;
    ApplySkin(this, preview);
    m_look.DefaultLook = plain;
}

void kivSkin::onMenuChanged()
{
    const int style = m_menu->SelectedData();
    // Without a valid choice the earlier menu style stays, and the ribbon is still coloured with
    // it.
    if (style >= 1)
        m_look.MenuStyle = style;
    QPalette pal = m_ribbon->palette();
    pal.setColor(QPalette::Window, winColor(skinStyleColors(m_look.MenuStyle).end));
    m_ribbon->setPalette(pal);
}

void kivSkin::showPicture(QLabel *label, const QString &path)
{
    QPixmap picture;
    if (!path.isEmpty())
        picture.load(path);
    // An empty path or an unreadable file clears the label. Proportions are kept: a picture of 800
    // x 600 becomes 133 x 100 in the 160 x 100 label.
    label->setPixmap(
        picture.isNull() ? QPixmap() : picture.scaled(label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// The flag selects the background logo (true) or the header picture (false). An empty path is
// accepted and clears that picture.
void kivSkin::setPicture(bool background, const QString &path)
{
    // A chosen path whose file does not exist is ignored.
    if (!path.isEmpty() && !core::UtilityObject::FileExists(path))
        return;
    (background ? m_pictures.logoRes : m_pictures.header) = path;
    showPicture(background ? m_background : m_header, path);
}

bool kivSkin::Luu()
{
    // A combo with no row selected is saved as style 0, whatever m_look held before.
    if (m_color->ListIndex() < 0)
        m_look.SkinColorStyle = 0;
    if (m_menu->ListIndex() < 0)
        m_look.MenuStyle = 0;
    auto saved = SaveSkin(m_ini, m_account, m_look, m_pictures);
    if (!saved.ok()) {
        core::ShowError(saved.error().message);
        return false;
    }
    const QString message = skinSavedMessage(saved.value());
    // SaveSkin() can succeed as a call and still report that nothing was stored, so just these two
    // outcomes count as saved. A plain Saved shows no message.
    const bool stored = saved.value() == SkinSaved::Saved || saved.value() == SkinSaved::SavedRestartNeeded;
    if (saved.value() == SkinSaved::SavedRestartNeeded)
        core::ShowInfo(message);
    else if (!stored)
        core::ShowError(message);
    // The caller may pass no callback, and calling an empty std::function would throw.
    if (stored && m_applied)
        m_applied(m_look);
    return stored;
}

} // namespace shell
