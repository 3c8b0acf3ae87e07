/*
 * Builds the log-in window in code and fills it before it is first shown, so the database may
 * already be open when the user sees it. A log-in runs from the button or Return through DoLogin
 * into LoginService, which comes back through hooks: EndLogin(true) shows the main window while
 * DoLogin is still on the stack. The main window's first activation, caught in eventFilter, then
 * queues the fade that closes this form. ShowServer repeats the part of the loading that depends
 * on the database. The database, ini file, cipher and state are held by reference, so they must
 * outlive the window.
 */
#include "core/ui/udeStart.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

#include "core/appinfo.h"
#include "core/apppaths.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/database.h"
#include "core/inifile.h"
#include "core/messages.h"
#include "core/ui/adminpassworddialog.h"
#include "core/ui/startpictures.h"
#include "core/ui/udeServer.h"
#include "core/ui/windoweffects.h"

namespace core {

namespace {

// 12330 x 7320 twips.
constexpr int kWidth = 822;
// At 15 twips to the pixel, 12330 / 15 = 822 and 7320 / 15 = 488; the margin's 150 twips make 10
// pixels the same way.
constexpr int kHeight = 488;
constexpr int kMargin = 10;   // Image1 lies 150 twips inside the form
const QRect kCard(478, 34, 310, 420);

// Names the configuration entry whose value openUpdatePage hands to the browser.
QString updateAddressKey()
{
    return QStringLiteral("thongbaopathupdate");
}

} // namespace

// buildControls() must run before load(), which writes through label and text box pointers that
// are null until then.
udeStart::udeStart(Database &db, IniFile &ini, const PasswordCipher &cipher, AppState &state, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_db(db)
    , m_ini(ini)
    , m_cipher(cipher)
    , m_state(state)
{
    setObjectName(QStringLiteral("udeStart"));
    setFixedSize(kWidth, kHeight);
    buildControls();
    load();
    // load() sets the application title as its last step, so the caption is taken only afterwards.
    setWindowTitle(AppTitle());
    // The size was fixed above, so rect() already has its final 822 x 488 although the window is
    // not shown yet.
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}

udeStart::~udeStart() = default;

void udeStart::buildControls()
{
    auto label = [this](const char *name, const QString &text, const QRect &geometry) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(geometry);
        return l;
    };
    // The card's controls share one column 24 pixels inside its edges: x = 478 + 24 = 502 and w =
    // 310 - 48 = 262.
    const int x = kCard.left() + 24;
    const int w = kCard.width() - 48;

    QLabel *heading = label("bmLabel3", QStringLiteral("Đăng nhập hệ thống"), QRect(x, kCard.top() + 26, w, 30));
    QFont hf = heading->font();
    hf.setPointSizeF(hf.pointSizeF() * 1.45);
    hf.setBold(true);
    heading->setFont(hf);
    heading->setStyleSheet(QStringLiteral("color: #0f4c75;"));

    m_account = new QLineEdit(this);
    m_account->setObjectName(QStringLiteral("bmSText1"));
    // The limit cuts text set by the program as well as typed text, so a longer name that load()
    // reads from the ini file is shortened to 12 characters.
    m_account->setMaxLength(12);
    m_account->setGeometry(x, kCard.top() + 112, w, 30);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("bmSText2"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setGeometry(x, kCard.top() + 176, w, 30);
    QLabel *l1 = label("bmLabel1", QStringLiteral("&Tên người dùng:"), QRect(x, kCard.top() + 88, w, 22));
    QLabel *l2 = label("bmLabel2", QStringLiteral("&Mật khẩu:"), QRect(x, kCard.top() + 152, w, 22));
    // A label's & shortcut works only through its buddy: it moves the focus to the text box.
    // Without a buddy the ampersand would be shown as text.
    l1->setBuddy(m_account);
    l2->setBuddy(m_password);
    for (QLabel *l : {l1, l2})
        l->setStyleSheet(QStringLiteral("color: #34495e;"));
    const QString box = QStringLiteral("QLineEdit { border: 1px solid #b8c7d6; border-radius: 4px; padding: 2px 6px;"
                                       " background: #f8fbfd; } QLineEdit:focus { border: 1px solid #1b7a6e; }");
    m_account->setStyleSheet(box);
    m_password->setStyleSheet(box);

    // The index is both the slot in m_cmd and the number in the object name. m_cmd has three
    // slots, so it must stay within 0 to 2; DoLogin relies on slot 1 being the log-in button.
    auto button = [this](int index, const QString &text, const QString &tip, const QRect &geometry) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QStringLiteral("Cmd%1").arg(index));
        b->setToolTip(tip);
        b->setGeometry(geometry);
        b->setCursor(Qt::PointingHandCursor);
        m_cmd[index] = b;
        return b;
    };
    // The buttons are created in the order 1, 0, 2, which Qt takes as the tab order after the two
    // text boxes.
    QPushButton *login = button(1, QStringLiteral("Đăng &nhập"), QStringLiteral("Đăng nhập hệ thống"),
                                QRect(x, kCard.top() + 228, w, 36));
    // The lower two buttons share the row with a gap of 10: each is 262 / 2 - 5 = 126 wide, the
    // first from 502 up to 628, the second from 638 up to 764, the column's right edge.
    QPushButton *server = button(0, QStringLiteral("Máy &chủ"), QStringLiteral("Xác lập máy chủ dữ liệu"),
                                 QRect(x, kCard.top() + 274, w / 2 - 5, 32));
    QPushButton *cancel = button(2, QStringLiteral("&Hủy bỏ"), QStringLiteral("Kết thúc chương trình"),
                                 QRect(x + w / 2 + 5, kCard.top() + 274, w / 2 - 5, 32));
    login->setStyleSheet(QStringLiteral(
        "QPushButton { background: #0f4c75; color: white; border: none; border-radius: 4px; font-weight: bold; }"
        "QPushButton:hover { background: #1b6a9c; } QPushButton:disabled { background: #8aa4b8; }"));
    const QString secondary = QStringLiteral(
        "QPushButton { background: #eef3f7; color: #0f4c75; border: 1px solid #b8c7d6; border-radius: 4px; }"
        "QPushButton:hover { background: #dde8f0; }");
    server->setStyleSheet(secondary);
    cancel->setStyleSheet(secondary);
    connect(server, &QPushButton::clicked, this, &udeStart::ShowServer);
    connect(login, &QPushButton::clicked, this, &udeStart::DoLogin);
    connect(cancel, &QPushButton::clicked, this, &udeStart::CancelLogin);
    connect(m_account, &QLineEdit::returnPressed, this, &udeStart::DoLogin);
    connect(m_password, &QLineEdit::returnPressed, this, &udeStart::DoLogin);

