/*
 * Shows one cash voucher, a receipt or a payment, in a dialog that enters, saves, reloads and
 * prints it. The document m_doc holds the voucher; the boxes are filled from it and hand each edit
 * back through their signals. While m_filling is on, the boxes are being filled by code, so these
 * signals neither write to m_doc nor set m_changed, the flag that decides whether closing or
 * starting anew asks to save. SetupPhieu must succeed before the dialog is shown, since it fetches
 * the rights, begins the document and fills the reasons. After that, buttons and keys both go
 * through Cmd_Click, and LuuThuChi sorts the outcomes of a save.
 */
#include "stock_cash/ui/NB_ThuChi.h"

#include <cmath>

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

#include "core/activitylog.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/database.h"
#include "core/draftcheck.h"
#include "core/identity.h"
#include "core/inifile.h"
#include "core/lookups.h"
#include "core/messages.h"
#include "core/money.h"
#include "core/numberformat.h"
#include "core/rowguard.h"
#include "core/strutil.h"
#include "core/textcheck.h"
#include "fees/quyenthu.h"
#include "grid/ui/combofill.h"
#include "grid/ui/datebox.h"
#include "grid/ui/txcombo.h"
#include "shell/commandregistry.h"
#include "shell/commandrouter.h"
#include "shell/rights.h"
#include "shell/ui/formhost.h"
#include "shell/ui/savekey.h"
#include "shell/ui/unitselection.h"
#include "stock_cash/cashvoucher.h"
#include "stock_cash/ui/NB_ThuChiPrint.h"
#include "stock_cash/ui/formtags.h"
#include "stock_cash/ui/partnercombo.h"

namespace stock_cash {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QString kAmountFormat = QStringLiteral("### ### ###");
// Serves both as the dialog's object name and as the start of the key under which its check box is
// kept, so changing it loses the kept ticks.
const QString kFormName = QStringLiteral("NB_ThuChi");

// Receipts and payments each keep their own bottom note, because the kind's number ends the key.
QString noteKey(CashKind kind)
{
    return QStringLiteral("GhiNhoHP_thuchi") + QString::number(kindNumber(kind));
}

} // namespace

