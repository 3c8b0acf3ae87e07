// The main window's photo frame, which the record windows show the current person's photo in.

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

#include "core/lookups.h"
#include "core/messages.h"
#include "core/ui/windoweffects.h"
#include "shell/ui/mainbackground.h"
#include "shell/ui/udeMain.h"

namespace shell {

namespace {
// The fixed size serves twice: buildPhotoFrame gives it to the frame, and placePhotoFrame
// subtracts it again to find the top left corner, so both must use the same numbers.
constexpr int kPhotoWidth = 120;
constexpr int kPhotoHeight = 160;
constexpr int kPhotoMargin = 8;
} // namespace

void udeMain::buildPhotoFrame()
{
    m_photoFrame = new QFrame(this);
    m_photoFrame->setObjectName(QStringLiteral("fraAnh"));
    m_photoFrame->setFrameShape(QFrame::Box);
    m_photoFrame->setStyleSheet(QStringLiteral("QFrame#fraAnh { background: white; border: 1px solid #808080; }"));
    auto *layout = new QVBoxLayout(m_photoFrame);
    layout->setContentsMargins(3, 3, 3, 3);
    m_photo = new QLabel(m_photoFrame);
    m_photo->setObjectName(QStringLiteral("imgAnh"));
    m_photo->setScaledContents(true);
    layout->addWidget(m_photo);
    m_photoFrame->resize(kPhotoWidth, kPhotoHeight);
    m_photoFrame->hide();
}

void udeMain::placePhotoFrame()
{
    if (!m_photoFrame || !m_mdi)
        return;
    const QRect area(m_mdi->mapTo(this, QPoint(0, 0)), m_mdi->size());
    // The frame is a child of the window, so the corner is worked out in window coordinates. With
    // an area 800 wide starting at x 200, right() is 999 and the frame goes to 999 - 120 - 8 - 16
    // = 855.
    m_photoFrame->move(area.right() - kPhotoWidth - kPhotoMargin - 16, area.bottom() - kPhotoHeight - kPhotoMargin);
    m_photoFrame->raise();
}

bool udeMain::ShowAnh(const QString &code)
{
    core::Lookups lookups(m_ctx.db, m_ctx.referenceCache);
    core::PhotoLookups photo;
    photo.maSV = [&lookups](const QString &student) { return lookups.GetMaSV(student); };
    photo.tenLop = [&lookups](const QString &classCode) {
        core::ClassDetails details;
        return lookups.GetThongTinLop(classCode, details);
    };
    const bool loaded = core::ShowAnh(m_photoFrame, m_photo, code, &m_config, photo);
    // The callbacks above read through lookups while the photo is being fetched; a read that
    // failed there is collected and shown once, after the call.
    if (core::Status looked = lookups.takeFailure(); !looked.ok())
        core::ShowReadError(looked.error());
    if (loaded)
        placePhotoFrame();
    return loaded;
}

bool udeMain::ShowAnhGV(const QString &staffCode)
{
    // The previous photo goes first, so a failed load cannot leave another person's picture in the
    // label. The frame is then shown or hidden by the result.
    m_photo->clear();
    const bool loaded = core::LoadAnhGV(m_photo, staffCode, &m_config);
    m_photoFrame->setVisible(loaded);
    if (loaded)
        placePhotoFrame();
    return loaded;
}

void udeMain::HideAnh()
{
    m_photoFrame->hide();
}

} // namespace shell
