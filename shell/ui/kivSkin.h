#pragma once

#include <functional>

#include <QDialog>
#include <QString>

#include "core/appearance.h"
#include "shell/skinoptions.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTabBar;

namespace core {
class IniFile;
}

namespace grid {
class TxCombo;
}

namespace shell {

// The appearance dialog "Tuỳ chọn giao diện" (command "sys_gd", modal): the colour style of the windows and
// of the ribbon, the main window's background picture, or the default look, kept per account in section
// Options of the settings file. Changing a combo previews the look on the dialog only; "Lưu" stores it and
// hands it to the program (applied), "Xong" closes without changing the program's look.
class kivSkin final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(kivSkin)

public:
    // applied: the stored look becomes the program's (LoadOptions, ApplySkin on the main window, ribbon style).
    kivSkin(core::IniFile &ini, const QString &account, const core::Appearance &current,
        std::function<void(const core::Appearance &)> applied, QWidget *owner);
    ~kivSkin() override;

    const core::Appearance &look() const { return m_look; }
    const SkinPictures &pictures() const { return m_pictures; }
    grid::TxCombo *colorCombo() const { return m_color; }
    grid::TxCombo *menuCombo() const { return m_menu; }
    QCheckBox *defaultLookBox() const { return m_default; }

    void setDefaultLook(bool ticked); // bmCheck1 clicked
    void setPicture(bool background, const QString &path); // "Chọn" with the file chosen ("" = "Xoá")
    // "Lưu": SaveSkin and its message; true when the look was stored.
    bool Luu();

private:
    void onColorChanged();
    void onMenuChanged();
    void showPicture(QLabel *label, const QString &path);

    core::IniFile &m_ini;
    QString m_account;
    core::Appearance m_look;
    SkinPictures m_pictures;
    std::function<void(const core::Appearance &)> m_applied;
    grid::TxCombo *m_color;
    grid::TxCombo *m_menu;
    QCheckBox *m_default;
    QLabel *m_background;
    QLabel *m_header;
    QTabBar *m_ribbon;
    QList<QPushButton *> m_pictureButtons;
};

} // namespace shell