NB_ThuChi::NB_ThuChi(shell::FormHost &host, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_host(host)
{
    setObjectName(kFormName);
    // The dialog frees itself once a close is accepted, so a caller must not use the pointer from
    // openVoucher after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(s("Thu - Chi"));
    setModal(false);
    buildControls();
    if (auto *mainServices = m_host.mainWindowServices())
        mainServices->ApplySkin(this);
    core::Config config(m_host.database(), m_host.currentUser().staffCode);
    auto direct = config.GetConfigShared(kFormName + QStringLiteral("bmCheck1"), QStringLiteral("0"));
    // A failed read counts as unticked. setChecked raises no clicked signal, so restoring the tick
    // does not write it back to the settings.
    m_bmCheck1->setChecked(direct.ok() && core::LeadingNumber(direct.value()) > 0);
}

NB_ThuChi::~NB_ThuChi()
{
    // The boxes and the grid outlive the document while the window goes: they tell it nothing more.
    for (QObject *child : findChildren<QObject *>())
        disconnect(child, nullptr, this, nullptr);
}

// Rights are looked up under this key. Every kind other than a payment is treated as a receipt.
QString NB_ThuChi::commandKey(CashKind kind)
{
    return kind == kCashPaymentKind ? QStringLiteral("nb_chi") : QStringLiteral("nb_thu");
}

// Returns null when the rights are missing or a read fails, after the user has been told. An id
// that finds no voucher still opens the dialog, with Save disabled. An id of 0 or less starts a
// new voucher.
NB_ThuChi *NB_ThuChi::openVoucher(shell::FormHost &host, QWidget *owner, qint64 id, CashKind kind)
{
    auto *dialog = new NB_ThuChi(host, owner);
    if (!dialog->SetupPhieu(id, kind)) {
        delete dialog;
        return nullptr;
    }
    dialog->show();
    // Centred after show, when the layout has given the dialog its size.
    if (owner)
        dialog->move(owner->geometry().center() - dialog->rect().center());
    return dialog;
}

void NB_ThuChi::buildControls()
{
    auto *layout = new QGridLayout(this);
    m_bmCaptionF1 = new QLabel(this);
    m_bmCaptionF1->setObjectName(QStringLiteral("bmCaptionF1"));
    m_lblCap = new QLabel(this);
    m_lblCap->setObjectName(QStringLiteral("lblCap"));
    QFont big = m_lblCap->font();
    big.setPointSize(16);
    big.setBold(true);
    m_lblCap->setFont(big);
    m_lblCap->setAlignment(Qt::AlignCenter);
    m_image1 = new QLabel(QStringLiteral("✚"), this);
    m_image2 = new QLabel(QStringLiteral("✔"), this);
    auto *head = new QHBoxLayout;
    head->addWidget(m_image1);
    head->addWidget(m_image2);
    head->addWidget(m_lblCap, 1);
    layout->addWidget(m_bmCaptionF1, 0, 0, 1, 4);
    layout->addLayout(head, 1, 0, 1, 4);

    // A maxLength of 0 leaves the line edit at Qt's own limit, as for the bottom note.
    auto line = [this](const char *name, int maxLength) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        if (maxLength > 0)
            edit->setMaxLength(maxLength);
        return edit;
    };
    auto label = [this, layout](const QString &text, int row, int col) {
        auto *l = new QLabel(text, this);
        layout->addWidget(l, row, col);
        return l;
    };
    m_txtDau = line("txtDau", 50);
    m_txtDau->setToolTip(QStringLiteral("Quyen so"));
    auto *bookButton = new QToolButton(this);
    bookButton->setText(QStringLiteral("..."));
    auto *bookRow = new QHBoxLayout;
    bookRow->addWidget(m_txtDau, 1);
    bookRow->addWidget(bookButton);
    label(s("Quyển:"), 2, 0);
    layout->addLayout(bookRow, 2, 1);
    m_number = line("bmSText1_0", 10);
    label(s("Số CT:"), 2, 2);
    layout->addWidget(m_number, 2, 3);
    m_date = new grid::DateBox(this);
    m_date->setObjectName(QStringLiteral("bmLich1"));
    label(s("Ngày CT:"), 3, 2);
    layout->addWidget(m_date, 3, 3);

    m_personLabel = label(personLabel(kCashReceiptKind), 4, 0);
    m_personLabel->setObjectName(QStringLiteral("bmLabel3_1"));
    m_cboKhach = new grid::TxCombo(this);
    m_cboKhach->setObjectName(QStringLiteral("cboKhach"));
    m_cboKhach->setEditable(true);
    // Made apart from the table of the lower buttons, but before the loop that connects every
    // index below ButtonCount, which needs each entry filled.
    m_buttons[People] = new QPushButton(QStringLiteral("..."), this);
    m_buttons[People]->setToolTip(s("Xem theo cây tổ chức"));
    auto *personRow = new QHBoxLayout;
    personRow->addWidget(m_cboKhach, 1);
    personRow->addWidget(m_buttons[People]);
    layout->addLayout(personRow, 4, 1, 1, 3);
    m_nguoi = line("bmSText1_2", 225);
    label(s("Đại diện:"), 5, 0);
    layout->addWidget(m_nguoi, 5, 1, 1, 3);
    m_cboLydo = new grid::TxCombo(this);
    m_cboLydo->setObjectName(QStringLiteral("cboLydo"));
    label(kReasonLabel, 6, 0)->setObjectName(QStringLiteral("bmLabel3_5"));
    layout->addWidget(m_cboLydo, 6, 1, 1, 3);
    m_diengiai = line("bmSText1_5", 225);
    label(s("Ghi chú:"), 7, 0);
    layout->addWidget(m_diengiai, 7, 1, 1, 3);
    m_amount = line("bmSText1_4", 50);
    m_amount->setAlignment(Qt::AlignRight);
    label(s("Số tiền:"), 8, 0);
    layout->addWidget(m_amount, 8, 1);
    m_bmLabel1 = new QLabel(this);
    m_bmLabel1->setObjectName(QStringLiteral("bmLabel1"));
    layout->addWidget(m_bmLabel1, 8, 2, 1, 2, Qt::AlignRight);
    m_note = line("bmSText1_6", 0);
    label(s("In thêm ghi chú cuối phiếu:"), 9, 0)->setObjectName(QStringLiteral("bmLabel3_7"));
    layout->addWidget(m_note, 9, 1, 1, 3);
    m_bmCheck1 = new QCheckBox(s("In trực tiếp và tạo phiếu mới sau khi in"), this);
    m_bmCheck1->setObjectName(QStringLiteral("bmCheck1"));
    layout->addWidget(m_bmCheck1, 10, 0, 1, 4);

    const struct
    {
        Button index;
        const char *caption;
        const char *tip;
    } buttons[] = {{New, "F5 - Thêm", "Thêm chứng từ mới"},
                   {Save, "F2 - Lưu", "Lưu chứng từ"},
                   {Print, "F3 - In", "In chứng từ"},
                   {Close, "ESC - Xong", "Đóng cửa sổ"}};
    auto *bar = new QHBoxLayout;
    bar->addStretch(1);
    for (const auto &b : buttons) {
        m_buttons[b.index] = new QPushButton(s(b.caption), this);
        m_buttons[b.index]->setToolTip(s(b.tip));
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a box
        // could then press one of these.
        m_buttons[b.index]->setAutoDefault(false);
        bar->addWidget(m_buttons[b.index]);
    }
    layout->addLayout(bar, 11, 0, 1, 4);
    for (int i = 0; i < ButtonCount; ++i)
        connect(m_buttons[i], &QPushButton::clicked, this, [this, i] { Cmd_Click(i); });
    shell::answerSaveKey(this, m_buttons[Save]);

    // The bottom note is left out on purpose of this list: it is a shared setting and no part of
    // the document, so editing it alone neither asks to save at closing nor blocks printing.
    for (QLineEdit *edit : {m_txtDau, m_number, m_nguoi, m_diengiai, m_amount})
        connect(edit, &QLineEdit::textChanged, this, &NB_ThuChi::markChanged);
    connect(m_date, &grid::DateBox::dateChanged, this, &NB_ThuChi::markChanged);
    connect(m_cboKhach, &QComboBox::editTextChanged, this, &NB_ThuChi::markChanged);
    connect(m_cboKhach, &grid::TxCombo::changed, this, &NB_ThuChi::markChanged);
    // Each box hands its edits to the document; while the boxes show the document they hand nothing.
    const auto bind = [this](QLineEdit *edit, void (CashVoucherDocument::*set)(const QString &)) {
        // textChanged also comes when code sets the text, which is why the flag is tested here. It
        // also lets an amount filled in from the chosen reason reach the document like a typed
        // one.
        connect(edit, &QLineEdit::textChanged, this, [this, set](const QString &text) {
            if (!m_filling)
                (m_doc.*set)(text);
        });
    };
    bind(m_txtDau, &CashVoucherDocument::setBook);
    bind(m_number, &CashVoucherDocument::setNumber);
    bind(m_nguoi, &CashVoucherDocument::setRepresentative);
    bind(m_diengiai, &CashVoucherDocument::setDescription);
    bind(m_amount, &CashVoucherDocument::setAmountText);
    // The date box holds its date once typed and confirmed, or set.
    connect(m_date, &QLineEdit::textChanged, this, [this] {
        if (!m_filling)
            m_doc.setDate(m_date->date());
    });
    connect(m_date, &grid::DateBox::dateChanged, this, [this](const QDate &date) {
        if (!m_filling)
            m_doc.setDate(date);
    });
    // Both signals are needed: typing changes the text without a new index, and picking another
    // person of the same name changes the index without new text.
    connect(m_cboKhach, &QComboBox::editTextChanged, this, &NB_ThuChi::takePerson);
    connect(m_cboKhach, &QComboBox::currentIndexChanged, this, &NB_ThuChi::takePerson);
    connect(m_cboLydo, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            m_doc.setItem(pickedItem());
    });
    // A reason can carry a usual amount, which is offered only while the amount box is blank; an
    // amount already there is never overwritten. Setting it here counts as an edit, because
    // m_filling is off when the user picks.
    connect(m_cboLydo, &grid::TxCombo::changed, this, [this] {
        if (m_amount->text().trimmed().isEmpty() && m_cboLydo->ListIndex() >= 0)
            m_amount->setText(core::formatNumber(core::roundHalfEven(double(m_cboLydo->SelectedData())), kAmountFormat));
    });
    connect(m_amount, &QLineEdit::editingFinished, this, &NB_ThuChi::showAmount);
    // A number typed over the proposal is the user's own: it is refused when in use, never moved on.
    connect(m_number, &QLineEdit::textEdited, this, [this] { m_doc.dropProposal(); });
    // textEdited comes from typing alone, so showNumber can refill both boxes without dropping the
    // proposal.
    connect(m_txtDau, &QLineEdit::textEdited, this, [this] { m_doc.dropProposal(); });
    connect(m_txtDau, &QLineEdit::editingFinished, this, &NB_ThuChi::proposeForBook);
    // Kept at each click rather than at closing, so the choice holds even if the voucher is
    // abandoned.
    connect(m_bmCheck1, &QCheckBox::clicked, this, [this](bool on) {
        core::Config config(m_host.database(), m_host.currentUser().staffCode);
        (void)config.SaveConfigShared(kFormName + QStringLiteral("bmCheck1"), on ? QStringLiteral("1") : QStringLiteral("0"));
    });
    connect(bookButton, &QToolButton::clicked, this, [this] {
        const CashKind kind = m_doc.kind();
        (void)ini().save(kCashSection, QStringLiteral("LoaiThu") + QString::number(kindNumber(kind)),
                         QString::number(kindNumber(kind)));
        // The chooser receives the kind as its argument. fillChosenBook reads the settings afresh,
        // so it has to come after runWindowKey has returned.
        shell::CommandContext chooser;
        chooser.key = fees::quyenthu::kChooseBookKey;
        chooser.argument = kindNumber(kind);
        core::ShowNotices(m_host.router().runWindowKey(chooser).notices);
        // The book chosen is this workstation's book in use from now on: "Quyển" shows it at once.
        fillChosenBook();
        m_txtDau->setFocus();
    });
}

