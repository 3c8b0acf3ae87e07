/*
 * Lets the user edit, check and try out the database connection in a window that draws its own
 * title band. setFields and fields() carry a ServerSettings into the controls and back, and both
 * actions work on such a snapshot. KetNoi tests it, saves it and closes the dialog; KiemTra
 * compares it with a reference copy and can load that copy into the fields, but saves nothing. The
 * schema has no control: it is taken from the initial settings and put back by fields().
 */
#include "core/ui/udeServer.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include "core/apppaths.h"
#include "core/inifile.h"
#include "core/messages.h"
#include "core/passwords.h"

namespace core {

namespace {

constexpr int kBand = 30;   // height of the title band
const QColor kDiffers(255, 0, 0);
const QColor kAgrees(0, 0, 255);

// Changes only the colour; the caller decides on the mark's text and visibility.
void paintMark(QLabel *mark, const QColor &colour)
{
    QPalette p = mark->palette();
    p.setColor(QPalette::WindowText, colour);
    mark->setPalette(p);
}

} // namespace

udeServer::udeServer(const ServerSettings &current, IniFile &ini, const PasswordCipher &cipher, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_ini(ini)
    , m_cipher(cipher)
    , m_settings(current)
    , m_schema(current.connection.pgSchema)
{
    setObjectName(QStringLiteral("udeServer"));
    // There is no native frame, so the user sees this title through paintEvent, which writes it
    // into the band.
    setWindowTitle(QStringLiteral("Cơ sở dữ liệu"));
    setModal(true);

    m_sqlite = new QRadioButton(QStringLiteral("SQLite (tệp trên máy)"), this);
    m_sqlite->setObjectName(QStringLiteral("optSqlite"));
    m_postgres = new QRadioButton(QStringLiteral("PostgreSQL (máy chủ)"), this);
    m_postgres->setObjectName(QStringLiteral("optPostgres"));
    // updateEnabled uses line edits and a button that don't exist yet. That works because neither
    // radio button is checked until setFields runs at the end of the constructor.
    connect(m_sqlite, &QRadioButton::toggled, this, &udeServer::updateEnabled);

    auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    m_file = edit("txtFile");
    m_server = edit("bmField1");
    m_database = edit("bmField2");
    m_user = edit("bmField3");
    m_password = edit("bmField4");
    m_password->setEchoMode(QLineEdit::Password);
    m_shared = edit("txtShared");
    m_server->setPlaceholderText(QStringLiteral("máy:cổng"));

    m_fileBrowse = new QPushButton(QStringLiteral("..."), this);
    m_fileBrowse->setFixedWidth(30);
    connect(m_fileBrowse, &QPushButton::clicked, this, &udeServer::browseFile);
    auto *sharedBrowse = new QPushButton(QStringLiteral("..."), this);
    sharedBrowse->setFixedWidth(30);
    connect(sharedBrowse, &QPushButton::clicked, this, &udeServer::browseFolder);

    // The order is file, server, database, user, password, and it has to match the results array
    // in KiemTra.
    m_marks[0] = mark(QStringLiteral("L0"));
    m_marks[1] = mark(QStringLiteral("L1"));
    m_marks[2] = mark(QStringLiteral("L2"));
    m_marks[3] = mark(QStringLiteral("L3"));
    m_marks[4] = mark(QStringLiteral("L4"));

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    auto *engines = new QHBoxLayout;
    engines->addWidget(m_sqlite);
    engines->addWidget(m_postgres);
    engines->addStretch();
    // The buddy makes the letter after & in a label move the focus to its field.
    auto label = [this](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    // The last cell added to each row advances the counter, so a new cell at the end of a row has
    // to take over the ++.
    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral("Loại dữ liệu:"), this), row, 0);
    grid->addLayout(engines, row++, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("&Tệp dữ liệu:"), m_file), row, 0);
    grid->addWidget(m_file, row, 1);
    grid->addWidget(m_fileBrowse, row, 2);
    grid->addWidget(m_marks[0], row++, 3);
    grid->addWidget(label(QStringLiteral("Máy &chủ:"), m_server), row, 0);
    grid->addWidget(m_server, row, 1, 1, 2);
    grid->addWidget(m_marks[1], row++, 3);
    grid->addWidget(label(QStringLiteral("CS&DL:"), m_database), row, 0);
    grid->addWidget(m_database, row, 1, 1, 2);
    grid->addWidget(m_marks[2], row++, 3);
    grid->addWidget(label(QStringLiteral("&Người dùng:"), m_user), row, 0);
    grid->addWidget(m_user, row, 1, 1, 2);
    grid->addWidget(m_marks[3], row++, 3);
    grid->addWidget(label(QStringLiteral("&Mật khẩu:"), m_password), row, 0);
    grid->addWidget(m_password, row, 1, 1, 2);
    grid->addWidget(m_marks[4], row++, 3);
    grid->addWidget(label(QStringLiteral("Thư mục chia &sẻ:"), m_shared), row, 0);
    grid->addWidget(m_shared, row, 1);
    grid->addWidget(sharedBrowse, row++, 2);
    grid->setColumnStretch(1, 1);
    // Hidden marks take up no room, so this keeps some space for their column before the first
    // check.
    grid->setColumnMinimumWidth(3, 26);

