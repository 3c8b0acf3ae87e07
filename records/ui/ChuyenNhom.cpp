/*
 * Lays out the group-move dialog and runs the move when its save button is clicked. The
 * constructor builds the fields, fills the reason list and ties the button to ChuyenNhomHoSo,
 * which checks the input, asks for confirmation and passes everything to the function of the same
 * name in the namespace. The student codes and the staff code come from outside, so Init and
 * setStaffCode have to be called before the user saves.
 */
#include "records/ui/ChuyenNhom.h"

#include <QCheckBox>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "core/config.h"
#include "core/database.h"
#include "core/messages.h"
#include "grid/ui/combofill.h"
#include "grid/ui/datebox.h"
#include "grid/ui/txcombo.h"
#include "records/chuyennhom.h"
#include "shell/rights.h"

namespace records {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

ChuyenNhom::ChuyenNhom(core::Database &db, int rights, bool isAdmin, QWidget *owner)
    : QDialog(owner)
    , m_db(db)
{
    setObjectName(QStringLiteral("ChuyenNhom"));
    // The dialog has to be created with new, and a pointer kept to it is no longer valid once it
    // has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(s("Chuyển nhóm hồ sơ"));
    auto *form = new QFormLayout(this);
    m_check = new QCheckBox(s("Lưu vào \"Quá trình học tập\""), this);
    m_check->setObjectName(QStringLiteral("bmCheck2"));
    m_check->setChecked(true);
    form->addRow(m_check);
    m_reason = new grid::TxCombo(this);
    m_reason->setObjectName(QStringLiteral("cboLydo"));
    m_reason->setHeaderVisible(false);
    form->addRow(s("Nhóm lưu:"), m_reason);
    m_date = new grid::DateBox(this);
    m_date->setObjectName(QStringLiteral("bmLich1"));
    m_date->resetToToday();
    form->addRow(s("Ngày lưu:"), m_date);
    m_note = new QLineEdit(this);
    m_note->setObjectName(QStringLiteral("txtGhiChu"));
    form->addRow(s("Ghi chú:"), m_note);
    auto *buttons = new QHBoxLayout;
    m_save = new QPushButton(s("&Lưu"), this);
    m_save->setObjectName(QStringLiteral("bmButton4"));
    auto *cancel = new QPushButton(s("Bỏ &qua"), this);
    cancel->setObjectName(QStringLiteral("bmButton3"));
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    buttons->addWidget(cancel);
    form->addRow(buttons);

    m_save->setEnabled(shell::toolAllowed(rights, shell::RightBit::Edit, isAdmin));
    grid::FillComboTieuThuc(*m_reason, m_db, QStringLiteral("LD"), false);
    // Added in code after the database's reasons, so the choice that brings students back does not
    // depend on that list.
    m_reason->AddItem(s("Đang theo học"), activeReasonKey());
    connect(m_save, &QPushButton::clicked, this, [this] { ChuyenNhomHoSo(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
}

bool ChuyenNhom::ChuyenNhomHoSo()
{
    // The method is public, so the edit right is tested here too, through the button state the
    // constructor set.
    if (!m_save->isEnabled())
        return false;
    // The choice is stored before the checks below, and a failure to store it does not stop the
    // move.
    const QString reason = m_reason->SelectedKey();
    (void)core::Config(m_db, QString()).SaveConfigShared(QStringLiteral("LydoluuChuyenNhom"), reason);
    if (!m_check->isChecked())
        return false;
    if (reason.isEmpty()) {
        core::ShowError(s("Chọn lý do lưu trữ"));
        return false;
    }
    if (!core::AskYesNo(s("Chắc chắn chuyển nhóm?")))
        return false;
    // The qualifier is needed: inside the class the bare name would find this method instead of
    // the free function.
    const records::GroupMove moved
        = records::ChuyenNhomHoSo(m_db, m_codes, reason, m_date->date(), m_note->text(), m_staffCode);
    // Refusals are shown whether or not the move succeeded. After an error the dialog stays open
    // with its input.
    core::ShowNotices(moved.refused);
    if (!moved.status.ok()) {
        core::ShowError(moved.status.error().message);
        return false;
    }
    close();
    return true;
}

} // namespace records
