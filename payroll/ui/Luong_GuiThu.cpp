/*
 * Drives the window that mails payslips. Staff of the chosen unit fill the upper sheet, ticked
 * rows with an address are copied to the lower one, and its visible rows are the recipients.
 * Preview and sending build the page through the same payslip() call, from the period, note and
 * check box as they stand at that moment. send() prepares the messages in full, hands them to the
 * mail batch and waits, colouring rows as results arrive; afterwards it stores the subject, the
 * sender's address and, after a success, the password. The window can be closed during that wait,
 * which shapes the code after it.
 */
#include "payroll/ui/Luong_GuiThu.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTextBrowser>

#include "core/clock.h"
#include "core/coderange.h"
#include "core/config.h"
#include "core/database.h"
#include "core/lookups.h"
#include "core/messages.h"
#include "core/startup.h"
#include "core/ui/controlstates.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "payroll/mailsend.h"
#include "payroll/mailsettings.h"
#include "payroll/payslip.h"
#include "payroll/ui/payrollwindows.h"
#include "shell/commandrouter.h"
#include "shell/rights.h"

namespace payroll {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QString kFormName = QStringLiteral("Luong_GuiThu");
constexpr int kSentColour = 8454016;
constexpr int kFailedColour = 16711935;

} // namespace

// The unit from the command context is kept because LoadCanBoEmail passes it to chosenUnit at each
// reading of the staff.
Luong_GuiThu::Luong_GuiThu(shell::FormHost &host, const shell::CommandContext &context)
    : ChildWindow(host, kFormName)
    , m_openingCode(context.unitCode)
    , m_openingName(context.unitName)
{
    setWindowTitle(s("Gửi Email cho cán bộ - GV"));
    buildControls();
}

Luong_GuiThu::~Luong_GuiThu()
{
    // The batch is a child object and still exists here; a run under way is told to stop before
    // the window's parts are destroyed.
    if (m_batch)
        m_batch->cancel();
}

Luong_GuiThu *Luong_GuiThu::openSingle(shell::FormHost &host, const shell::CommandContext &context)
{
    // The lambda holds host and context by reference, so it has to run before this call returns.
    return showSingle(s_instance, context, QString(), [&host, &context] { return new Luong_GuiThu(host, context); });
}

