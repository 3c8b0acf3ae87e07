/*
 * Dialog for the print templates of one grid: it lists them, applies the chosen one to the grid,
 * and saves, deletes, prints or promotes it to the main format. Give it the grid first and call
 * Init next, since Init takes the base key m_ma from the grid's layout name and fills the list.
 * Choosing a template puts its key into the grid as layout name; deleting a template or closing
 * the window puts m_ma back. The list and m_templates run in parallel, shifted by one blank entry,
 * and the buttons follow from whether a template is chosen, renamed or owned by the current staff
 * member.
 */
#include "grid/ui/MauInLuoi.h"

#include <utility>

#include <QCheckBox>
#include <QColor>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/messages.h"
#include "grid/sheetmodel.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "grid/ui/udeRptOption.h"

namespace grid {

namespace {

// Endings added to a template's key to name its files: the options dialog is given the .brt path,
// and the grid's layout is loaded from the .bml one.
const QString kBrt = QStringLiteral(".brt");
const QString kBml = QStringLiteral(".bml");

QPushButton *makeButton(QWidget *parent, const QString &caption, const QString &tip)
{
    auto *b = new QPushButton(caption, parent);
    b->setToolTip(tip);
    return b;
}

} // namespace

// folders is moved into the store, so the rest of the constructor has to ask m_store.folders() and
// not the emptied parameter.
MauInLuoi::MauInLuoi(core::Database &db, TemplateFolders folders, const QString &staffCode, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
    , m_store(db, std::move(folders), staffCode)
{
    setWindowTitle(QStringLiteral("Thêm và in theo mẫu"));
    setModal(false);

    m_list = new TxCombo(this);
    m_list->setEditable(true);
    m_list->setToolTip(QStringLiteral("Gõ tên mẫu để tạo một mẫu mới"));
    m_list->setMinimumWidth(360);
    m_shared = new QCheckBox(QStringLiteral("Mẫu dùng chung "), this);
    m_needWrite = new QLabel(QStringLiteral(" Yêu cầu có quyền ghi (Write) tại thư mục:"), this);
    m_path = new QLabel(m_store.folders().shared, this);
    // Lets the user select and copy the folder path.
    m_path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_noShare = new QLabel(QStringLiteral("Chưa khai báo thư mục dùng chung (Sql_SharedFolder) nên không lưu được mẫu dùng chung."),
                           this);
    m_noShare->setWordWrap(true);
    m_needWrite->hide();
    m_path->hide();
    m_noShare->setVisible(!m_store.folders().hasShared());

    m_in = makeButton(this, QStringLiteral("In"), QString());
    m_luu = makeButton(this, QStringLiteral("Lưu"), QStringLiteral("Thêm/ Cập nhật mẫu in."));
    m_xoa = makeButton(this, QStringLiteral("Xoá"), QStringLiteral("Xoá mẫu in"));
    m_tuyChon = makeButton(this, QStringLiteral("Tuỳ chọn"), QStringLiteral("Tuỳ chọn in mẫu biểu: Khổ giấy, tiêu đề ...."));
    m_chinh = makeButton(this, QStringLiteral("Chính"), QStringLiteral("Cập nhật vào định dạng mẫu chính."));
    m_docChung = makeButton(this, QStringLiteral("Đọc mẫu chung"), QStringLiteral("Đọc mẫu chung từ máy chủ"));
    m_xong = makeButton(this, QStringLiteral("Xong"), QStringLiteral("Đóng cửa sổ"));

    auto *top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Tên mẫu in:"), this), 0, 0);
    top->addWidget(m_list, 0, 1);
    top->addWidget(m_shared, 1, 1);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {m_in, m_luu, m_xoa, m_tuyChon, m_chinh, m_docChung, m_xong})
        buttons->addWidget(b);
    auto *main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(m_needWrite);
    main->addWidget(m_path);
    main->addWidget(m_noShare);
    main->addLayout(buttons);

    connect(m_list, &TxCombo::changed, this, &MauInLuoi::chosen);
    // textEdited fires for typing by the user, not for text set by code, so the clearing done in
    // LoadMau does not come through here.
    connect(m_list->lineEdit(), &QLineEdit::textEdited, this, &MauInLuoi::textEdited);
    connect(m_shared, &QCheckBox::toggled, this, &MauInLuoi::sharedToggled);
    connect(m_in, &QPushButton::clicked, this, &MauInLuoi::clickIn);
    connect(m_luu, &QPushButton::clicked, this, &MauInLuoi::clickLuu);
    connect(m_xoa, &QPushButton::clicked, this, &MauInLuoi::clickXoa);
    connect(m_tuyChon, &QPushButton::clicked, this, &MauInLuoi::clickTuyChon);
    connect(m_chinh, &QPushButton::clicked, this, &MauInLuoi::clickChinh);
    connect(m_docChung, &QPushButton::clicked, this, &MauInLuoi::clickDocMauChung);
    connect(m_xong, &QPushButton::clicked, this, &MauInLuoi::clickXong);

    m_tuyChon->setEnabled(false);
    m_xoa->setEnabled(false);
    m_shared->setEnabled(m_store.folders().hasShared());
}

MauInLuoi::~MauInLuoi() = default;

// Finds a button by its visible caption, compared exactly; null when none matches. Changing a
// caption therefore also changes what callers must ask for.
QPushButton *MauInLuoi::button(const QString &caption) const
{
    for (QPushButton *b : {m_in, m_luu, m_xoa, m_tuyChon, m_chinh, m_docChung, m_xong})
        if (b->text() == caption)
            return b;
    return nullptr;
}

// Has to precede Init, which returns early without a grid. Null is accepted and leaves the actions
// that need a grid idle.
void MauInLuoi::setVCustomgrid(Sheet *grid)
{
    m_grid = grid;
    if (grid)
        connect(grid, &QObject::destroyed, this, &MauInLuoi::gridGone);
}

// Without the grid there is nothing left to save or print, so everything is disabled but the close
// button.
void MauInLuoi::gridGone()
{
    for (QPushButton *b : {m_in, m_luu, m_xoa, m_tuyChon, m_chinh, m_docChung})
        b->setEnabled(false);
    m_shared->setEnabled(false);
    m_list->setEnabled(false);
}

// A grid without a layout name leaves the list unloaded. If m_ma is still empty, saving, making a
// main format and reading shared templates do nothing.
void MauInLuoi::Init(const QString &chucNang)
{
    m_chucNang = chucNang;
    if (!m_grid || m_grid->model().LayoutName().isEmpty())
        return;
    m_ma = baseLayoutKey(m_grid->model().LayoutName());
    LoadMau(false);
}

// Reloads the templates and returns the dialog to the state with none chosen. When the read fails,
// the former list and m_templates both stay, so they still match. Replacing m_templates ends the
// life of pointers obtained from current().
void MauInLuoi::LoadMau(bool allUsers)
{
    // Remembered so that the reload after saving shows the same range of templates.
    m_allUsers = allUsers;
    auto rows = m_store.LoadMau(m_chucNang, m_ma, allUsers);
    if (!rows.ok()) {
        core::ShowError(rows.error().message);
        return;
    }
    m_templates = rows.value();
    m_list->Clear();
    // Four columns for name, owner, shared mark and staff code; width 0 keeps the staff code out
    // of sight.
    m_list->setColumnWidths({300, 150, 70, 0});
    m_list->setRowHeight(22);
    // The blank entry at position 0 means no template chosen. It shifts the others by one, which
    // current() and selectTemplate rely on.
    m_list->AddItem(QString());
    for (const MauLuoi &m : m_templates) {
        const QString text = m.Tenmau + QLatin1Char('\t') + m.ownerName + QLatin1Char('\t')
                             + (m.DungChung ? QStringLiteral("Chung") : QString()) + QLatin1Char('\t') + m.NhanVien;
        const int at = m_list->AddItem(text, m.key(), m.DungChung ? 1 : 0, 0, m.DungChung);
        if (m.DungChung)
            m_list->setItemForeColor(at, QColor(0, 0, 255));
    }
    m_list->setListIndex(0);
    m_list->setEditText(QString());
    m_luu->setEnabled(m_grid && !m_ma.isEmpty());
    m_xoa->setEnabled(false);
    m_tuyChon->setEnabled(false);
    m_shared->setEnabled(m_store.folders().hasShared());
}

// Position 3 gives m_templates.at(2); the blank entry or no selection gives null. The pointer is
// into m_templates, so finish with it before calling LoadMau.
const MauLuoi *MauInLuoi::current() const
{
    const int i = m_list->ListIndex();
    return i >= 1 && i <= m_templates.size() ? &m_templates.at(i - 1) : nullptr;
}

// The edit field may hold a whole list row with its tabs; the part before the first tab is the
// name, so "Mau A", tab, "Chung" gives "Mau A".
QString MauInLuoi::typedName() const
{
    return m_list->currentText().section(QLatin1Char('\t'), 0, 0).trimmed();
}

// The list position can still point at a template after its name was typed over. Comparing the
// names tells an update of that template from a new one; the comparison minds upper and lower
// case.
const MauLuoi *MauInLuoi::chosenUnlessRenamed() const
{
    const MauLuoi *m = current();
    return m && typedName() == m->Tenmau.trimmed() ? m : nullptr;
}

bool MauInLuoi::ownsCurrent() const
{
    const MauLuoi *m = current();
    return m && m->NhanVien == m_store.staffCode();
}

// Applies the chosen template to the grid and sets the buttons by ownership. Templates of other
// staff can be applied and printed, but not saved over, deleted or given options.
void MauInLuoi::chosen()
{
    const MauLuoi *m = current();
    // On the blank entry saving stays possible, as a typed name then makes a new template.
    if (!m) {
        m_luu->setEnabled(m_grid && !m_ma.isEmpty());
        m_xoa->setEnabled(false);
        m_tuyChon->setEnabled(false);
        m_shared->setEnabled(m_store.folders().hasShared());
        return;
    }
    const bool own = ownsCurrent();
    m_shared->setChecked(m->DungChung);
    if (m_grid) {
        SheetModel &g = m_grid->model();
        g.setLayoutName(m->key());
        // The shared flag picks the folder. A layout that fails to load is passed over without a
        // message and skips the refresh, though the grid already carries the template's key.
        if (g.LoadLayout(m_store.folders().folder(m->DungChung) + m->key() + kBml).ok())
            g.RefreshLayout();
    }
    m_shared->setEnabled(own && m_store.folders().hasShared());
    m_luu->setEnabled(own);
    m_xoa->setEnabled(own);
    m_tuyChon->setEnabled(own);
}

void MauInLuoi::textEdited()
{
    // A name typed over a chosen template makes a new template; typing its own name back chooses it again.
    if (!chosenUnlessRenamed()) {
        m_luu->setEnabled(m_grid && !m_ma.isEmpty());
        m_shared->setEnabled(m_store.folders().hasShared());
        m_xoa->setEnabled(false);
        m_tuyChon->setEnabled(false);
    } else {
        const bool own = ownsCurrent();
        m_shared->setEnabled(own && m_store.folders().hasShared());
        m_luu->setEnabled(own);
        m_xoa->setEnabled(own);
        m_tuyChon->setEnabled(own);
    }
}

// The hint about write access and the folder path matter just for shared templates, so they follow
// the check box.
void MauInLuoi::sharedToggled(bool on)
{
    m_needWrite->setVisible(on);
    m_path->setVisible(on);
}

void MauInLuoi::selectTemplate(qint64 id)
{
    for (int i = 0; i < m_templates.size(); ++i) {
        if (m_templates.at(i).ID == id) {
            // One further than in m_templates because of the blank entry. An id that is not found
            // leaves the selection as it was.
            m_list->setListIndex(i + 1, true);
            return;
        }
    }
}

void MauInLuoi::clickLuu()
{
    if (!m_grid || m_ma.isEmpty())
        return;
    const QString name = typedName();
    // Without a name nothing is saved; the cursor goes to the field where it is missing.
    if (name.isEmpty()) {
        m_list->setFocus();
        return;
    }
    const MauLuoi *m = chosenUnlessRenamed();
    // Id 0 asks for a new template; a chosen one whose name is unchanged passes its own id and is
    // updated.
    auto saved = m_store.SaveMau(m_grid->model(), m_chucNang, m_ma, m ? m->ID : 0, name, m_shared->isChecked());
    if (!saved.ok()) {
        core::ShowError(saved.error().message);
        return;
    }
    // m points into the old m_templates and must not be used after this reload; the saved record's
    // id finds the template again.
    LoadMau(m_allUsers);
    selectTemplate(saved.value().ID);
}

// Does nothing until both a grid and the print callback m_print are set. It goes by current(), so
// a name typed over a chosen template still prints that template. With none chosen the key is
// empty and the check box decides whether it counts as shared.
void MauInLuoi::clickIn()
{
    if (!m_grid || !m_print)
        return;
    const MauLuoi *m = current();
    const TemplatePrint print
        = m_store.printOf(m_grid->model(), m ? m->key() : QString(), m ? m->DungChung : m_shared->isChecked());
    const core::Status shown = m_print(print, m_grid->model());
    if (!shown.ok())
        core::ShowError(shown.error().message);
}

void MauInLuoi::clickXoa()
{
    const MauLuoi *m = current();
    if (!m)
        return;
    // Ownership is checked again here, before the question, and does not depend on the button
    // having been disabled.
    if (!ownsCurrent()) {
        core::ShowError(QStringLiteral("Bạn không có quyền xoá mẫu này."));
        return;
    }
    if (!core::AskYesNo(QStringLiteral("Chắc chắn xoá mẫu đang chọn?")))
        return;
    const core::Status gone = m_store.DeleteMau(*m);
    if (!gone.ok())
        core::ShowError(gone.error().message);
    // The grid still carries the deleted template's key, so the base key is put back. This and the
    // reload also run after a failed delete, so the list shows what is really stored.
    restoreBaseKey();
    LoadMau(false);
}

void MauInLuoi::clickTuyChon()
{
    const MauLuoi *m = current();
    if (!m_grid || !m || !ownsCurrent())
        return;
    // Parented to this dialog's parent, so the options window can stay open after this one closes;
    // it deletes itself when closed.
    auto *dialog = new udeRptOption(parentWidget());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setDatabase(&m_db, m_store.staffCode());
    dialog->set_tenBaocao(m_grid->model().ReportTitle());
    dialog->set_maBaocao(m_store.folders().folder(m->DungChung) + m->key() + kBrt);
    dialog->show();
}

void MauInLuoi::clickChinh()
{
    if (!m_grid || m_ma.isEmpty())
        return;
    const MauLuoi *m = current();
    // The source is the chosen template with its shared flag, or else the layout the grid uses
    // now, taken as not shared.
    const core::Status made = m_store.MakeMain(m_grid->model(), m_ma, m ? m->key() : m_grid->model().LayoutName(),
                                               m ? m->DungChung : false);
    if (!made.ok())
        core::ShowError(made.error().message);
}

void MauInLuoi::clickDocMauChung()
{
    if (m_ma.isEmpty())
        return;
    // Passes true for allUsers, and clickLuu keeps that wider list when it reloads; deleting goes
    // back to the narrower one.
    LoadMau(true);
    m_list->setFocus();
    m_list->lineEdit()->selectAll();
}

// Undoes the key set in chosen(). Just the name goes back; the look of the grid stays as the last
// template left it.
void MauInLuoi::restoreBaseKey()
{
    if (m_grid && !m_ma.isEmpty())
        m_grid->model().setLayoutName(m_ma);
}

void MauInLuoi::clickXong()
{
    // Goes through closeEvent, so the button and the window's own close control both restore the
    // base key.
    close();
}

void MauInLuoi::closeEvent(QCloseEvent *event)
{
    restoreBaseKey();
    QDialog::closeEvent(event);
}

} // namespace grid
