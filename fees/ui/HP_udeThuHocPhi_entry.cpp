// The receipt window's work: finding the student, his charges and old debt, the amount collected, numbering,
// saving, listing and deleting receipts, and its commands and keys.

#include <algorithm>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "core/activitylog.h"
#include "core/config.h"
#include "core/database.h"
#include "core/displayoptions.h"
#include "core/identity.h"
#include "core/inifile.h"
#include "core/lookups.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/programlog.h"
#include "core/recordfilter.h"
#include "core/strutil.h"
#include "core/textcheck.h"
#include "core/ui/controlstates.h"
#include "core/utility.h"
#include "fees/receiptdispatch.h"
#include "fees/receiptentry.h"
#include "fees/receiptnumber.h"
#include "fees/receiptsave.h"
#include "fees/thuhocphi.h"
#include "fees/thuhocphilist.h"
#include "fees/udeHocPhi.h"
#include "fees/ui/HP_udeThuHocPhi.h"
#include "fees/ui/receiptentryview.h"
#include "fees/ui/receiptlistfit.h"
#include "fees/ui/receiptlistview.h"
#include "fees/ui/receiptprinting.h"
#include "fees/ui/rptHoaDon.h"
#include "fees/ui/udeThuHocPhi_tuychon.h"
#include "grid/ui/celleditors.h"
#include "grid/ui/datebox.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "reportlib/clsReport.h"
#include "shell/rights.h"
#include "shell/ui/formhost.h"
#include "shell/ui/gridfit.h"
#include "shell/ui/unitselection.h"

namespace fees {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QString kFormName = QStringLiteral("HP_udeThuHocPhi");
constexpr int kArchiveWarned = 16711935;   // magenta: the archive warning was shown
// Serves only as the value of the "warned" property for a student who is not archived; the label
// itself then goes back to its default style. As a colour it would be rgb(224, 224, 224).
constexpr int kNameColour = 14737632;

// A Windows colour holds red in its lowest byte and blue in the third, the reverse of the usual
// RRGGBB. So 16711935, which is 0xFF00FF, gives rgb(255, 0, 255), and 255 gives pure red.
QString colourStyle(int windowsColour)
{
    const int r = windowsColour & 0xFF;
    const int g = (windowsColour >> 8) & 0xFF;
    const int b = (windowsColour >> 16) & 0xFF;
    return QStringLiteral("color: rgb(%1, %2, %3);").arg(r).arg(g).arg(b);
}

// Rounds to the nearest whole number instead of cutting off: a reading of 12.6 becomes 13. In the
// default rounding mode a half goes to the even neighbour, so 2.5 becomes 2.
qint64 wholeNumber(const QString &text)
{
    return qint64(std::nearbyint(core::LeadingNumber(text)));
}

} // namespace

// Takes the amount as it stands in the box, not m_receipt.total(). Savehocphi hands it to the save
// beside the entry's own figures, and a disagreement can come back as TotalMismatch.
double HP_udeThuHocPhi::amountCollected() const
{
    return core::numberValue(m_txtTThu->text());
}

// The rights check for keys that call a method directly and so do not pass through RunToolBar. It
// tells the user about a refusal itself, so callers just stop on false.
bool HP_udeThuHocPhi::commandAllowed(const QString &command)
{
    if (shell::toolAllowed(formRights(), toolNeeds(command), formIsAdmin()))
        return true;
    core::ShowKhongCoQuyen();
    return false;
}

// Ctrl+Delete is the one combination with a modifier; any other key held with Shift, Alt or Ctrl
// is ignored. F3 and F12 call their methods directly because the tool commands do more: "loc" also
// starts a new receipt, and "InPhieu" first saves the text of m_txtLyDo.
void HP_udeThuHocPhi::handleKey(int key, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers held = modifiers & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
    if (key == Qt::Key_Delete && held == Qt::ControlModifier) {
        (void)RunToolBar(QStringLiteral("Xoa"), false, QString());
        return;
    }
    if (held != Qt::NoModifier)
        return;
    switch (key) {
    case Qt::Key_F2:
        (void)RunToolBar(QStringLiteral("luu"), false, QString());
        break;
    case Qt::Key_F3:
        if (commandAllowed(QStringLiteral("loc")))
            LoadSinhVien();
        break;
    case Qt::Key_F5:
        m_cboSV->setFocus();
        break;
    case Qt::Key_F6:
        (void)RunToolBar(QStringLiteral("moi"), false, QString());
        break;
    case Qt::Key_F11:
        (void)RunToolBar(QStringLiteral("Doc"), false, QString());
        break;
    case Qt::Key_F12:
        if (commandAllowed(QStringLiteral("InPhieu")))
            InPhieu();
        break;
    default:
        break;
    }
}

