/*
 * Builds the about box in its constructor: the logo button, four labels and the close button are
 * created, laid out and connected there, so a caller has only to show it. The web site is reached
 * through the callback alone, from the logo and the link alike. All widgets are children of the
 * dialog and go with it.
 */
#include "shell/ui/about.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "core/appinfo.h"
#include "shell/ui/icons.h"

namespace shell {

about::about(const QString &osVersion, std::function<void()> openWebSite, QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("about"));
    setWindowTitle(QStringLiteral("Liên hệ và Tác giả"));
    // The dialog deletes itself when it closes, so it must be created with new, never on the
    // stack.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    m_logo = new QPushButton(this);
    m_logo->setObjectName(QStringLiteral("Image1"));
    m_logo->setFlat(true);
    m_logo->setIcon(namedIcon(QStringLiteral("about"), QStringLiteral("help_about"), core::ProductCode));
    m_logo->setIconSize(QSize(64, 64));
    m_logo->setCursor(Qt::PointingHandCursor);
    m_title = new QLabel(core::AppTitle(), this);
    m_title->setObjectName(QStringLiteral("bmLabel3"));
    QFont big = m_title->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 3);
    m_title->setFont(big);
    m_product = new QLabel(core::ProductCode, this);
    m_product->setObjectName(QStringLiteral("bmLabel6"));
    m_version = new QLabel(core::AppVersion + QStringLiteral("                       -Ver win: ") + osVersion, this);
    m_version->setObjectName(QStringLiteral("bmLabel4"));
    m_link = new QLabel(QStringLiteral("<a href=\"#\">Trang web ") + core::ProductCode + QStringLiteral("</a>"), this);
    m_link->setObjectName(QStringLiteral("bmLabel12"));
    // The href is only a mark: a click emits linkActivated, and the connection below decides what
    // happens.
    m_link->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    auto *close = new QPushButton(QStringLiteral("Đóng"), this);
    close->setObjectName(QStringLiteral("cmdClose"));

    auto *layout = new QGridLayout(this);
    layout->addWidget(m_logo, 0, 0, 4, 1, Qt::AlignTop);
    layout->addWidget(m_title, 0, 1);
    layout->addWidget(m_product, 1, 1);
    layout->addWidget(m_version, 2, 1);
    layout->addWidget(m_link, 3, 1);
    layout->addWidget(close, 4, 1, Qt::AlignRight);

    // The callback is captured by value, so it outlives the constructor's parameter; an empty one
    // makes the click do nothing.
    connect(m_logo, &QPushButton::clicked, this, [openWebSite] {
        if (openWebSite)
            openWebSite();
    });
    connect(m_link, &QLabel::linkActivated, this, [openWebSite](const QString &) {
        if (openWebSite)
            openWebSite();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
}

} // namespace shell
