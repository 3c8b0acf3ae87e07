#pragma once

#include <QImage>
#include <QPointF>
#include <QWidget>

namespace fees {

class InvoiceDesigner;

// The designer's work area: the rulers along the top and left, the page (white) with its background, and the
// 19 field boxes. A click selects a field, a drag moves it, a drag of its corner handle sizes it. One pixel is
// 15 twips (96 dots per inch).
class InvoiceCanvas final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InvoiceCanvas)

public:
    enum Background : int { NoBackground = 1, GridBackground = 2, TemplateBackground = 3 };
    static constexpr double kTwipsPerPixel = 15;
    static constexpr int kRuler = 21;  // pixels (315 twips)

    InvoiceCanvas(InvoiceDesigner &designer, QWidget *parent = nullptr);

    void setBackground(Background kind);
    Background background() const { return m_background; }
    void setTemplateImage(const QImage &image) { m_template = image; update(); }
    void setStretchTemplate(bool on) { m_stretch = on; update(); }
    void setPagePicture(const QImage &image) { m_pagePicture = image; update(); }
    // Sizes the widget to the page and repaints (BoTriTrang).
    void relayout();

    // The page's top-left corner and a field's box in widget pixels.
    QPoint pageOrigin() const;
    QRect fieldRect(int field) const;
    int fieldAt(const QPoint &pos) const;

signals:
    void selectionChanged(int field);
    void popupRequested(int field, const QPoint &globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void paintRulers(QPainter &p, const QRect &page);
    QRect handleRect(int field) const;

    InvoiceDesigner &m_designer;
    Background m_background = NoBackground;
    QImage m_template;
    QImage m_pagePicture;
    bool m_stretch = true;
    enum class Drag { None, Move, Size } m_drag = Drag::None;
    QPoint m_pressPos;
    QRectF m_pressBox;
    QPoint m_pointer {-1, -1};
};

} // namespace fees