core::IniFile &NB_ThuChi::ini()
{
    return m_host.settings();
}

// The Save button's enabled state is the one record of whether this voucher may be saved.
// LuuThuChi and the questions before closing or starting anew rely on it, so enabling the button
// opens the save by key as well.
bool NB_ThuChi::canSave() const
{
    return m_buttons[Save]->isEnabled();
}

// Prepares the dialog for one voucher, and false means it must not be shown. The order matters:
// rights first, then the document is begun, then the reasons are filled, and only then is a
// voucher loaded, since showDocument picks the reason by key from the filled list.
bool NB_ThuChi::SetupPhieu(qint64 id, CashKind kind)
{
    auto rights = m_host.rights().rightsFor(commandKey(kind));
    if (!rights.ok()) {
        core::ShowErrorInfo(QStringLiteral("SetupPhieu"), rights.error().message, rights.error().code);
        return false;
    }
    m_rights = rights.value();
    // A new voucher needs the update right; reading a saved one any right of the command.
    if ((id <= 0 && !(m_rights & shell::RightBit::Edit)) || m_rights == 0) {
        core::ShowKhongCoQuyen();
        return false;
    }
    // Stays on until everything is filled, so none of the steps below counts as the user's edit.
    m_filling = true;
    m_doc.begin(kind, m_host.currentUser().staffCode);
    const bool payment = kind == kCashPaymentKind;
    m_bmCaptionF1->setText(payment ? s("Phiếu chi tiền mặt") : s("Phiếu thu tiền mặt"));
    m_bmCaptionF1->setProperty("captionStyle", payment ? 13 : 10);
    m_lblCap->setText(payment ? s("Phiếu chi").toUpper() : s("PHIẾU THU"));
    m_personLabel->setText(personLabel(kind));
    grid::FillComboTieuThucTrongSo(*m_cboLydo, m_host.database(), cashItemKind(kind), false);
    m_cboLydo->setListIndex(m_cboLydo->ListCount() > 0 ? 0 : -1);
    // Handed over by hand, because the combo's own handler is silent while m_filling is on.
    // Without it ClearForm would select by the document's earlier key and the first reason would
    // not stay picked.
    m_doc.setItem(pickedItem());
    ClearForm();
    bool ok = true;
    if (id <= 0) {
        GetsoCTuMax();
        rememberNumber();
        m_buttons[Save]->setEnabled(true);
    } else {
        ok = LoadThuChi(id);
    }
    core::Config config(m_host.database(), m_host.currentUser().staffCode);
    // A failed read leaves the note empty and does not stop the voucher from opening.
    m_note->setText(config.GetConfigShared(noteKey(kind), QString()).valueOr(QString()));
    // The shared note is everybody's: only a user who may update vouchers changes it.
    m_note->setReadOnly(!(m_rights & shell::RightBit::Edit));
    m_filling = false;
    m_changed = false;
    return ok;
}

