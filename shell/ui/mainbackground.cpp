/*
 * Paints the letterhead behind the MDI child windows from two inputs, the organisation's identity
 * and a picture to tile. The setters store what they accept and ask the viewport for a repaint;
 * paintEvent then has renderBackground compose the whole image at the viewport's size and copies
 * it over in one step. No composed image is kept, so a new size or identity leaves no stale copy
 * behind.
 */
#include "shell/ui/mainbackground.h"

#include <QFileInfo>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>

#include "core/appinfo.h"
#include "shell/ui/wincolor.h"

namespace shell {

namespace {

constexpr int kTitleColour = 13019801;
constexpr int kVersionColour = 1157802;

} // namespace

MainBackground::MainBackground(QWidget *parent)
    : QMdiArea(parent)
    , m_big(QStringLiteral("Arial"), 16, QFont::Bold)
    , m_small(QStringLiteral("Arial"), 10)
{
    m_big.setStyleHint(QFont::SansSerif);
    m_small.setStyleHint(QFont::SansSerif);
    // The area paints itself; QMdiArea's own background brush would only be painted over.
    setBackground(Qt::NoBrush);
}

void MainBackground::setIdentity(const core::OrgIdentity &org)
{
    m_org = org;
    viewport()->update();
}

void MainBackground::setPicturePath(const QString &path)
{
    if (path.isEmpty()) {
        m_picturePath.clear();
        m_picture = QPixmap();
        m_pictureStamp = 0;
        viewport()->update();
        return;
    }
    // The file may be replaced while the program runs: read it again when it changed.
    const QFileInfo info(path);
    // A missing file gets stamp 0 and so never reaches the load below. Path and stamp are stored
    // only after a successful load, so the next call with a file that failed tries it again.
    const qint64 stamp = info.exists() ? info.lastModified().toMSecsSinceEpoch() : 0;
    if (path == m_picturePath && stamp == m_pictureStamp)
        return;
    // Loading goes into a local pixmap because a failed QPixmap::load() invalidates its target,
    // which would lose the picture on show.
    QPixmap loaded;
    if (stamp != 0 && loaded.load(path)) {
        m_picture = loaded;
        m_picturePath = path;
        m_pictureStamp = stamp;
        viewport()->update();
    }
}

QPixmap MainBackground::defaultTile()
{
    // A seamless tile: a soft diamond lattice on steel blue.
    QPixmap tile(48, 48);
    tile.fill(QColor(0x2e, 0x4e, 0x73));
    QPainter p(&tile);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 18), 1));
    // The four lines join the midpoints of the tile's edges, so they meet the lines of the
    // neighbouring tiles.
    p.drawLine(0, 24, 24, 0);
    p.drawLine(24, 0, 48, 24);
    p.drawLine(48, 24, 24, 48);
    p.drawLine(24, 48, 0, 24);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 14));
    p.drawEllipse(QPointF(24, 24), 2, 2);
    return tile;
}

QPixmap MainBackground::renderBackground(const QSize &size) const
{
    // A null pixmap cannot be painted on, so an empty size becomes 1 x 1.
    QPixmap canvas(size.expandedTo(QSize(1, 1)));
    QPainter p(&canvas);
    if (!m_picture.isNull()) {
        p.fillRect(canvas.rect(), QBrush(m_picture));
    } else {
        QLinearGradient shade(0, 0, 0, canvas.height());
        shade.setColorAt(0, QColor(0x1c, 0x34, 0x52));
        shade.setColorAt(1, QColor(0x3d, 0x68, 0x94));
        p.fillRect(canvas.rect(), shade);
        p.fillRect(canvas.rect(), QBrush(defaultTile()));
    }
    p.setRenderHint(QPainter::TextAntialiasing);

    const int w = canvas.width();
    const int h = canvas.height();
    const QColor white(Qt::white);
    const QColor black(Qt::black);
    // The labels are fixed text, so this line is drawn even without an address or phone, while
    // drawCentred skips a blank name.
    const QString address = QStringLiteral("Địa chỉ: ") + m_org.address + QStringLiteral(" - Tel: ") + m_org.phone;
    const QString version = core::ProductCode + QLatin1Char(' ') + core::AppVersion;

    struct Line
    {
        QString text;
        bool big;
        int shadowTop;
        int textTop;
        QColor shadow;
        QColor colour;
    };
    // The last two lines hang from the bottom edge: at h = 600 the title's text starts at 512 and
    // the version's at 541.
    const Line lines[] = {
        {m_org.parentName.toUpper(), true, 29, 28, white, winColor(kTitleColour)},
        {m_org.orgName.toUpper(), true, 59, 58, black, white},
        {address, false, 89, 88, black, white},
        {core::AppTitle().toUpper(), true, h - 89, h - 88, white, winColor(kTitleColour)},
        {version, true, h - 58, h - 59, white, winColor(kVersionColour)},
    };
    for (const Line &line : lines) {
        p.save();
        // The shadow is drawn first, one pixel to the right, so that the text lies over it.
        p.translate(1, 0);
        drawCentred(p, line.big, line.shadowTop, w, line.text, line.shadow);
        p.restore();
        drawCentred(p, line.big, line.textTop, w, line.text, line.colour);
    }
    return canvas;
}

void MainBackground::drawCentred(QPainter &p, bool big, int top, int width, const QString &text,
                                 const QColor &colour) const
{
    if (text.trimmed().isEmpty())
        return;
    p.setFont(big ? m_big : m_small);
    p.setPen(colour);
    const int height = p.fontMetrics().height() + 4;
    p.drawText(QRect(0, top, width, height), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text);
}

void MainBackground::paintEvent(QPaintEvent *event)
{
    QPainter p(viewport());
    p.drawPixmap(0, 0, renderBackground(viewport()->size()));
    Q_UNUSED(event)
}

} // namespace shell