    auto *check = new QPushButton(QStringLiteral("Kiểm tra"), this);
    check->setObjectName(QStringLiteral("bmButton3"));
    check->setToolTip(
        QStringLiteral("Kiểm tra và đồng bộ thông tin kết nối với dữ liệu mật định do ADMIN cung cấp."));
    auto *connectButton = new QPushButton(QStringLiteral("Kết nối"), this);
    connectButton->setObjectName(QStringLiteral("bmButton1"));
    connectButton->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("&Hủy bỏ"), this);
    cancel->setObjectName(QStringLiteral("bmButton2"));
    connect(check, &QPushButton::clicked, this, &udeServer::KiemTra);
    connect(connectButton, &QPushButton::clicked, this, &udeServer::KetNoi);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(check);
    buttons->addStretch();
    buttons->addWidget(connectButton);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    // The top margin clears the painted band: 30 for the band and 10 of space.
    layout->setContentsMargins(14, kBand + 10, 14, 12);
    layout->addLayout(grid);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    setMinimumWidth(460);

    // Has to stay last, since it writes to the controls created above and sets which of them are
    // enabled.
    setFields(current);
}

// Creates a bold mark that stays hidden until KiemTra has something to show.
QLabel *udeServer::mark(const QString &name)
{
    auto *l = new QLabel(QStringLiteral("OK"), this);
    l->setObjectName(name);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->hide();
    return l;
}

void udeServer::setFields(const ServerSettings &s)
{
    const ConnectionSettings &cs = s.connection;
    (cs.engine == Engine::Sqlite ? m_sqlite : m_postgres)->setChecked(true);
    m_file->setText(cs.sqliteFile);
    m_server->setText(serverText(cs));
    m_database->setText(cs.database);
    m_user->setText(cs.user);
    m_password->setText(cs.password);
    m_shared->setText(s.sharedFolder);
    // Needed besides the signal: toggled fires only on a change, so opening with PostgreSQL leaves
    // the SQLite button unchecked and sends nothing.
    updateEnabled();
}

ServerSettings udeServer::fields() const
{
    ServerSettings s;
    ConnectionSettings &cs = s.connection;
    // Whatever isn't SQLite is taken as PostgreSQL, so there is no state without an engine.
    cs.engine = m_sqlite->isChecked() ? Engine::Sqlite : Engine::Postgres;
    cs.sqliteFile = m_file->text().trimmed();
    setServerText(cs, m_server->text().trimmed());
    cs.database = m_database->text().trimmed();
    cs.user = m_user->text().trimmed();
    // Not trimmed like the other fields, because spaces may belong to a password.
    cs.password = m_password->text();
    cs.pgSchema = m_schema;
    s.sharedFolder = m_shared->text().trimmed();
    return s;
}

// Leaves only the chosen engine's fields editable. The disabled ones keep their text, and fields()
// still reads them, so switching back and forth loses nothing.
void udeServer::updateEnabled()
{
    const bool lite = m_sqlite->isChecked();
    m_file->setEnabled(lite);
    m_fileBrowse->setEnabled(lite);
    for (QLineEdit *e : {m_server, m_database, m_user, m_password})
        e->setEnabled(!lite);
}

