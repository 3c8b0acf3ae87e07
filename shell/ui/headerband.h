#pragma once

#include <QPixmap>
#include <QWidget>

class QLabel;

namespace shell {

// The header picture of the main window (Picture1): the school's logo in a square on the left, its name in
// capitals over a white shadow (lbltr, lbltr2) and its address (the label lblDC) beside it, each wrapped
// between words over the lines it needs. The texts hide on a narrow window, and the band then keeps no more
// room than the logo's; a click on the logo asks for another picture (logoClicked).
class HeaderBand final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HeaderBand)

public:
    explicit HeaderBand(QWidget *parent = nullptr);

    void setSchoolName(const QString &name);   // shown in capitals
    void setAddress(const QString &address);
    // The logo picture; a file that cannot be read keeps the picture shown so far. Returns whether it loaded.
    bool setLogoFile(const QString &path);
    const QString &logoPath() const { return m_logoPath; }
    void setTextsVisible(bool visible);
    bool textsVisible() const { return m_textsVisible; }
    QString schoolName() const { return m_name; }

    QSize sizeHint() const override;

signals:
    void logoClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRect logoRect() const;
    QRect nameRect() const;
    void placeAddress();

    QString m_name;
    QString m_address;
    QPixmap m_logo;
    QString m_logoPath;
    QLabel *m_addressLabel;
    bool m_textsVisible = true;
};

} // namespace shell
