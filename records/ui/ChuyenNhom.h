#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace core {
class Database;
}

namespace grid {
class DateBox;
class TxCombo;
} // namespace grid

namespace records {

// The dialog "Chuyển nhóm hồ sơ": archives the register's ticked students under a reason, or brings them back
// ("Đang theo học"). Not modal; deletes itself when closed. "&Lưu" needs the edit bit of the rights of the
// register that opened it.
class ChuyenNhom final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChuyenNhom)

public:
    ChuyenNhom(core::Database &db, int rights, bool isAdmin, QWidget *owner);

    void Init(const QStringList &codes) { m_codes = codes; }
    // The staff code the moved records are stamped with.
    void setStaffCode(const QString &code) { m_staffCode = code; }

    QCheckBox &keepHistory() const { return *m_check; }
    grid::TxCombo &cboLydo() const { return *m_reason; }
    grid::DateBox &bmLich1() const { return *m_date; }
    QLineEdit &txtGhiChu() const { return *m_note; }
    QPushButton &saveButton() const { return *m_save; }

    // "&Lưu": true when the move ran.
    bool ChuyenNhomHoSo();

private:
    core::Database &m_db;
    QStringList m_codes;
    QString m_staffCode;
    QCheckBox *m_check;
    grid::TxCombo *m_reason;
    grid::DateBox *m_date;
    QLineEdit *m_note;
    QPushButton *m_save;
};

} // namespace records
