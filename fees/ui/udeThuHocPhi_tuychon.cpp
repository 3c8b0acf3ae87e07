/*
 * A dialog for editing seven shared configuration texts. open creates it, loads the values and
 * shows it; Cmd_Click then saves or closes. Keys, captions and boxes are matched by index alone,
 * and loading and saving both walk them in that order, stopping with a message at the first error.
 */
#include "fees/ui/udeThuHocPhi_tuychon.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/activitylog.h"
#include "core/config.h"
#include "core/database.h"
#include "core/identity.h"
#include "core/messages.h"
#include "shell/ui/formhost.h"

namespace fees {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The order pairs each key with its caption and box, so a change here must be made in both arrays,
// and a new entry also changes the size 7 in the header.
const std::array<const char *, 7> kKeys {"HPTT", "HPKTT", "HPTQ", "HPMST", "HPQ", "HPNo", "HPCo"};
const std::array<const char *, 7> kCaptions {"Thủ trưởng đơn vị:", "Kế toán trưởng:", "Thủ quỷ", "Mã số thuế:",
                                             "Quyển số:", "Nợ:", "Có:"};

} // namespace

udeThuHocPhi_tuychon::udeThuHocPhi_tuychon(shell::FormHost &host, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_host(host)
{
    setObjectName(QStringLiteral("udeThuHocPhi_tuychon"));
    setWindowTitle(s("Tùy biến thông tin phiếu thu"));
    auto *layout = new QGridLayout(this);
    for (size_t i = 0; i < kKeys.size(); ++i) {
        layout->addWidget(new QLabel(s(kCaptions[i]), this), int(i), 0);
        m_boxes[i] = new QLineEdit(this);
        // Object names count from 1: HPTT, at index 0, is edited in bmSText1.
        m_boxes[i]->setObjectName(QStringLiteral("bmSText%1").arg(i + 1));
        m_boxes[i]->setMinimumWidth(280);
        layout->addWidget(m_boxes[i], int(i), 1);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const char *texts[] = {"&Lưu", "&Xong"};
    const char *tips[] = {"Lưu định dạng", "Đóng cửa sổ"};
    for (int i = 0; i < 2; ++i) {
        auto *button = new QPushButton(s(texts[i]), this);
        button->setObjectName(QStringLiteral("Cmd%1").arg(i));
        button->setToolTip(s(tips[i]));
        // Buttons in a dialog are auto-default unless told otherwise, and Enter in a text box
        // would then press one of them.
        button->setAutoDefault(false);
        // The index is captured by value, since the loop variable is gone by the time of a click.
        connect(button, &QPushButton::clicked, this, [this, i] { Cmd_Click(i); });
        buttons->addWidget(button);
    }
    layout->addLayout(buttons, int(kKeys.size()), 0, 1, 2);
}

udeThuHocPhi_tuychon::~udeThuHocPhi_tuychon() = default;

const std::array<const char *, 7> &udeThuHocPhi_tuychon::keys()
{
    return kKeys;
}

udeThuHocPhi_tuychon *udeThuHocPhi_tuychon::open(shell::FormHost &host, QWidget *owner)
{
    auto *dialog = new udeThuHocPhi_tuychon(host, owner);
    // The returned pointer is valid only until the user closes the dialog; a caller that keeps it
    // has to watch for that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->loadValues();
    if (auto *mainServices = host.mainWindowServices())
        mainServices->ApplySkin(dialog);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

void udeThuHocPhi_tuychon::loadValues()
{
    core::Config config(m_host.database(), m_host.currentUser().staffCode);
    for (size_t i = 0; i < kKeys.size(); ++i) {
        auto value = config.GetConfigShared(QString::fromLatin1(kKeys[i]), QString());
        if (!value.ok()) {
            core::ShowError(value.error().message);
            return;
        }
        m_boxes[i]->setText(value.value());
    }
}

void udeThuHocPhi_tuychon::Cmd_Click(int index)
{
    // Closing writes nothing to the configuration, so text typed since the last save is dropped.
    if (index != 0) {
        (void)m_host.activityLog().GhiGiamSat(windowTitle() + s(" -> Đóng"));
        close();
        return;
    }
    core::Config config(m_host.database(), m_host.currentUser().staffCode);
    for (size_t i = 0; i < kKeys.size(); ++i) {
        // Each key is saved on its own: if HPMST fails, the three before it are already stored and
        // the later ones are not attempted. The log entry below is reached only after all seven
        // succeed, and the dialog stays open.
        const core::Status saved = config.SaveConfigShared(QString::fromLatin1(kKeys[i]), m_boxes[i]->text());
        if (!saved.ok()) {
            core::ShowError(saved.error().message);
            return;
        }
    }
    (void)m_host.activityLog().GhiGiamSat(windowTitle() + s(" -> Lưu "));
}

} // namespace fees