// Goes through check, connection test, save and accept in that order. A failed check or test
// leaves the dialog open with the fields as typed.
void udeServer::KetNoi()
{
    const ServerSettings candidate = fields();
    if (!CheckServerInfo(candidate)) {
        ShowError(QStringLiteral("Cần chọn cơ sở dữ liệu"));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Status st = testConnection(candidate.connection);
    // Restored before any message, so the error boxes appear with the normal cursor.
    QApplication::restoreOverrideCursor();
    if (!st.ok()) {
        // Two boxes in a row: first the detail from the connection test, then the general
        // statement.
        ShowError(st.error().message + QStringLiteral(" Open DB"));
        ShowError(QStringLiteral("Không mở được Cơ sở dữ liệu"));
        return;
    }
    // Saved only after the test, so settings that can't connect don't replace the stored ones
    // here.
    st = saveServerSettings(m_ini, m_cipher, programFolder(), candidate);
    if (!st.ok())
        ShowErrorInfo(QStringLiteral("Kết nối"), st.error().message, st.error().code);
    // The settings work; the program uses them even if the file could not take them.
    m_settings = candidate;
    accept();
}

// Compares the fields with the reference copy, marks each result and offers to take over the
// reference values. The dialog stays open in every case.
void udeServer::KiemTra()
{
    const ServerSettings candidate = fields();
    // The path of the reference copy is worked out from these same settings, so PostgreSQL needs a
    // server name before the search.
    if (candidate.connection.engine == Engine::Postgres && candidate.connection.server.isEmpty()) {
        ShowError(QStringLiteral("Nhập tên máy chủ để kiểm tra giá trị mật định."));
        return;
    }
    auto reference = readReferenceCopy(referenceCopyPath(candidate), m_cipher, programFolder());
    if (!reference.ok()) {
        ShowError(QStringLiteral("Không xác đinh được dữ liệu mật định.\nLiên hệ người quản trị Admin để được hỗ trợ."));
        return;
    }
    const ReferenceComparison same = compareWithReference(candidate, reference.value());
    // In the order of m_marks, because the loop below pairs the two by index.
    const bool results[5] = {same.file, same.server, same.database, same.user, same.password};
    for (int i = 0; i < 5; ++i) {
        m_marks[i]->show();
        if (results[i]) {
            paintMark(m_marks[i], kAgrees);
        } else {
            m_marks[i]->setText(QStringLiteral("!OK"));
            paintMark(m_marks[i], kDiffers);
        }
    }
    // A reference password this workstation cannot read is neither confirmed nor offered.
    m_marks[4]->setVisible(reference.value().passwordKnown);
    if (same.allSame())
        return;
    // Answering No leaves the fields as typed; the marks still show what differs.
    if (!AskYesNo(QStringLiteral("Thông tin kết nối không khớp với dữ liệu mật định.\n"
                                 "Bạn có muốn cập nhật giá trị mật định không?")))
        return;
    // Starts from the reference and puts back what should stay as the user has it: the shared
    // folder, the schema and, if the reference password couldn't be read, the typed password. The
    // result only fills the fields; it is stored when the user connects.
    ServerSettings taken = reference.value().settings;
    taken.sharedFolder = candidate.sharedFolder;
    taken.connection.pgSchema = candidate.connection.pgSchema;
    if (!reference.value().passwordKnown)
        taken.connection.password = candidate.connection.password;
    setFields(taken);
    for (QLabel *m : m_marks)
        paintMark(m, kAgrees);
}

void udeServer::browseFile()
{
    // A save dialog is used so that a file that doesn't exist yet can be named. The overwrite
    // question is turned off because the file is only being chosen here, not written.
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Tệp dữ liệu"), m_file->text(),
                                                      QStringLiteral("SQLite (*.db *.sqlite)"), nullptr,
                                                      QFileDialog::DontConfirmOverwrite);
    if (!file.isEmpty())
        m_file->setText(file);
}

void udeServer::browseFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Thư mục chia sẻ"), m_shared->text());
    // Cancelling returns an empty string, which must not wipe the folder already entered.
    if (!folder.isEmpty())
        m_shared->setText(folder);
}

void udeServer::showEvent(QShowEvent *event)
{
    // The focus goes to the first field of the chosen engine, as the other engine's fields are
    // disabled and couldn't take it.
    QDialog::showEvent(event);
    (m_sqlite->isChecked() ? m_file : m_server)->setFocus();
}

void udeServer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The background is filled first, then the band, and the border last so that it also runs
    // around the band.
    p.fillRect(rect(), palette().window());
    QLinearGradient band(0, 0, width(), 0);
    band.setColorAt(0, QColor(0x0f, 0x4c, 0x75));
    band.setColorAt(1, QColor(0x1b, 0x7a, 0x6e));
    p.fillRect(QRect(0, 0, width(), kBand), band);
    p.setPen(Qt::white);
    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(12, 0, width() - 24, kBand), Qt::AlignVCenter | Qt::AlignLeft, windowTitle());
    p.setPen(QColor(0x0f, 0x4c, 0x75));
    // An outline drawn with a one-pixel pen reaches one pixel past the rectangle's width and
    // height, so without the -1 the right and bottom edges would fall outside the window.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// Stands in for the missing title bar: a press that no child control takes starts a drag. The
// offset is the distance from the window's corner to the pointer; a press at (500, 300) with the
// corner at (400, 250) stores (100, 50).
void udeServer::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QDialog::mousePressEvent(event);
}

void udeServer::mouseMoveEvent(QMouseEvent *event)
{
    // A move event reports no single button, so the held buttons are tested. With the offset (100,
    // 50), a pointer at (520, 310) puts the corner at (420, 260), and the window stays under the
    // pointer.
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - m_dragOffset);
    QDialog::mouseMoveEvent(event);
}

} // namespace core
