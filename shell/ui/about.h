#pragma once

#include <functional>

#include <QDialog>

class QLabel;
class QPushButton;

namespace shell {

// The about box "Liên hệ và Tác giả": the program's title, product code and version with the system's
// version; the logo and the link open the product's web site. Shown without modality; deletes itself on close.
class about final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(about)

public:
    about(const QString &osVersion, std::function<void()> openWebSite, QWidget *owner);

    QLabel &bmLabel3() const { return *m_title; }
    QLabel &bmLabel6() const { return *m_product; }
    QLabel &bmLabel4() const { return *m_version; }
    QPushButton &Image1() const { return *m_logo; }
    QLabel &bmLabel12() const { return *m_link; }

private:
    QLabel *m_title;
    QLabel *m_product;
    QLabel *m_version;
    QPushButton *m_logo;
    QLabel *m_link;
};

} // namespace shell
