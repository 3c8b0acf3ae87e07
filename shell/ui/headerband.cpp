/*
 * Draws a header strip with a square logo or a crest of initials on the left, the school name
 * beside it, and the address in a child label below the name. All positions derive from the
 * widget's current size: nameRect() builds on logoRect() and placeAddress() on nameRect(), while
 * painting and mouse handling use the same rectangles. The name and logo are painted, so their
 * setters ask for a repaint; the address label is a widget and must be moved whenever the size
 * changes.
 */
#include "shell/ui/headerband.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace shell {

namespace {

// The band's width with its texts, and with the logo alone.
constexpr int kNarrowest = 220;
constexpr int kWidest = 340;
// The logo starts at x = 8 and is at most 64 wide, so 8 + 64 + 8 leaves equal margins on both
// sides.
constexpr int kLogoOnly = 80;

QFont bandFont(int points, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setBold(bold);
    font.setPointSize(points);
    return font;
}

} // namespace

HeaderBand::HeaderBand(QWidget *parent)
    : QWidget(parent)
    , m_addressLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("Picture1"));
    // Without tracking, Qt reports moves only while a button is held, and the hand cursor would
    // not appear on hovering.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setMinimumWidth(kNarrowest);
    setMaximumWidth(kWidest);
    m_addressLabel->setObjectName(QStringLiteral("lblDC"));
    m_addressLabel->setFont(bandFont(9, false));
    m_addressLabel->setWordWrap(true);
    m_addressLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_addressLabel->setStyleSheet(QStringLiteral("QLabel { color: #4a5568; background: transparent; }"));
}

QSize HeaderBand::sizeHint() const
{
    return QSize(320, 72);
}

void HeaderBand::setSchoolName(const QString &name)
{
    // The capitals replace the given text, so schoolName() returns them and the crest's initials
    // are capitals too.
    m_name = name.toUpper();
    update();
}

void HeaderBand::setAddress(const QString &address)
{
    m_address = address;
    m_addressLabel->setText(address);
    m_addressLabel->setToolTip(address);
    placeAddress();
}

bool HeaderBand::setLogoFile(const QString &path)
{
    // Loading into a local picture leaves m_logo and m_logoPath untouched on failure. An empty
    // path also returns false and does not clear the logo.
    QPixmap picture;
    if (path.isEmpty() || !picture.load(path))
        return false;
    m_logo = picture;
    m_logoPath = path;
    update();
    return true;
}

void HeaderBand::setTextsVisible(bool visible)
{
    m_textsVisible = visible;
    m_addressLabel->setVisible(visible);
    // Without its texts the band leaves the room to the ribbon.
    setMinimumWidth(visible ? kNarrowest : kLogoOnly);
    // With the texts hidden both limits are 80, which fixes the width.
    setMaximumWidth(visible ? kWidest : kLogoOnly);
    update();
}

QRect HeaderBand::logoRect() const
{
    // At a height of 72 the side is 60 and the top is 6; from a height of 76 on the side stays at
    // 64.
    const int side = qMin(height() - 12, 64);
    return QRect(8, (height() - side) / 2, side, side);
}

QRect HeaderBand::nameRect() const
{
    // QRect::right() is the last column inside the rectangle. In a band of 320 x 72 it is 67, so
    // the name starts at 79 and gets 233 x 30.
    const int left = logoRect().right() + 12;
    return QRect(left, 8, width() - left - 8, height() / 2 - 6);
}

void HeaderBand::placeAddress()
{
    const QRect name = nameRect();
    m_addressLabel->setGeometry(name.left(), name.bottom() + 4, name.width(), height() - name.bottom() - 8);
}

void HeaderBand::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeAddress();
}

void HeaderBand::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient band(0, 0, width(), 0);
    band.setColorAt(0, QColor(0xe9, 0xf0, 0xf8));
    band.setColorAt(1, QColor(0xf9, 0xfb, 0xfd));
    p.fillRect(rect(), band);

    const QRect logo = logoRect();
    if (!m_logo.isNull()) {
        p.drawPixmap(logo, m_logo.scaled(logo.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } else {
        // No logo chosen: a crest with the school's initials.
        QPainterPath crest;
        // The inset of 2 keeps the outline, drawn with a pen 2 wide, inside the logo square.
        crest.addEllipse(QRectF(logo).adjusted(2, 2, -2, -2));
        QLinearGradient fill(logo.topLeft(), logo.bottomLeft());
        fill.setColorAt(0, QColor(0x3b, 0x7d, 0xc4));
        fill.setColorAt(1, QColor(0x1c, 0x4c, 0x86));
        p.fillPath(crest, fill);
        p.setPen(QPen(QColor(0xf2, 0xc1, 0x4e), 2));
        p.drawPath(crest);
        QString initials;
        // The first three words that begin with a letter give the initials: "SCHOOL 12 NORTH EAST"
        // gives "SNE". Skipping empty parts guarantees that at(0) exists.
        for (const QString &word : m_name.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (initials.size() < 3 && word.at(0).isLetter())
                initials += word.at(0);
        }
        QFont font(QStringLiteral("Arial"));
        font.setStyleHint(QFont::SansSerif);
        font.setBold(true);
        font.setPixelSize(qMax(8, logo.height() / 3));
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(logo, Qt::AlignCenter, initials.isEmpty() ? QStringLiteral("T") : initials);
    }

    if (!m_textsVisible)
        return;
    // The name wraps between words; a name too long for two lines is set smaller.
    const QRect room = nameRect();
    QFont nameFont = bandFont(12, true);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
    // Measuring uses the same flags as drawing, so both wrap alike. The size falls from 12 by one
    // point at a time and stops at 8, even if the name is still too tall.
    while (nameFont.pointSize() > 8
           && QFontMetrics(nameFont).boundingRect(room, flags, m_name).height() > room.height())
        nameFont.setPointSize(nameFont.pointSize() - 1);
    p.setFont(nameFont);
    p.setPen(Qt::white);
    // The shadow has to be drawn first, or it would cover the coloured name.
    p.drawText(room.translated(1, 1), flags, m_name);
    p.setPen(QColor(0x1c, 0x4c, 0x86));
    p.drawText(room, flags, m_name);
}

void HeaderBand::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && logoRect().contains(event->position().toPoint())) {
        emit logoClicked();
        return;
    }
    QWidget::mousePressEvent(event);
}

void HeaderBand::mouseMoveEvent(QMouseEvent *event)
{
    const bool overLogo = logoRect().contains(event->position().toPoint());
    setCursor(overLogo ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The tooltip belongs to the whole widget, so it is emptied again once the pointer leaves the
    // logo.
    setToolTip(overLogo ? QStringLiteral("100 x 100 px") : QString());
    QWidget::mouseMoveEvent(event);
}

} // namespace shell
