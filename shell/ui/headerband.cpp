#include "shell/ui/headerband.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace shell {

HeaderBand::HeaderBand(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Picture1"));
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QSize HeaderBand::sizeHint() const
{
    return QSize(320, 72);
}

void HeaderBand::setSchoolName(const QString &name)
{
    m_name = name.toUpper();
    update();
}

void HeaderBand::setAddress(const QString &address)
{
    m_address = address;
    update();
}

bool HeaderBand::setLogoFile(const QString &path)
{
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
    update();
}

QRect HeaderBand::logoRect() const
{
    const int side = qMin(height() - 12, 64);
    return QRect(8, (height() - side) / 2, side, side);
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
        crest.addEllipse(QRectF(logo).adjusted(2, 2, -2, -2));
        QLinearGradient fill(logo.topLeft(), logo.bottomLeft());
        fill.setColorAt(0, QColor(0x3b, 0x7d, 0xc4));
        fill.setColorAt(1, QColor(0x1c, 0x4c, 0x86));
        p.fillPath(crest, fill);
        p.setPen(QPen(QColor(0xf2, 0xc1, 0x4e), 2));
        p.drawPath(crest);
        QString initials;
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
    const int left = logo.right() + 12;
    const QRect nameRect(left, 8, width() - left - 8, height() / 2);
    QFont nameFont(QStringLiteral("Arial"));
    nameFont.setStyleHint(QFont::SansSerif);
    nameFont.setBold(true);
    nameFont.setPointSize(12);
    p.setFont(nameFont);
    p.setPen(Qt::white);
    p.drawText(nameRect.translated(1, 1), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_name);
    p.setPen(QColor(0x1c, 0x4c, 0x86));
    p.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_name);

    QFont small(QStringLiteral("Arial"));
    small.setStyleHint(QFont::SansSerif);
    small.setPointSize(9);
    p.setFont(small);
    p.setPen(QColor(0x4a, 0x55, 0x68));
    p.drawText(QRect(left, nameRect.bottom() + 2, nameRect.width(), height() - nameRect.bottom() - 6),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_address);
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
    setToolTip(overLogo ? QStringLiteral("100 x 100 px") : QString());
    QWidget::mouseMoveEvent(event);
}

} // namespace shell
