#pragma once

#include <QFont>
#include <QMdiArea>
#include <QPixmap>

#include "core/identity.h"

namespace shell {

// The MDI client area of the main window. Paints the organisation's letterhead over a tiled picture:
// parent body and organisation on top, address and telephone below, the program's title and version at the
// bottom, each line over a one-pixel shadow. The whole area is painted into one off-screen pixmap first.
class MainBackground final : public QMdiArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainBackground)

public:
    explicit MainBackground(QWidget *parent = nullptr);

    void setIdentity(const core::OrgIdentity &org);
    // A picture file to tile instead of the built-in one; an empty path restores the built-in one. A file that
    // cannot be read keeps the picture shown so far.
    void setPicturePath(const QString &path);
    const QPixmap &picture() const { return m_picture; }

    // The letterhead over a tiled picture, as the client area shows it.
    QPixmap renderBackground(const QSize &size) const;

    static QPixmap defaultTile();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void drawCentred(QPainter &p, bool big, int top, int width, const QString &text, const QColor &colour) const;

    core::OrgIdentity m_org;
    QPixmap m_picture;
    QString m_picturePath;
    qint64 m_pictureStamp = 0;
    QFont m_big;
    QFont m_small;
};

} // namespace shell