    // The plain icon and the reminder picture take nearly the same place; showReminder() keeps
    // exactly one of them visible.
    m_updateIcon = label("Image2", QString(), QRect(x, kCard.top() + 330, 26, 26));
    m_updateIcon->setPixmap(updatePicture(24, false));
    m_updateIcon->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal, so eventFilter picks up the mouse release.
    m_updateIcon->installEventFilter(this);
    m_reminder = label("Picture1", QString(), QRect(x, kCard.top() + 328, 30, 30));
    m_reminder->setPixmap(updatePicture(30, true));
    m_link = label("bmLabel12", QStringLiteral("<a href=\"update\" style=\"color:#1b7a6e;\">Thông tin cập nhật</a>"),
                   QRect(x + 36, kCard.top() + 332, w - 36, 22));
    m_link->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // The href is only a placeholder: QLabel does not open links itself by default but emits
    // linkActivated, and the real address is read from the configuration at that moment.
    connect(m_link, &QLabel::linkActivated, this, [this] { openUpdatePage(true); });

    m_lblVer = label("lblVer", QString(), QRect(x, kCard.bottom() - 34, w, 20));
    m_lblVer->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_lblVer->setStyleSheet(QStringLiteral("color: #7f8c8d;"));

    // Identity, lower left over the picture.
    auto *identity = new QWidget(this);
    identity->setGeometry(38, 262, 416, 150);
    auto *column = new QVBoxLayout(identity);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // The stretch on top pushes the three lines to the bottom, so a name that wraps grows upwards
    // over the picture.
    column->addStretch();
    auto idLabel = [identity, column](const char *name, bool bold) {
        auto *l = new QLabel(identity);
        l->setObjectName(QString::fromLatin1(name));
        l->setWordWrap(true);
        l->setStyleSheet(QStringLiteral("color: white;"));
        if (bold) {
            QFont f = l->font();
            f.setBold(true);
            f.setPointSizeF(f.pointSizeF() * 1.1);
            l->setFont(f);
        }
        column->addWidget(l);
        return l;
    };
    m_lblTruong = idLabel("lblTruong", true);
    m_lblDiaChi = idLabel("lblDiaChi", false);
    m_lblDthoai = idLabel("lblDthoai", false);

