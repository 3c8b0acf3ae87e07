/*
 * Draws the download window and shows how far a transfer has come. The constructor builds the
 * labels, bar and cancel button and connects the download's progress signal to onProgress(), which
 * moves the bar. resizeEvent() cuts the window to rounded corners and paintEvent() draws bands,
 * borders and title to the same curve. The cancel button merely closes the window, so closeEvent()
 * is the one place where a running transfer is cancelled.
 */
#include "shell/ui/frmDnLoad.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include "shell/updatedownload.h"

namespace shell {

namespace {

// A corner diameter: every use halves it, so the curves have a radius of 12.5 pixels. Mask and
// borders must use the same value or the border is cut at the corners.
constexpr int kRadius = 25;
const QColor kGradient(135, 177, 166);
const QColor kFrame2(0xA7, 0xA7, 0xA7);   // 10987431 as BGR

// One line per pixel row, each colour component stepped linearly from `from` to `to`.
void GradientLine(QPainter &p, int x, int width, int firstRow, int lastRow, const QColor &from, const QColor &to)
{
    // At least 1, so a band of one row does not divide by zero. For rows 0 to 16 this is 16: row 0
    // gets `from` exactly, row 8 the midpoint and row 16 `to`.
    const int rows = std::max(1, lastRow - firstRow);
    for (int y = firstRow; y <= lastRow; ++y) {
        const double f = double(y - firstRow) / rows;
        p.setPen(QColor(int(from.red() + (to.red() - from.red()) * f), int(from.green() + (to.green() - from.green()) * f),
                        int(from.blue() + (to.blue() - from.blue()) * f)));
        p.drawLine(x, y, x + width - 1, y);
    }
}

} // namespace

frmDnLoad::frmDnLoad(UpdateDownload &download, const QString &url, const QString &file, QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint)
    , m_download(&download)
{
    setObjectName(QStringLiteral("frmDnLoad"));
    // Closing destroys the window, so whoever keeps a pointer to it needs a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(400, 130);
    m_label1 = new QLabel(QStringLiteral("Checking For Cached Copy..."), this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setGeometry(10, 40, 380, 18);
    m_label2 = new QLabel(this);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_label2->setGeometry(10, 60, 380, 18);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("ProgressBar1"));
    m_bar->setGeometry(10, 84, 380, 18);
    m_bar->setValue(0);
    auto *cancel = new QPushButton(QStringLiteral("Hủy"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    cancel->setGeometry(320, 104, 70, 22);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    m_label1->setText(url);
    m_label2->setText(file);
    connect(&download, &UpdateDownload::progress, this, &frmDnLoad::onProgress);
    if (QScreen *s = owner ? owner->screen() : QGuiApplication::primaryScreen()) {
        const QRect work = s->availableGeometry();
        move(work.right() - width(), work.bottom() - height());
    }
}

void frmDnLoad::onProgress(qint64 bytes, qint64 total)
{
    // An unknown or zero total leaves the bar as it stands.
    if (bytes < 0 || bytes > total || total <= 0)
        return;
    // The bar counts in KiB so that large installers stay within int.
    m_bar->setMaximum(int(total / 1024) + 1);
    // A total of 500 bytes gives a maximum of 0 + 1 = 1; without the added 1 it would be 0, which
    // QProgressBar shows as a busy indicator.
    m_bar->setValue(int(bytes / 1024));
}

void frmDnLoad::resizeEvent(QResizeEvent *event)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), kRadius / 2.0, kRadius / 2.0);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
    QWidget::resizeEvent(event);
}

void frmDnLoad::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int w = width();
    GradientLine(p, 0, w, 0, 16, kGradient, Qt::white);
    GradientLine(p, 0, w, 17, 31, Qt::white, kGradient);
    p.fillRect(0, 32, w, 2, Qt::white);
    GradientLine(p, 1, w - 1, 34, height() - 1, Qt::white, kGradient);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(Qt::black);
    // The half-pixel offset centres the one-pixel pen on the outermost pixels; the grey border
    // lies one pixel further in.
    p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, height() - 1), kRadius / 2.0, kRadius / 2.0);
    p.setPen(kFrame2);
    p.drawRoundedRect(QRectF(1.5, 1.5, w - 3, height() - 3), kRadius / 2.0, kRadius / 2.0);
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(Qt::black);
    p.drawText(QPoint(10, 10 + p.fontMetrics().ascent()), QStringLiteral("Downloading... Please Wait..."));
}

void frmDnLoad::closeEvent(QCloseEvent *event)
{
    // The download may be gone before the window, hence the QPointer test. A finished transfer is
    // not busy and is left alone.
    if (m_download && m_download->busy())
        m_download->cancel();
    event->accept();
}

} // namespace shell