void NB_ThuChi::ClearForm()
{
    // The document was begun: the boxes show it, the creator the user.
    const bool filling = m_filling;
    // The earlier state is put back at the end instead of false: SetupPhieu and newVoucher call
    // this with the flag already on, and clearing it would let their later changes through as
    // edits. The other methods that save the flag do so for the same reason.
    m_filling = true;
    showDocument();
    core::Lookups lookups(m_host.database());
    m_bmLabel1->setText(lookups.GetHoTenGV(m_host.currentUser().staffCode));
    // A name that can't be read is reported, but the form stays usable.
    if (core::Status looked = lookups.takeFailure(); !looked.ok())
        core::ShowReadError(looked.error());
    showSaved(false);
    m_filling = filling;
}

void NB_ThuChi::showDocument()
{
    const bool filling = m_filling;
    m_filling = true;
    m_txtDau->setText(m_doc.book());
    m_number->setText(m_doc.number());
    m_date->setDate(m_doc.date());
    // The list is cut down to the voucher's own person; the full list comes only when the user
    // asks for it through fillPeople.
    m_cboKhach->Clear();
    if (m_doc.personKey().isEmpty() && m_doc.personText().isEmpty()) {
        m_cboKhach->setEditText(QString());
    } else {
        // Added and picked with its key, so that pickedPerson finds the code again when the box is
        // next read. A person known by name alone goes in with an empty key.
        m_cboKhach->AddItem(m_doc.personText(), m_doc.personKey());
        m_cboKhach->setListIndex(0);
    }
    m_nguoi->setText(m_doc.representative());
    m_cboLydo->SelectByKey(m_doc.itemKey());
    m_diengiai->setText(m_doc.description());
    m_amount->setText(m_doc.amountText());
    m_filling = filling;
}