// A lone colon is the empty form of these labels; GetThongTin writes a colon, a space and the
// value in its place.
void HP_udeThuHocPhi::clearStudentLabels()
{
    for (QLabel *label : {m_lblName, m_lblBirth, m_lblPlace, m_lblClass, m_lblKhoa})
        label->setText(QStringLiteral(":"));
}

// Fills the student box with the students of the selected tree node that meet the status
// conditions. When the query fails the earlier list stays, since the box is cleared only after a
// good answer.
void HP_udeThuHocPhi::LoadSinhVien()
{
    core::Database &db = host().database();
    const QString node = host().selectedUnit().code;
    const core::RecordCondition condition = core::GetDieuKienHoSoSV(db.dialect(), m_hooks.statusChecks(), QString());
    auto students = fees::LoadSinhVien(db, node, condition.sql, condition.params);
    if (!students.ok()) {
        core::ShowError(students.error().message);
        return;
    }
    core::ProgressSink &progress = host().progress();
    const int n = int(students.value().size());
    progress.progressStart(n, QString());
    // Clearing and refilling would otherwise send out the box's change signals, as though the user
    // were picking students.
    const QSignalBlocker quiet(m_cboSV);
    m_cboSV->Clear();
    m_cboSV->setHeader(s("<Họ tên|<Mã|<Ngày sinh|<Lớp"));
    m_cboSV->setHeaderVisible(true);
    m_cboSV->setColumnWidths({230, 125, 100, 150});
    m_cboSV->setRowHeight(22);
    int done = 0;
    for (const StudentChoice &st : students.value()) {
        // Four columns separated by tabs, in the order of the header, with the student's code as
        // the key. The name must stay in column 0, because listedStudent compares the typed text
        // with that column.
        m_cboSV->AddItem(st.hoten + QLatin1Char('\t') + st.masv + QLatin1Char('\t') + st.ngaySinh + QStringLiteral("\t ")
                             + st.lop,
                         st.mahs);
        // Reports every fiftieth student and the last one: for 120 students at 50, 100 and 120. An
        // empty list makes no step at all.
        if (++done % 50 == 0 || done == n)
            progress.progressStep(done, n, QString());
    }
    m_cboSV->setListIndex(-1);
    progress.progressEnd();
    showStudentHint();
    m_cboSV->setFocus();
}

// Looks the typed text up in the database first, within the user's own unit scope, and then among
// the names in the box. A failed query counts as nothing found. An empty code still goes on to
// loadStudent, which reports it and clears the form.
void HP_udeThuHocPhi::TimSinhVien()
{
    core::Database &db = host().database();
    core::Lookups lookups(db);
    const QString typed = m_cboSV->currentText().trimmed();
    auto found = findStudentCode(db, typed, lookups.showStudentNumber(), shell::scopeUnitCode(host().currentUser()));
    QString code = found.ok() ? found.value() : QString();
    if (code.isEmpty()) {
        // A name of the list, whole or its beginning as the box completes it, else the item chosen before.
        const int item = listedStudent(typed);
        code = item >= 0 ? m_cboSV->ItemKey(item) : QString();
    }
    loadStudent(code);
}

