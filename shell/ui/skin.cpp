/*
 * Applies the chosen look to a window in two sweeps over one list of its descendants. The first
 * sweep sets row and control heights and runs for each look; the second recolours palettes and is
 * reached only when a custom look carries a numeric end colour. The window itself is painted
 * between the two, and its back colour is passed on to the controls.
 */
#include "shell/ui/skin.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTableView>
#include <QWidget>

#include "core/appearance.h"
#include "shell/ui/wincolor.h"

namespace shell {

namespace {

constexpr int kRowHeight = 22;

void firstPass(QWidget *control)
{
    // A grid keeps its own font: each grid draws in the one face of every list, whenever it was skinned.
    if (auto *table = qobject_cast<QTableView *>(control)) {
        table->verticalHeader()->setDefaultSectionSize(kRowHeight);
    } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        if (combo->view())
            combo->view()->setMinimumHeight(qMax(combo->view()->minimumHeight(), kRowHeight));
        // The larger height wins, so a list already set to 30 stays at 30 and one at 18 grows to
        // 22.
        combo->setMinimumHeight(qMax(combo->minimumHeight(), kRowHeight));
    }
}

void secondPass(QWidget *control, const core::Appearance &a, const QColor &back)
{
    // Starting from the control's own palette keeps the roles not set below, such as the text
    // colour of a grid.
    QPalette pal = control->palette();
    pal.setColor(QPalette::Window, back);
    pal.setColor(QPalette::Button, back.lighter(108));
    if (qobject_cast<QTableView *>(control)) {
        pal.setColor(QPalette::Base, Qt::white);
    } else if (qobject_cast<QLabel *>(control) || qobject_cast<QCheckBox *>(control)
               || qobject_cast<QRadioButton *>(control)) {
        const QColor text = a.SkinColorStyle >= 10 ? QColor(Qt::black) : winColor(a.SkinStartColor.toInt());
        pal.setColor(QPalette::WindowText, text);
    }
    control->setPalette(pal);
}

} // namespace

void ApplySkin(QWidget *form, const core::Appearance &appearance)
{
    if (!form)
        return;
    // The search is recursive, so controls nested in frames and group boxes are reached too.
    const QList<QWidget *> controls = form->findChildren<QWidget *>();
    for (QWidget *control : controls)
        firstPass(control);
    if (appearance.DefaultLook)
        return;
    // Text that is no number ends the work here, with the heights set and the colours untouched.
    bool ok = false;
    const int end = appearance.SkinEndColor.toInt(&ok);
    if (!ok)
        return;
    const QColor back = winColor(end);
    QPalette pal = form->palette();
    pal.setColor(QPalette::Window, back);
    form->setPalette(pal);
    form->setAutoFillBackground(true);
    for (QWidget *control : controls)
        secondPass(control, appearance, back);
}

} // namespace shell