// Refreshes only the book and number after a proposal or a save, leaving the other boxes and the
// cursor in them alone.
void NB_ThuChi::showNumber()
{
    const bool filling = m_filling;
    m_filling = true;
    m_txtDau->setText(m_doc.book());
    m_number->setText(m_doc.number());
    m_filling = filling;
}

void NB_ThuChi::showSaved(bool saved)
{
    m_image1->setVisible(!saved);
    m_image2->setVisible(saved);
}

// False means the read failed. A voucher that isn't there gives true with Save disabled, so the
// caller still shows the dialog but nothing can be written from it.
bool NB_ThuChi::LoadThuChi(qint64 id)
{
    showSaved(true);
    auto loaded = m_doc.load(m_host.database(), id);
    if (!loaded.ok()) {
        core::ShowErrorInfo(QStringLiteral("LoadThuChi"), loaded.error().message, loaded.error().code);
        return false;
    }
    if (!loaded.value()) {
        m_buttons[Save]->setEnabled(false);
        return true;
    }
    showLoaded();
    return true;
}

// Shows what m_doc already holds, without reading it again, so it serves both after a load and
// after a save that found the draft already stored.
void NB_ThuChi::showLoaded()
{
    const bool filling = m_filling;
    m_filling = true;
    showSaved(true);
    showDocument();
    m_bmLabel1->setText(m_doc.creatorName());
    // Another user's voucher is read-only, whatever opened it.
    m_buttons[Save]->setEnabled(isCreator(m_doc.creator(), m_host.currentUser().staffCode)
                                && (m_rights & shell::RightBit::Edit));
    m_filling = filling;
    m_changed = false;
}

bool NB_ThuChi::GetsoCTuMax()
{
    const fees::BookRange range = readCashBook(ini(), m_doc.kind());
    // Set and shown before the number is sought, so the settings' book stands in its box even when
    // the search fails.
    m_doc.setBook(range.book);
    showNumber();
    // The qualifier is needed: inside the class the plain name means this method, not the function
    // that searches the database.
    auto proposal = stock_cash::GetsoCTuMax(m_host.database(), range, qint64(core::LeadingNumber(m_doc.number())));
    if (!proposal.ok()) {
        core::ShowErrorInfo(QStringLiteral("GetsoCTuMax"), proposal.error().message, proposal.error().code);
        return false;
    }
    if (!proposal.value().info.isEmpty())
        core::ShowInfo(proposal.value().info);
    m_doc.propose(range, proposal.value());
    showNumber();
    return proposal.value().ok;
}