void Luong_GuiThu::buildControls()
{
    auto *bar = new QHBoxLayout;
    // The helper appends the label and box to the bar at once, so the order of the calls below is
    // the order on screen.
    auto combo = [this, bar](const char *label, const char *name) {
        bar->addWidget(new QLabel(s(label), this));
        auto *c = new grid::TxCombo(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setMinimumWidth(70);
        bar->addWidget(c);
        return c;
    };
    m_year = combo("Năm", "cboNam");
    m_month = combo("Tháng", "cboThang");
    bar->addStretch(1);
    formLayout()->addLayout(bar);

    auto *split = new QSplitter(Qt::Horizontal, this);
    auto *left = new QWidget(split);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    m_grid = new grid::Sheet(left);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->setName(QStringLiteral("Grid"));
    leftLayout->addWidget(m_grid, 3);
    auto *choose = new QPushButton(s("Chọn"), left);
    choose->setObjectName(QStringLiteral("butChon"));
    leftLayout->addWidget(choose, 0, Qt::AlignLeft);
    m_chosen = new grid::Sheet(left);
    m_chosen->setObjectName(QStringLiteral("GridChon"));
    m_chosen->setName(QStringLiteral("GridChon"));
    leftLayout->addWidget(m_chosen, 2);
    auto *remove = new QPushButton(s("Xóa"), left);
    remove->setObjectName(QStringLiteral("ButXoa"));
    leftLayout->addWidget(remove, 0, Qt::AlignLeft);

    auto *right = new QWidget(split);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto *frame = new QGroupBox(right);
    frame->setObjectName(QStringLiteral("fThu"));
    auto *form = new QFormLayout(frame);
    m_senderName = new QLineEdit(frame);
    m_senderName->setObjectName(QStringLiteral("txtNguoiGui"));
    m_senderAddress = new QLineEdit(frame);
    m_senderAddress->setObjectName(QStringLiteral("txtMailGui"));
    m_password = new QLineEdit(frame);
    m_password->setObjectName(QStringLiteral("txtPassGui"));
    m_password->setEchoMode(QLineEdit::Password);
    m_subject = new QComboBox(frame);
    m_subject->setObjectName(QStringLiteral("txtTieuDe"));
    m_subject->setEditable(true);
    // By default Enter in an editable box would add the typed text to the list. The list is meant
    // to show stored subjects, which LoadTieuDe fills in.
    m_subject->setInsertPolicy(QComboBox::NoInsert);
    m_note = new QPlainTextEdit(frame);
    m_note->setObjectName(QStringLiteral("txtGhiChu"));
    m_note->setMaximumHeight(50);
    m_noPay = new QCheckBox(s("Không mail thông tin lương"), frame);
    m_noPay->setObjectName(QStringLiteral("bmCheck1"));
    form->addRow(s("Người gửi:"), m_senderName);
    form->addRow(s("Email"), m_senderAddress);
    form->addRow(s("Pass:"), m_password);
    form->addRow(s("Tiêu đề:"), m_subject);
    form->addRow(s("Ghi chú:"), m_note);
    auto *sendRow = new QHBoxLayout;
    sendRow->addWidget(m_noPay);
    sendRow->addStretch(1);
    m_send = new QPushButton(s("GỬI EMAIL"), frame);
    m_send->setObjectName(QStringLiteral("ButGui"));
    sendRow->addWidget(m_send);
    form->addRow(sendRow);
    auto *progressRow = new QHBoxLayout;
    m_bar = new QProgressBar(frame);
    m_bar->setObjectName(QStringLiteral("Bar"));
    // A range of 0 to 0 would make Qt show a moving busy bar; 0 to 1 with value 0 keeps it empty
    // until a send sets the real count.
    m_bar->setRange(0, 1);
    m_bar->setValue(0);
    m_bar->setTextVisible(true);
    progressRow->addWidget(m_bar, 1);
    m_cancel = new QPushButton(s("Hủy"), frame);
    m_cancel->setObjectName(QStringLiteral("butHuy"));
    // Cancelling has a meaning during a run, so send() enables this button before the batch starts
    // and disables it afterwards.
    m_cancel->setEnabled(false);
    progressRow->addWidget(m_cancel);
    form->addRow(progressRow);
    m_status = new QLabel(frame);
    form->addRow(m_status);
    rightLayout->addWidget(frame);
    m_preview = new QTextBrowser(right);
    m_preview->setObjectName(QStringLiteral("WebBrowser1"));
    // A click on a link must not replace the payslip shown with another page.
    m_preview->setOpenLinks(false);
    rightLayout->addWidget(m_preview, 1);
    auto *print = new QPushButton(s("In"), right);
    print->setObjectName(QStringLiteral("bmButton1"));
    rightLayout->addWidget(print, 0, Qt::AlignRight);
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    formLayout()->addWidget(split, 1);

    // The batch belongs to the window and lives as long as it does. Its sending signal puts the
    // address being served into the status line; the result of each message is handled by a
    // connection that send() makes for one run.
    m_batch = new MailBatch(this);
    connect(m_batch, &MailBatch::sending, this, [this](int, const QString &address) {
        m_status->setText(address + QStringLiteral("..."));
    });
    connect(m_cancel, &QPushButton::clicked, m_batch, &MailBatch::cancel);
    connect(choose, &QPushButton::clicked, this, &Luong_GuiThu::choose);
    connect(remove, &QPushButton::clicked, this, &Luong_GuiThu::removeTicked);
    connect(m_send, &QPushButton::clicked, this, [this] { send(); });
    connect(print, &QPushButton::clicked, this, &Luong_GuiThu::printPreview);
    // Either sheet previews its own current row. previewRow can serve both because both hold the
    // staff code as the row key.
    connect(m_grid, &grid::Sheet::GridDoubleClick, this, [this] { previewRow(*m_grid, m_grid->Row()); });
    connect(m_chosen, &grid::Sheet::GridDoubleClick, this, [this] { previewRow(*m_chosen, m_chosen->Row()); });
    // A changed year or month is stored at once for the next opening. The result is discarded, so
    // a failed write costs the remembered choice and shows no message.
    for (grid::TxCombo *c : {m_year, m_month})
        connect(c, &grid::TxCombo::changed, this, [this, c] {
            core::Config config(host().database(), QString());
            (void)core::SaveComboState(config, kFormName, *c, true);
        });
}

void Luong_GuiThu::onLoad()
{
    AddFormMenu(QString());
    shell::ToolSpec refresh;
    refresh.command = QStringLiteral("refresh");
    refresh.caption = s("Đọc dữ liệu");
    refresh.tip = s("Đọc danh sách cán bộ - GV");
    refresh.rightsNeeded = 0;
    AddFormTool(refresh);
    // The period and the columns must be in place before LoadCanBoEmail: it returns early when the
    // year or month reads as 0, and it writes cells by column number.
    fillPeriod();
    setupGrids();
    core::Database &db = host().database();
    const MailSender sender(db);
    m_senderAddress->setText(sender.senderAddress());
    // The stored password is looked up by address, so it belongs to the address just shown.
    m_password->setText(sender.password(sender.senderAddress()));
    core::Lookups lookups(db);
    m_senderName->setText(lookups.GetHoTenGV(host().currentUser().staffCode));
    if (core::Status looked = lookups.takeFailure(); !looked.ok())
        core::ShowReadError(looked.error());
    LoadCanBoEmail();
    // The list of earlier subjects is filled while the edit field starts empty.
    LoadTieuDe(QString());
}

void Luong_GuiThu::fillPeriod()
{
    const QDate today = core::today();
    m_year->Clear();
    m_year->setHeaderVisible(false);
    // Seven years are offered: in 2024 they run from 2021 to 2027.
    for (int y = today.year() - 3; y <= today.year() + 3; ++y)
        m_year->AddItem(QString::number(y), QString::number(y));
    m_month->Clear();
    m_month->setHeaderVisible(false);
    for (int m = 1; m <= 12; ++m)
        m_month->AddItem(QString::number(m), QString::number(m), m);
    // Today's year and month are set first as the default, and the remembered choice is applied
    // after them. In the reverse order today would overwrite what the user chose last.
    m_year->SelectByText(QString::number(today.year()));
    m_month->SelectByData(today.month());
    const core::Config config(host().database(), QString());
    core::LoadComboState(config, kFormName, *m_year, true, false);
    core::LoadComboState(config, kFormName, *m_month, true, false);
}

void Luong_GuiThu::setupGrids()
{
    using namespace grid;
    // Cells are addressed by column number, counted from 1 in the order added here: the name is
    // column 3 and the address column 5. LoadCanBoEmail and choose() rely on these numbers, so a
    // column put in between means changing them too.
    m_grid->Clear(true);
    m_grid->setLayoutName(QStringLiteral("LuongThangEmail"));
    m_grid->setAutoNumber(true);
    m_grid->setRowCheckBoxes(true);
    m_grid->setEditable(false);
    m_grid->AddColumn(QStringLiteral("~tt"), s("TT"), HeaderCentre, AlignCentre, -1, 40, true, QString(), SortText, ReadOnlyText);
    m_grid->AddColumn(QStringLiteral("maso"), s("Mã"), HeaderCentre, AlignLeft, -1, 60, true, QString(), SortText, ReadOnlyText);
    m_grid->AddColumn(QStringLiteral("Hoten"), s("Họ và tên"), HeaderCentre, AlignLeft, -1, 150, true, QString(), SortText, ReadOnlyText);
    m_grid->AddColumn(QStringLiteral("machucVu"), s("Chức vụ"), HeaderCentre, AlignCentre, -1, 150, true, QString(), SortText,
                      ReadOnlyText);
    m_grid->AddColumn(QStringLiteral("email"), s("Email"), HeaderCentre, AlignLeft, -1, 250, true, QString(), SortText, ReadOnlyText);
    m_grid->setHeaderHeight(20);

    m_chosen->Clear(true);
    m_chosen->setLayoutName(QStringLiteral("LuongThangEmail"));
    m_chosen->setRowCheckBoxes(true);
    m_chosen->setEditable(false);
    // This column counts as number 1, so the name is column 2 and the address column 3.
    // DaChonEmail, choose() and send() use those numbers.
    m_chosen->AddColumn(QStringLiteral("~tt"), s("TT"), HeaderCentre, AlignCentre, -1, 20, false, QString(), SortText, ReadOnlyText);
    m_chosen->AddColumn(QStringLiteral("Hoten"), s("Họ và tên"), HeaderCentre, AlignLeft, -1, 150, true, QString(), SortText,
                        ReadOnlyText);
    m_chosen->AddColumn(QStringLiteral("email"), s("Email"), HeaderCentre, AlignLeft, -1, 250, true, QString(), SortText, ReadOnlyText);
    m_chosen->setHeaderHeight(20);
    m_chosen->setCaption(s("Dupclick để xem trước nội dung email"));
}

int Luong_GuiThu::year() const
{
    // Empty or non-numeric text gives 0, which LoadCanBoEmail and DoToolBar treat as no year
    // chosen.
    return m_year->currentText().trimmed().toInt();
}

int Luong_GuiThu::month() const
{
    // As with the year, 0 stands for no month; other numbers are passed on without a range check.
    return m_month->currentText().trimmed().toInt();
}

QString Luong_GuiThu::gridCaption() const
{
    return m_grid->CaptionText();
}

void Luong_GuiThu::LoadCanBoEmail(const QString &mahs)
{
    const auto [unit, unitName] = chosenUnit(host(), m_openingCode, m_openingName);
    // A unit code of four or more characters is not listed. The caption asks for another choice,
    // and rows from an earlier reading stay in the sheet.
    if (unit.size() >= 4) {
        m_grid->setCaption(s("Chọn to chuc"));
        return;
    }
    if (year() == 0 || month() == 0)
        return;
    // Editing and copying depend on separate rights, which are applied anew at each reading.
    m_grid->setEditable(shell::toolAllowed(formRights(), shell::RightBit::Edit, formIsAdmin()));
    m_grid->setEnableCopy(shell::toolAllowed(formRights(), shell::RightBit::Print, formIsAdmin()));
    m_grid->setCaption(unitName);
    QString sql = QStringLiteral("SELECT mahs, HoTen, machucVu, email FROM udeHosoGV WHERE (luu = 0 OR luu IS NULL)"
                                 " AND ")
        + core::codeRangeSql(host().database().dialect(), u"mahs", u"unit");
    core::Params params = core::codeRangeParams(u"unit", unit);
    // A full code of seven characters narrows the list to that person, who must still belong to
    // the unit.
    if (mahs.size() == 7) {
        sql += QStringLiteral(" AND mahs = :one");
        params.insert(QStringLiteral(":one"), mahs);
    }
    auto staff = host().database().query(sql + QStringLiteral(" ORDER BY stt, mahs"), params);
    // The sheet is cleared after this test, so a failed read leaves the former rows in place.
    if (!staff.ok()) {
        core::ShowError(staff.error().message);
        return;
    }
    core::Lookups lookups(host().database());
    m_grid->Clear();
    const core::QueryResult &r = staff.value();
    for (int i = 0; i < r.size(); ++i) {
        // The staff code becomes the row key. choose() carries it to the lower sheet, and the
        // preview and send() take it from there to find the person.
        const int row = m_grid->AddRow(-1, r.text(i, QStringLiteral("mahs")));
        m_grid->setCellText(row, 2, r.text(i, QStringLiteral("mahs")));
        m_grid->setCellText(row, 3, r.text(i, QStringLiteral("HoTen")));
        const QString position = r.text(i, QStringLiteral("machucVu"));
        m_grid->setCellText(row, 4, position.isEmpty() ? QString() : lookups.GetTenTieuThuc(position));
        // Trimming turns an address made of blanks into an empty one, which choose() then skips.
        m_grid->setCellText(row, 5, r.text(i, QStringLiteral("email")).trimmed());
    }
    // A failed name lookup is reported once after the loop, and the rows already filled in stay.
    if (core::Status looked = lookups.takeFailure(); !looked.ok())
        core::ShowReadError(looked.error());
}

bool Luong_GuiThu::DaChonEmail(const QString &address) const
{
    // A hidden row was removed by removeTicked and does not count, so its address can be chosen
    // again. The comparison goes by address, ignoring case, and not by staff code.
    for (int row = 1; row <= m_chosen->Rows(); ++row)
        if (m_chosen->RowVisible(row) && m_chosen->CellText(row, 3).compare(address, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void Luong_GuiThu::choose()
{
    for (int row = 1; row <= m_grid->Rows(); ++row) {
        const QString address = m_grid->CellText(row, 5).trimmed();
        // Ticks in the upper sheet stay set. Pressing the button twice adds nothing the second
        // time, because DaChonEmail then finds the addresses.
        if (!m_grid->RowChecked(row) || address.isEmpty() || DaChonEmail(address))
            continue;
        const int added = m_chosen->AddRow(-1, m_grid->RowKey(row));
        m_chosen->setCellText(added, 2, m_grid->CellText(row, 3));
        m_chosen->setCellText(added, 3, address);
    }
}

void Luong_GuiThu::removeTicked()
{
    // Rows are hidden, not deleted, so row numbers do not shift during the loop or under a running
    // send(), which keeps them to colour results. The tick is taken off first so that a hidden row
    // is not found as ticked later.
    for (int row = 1; row <= m_chosen->Rows(); ++row)
        if (m_chosen->RowChecked(row)) {
            m_chosen->setRowChecked(row, false);
            m_chosen->setRowVisible(row, false);
        }
}

core::Result<QString> Luong_GuiThu::payslip(const QString &mahs, const QString &name)
{
    PayslipRequest r;
    r.mahs = mahs;
    r.staffName = name;
    r.thang = month();
    r.nam = year();
    r.note = m_note->toPlainText();
    r.noteOnly = m_noPay->isChecked();
    // The school's name as the main window's heading shows it: the shared "tengoitruong", else the
    // organisation's identity loaded at start.
    const core::Config config(host().database(), QString());
    // A failed read of the setting counts as an empty one and leads to the organisation's own
    // names below.
    r.schoolName = config.GetConfigShared(QStringLiteral("tengoitruong"), QString()).valueOr(QString());
    const core::OrgIdentity &org = host().organisation();
    if (r.schoolName.isEmpty())
        r.schoolName = org.schoolName().isEmpty() ? org.orgName : org.schoolName();
    r.schoolAddress = org.address;
    return GetNoiDungLuong(host().database(), r);
}

void Luong_GuiThu::previewRow(const grid::Sheet &grid, int row)
{
    // The page is emptied first, so a failure further down cannot leave the former person's
    // payslip on view.
    m_preview->clear();
    // The current row may be none at all; valid rows are numbered from 1.
    if (row < 1 || row > grid.Rows())
        return;
    const QString mahs = grid.RowKey(row);
    core::Lookups lookups(host().database());
    const QString name = lookups.GetHoTenGV(mahs);
    if (core::Status looked = lookups.takeFailure(); !looked.ok()) {
        core::ShowReadError(looked.error());
        return;
    }
    const auto html = payslip(mahs, name);
    if (html.ok())
        m_preview->setHtml(html.value());
    else
        core::ShowError(html.error().message);
}

void Luong_GuiThu::printPreview()
{
    // The printer is declared before the dialog and so outlives it. The dialog asks for the pages
    // through paintRequested, possibly several times as settings change, and each time gets the
    // page now in the preview.
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Xem trang in"));
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *p) { m_preview->print(p); });
    dialog.exec();
}

void Luong_GuiThu::LoadTieuDe(const QString &keep)
{
    // The namespace must be written out: inside the class the bare name means this member, which
    // takes a string.
    auto subjects = payroll::LoadTieuDe(host().database());
    m_subject->clear();
    if (subjects.ok())
        for (const SubjectEntry &e : subjects.value()) {
            m_subject->addItem(e.subject);
            m_subject->setItemData(m_subject->count() - 1, e.when, Qt::ToolTipRole);
        }
    // Clearing and refilling the list also changes the edit field, so the wanted text is set last.
    // A failed read leaves the list empty without a message.
    m_subject->setEditText(keep);
}

// False keeps the window open for now. The flag makes send() ask for the close again, and by then
// the batch is idle and the answer is true.
bool Luong_GuiThu::queryClose()
{
    // Closing while mail goes out: the message under way is stopped, and the window closes once send() has
    // marked the rows and stored what it stores.
    if (!m_batch->busy())
        return true;
    m_batch->cancel();
    m_closeWhenSent = true;
    return false;
}

int Luong_GuiThu::send()
{
    // The wait inside run() lets the window react, so a second call could come in; it is turned
    // away with 0, as nothing was sent by it.
    if (m_batch->busy())
        return 0;
    core::Database &db = host().database();
    MailSender sender(db);
    const QString address = m_senderAddress->text().trimmed();
    const QString password = m_password->text();
    const QString subject = m_subject->currentText().trimmed();
    // A failed check stores nothing.
    if (const MailSender::Missing missing = sender.check(address, password, subject); missing != MailSender::Missing::None) {
        core::ShowInfo(sender.checkText(missing));
        if (missing == MailSender::Missing::Subject)
            m_subject->setFocus();
        return 0;
    }
    if (const core::Status typed = MailSender::checkTexts(m_senderName->text(), address, subject); !typed.ok()) {
        core::ShowError(typed.error().message);
        return 0;
    }
    SmtpAccount account;
    account.server = sender.server();
    account.senderName = m_senderName->text();
    account.senderAddress = address;
    account.password = password;
    // The two lists run in parallel: messages[i] belongs to sheet row rows[i]. With rows 1 to 3
    // and row 2 hidden, rows holds 1 and 3, so the result for index 1 colours row 3.
    std::vector<MailMessage> messages;
    std::vector<int> rows;
    core::Lookups lookups(db);
    for (int row = 1; row <= m_chosen->Rows(); ++row) {
        if (!m_chosen->RowVisible(row))
            continue;
        const QString mahs = m_chosen->RowKey(row);
        const QString name = m_chosen->CellText(row, 2);
        // A payslip that cannot be made stops the send before anything goes out.
        const QString staffName = lookups.GetHoTenGV(mahs);
        if (core::Status looked = lookups.takeFailure(); !looked.ok()) {
            core::ShowReadError(looked.error());
            return 0;
        }
        const auto html = payslip(mahs, staffName);
        if (!html.ok()) {
            core::ShowError(html.error().message);
            return 0;
        }
        // The recipient's name comes from the sheet's cell, while the payslip carries the name
        // just looked up by code.
        messages.push_back({name, m_chosen->CellText(row, 3), subject, html.value()});
        rows.push_back(row);
    }
    m_bar->setRange(0, int(messages.size()));
    m_bar->setValue(0);
    m_send->setEnabled(false);
    m_cancel->setEnabled(true);
    QStringList failures;
    // The handler refers to local lists of this call, so it must not outlive it: it is
    // disconnected after the run, and with this as its context it goes if the window is destroyed
    // first.
    const QMetaObject::Connection each =
        connect(m_batch, &MailBatch::sent, this, [&](int index, bool ok, const QString &error) {
            m_chosen->setRowBackColor(rows[size_t(index)], ok ? kSentColour : kFailedColour);
            m_bar->setValue(index + 1);
            // The message stopped by a cancel or a close is marked, not reported as the server's refusal.
            if (!ok && !m_batch->cancelled())
                failures << s("Gửi không thành công cho địa chỉ email: ") + messages[size_t(index)].toAddress
                                + QLatin1Char(' ') + error;
        });
    // Only what send() holds itself is used after the wait: the window may be gone by then.
    const QPointer<Luong_GuiThu> self(this);
    // The call comes back when the run has ended, by completion or by a cancel, and gives the
    // number sent.
    const int sent = m_batch->run(account, messages);
    if (self) {
        disconnect(each);
        m_cancel->setEnabled(false);
        m_send->setEnabled(true);
        m_status->setText(s("Đã gửi %1/%2").arg(sent).arg(messages.size()));
    }
    // The collected texts are local, so failures are shown even when the window has gone.
    if (!failures.isEmpty())
        core::ShowError(failures.join(QLatin1Char('\n')));

    const QString stamp = core::now().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    // The subject is kept whether or not a message got through. Each later step runs only if the
    // one before succeeded, so the first failure is the one shown. These steps use the database
    // and the sender object, not the window.
    core::Status stored = SaveTieuDe(db, subject, stamp);
    if (stored.ok())
        stored = sender.saveSenderAddress(address);
    // The password only once the server has taken it.
    if (stored.ok() && sent > 0)
        stored = sender.savePassword(address, password);
    if (!stored.ok())
        core::ShowError(stored.error().message);
    if (!self)
        return sent;
    // Reading the list again brings in the subject just stored, and the edit field keeps it for a
    // further send.
    LoadTieuDe(subject);
    // The close is queued so that it runs after this function has returned, not while it is still
    // working with the window.
    if (m_closeWhenSent)
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    return sent;
}

core::Status Luong_GuiThu::DoToolBar(const QString &vKey, bool, const QString &)
{
    // The period is checked before the command itself. Messages are shown here and the returned
    // status stays good; a command other than refresh does nothing.
    if (year() == 0) {
        core::ShowError(s("Chọn năm...."));
        return {};
    }
    if (month() == 0) {
        core::ShowError(s("Chọn tháng...."));
        return {};
    }
    if (vKey == QLatin1String("refresh"))
        LoadCanBoEmail();
    return {};
}

} // namespace payroll