    m_lblCon = label("lblCon", QString(), QRect(38, kHeight - kMargin - 36, 420, 22));
    m_lblCon->setStyleSheet(QStringLiteral("color: #cfe3ee;"));
}

// Each step copes with a failure of the one before: errors are shown and loading goes on, so the
// user still gets a window from which another server can be chosen.
void udeStart::load()
{
    setAppTitle(AppTitleInitial());

    ServerSettings settings;
    Status read = loadServerSettings(m_ini, m_cipher, programFolder(), &settings);
    // The state takes the settings even after a failed read, because everything below works from
    // m_state.server.
    m_state.server = settings;
    if (!read.ok())
        ShowErrorInfo(QStringLiteral("form load"), read.error().message, read.error().code);

    QString user = m_ini.read(QStringLiteral("Options"), QStringLiteral("user"));
    if (user.isEmpty())
        user = QStringLiteral("ADMIN");
    m_account->setText(user);
    m_lblCon->setText(connectionLabel(m_state.server, programFolder()));
    m_lblCon->setToolTip(m_state.server.connection.describe());

    bool opened = false;
    // Settings that fail this check are not tried at all and bring up no error box; the database
    // then stays unopened by this method.
    if (CheckServerInfo(m_state.server)) {
        Status st = openMainDatabase(m_db, m_state.server.connection);
        if (st.ok())
            opened = true;
        else
            ShowError(st.error().message + QStringLiteral(" Open DB"));
    }
    if (opened) {
        // An identity that cannot be read leaves m_state.org as it was, without a message.
        auto org = loadOrgIdentity(m_db);
        if (org.ok())
            m_state.org = org.value();
    }
    showIdentity();
    showReminder();
    m_lblVer->setText(versionLine());
    setAppTitle(AppTitleNormal());
}

// Only copies m_state.org into the labels, so callers must bring the state up to date first, as
// load() and ShowServer() do.
void udeStart::showIdentity()
{
    m_lblTruong->setText(orgNameLine(m_state.org));
    m_lblDiaChi->setText(addressLine(m_state.org));
    m_lblDthoai->setText(phoneLine(m_state.org));
}

// Depends on the database being opened, or having failed to open, beforehand. A closed database or
// a failed read passes an empty date to updateReminderDue; an entry that does not exist yet counts
// as 01/01/1990.
void udeStart::showReminder()
{
    QString seen;
    if (m_db.isOpen())
        seen = Config(m_db, QString()).GetConfig(QStringLiteral("xemupdate"), QStringLiteral("01/01/1990")).valueOr({});
    const bool due = updateReminderDue(seen, core::today());
    m_reminder->setVisible(due);
    m_updateIcon->setVisible(!due);
}

// The link passes true, so a page that opens also ends the reminder. The icon passes false: it is
// visible only while no reminder is due, and leaves the stored date alone.
void udeStart::openUpdatePage(bool markSeen)
{
    if (!m_db.isOpen())
        return;
    Config config(m_db, QString());
    const QString address = config.GetConfig(updateAddressKey(), QString()).valueOr({});
    // The test comes first, so an address that is missing or does not start with http never
    // reaches the desktop's browser call.
    const bool opened = address.startsWith(QStringLiteral("http")) && QDesktopServices::openUrl(QUrl(address));
    // The page counts as seen only when it did open.
    if (markSeen && opened)
        (void)config.SaveConfig(QStringLiteral("xemupdate"),
                                core::today().toString(QStringLiteral("dd/MM/yyyy")));
    showReminder();
}

// A cancelled dialog leaves the state, the connection and the labels untouched. After a choice the
// order matters: the state first, then the connection made from it, then the labels that read
// both.
void udeStart::ShowServer()
{
    std::optional<ServerSettings> chosen;
    if (m_serverDialog) {
        chosen = m_serverDialog(m_state.server);
    } else {
        udeServer dialog(m_state.server, m_ini, m_cipher, this);
        if (dialog.exec() == QDialog::Accepted)
            chosen = dialog.settings();
    }
    if (!chosen)
        return;
    m_state.server = *chosen;
    m_lblCon->setText(connectionLabel(m_state.server, programFolder()));
    m_lblCon->setToolTip(m_state.server.connection.describe());
    // The identity and the reminder now come from the newly chosen database; one that cannot be opened has none.
    m_state.org = OrgIdentity {};
    Status st = openMainDatabase(m_db, m_state.server.connection);
    if (st.ok())
        m_state.org = loadOrgIdentity(m_db).valueOr(OrgIdentity {});
    else
        ShowError(st.error().message + QStringLiteral(" Open DB"));
    showIdentity();
    showReminder();
}