void NB_ThuChi::proposeForBook()
{
    // A book typed over the settings' one gets its own next number; the settings give its range when they name it.
    const QString book = m_doc.book().trimmed();
    // A stored voucher keeps its number. editingFinished also comes when the box merely loses
    // focus, so an unchanged book must not fetch a new number over the one shown.
    if (m_doc.id() != 0 || book == m_doc.range().book || !core::CheckInputText(book, {QStringLiteral("Quyển"), 50}).ok())
        return;
    const fees::BookRange fromSettings = readCashBook(ini(), m_doc.kind());
    // If the settings name book A and the user types B, the range is {B, 0, 0}; typing A again
    // brings back the settings' own range.
    const fees::BookRange range = book == fromSettings.book ? fromSettings : fees::BookRange {book, 0, 0};
    // The search starts from 0, because the number in the document belongs to the previous book.
    // GetsoCTuMax passes the document's number instead.
    auto proposal = stock_cash::GetsoCTuMax(m_host.database(), range, 0);
    if (!proposal.ok()) {
        core::ShowErrorInfo(QStringLiteral("GetsoCTuMax"), proposal.error().message, proposal.error().code);
        return;
    }
    if (!proposal.value().info.isEmpty())
        core::ShowInfo(proposal.value().info);
    m_doc.propose(range, proposal.value());
    showNumber();
    rememberNumber();
}

void NB_ThuChi::showAmount()
{
    // The amount as the save reads it; a text that is no amount stays as typed for the save to refuse.
    m_doc.tidyAmount();
    // Setting an equal text would still move the cursor to the end of the box.
    if (m_amount->text() == m_doc.amountText())
        return;
    const bool filling = m_filling;
    m_filling = true;
    m_amount->setText(m_doc.amountText());
    m_filling = filling;
}

// Keeps the proposed number in the settings. A failure here is ignored, as it doesn't affect the
// voucher itself.
void NB_ThuChi::rememberNumber()
{
    (void)rememberProposed(ini(), m_doc.book(), m_doc.kind(), m_doc.number());
}

// Prefills a draft from a stock voucher, so it must follow SetupPhieu, which begins the document
// anew. The values go into the document first, and the boxes then show them with m_filling on.
void NB_ThuChi::InitThuChi(qint64 stockVoucherId, const QDate &date, const QString &description, double amount,
                           const QString &note, const QString &personCode)
{
    Q_UNUSED(note)
    auto person = personName(m_host.database(), personCode);
    // A name that can't be read is reported, and the draft goes on with the person's code and an
    // empty name.
    if (!person.ok())
        core::ShowReadError(person.error());
    m_doc.linkStockVoucher(stockVoucherId);
    m_doc.setDate(date);
    m_doc.setDescription(description);
    m_doc.setAmount(amount);
    m_doc.setPerson(personCode, person.valueOr(QString()));
    m_filling = true;
    m_date->setDate(m_doc.date());
    m_diengiai->setText(m_doc.description());
    m_amount->setText(m_doc.amountText());
    {
        const QSignalBlocker quiet(m_cboLydo);
        m_cboLydo->setListIndex(-1);
        m_cboLydo->setEditText(QString());
    }
    m_cboKhach->Clear();
    m_cboKhach->AddItem(m_doc.personText(), m_doc.personKey());
    m_cboKhach->setListIndex(0);
    m_filling = false;
    // Nothing of this draft is stored yet, so leaving it must raise the question to save.
    m_changed = true;
}

QString NB_ThuChi::pickedPerson() const
{
    // A name typed over the picked one is a person of its own, known by the name alone.
    const int picked = m_cboKhach->ListIndex();
    // With "Lan" picked, "Lan " still gives its key because both sides are trimmed, while "Lan
    // Anh" gives an empty key even if the list index has not moved.
    if (picked < 0 || m_cboKhach->ItemColumnText(picked, 0).trimmed() != m_cboKhach->currentText().trimmed())
        return {};
    return m_cboKhach->SelectedKey();
}

QString NB_ThuChi::pickedItem() const
{
    return m_cboLydo->ListIndex() >= 0 ? m_cboLydo->SelectedKey() : QString();
}