// Finds the list index for a typed name, trying the closest match first: the item already chosen,
// then FindItem, then the first name that begins with the text, whatever the case. With "An Binh"
// and "An Chi" listed, "an c" gives 1.
int HP_udeThuHocPhi::listedStudent(const QString &typed) const
{
    // Without this test an empty text would pick the first student, because each name begins with
    // the empty string.
    if (typed.isEmpty())
        return -1;
    const int chosen = m_cboSV->ListIndex();
    if (chosen >= 0 && m_cboSV->ItemColumnText(chosen, 0).compare(typed, Qt::CaseInsensitive) == 0)
        return chosen;   // of two students of one name, the one picked
    const int whole = m_cboSV->FindItem(typed);
    if (whole >= 0)
        return whole;
    for (int i = 0; i < m_cboSV->ListCount(); ++i) {
        if (m_cboSV->ItemColumnText(i, 0).startsWith(typed, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

void HP_udeThuHocPhi::onStudentPicked()
{
    loadStudent(m_cboSV->SelectedKey());
}

// The common end of picking and typing a student. Any code that is not exactly 12 characters long,
// the empty one included, is refused. For a good one the entry is emptied, the student selected in
// the box and his data read by GetThongTin.
void HP_udeThuHocPhi::loadStudent(const QString &code)
{
    // From here InPhieu no longer takes the form for a saved receipt. Since saving TaoMoi has left
    // this flag alone, so it is reset when the next student is loaded.
    m_saved = false;
    m_printFromList = false;
    if (code.size() != 12) {
        core::ShowError(s("Không tìm thấy học viên này"));
        // Nothing of the student shown before stays to be saved under the typed text.
        {
            const QSignalBlocker quiet(m_cboSV);
            // Read before the selection is dropped and put back after it, so the user can correct
            // what was typed instead of typing it again.
            const QString typed = m_cboSV->currentText();
            m_cboSV->setListIndex(-1);
            m_cboSV->setEditText(typed);
        }
        clearEntry();
        // An empty m_mahs makes Savehocphi refuse the entry and keeps onPeriodChanged from loading
        // the former student again.
        m_mahs.clear();
        m_cboSV->setFocus();
        return;
    }
    {
        const QSignalBlocker quiet(m_cboSV);
        // A student found by code need not be in the list. He is added with his name, or with the
        // code itself when his data cannot be read, so that SelectByKey has an item to select.
        if (m_cboSV->FindKey(code) < 0) {
            auto info = GetStudentInfo(host().database(), code);
            m_cboSV->AddItem(info.ok() && info.value().found ? info.value().hoten : code, code);
        }
        m_cboSV->SelectByKey(code, false);
    }
    // A load stopped short (no month or year chosen) leaves nothing of the student before.
    m_mahs = code;
    // Must come before GetThongTin, since it empties the labels, the amounts and the receipt that
    // the read is about to fill.
    clearEntry();
    GetThongTin(code);
    m_cboSV->setFocus();
}

// Fills the labels, loads the charges for the chosen month and year into m_receipt, and shows
// them. Besides loadStudent, a change of period and a declined repeat payment in Savehocphi call
// it, and these two do not empty the form first.
void HP_udeThuHocPhi::GetThongTin(const QString &mahs)
{
    if (mahs.isEmpty())
        return;
    if (m_cboThang->currentText().trimmed().isEmpty()) {
        core::ShowInfo(s("Phải chọn thang"));
        return;
    }
    if (m_cboNam->currentText().trimmed().isEmpty()) {
        core::ShowInfo(s("Phải chọn nam"));
        return;
    }
    core::Database &db = host().database();
    auto fail = [](const core::Error &e) {
        core::logLine(kFormName, QStringLiteral("GetThongTin (%1): ").arg(e.code) + e.message);
        core::ShowError(e.message);
    };
    auto info = GetStudentInfo(db, mahs);
    if (!info.ok())
        return fail(info.error());
    const StudentInfo &st = info.value();
    if (st.found) {
        m_lblName->setText(QStringLiteral(": ") + st.hoten);
        m_lblBirth->setText(QStringLiteral(": ") + st.ngaySinh);
        m_lblPlace->setText(QStringLiteral(": ") + st.noiSinh);
        m_lblClass->setText(QStringLiteral(": ") + st.lop);
        core::Lookups lookups(db);
        // An archived student is announced with the reason. When that reason's weight is "10" the
        // name turns magenta and the property records it, so that reading again, for instance for
        // another month, does not repeat the message.
        if (st.luu) {
            if (m_lblName->property("warned").toInt() != kArchiveWarned)
                core::ShowInfo(s("Hồ sơ đang lưu: ") + lookups.GetTenTieuThuc(st.lydoluu));
            if (core::Status looked = lookups.takeFailure(); !looked.ok())
                core::ShowReadError(looked.error());
            udeHocPhi fee(db, host().currentUser().staffCode);
            auto weight = fee.GetTrongSoTieuThuc(st.lydoluu);
            if (weight.ok() && weight.value().trimmed() == QLatin1String("10")) {
                m_lblName->setProperty("warned", kArchiveWarned);
                m_lblName->setStyleSheet(colourStyle(kArchiveWarned));
            }
        } else {
            m_lblName->setProperty("warned", kNameColour);
            m_lblName->setStyleSheet(QString());
        }
        if (auto *mainServices = host().mainWindowServices())
            mainServices->ShowAnh(mahs);
    } else {
        // A stale item of the list: no other student's data may stay beside this code.
        clearStudentLabels();
        if (auto *mainServices = host().mainWindowServices())
            mainServices->HideAnh();
    }
    // Emptied before recompute reads m_txtMG, so no earlier discount enters the new total. The
    // further amount in m_txtTien is not touched here and therefore survives a change of month.
    m_txtGiam->clear();
    m_txtMG->clear();

    if (core::Status loaded = m_receipt.load(db, host().currentUser().staffCode, mahs, month(), year(),
                                             m_chkAll->isChecked());
        !loaded.ok())
        return fail(loaded.error());
    ReceiptEntryView(m_gridK->model()).show(m_receipt.entry());
    // A paid item says when ("Đã thu: <date>"), whole.
    shell::widenToContents(*m_gridK, {itemcol::Name, itemcol::Amount, itemcol::Hospital});
    // The charges are in m_receipt and in the grid by now, so recompute can take its sums from
    // them.
    m_mahs = mahs;
    recompute();
}

// Brings the amounts on the form into line with m_receipt. The sum of the items is shown in any
// case; with no entry loaded the total is emptied and the old debt left as it is. The typed
// figures must reach the receipt before total() is asked.
void HP_udeThuHocPhi::recompute()
{
    m_txtThuKhac->setText(core::moneyText(m_receipt.itemsTotal()));
    if (!m_receipt.loaded()) {
        m_txtTThu->clear();
        return;
    }
    // The old debt and the months it is for, or that no month is counted: shown whatever the debt.
    const OldDebtShown debt = m_receipt.oldDebtShown();
    m_lblNo1->setText(debt.text);
    m_lblNo1->setToolTip(debt.tip);
    m_lblNo->show();
    m_lblNo1->show();
    // The further amount and the discount as typed; the total is the rules' own, and the save computes it again.
    m_receipt.setExtra(core::LeadingNumber(m_txtTien->text()));
    m_receipt.setDiscount(core::LeadingNumber(m_txtMG->text()));
    m_txtTThu->setText(core::moneyText(m_receipt.total()));
}

// Rebuilds the grid from m_receipt and then the sums, for callers that changed the receipt itself
// and not a cell.
void HP_udeThuHocPhi::showEntry()
{
    ReceiptEntryView(m_gridK->model()).show(m_receipt.entry());
    shell::widenToContents(*m_gridK, {itemcol::Name, itemcol::Amount, itemcol::Hospital});
    recompute();
}

// An edit goes from the cell into m_receipt first, and the sums are then taken from the receipt
// and not added up from the grid.
void HP_udeThuHocPhi::onItemEdited(int row, int col)
{
    ReceiptEntryView(m_gridK->model()).takeEdit(m_receipt, row, col);
    recompute();
}

// The chooser opens in the hospital column only, and only on a line for which the receipt allows
// it; other requests are ignored.
void HP_udeThuHocPhi::onItemEditorRequest(int row, int col)
{
    if (col != itemcol::Hospital
        || !m_receipt.hospitalChooserOpens(ReceiptEntryView(m_gridK->model()).lineOf(m_receipt.entry(), row)))
        return;
    grid::ShowCboInCell(*m_gridK, row, col, *m_cbo, grid::CellMatch::Key);
}

// Searches by the typed text and offers the hits in the same box. The text is kept aside because
// Clear would take it away, and signals are held back so that refilling does not count as a
// choice. A failed search leaves the earlier offers in place.
void HP_udeThuHocPhi::onHospitalEnter()
{
    auto found = searchHospitals(host().database(), m_cbo->currentText());
    if (!found.ok()) {
        core::ShowError(found.error().message);
        return;
    }
    const QSignalBlocker quiet(m_cbo);
    const QString typed = m_cbo->currentText();
    m_cbo->Clear();
    for (const CatalogueItem &item : found.value())
        m_cbo->AddItem(item.ten, item.ma);
    m_cbo->setListIndex(-1);
    m_cbo->setEditText(typed);
    m_cbo->setFocus();
    if (m_cbo->isVisible())
        m_cbo->showPopup();
}

// The conditions of the request are tested again, because the current row is read now and may not
// be the one the chooser was opened for. The choice is stored through the view before its cell is
// redrawn.
void HP_udeThuHocPhi::onHospitalPicked()
{
    const int row = m_gridK->Row();
    const int index = m_cbo->ListIndex();
    ReceiptEntryView view(m_gridK->model());
    if (row < 1 || index < 0 || !m_receipt.hospitalChooserOpens(view.lineOf(m_receipt.entry(), row)))
        return;
    view.setHospital(m_receipt, row, m_cbo->ItemKey(index), m_cbo->ItemColumnText(index, 0));
    m_gridK->RefreshCell(row, itemcol::Hospital);
    m_cbo->hide();
    m_gridK->setFocus();
}

// The text of the student box is tested as well as m_mahs, because TaoMoi empties the box but
// leaves the former code in m_mahs; a change of month must not bring that student back into a new
// receipt.
void HP_udeThuHocPhi::onPeriodChanged(grid::TxCombo *combo)
{
    core::Config config(host().database(), QString());
    (void)core::SaveComboState(config, kFormName, *combo, true);
    if (!m_mahs.isEmpty() && !m_cboSV->currentText().isEmpty())
        GetThongTin(m_mahs);
}

// Asks for the next number of the chosen book, starting from the one in the box. A failure leaves
// the boxes and m_numberProposed as they were. The flag travels to the save as header.proposed,
// telling whether the number came from a successful proposal.
void HP_udeThuHocPhi::proposeNumber()
{
    const BookRange range = book();
    auto proposal = GetsoCTuMax(host().database(), range, wholeNumber(m_txtSau->text()));
    if (!proposal.ok()) {
        core::ShowError(proposal.error().message);
        return;
    }
    if (!proposal.value().info.isEmpty())
        core::ShowInfo(proposal.value().info);
    m_txtDau->setText(range.book);
    m_txtSau->setText(proposal.value().boxText);
    m_numberProposed = proposal.value().ok;
}

// Prepares the form for the next receipt: number, empty student box, empty notes and amounts.
// Without a chosen month nothing is changed. The box is enabled before showStudentHint runs,
// because the hint depends on that state.
void HP_udeThuHocPhi::TaoMoi()
{
    if (m_cboThang->ListIndex() < 0) {
        core::ShowError(s("Cần chọn thang..."));
        return;
    }
    m_panel->show();
    proposeNumber();
    m_cboSV->setEnabled(true);
    m_receipt.begin();
    {
        const QSignalBlocker quiet(m_cboSV);
        m_cboSV->setListIndex(-1);
        m_cboSV->setEditText(QString());
    }
    m_txtGhiChu->clear();
    m_txtChungTu->clear();
    clearEntry();
    if (auto *mainServices = host().mainWindowServices())
        mainServices->HideAnh();
    showStudentHint();
    // The next receipt begins with the student's code.
    m_cboSV->setFocus();
}

void HP_udeThuHocPhi::showStudentHint()
{
    // The next step, in the empty student box: "Thêm" opens it, "Lọc HS" lists the tree's students by name.
    const bool listed = m_cboSV->ListCount() > 0;
    // One of four hints, by whether the box is enabled and whether it lists students. An enabled
    // box with an empty list, for example, asks for a code or for F3.
    QString hint;
    if (!m_cboSV->isEnabled())
        hint = listed ? s("Bấm \"Thêm\" (F6) để lập phiếu mới") : s("Chọn lớp trên cây, bấm \"Lọc HS\" (F3)");
    else
        hint = listed ? s("Gõ tên hoặc mã học sinh") : s("Gõ mã học sinh, hoặc bấm \"Lọc HS\" (F3)");
    if (QLineEdit *typed = m_cboSV->lineEdit())
        typed->setPlaceholderText(hint);
    m_cboSV->setToolTip(hint);
}

// Empties what belongs to the student's charges. The receipt number, the notes, the student box
// and m_mahs are not touched; a caller who wants these reset does so itself, as TaoMoi and
// loadStudent do.
void HP_udeThuHocPhi::clearEntry()
{
    m_lblNo1->setText(QString());
    for (QLineEdit *box : {m_txtTien, m_txtThuKhac, m_txtTThu, m_txtGiam, m_txtMG})
        box->clear();
    m_lblNo->hide();
    m_lblNo1->hide();
    clearStudentLabels();
    // No items and no amount of the previous student stay behind.
    m_gridK->Clear();
    m_receipt.clear();
}

// Returns true only when the form's receipt is stored, by this call or an earlier one; the tool
// bar prints and moves on only then. With the student box empty it returns false without a
// message; other refusals are mostly explained on screen.
bool HP_udeThuHocPhi::Savehocphi()
{
    // A date typed and not yet confirmed (F2 pressed in the box) is the receipt's date, or refused.
    if (!m_ngay->confirmText())
        return false;
    if (m_cboSV->currentText().trimmed().isEmpty())
        return false;
    if (m_mahs.isEmpty() || !m_receipt.loaded()) {
        core::ShowError(s("Không tìm thấy học viên này"));
        m_cboSV->setFocus();
        return false;
    }
    core::Database &db = host().database();
    ReceiptHeader header;
    header.hoten = m_cboSV->currentText();
    core::Lookups lookups(db);
    header.masv = lookups.GetMaSV(m_mahs);
    // GetMaSV returns only the code, so a failed lookup has to be fetched from the lookups object;
    // otherwise the receipt could be saved with a wrong student number.
    if (core::Status looked = lookups.takeFailure(); !looked.ok()) {
        core::ShowReadError(looked.error());
        return false;
    }
    header.ngayct = m_ngay->date();
    header.ghichu = m_txtGhiChu->text();
    header.ctukem = m_txtChungTu->text();
    header.hinhthuc = m_cboHinhThuc->SelectedKey();
    header.book = book();
    header.so = wholeNumber(m_txtSau->text());
    header.proposed = m_numberProposed;
    const QString &account = host().currentUser().account;
    auto saved = m_receipt.save(db, &host().activityLog(), account, header, amountCollected());
    // An item or old debt shown unpaid was collected on another receipt since: collected again only when the
    // cashier says so, else the entry is read again. Another question (paid meanwhile once more) is asked in its
    // turn.
    while (!saved.ok() && saved.error().code == int(ReceiptRefusal::PaidSince)) {
        if (!core::AskYesNo(saved.error().message)) {
            GetThongTin(m_mahs);
            return false;
        }
        // The question just answered goes back as the confirmation. It covers that question alone,
        // so a different one raised by this save brings the loop round again.
        saved = m_receipt.save(db, &host().activityLog(), account, header, amountCollected(), saved.error().message);
    }
    if (!saved.ok()) {
        const core::Error &e = saved.error();
        // Each refusal leads the user to what needs changing: an amount refusal puts the focus on
        // the total, a number outside its range empties the number box. NoStudent ends without a
        // message.
        switch (ReceiptRefusal(e.code)) {
        case ReceiptRefusal::NoStudent:
            break;
        case ReceiptRefusal::NoAmount:
        case ReceiptRefusal::NegativeAmount:
            core::ShowError(e.message);
            m_txtTThu->setFocus();
            break;
        case ReceiptRefusal::NoMonth:
        case ReceiptRefusal::NoYear:
        case ReceiptRefusal::NumberTaken:
        case ReceiptRefusal::NotCreator:
            core::ShowError(e.message);
            break;
        case ReceiptRefusal::NumberRange:
            core::ShowInfo(e.message);
            m_txtSau->clear();
            break;
        case ReceiptRefusal::TotalMismatch:
            // Nothing was stored: the amounts are shown again as the entry makes them.
            core::ShowError(e.message);
            showEntry();
            break;
        default:
            // A lost answer or a time limit keeps the form and its key: saving again finds what was stored.
            core::logLine(kFormName, QStringLiteral("Savehocphi (%1): ").arg(e.code) + e.message);
            core::ShowError(e.message);
            break;
        }
        return false;
    }
    // Tested before the number and m_saved are set, because a stored receipt that differs from the
    // form must not count as this one saved.
    if (saved.value().differs)
        return chooseStoredOrDifference(saved.value());
    // The number actually stored may not be the one asked for: with 15 in the form and 16 stored,
    // the box shows 16 and the user is told of the move.
    m_txtSau->setText(QString::number(saved.value().so));
    m_saved = true;
    // The form moves on to the next receipt next: the cashier learns the number this one got first.
    if (saved.value().alreadyStored)
        core::ShowInfo(alreadyStoredText(saved.value().soct));
    else if (saved.value().so != header.so)
        core::ShowInfo(numberMovedText(header.book.book, header.so, saved.value().so));
    return true;
}

// Settles the case where a stored receipt differs from the form. A no shows the stored receipt; a
// yes reduces the entry to the difference and saves that through Savehocphi, which may come back
// here, so the two call each other until a save or a refusal ends it.
bool HP_udeThuHocPhi::chooseStoredOrDifference(const SavedReceipt &found)
{
    if (!core::AskYesNo(storedDiffersQuestion(found))) {
        showStored(found);
        return false;
    }
    // What the stored receipt has not collected, on a new receipt with a key and a number of its own.
    auto difference = m_receipt.takeDifference(host().database(), host().currentUser().staffCode, found);
    if (!difference.ok()) {
        core::ShowError(difference.error().message);
        return false;
    }
    if (!difference.value()) {
        core::ShowInfo(s("Phiếu thu số ") + found.soct
                       + s(" đã lưu đã thu mọi khoản của phiếu đang lập, nên không còn gì để lưu thêm."));
        showStored(found);
        return false;
    }
    proposeNumber();
    // The further amount and the discount must be empty before showEntry, because recompute would
    // put them into the receipt a second time, on top of the difference.
    m_txtTien->clear();
    m_txtMG->clear();
    showEntry();
    return Savehocphi();
}

// Takes the stored receipt over as the form's own and marks it saved, so it can be printed. Its
// caller returns false, which keeps the tool bar from starting a new receipt, so the list is
// refreshed here. When keepStored fails the form stays unchanged.
void HP_udeThuHocPhi::showStored(const SavedReceipt &found)
{
    if (core::Status kept = m_receipt.keepStored(host().database(), host().currentUser().staffCode, found); !kept.ok()) {
        core::ShowError(kept.error().message);
        return;
    }
    m_txtSau->setText(QString::number(found.so));
    m_saved = true;
    m_txtTien->clear();
    m_txtMG->clear();
    showEntry();
    LoadCT(QString(), 10);
}

// Reads the receipt list with the day, cashier, payment form and item now set on the form; callers
// choose only the student and the limit.
void HP_udeThuHocPhi::LoadCT(const QString &mahs, int limit)
{
    core::Database &db = host().database();
    ReceiptListFilter filter;
    filter.mahs = mahs;
    filter.day = m_ngay->date();
    filter.cashier = m_cboNhanVien->SelectedKey();
    filter.hinhthuc = m_cboHinhThuc->SelectedKey();
    filter.khoan = m_cboLoai->SelectedKey();
    filter.limit = limit;
    auto listed = fees::LoadCT(db, filter);
    showFailure(listed.ok() ? core::Status() : core::Status(listed.error()));
    // m_listed and the grid are always replaced together. After a failed read both are empty, so
    // DelPhieu finds no leftover rows to work on.
    m_listed = listed.ok() ? listed.value() : QList<ListedReceipt>();
    ReceiptListView(m_grid->model()).show(m_listed, core::Lookups(db).showStudentNumber(), !filter.khoan.isEmpty());
    fitReceiptList(*m_grid);
}

// Deletes the ticked receipts after two confirmations. The ids are gathered first and the rows
// removed last, because removing a row while walking the grid would shift those below it.
void HP_udeThuHocPhi::DelPhieu()
{
    if (!core::AskYesNo(s("Chắc chắn xóa phiếu thu đang chọn?")) || !core::AskYesNo(s("Chắc chắn xóa phiếu thu đang chọn?????")))
        return;
    grid::SheetModel &list = m_grid->model();
    ReceiptListView view(list);
    core::Database &db = host().database();
    const bool showStudentNumber = core::Lookups(db).showStudentNumber();
    QList<qint64> checked;
    for (int row = 1; row < list.Rows(); ++row) {
        // Only visible group rows count: a receipt that is ticked but hidden is not deleted, and
        // ticks on line rows are ignored.
        if (list.RowChecked(row) && list.RowVisible(row) && list.CellLevel(row, listcol::TT) == grid::LevelGroup)
            checked << view.receiptOf(row);
    }
    QList<qint64> deleted;
    for (const qint64 id : checked) {
        const auto found = std::find_if(m_listed.cbegin(), m_listed.cend(),
                                        [id](const ListedReceipt &r) { return r.id == id; });
        if (found == m_listed.cend())
            continue;
        ReceiptRow receipt;
        receipt.id = found->id;
        receipt.creator = found->creator;
        receipt.mahs = found->mahs;
        receipt.masv = showStudentNumber ? found->masv : found->mahs;
        receipt.hoten = found->hoten;
        receipt.soct = found->soct;
        receipt.ngay = found->ngayct.toString(QStringLiteral("dd/MM/yyyy"));
        QString refusal;
        // Each receipt is deleted on its own, so one that fails does not hold up the rest. With
        // three ticked and the second refused, the refusal is shown and the first and third leave
        // the list.
        auto outcome = Del1Phieu(db, &host().activityLog(), host().currentUser().account, receipt, &refusal);
        if (!outcome.ok())
            core::ShowError(outcome.error().message);
        else if (outcome.value() == DeleteOutcome::Refused)
            core::ShowError(refusal);
        else if (outcome.value() == DeleteOutcome::Deleted)
            deleted << id;
    }
    // Only receipts whose deletion was committed leave the list, with their line rows.
    list.setRedraw(false);
    for (const qint64 id : deleted) {
        view.remove(id);
        m_listed.removeIf([id](const ListedReceipt &r) { return r.id == id; });
    }
    // Added up again from m_listed, so the totals must wait until the deleted receipts have been
    // taken out of it.
    view.showTotals(listTotals(m_listed));
    list.setRedraw(true);
}

// Prints either the list's current row or the receipt kept from the last save; m_printFromList and
// m_saved tell decidePrint which applies. A row outside the receipts leaves rowId at its default.
void HP_udeThuHocPhi::InPhieu()
{
    const grid::SheetModel &list = m_grid->model();
    PrintRequest request;
    request.mauIn = int(core::numberValue(ini().read(QStringLiteral("Option"), QStringLiteral("MauIn"), QStringLiteral("1"))));
    request.khoan = m_cboLoai->SelectedKey();
    request.fromList = m_printFromList;
    const int row = m_grid->Row();
    request.rowInList = row >= 1 && row < list.Rows();
    if (request.rowInList)
        request.rowId = list.RowKey(row).toLongLong();
    request.saved = m_saved;
    request.keptId = m_receipt.keptId();
    const PrintDecision decision = decidePrint(request);
    switch (decision.kind) {
    case PrintDecision::Kind::Nothing:
        return;
    case PrintDecision::Kind::Refused:
        core::ShowError(decision.message);
        return;
    case PrintDecision::Kind::Designed: {
        // The tick of m_chkPrint goes in inverted here and straight into printReceipt below. The
        // two parameters have opposite senses, so a change to one call must not be copied to the
        // other.
        const core::Status printed = InPhieuThu(host(), ini(), decision.id, !m_chkPrint->isChecked(), decision.khoan);
        if (!printed.ok())
            core::ShowError(printed.error().message);
        return;
    }
    case PrintDecision::Kind::Fixed:
        break;
    }
    const core::Status printed = printReceipt(host(), ini(), ReceiptDesign(decision.design), decision.id,
                                              decision.khoan, m_chkPrint->isChecked());
    if (!printed.ok())
        core::ShowError(printed.error().message);
}

// Runs the tool bar's commands and those keys that go through RunToolBar. Failures are shown on
// the spot, so the returned status does not carry them.
core::Status HP_udeThuHocPhi::DoToolBar(const QString &vKey, bool, const QString &)
{
    if (vKey == QLatin1String("tuychon")) {
        udeThuHocPhi_tuychon::open(host(), shell::hostWindowOf(host()));
    } else if (vKey == QLatin1String("Doc")) {
        LoadCT(QString(), 0);
    } else if (vKey == QLatin1String("moi")) {
        TaoMoi();
    } else if (vKey == QLatin1String("loc")) {
        LoadSinhVien();
        TaoMoi();
    } else if (vKey == QLatin1String("Xoa")) {
        DelPhieu();
    } else if (vKey == QLatin1String("luu")) {
        if (!Savehocphi())
            return {};
        // Printing has to come before TaoMoi, which empties the entry the receipt was made from. A
        // save that did not succeed has already returned above, leaving the form for correction.
        if (m_chkPrint->isChecked())
            InPhieu();
        LoadCT(QString(), 10);
        TaoMoi();
    } else if (vKey == QLatin1String("In")) {
        report::TemplateReportTexts texts;
        texts.rptHeaderCenter = QStringLiteral(" Ngày ") + m_ngay->date().toString(QStringLiteral("dd/MM/yyyy"));
        auto shown = shell::showReport(host(), m_grid->LayoutName(), &m_grid->model(), texts, false, false);
        if (!shown.ok())
            core::ShowError(shown.error().message);
    } else if (vKey == QLatin1String("theoma")) {
        LoadCT(m_mahs, 0);
    } else if (vKey == QLatin1String("InPhieu")) {
        // The text of m_txtLyDo is saved under the user's staff code before printing, and a failed
        // save is reported but does not stop the print.
        core::Config config(host().database(), host().currentUser().staffCode);
        showFailure(config.SaveConfig(QStringLiteral("lydothuthem"), m_txtLyDo->text(), QString(), true));
        InPhieu();
    }
    return {};
}

} // namespace fees