// Runs the whole log-in synchronously. By the time service.DoLogin returns, the endLogin hook may
// already have opened the main window and run the upgrade step.
LoginResult udeStart::DoLogin()
{
    // One log-in at a time: a second Return or click that arrives while the first runs (its boxes and the main
    // window's start run the event loop) or after it succeeded is ignored.
    if (m_loggingIn || m_main)
        return LoginResult::InProgress;
    // Clears the flag on every way out of the method, so a failed log-in can be tried again.
    const QScopedValueRollback<bool> busy(m_loggingIn, true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_cmd[1]->setEnabled(false);

    LoginHooks hooks;
    hooks.chooseAdminPassword = m_adminPrompt ? m_adminPrompt : [this] {
        // The hourglass would hang over the dialog while the user types.
        QApplication::restoreOverrideCursor();
        // The restore before and the set after keep Qt's cursor stack balanced, so the restore at
        // the end of DoLogin still finds its own entry.
        const std::optional<QString> chosen = AdminPasswordDialog::ask(this);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return chosen;
    };
    hooks.endLogin = [this] { EndLogin(true); };
    hooks.handToReport = m_handToReport;
    LoginService service(m_db, m_ini, m_cipher, m_state);
    const LoginOutcome outcome = service.DoLogin(m_account->text(), m_password->text(), hooks);
    const LoginResult result = outcome.result;

    m_cmd[1]->setEnabled(true);
    // Done before the notices, so their boxes appear with the normal pointer.
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    core::ShowNotices(outcome.notices);
    // The main window's first activation normally closes the form; make sure it goes in any case.
    if (result == LoginResult::LoggedIn && m_main)
        close();
    return result;
}

// With false it merely closes the form. With true it shows the main window first and runs the
// upgrade hook second; the processEvents calls let the windows paint before the longer work
// starts. The queued fade can run inside those calls too, so this form may already be closed on
// return.
void udeStart::EndLogin(bool ok)
{
    if (!ok) {
        close();
        return;
    }
    raise();
    QCoreApplication::processEvents();
    if (m_mainFactory) {
        if (QWidget *w = m_mainFactory()) {
            // Set before the filter and show(): eventFilter recognises the window by this pointer,
            // and activation may follow at once. From here on DoLogin also refuses another log-in
            // for as long as the window lives.
            m_main = w;
            w->installEventFilter(this);
            w->show();
        }
    }
    QCoreApplication::processEvents();
    if (m_upgrade)
        m_upgrade();
    QCoreApplication::processEvents();
}

void udeStart::CancelLogin()
{
    EndLogin(false);
}

bool udeStart::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_main && event->type() == QEvent::WindowActivate) {
        // Only the first activation may start the fade, so the filter removes itself.
        m_main->removeEventFilter(this);
        // Queued because the fade runs its own event loop and would otherwise hold up the
        // activation. From full opacity it takes 25 steps of at least 5 ms, about an eighth of a
        // second. With this as context, the call is dropped if the form is destroyed first.
        QMetaObject::invokeMethod(
            this, [this] { CloseFormFaded(this, 10, 5); }, Qt::QueuedConnection);
    } else if (watched == m_updateIcon && event->type() == QEvent::MouseButtonRelease) {
        openUpdatePage(false);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void udeStart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The card is painted from the same kCard that places the controls, so changing the rectangle
    // moves both together.
    paintStartBackground(p, rect(), kMargin, kCard, font());
}

void udeStart::mousePressEvent(QMouseEvent *event)
{
    // Recorded on every left press, since only the later move shows whether the window manager
    // takes over the drag.
    if (event->button() == Qt::LeftButton)
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QWidget::mousePressEvent(event);
}

void udeStart::mouseMoveEvent(QMouseEvent *event)
{
    // The window manager moves the form; without one, the form follows the mouse itself.
    if (DragForm(this, event->buttons()))
        return;
    // Keeps the grabbed point under the mouse: pressed at (500, 300) with the form at (400, 250),
    // the offset is (100, 50), and a mouse at (520, 310) puts the form at (420, 260).
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - m_dragOffset);
    QWidget::mouseMoveEvent(event);
}

} // namespace core