// Key and text are handed over together, so the document never pairs a new name with the code of
// the person picked before.
void NB_ThuChi::takePerson()
{
    if (!m_filling)
        m_doc.setPerson(pickedPerson(), m_cboKhach->currentText());
}

void NB_ThuChi::markChanged()
{
    if (!m_filling)
        m_changed = true;
}

// A user without the update right gets true with nothing written, since for them the box is
// read-only anyway.
bool NB_ThuChi::saveNote()
{
    if (!(m_rights & shell::RightBit::Edit))
        return true;
    core::Config config(m_host.database(), m_host.currentUser().staffCode);
    const core::Status saved = config.SaveConfigShared(noteKey(m_doc.kind()), m_note->text());
    if (!saved.ok())
        core::ShowErrorInfo(QStringLiteral("GhiNhoHP_thuchi"), saved.error().message, saved.error().code);
    return saved.ok();
}

// True only when the voucher is stored and the dialog shows it; closeDialog and the New button go
// on only then. Each false leaves the dialog open after a message or question, except when saving
// is disabled, which returns silently.
bool NB_ThuChi::LuuThuChi()
{
    if (!canSave())
        return false;
    // The bottom note is saved with the voucher: checked before anything is written.
    const core::TextField noteField {s("In thêm ghi chú cuối phiếu"), 0, true};
    if (const core::Status st = core::CheckInputText(m_note->text(), noteField); !st.ok()) {
        core::ShowError(st.error().message);
        return false;
    }
    const CashKind kind = m_doc.kind();
    const QString book = m_doc.book().trimmed();
    // Saving by key leaves the focus in the amount box, so editingFinished may not have come yet;
    // the amount is tidied here as well.
    showAmount();
    auto saved = m_doc.save(m_host.database(), m_host.currentUser().staffCode, &m_host.activityLog());
    if (!saved.ok() && saved.error().kind == core::ErrorKind::Changed) {
        // Changed on another workstation: what was typed stays until the user asks for the stored voucher.
        core::ShowError(saved.error().message);
        // Answering no keeps the typed values in the form, and the result is false either way,
        // because nothing was saved.
        if (core::AskYesNo(core::reloadQuestion()))
            reloadVoucher(m_doc.id());
        return false;
    }
    if (!saved.ok()) {
        core::ShowErrorInfo(QStringLiteral("LuuThuChi"), saved.error().message, saved.error().code);
        return false;
    }
    const CashSaveResult &result = saved.value();
    // A refusal is an answer from the save rather than an error, for instance a typed number that
    // is already in use.
    if (!result.saved()) {
        core::ShowError(result.refusal);
        return false;
    }
    if (result.storedDiffers()) {
        // An earlier save of this draft was stored though its answer was lost, and the form was changed since: the
        // user chooses between the stored voucher and the form.
        const QString stored = cashVoucherName(kind, book, result.number);
        if (core::AskYesNo(core::draftDifferenceQuestion(stored, result.differences))) {
            // The form's difference becomes a change of the stored voucher, under its stamp and a key of its own.
            m_doc.takeDifference(result, m_host.currentUser().staffCode);
            showNumber();
            // Runs the whole save again, so this second attempt can itself be refused or find the
            // voucher changed elsewhere.
            return LuuThuChi();
        }
        // The stored voucher replaces the form. False is returned because the user's version was
        // not saved, which also stops a pending close or new voucher.
        reloadVoucher(result.id);
        saveNote();
        return false;
    }
    if (result.storedBefore) {
        // An earlier save of this draft was stored though its answer was lost: the dialog shows that voucher.
        showLoaded();
        saveNote();
        core::ShowInfo(storedBeforeText(kind, book, result.number));
        return true;
    }
    // A proposal taken meanwhile moved on: the box shows the number saved.
    showNumber();
    m_changed = false;
    showSaved(true);
    // The note follows only after the voucher is stored. If it fails, the error is shown but the
    // save still counts as done. With a proposal of 15 taken meanwhile and 16 saved, the message
    // below names both numbers.
    saveNote();
    // Said before the dialog can move on to the next voucher.
    if (result.taken != 0)
        core::ShowInfo(movedNumberText(book, result.taken, result.number));
    return true;
}

void NB_ThuChi::reloadVoucher(qint64 id)
{
    m_filling = true;
    LoadThuChi(id);
    m_filling = false;
    m_changed = false;
}

// Starts the next voucher of the same kind and drops whatever the form holds, so callers ask about
// unsaved changes first.
void NB_ThuChi::newVoucher()
{
    m_filling = true;
    m_doc.begin(m_doc.kind(), m_host.currentUser().staffCode);
    ClearForm();
    GetsoCTuMax();
    rememberNumber();
    // Set afresh, since the previous voucher may have been another user's with Save disabled.
    m_buttons[Save]->setEnabled(bool(m_rights & shell::RightBit::Edit));
    m_filling = false;
    m_changed = false;
}

void NB_ThuChi::printVoucher()
{
    // The print is filled from the document, so it has to match what is stored.
    if (m_doc.id() == 0 || m_changed) {
        core::ShowError(s("Phải lưu chứng từ trước khi in"));
        return;
    }
    // A note edited since the save doesn't count as a change, so it is stored here before the
    // print data is gathered.
    saveNote();
    CashPrintInput input;
    input.id = m_doc.id();
    input.personCode = m_doc.personKey();
    input.personName = m_doc.personText().trimmed();
    input.representative = m_doc.representative();
    input.book = m_doc.book();
    input.number = m_doc.number();
    input.itemText = m_cboLydo->ListIndex() >= 0 ? m_cboLydo->ItemColumnText(m_cboLydo->ListIndex(), 0) : QString();
    input.amount = m_doc.amount();
    input.description = m_doc.description();
    input.kind = m_doc.kind();
    input.date = m_doc.date();
    auto data = InitMauIn(m_host.database(), ini(), input);
    if (!data.ok()) {
        core::ShowError(data.error().message);
        return;
    }
    const bool direct = m_bmCheck1->isChecked();
    const core::Status printed = printCashVoucher(m_host, data.value(), direct);
    if (!printed.ok()) {
        core::ShowError(printed.error().message);
        return;
    }
    // Reached only after a successful print; a failed one returns earlier and keeps the voucher
    // for another try.
    if (direct)
        newVoucher();
}

// Yes with a successful save closes, yes with a failed save stays open, and no closes and drops
// the edits.
void NB_ThuChi::closeDialog()
{
    if (m_changed && canSave() && core::AskYesNo(s("Số liệu có thay đổi. Có lưu chứng từ hay không?"))
        && !LuuThuChi())
        return;
    // Must be set before close, because closeEvent ignores every request while it is false.
    m_closed = true;
    close();
}

void NB_ThuChi::fillPeople()
{
    FillComboKhach(*m_cboKhach, m_host.database(), m_host.selectedUnit().code);
    // Refilling changes what the combo shows, so the document takes the person from it again.
    takePerson();
}

void NB_ThuChi::Cmd_Click(int index)
{
    switch (index) {
    case New:
        // A failed save keeps the form and the user's edits.
        if (m_changed && canSave() && core::AskYesNo(s("Số liệu có thay đổi. Có lưu chứng từ hay không?"))
            && !LuuThuChi())
            return;
        newVoucher();
        break;
    case Save:
        LuuThuChi();
        break;
    case Print: printVoucher(); break;
    case Close: closeDialog(); break;
    case People: fillPeople(); break;
    default: break;
    }
}

void NB_ThuChi::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    // Escape is caught here because QDialog would otherwise reject the dialog, passing by the
    // question about unsaved changes.
    case Qt::Key_F10: Cmd_Click(Close); break;
    case Qt::Key_F2: Cmd_Click(Save); break;
    case Qt::Key_F3: Cmd_Click(Print); break;
    case Qt::Key_F5: Cmd_Click(New); break;
    // Returns before the accept below, so the base class decides about keys not used here.
    default: QDialog::keyPressEvent(event); return;
    }
    event->accept();
}

void NB_ThuChi::closeEvent(QCloseEvent *event)
{
    // Closed only through "ESC - Xong" and its keys.
    if (m_closed)
        event->accept();
    else
        event->ignore();
}

void NB_ThuChi::fillChosenBook()
{
    // A stored voucher keeps its book and number; the chosen book then applies from the next new
    // voucher.
    if (m_doc.id() != 0)
        return;
    const bool was = m_changed;
    m_filling = true;
    GetsoCTuMax();
    rememberNumber();
    m_filling = false;
    // Choosing a book is no edit in itself: an untouched draft still closes without a question,
    // and an edited one still asks.
    m_changed = was;
}

} // namespace stock_cash
