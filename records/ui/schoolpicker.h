#pragma once

#include <QFrame>
#include <QPointer>

class QLineEdit;

namespace core {
class Database;
}

namespace grid {
class Sheet;
class TxCombo;
} // namespace grid

namespace records {

// The school picker frame of the student register: the schools of a province, narrowed by typed text; the
// chosen one goes into the grid's current cell as "<school>, <province>" with its place code as the key.
class SchoolPicker final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SchoolPicker)

public:
    SchoolPicker(core::Database &db, QWidget *parent);
    ~SchoolPicker() override;

    void fillProvinces();
    // HienKhungTruong: lays the frame over the grid's current cell (the grid becomes its target).
    void HienKhungTruong(grid::Sheet &grid);
    // LoadTruong / LocTruong.
    void LoadTruong(const QString &provinceCode);
    void LocTruong(const QString &typed);
    // OK, Enter or a double click: the current school into the target cell; nothing without one.
    void accept();
    void cancel();

    grid::TxCombo &provinces() const { return *m_province; }
    QLineEdit &search() const { return *m_search; }
    grid::Sheet &schools() const { return *m_schools; }

private:
    core::Database &m_db;
    QPointer<grid::Sheet> m_target;
    grid::TxCombo *m_province = nullptr;
    QLineEdit *m_search = nullptr;
    grid::Sheet *m_schools = nullptr;
};

} // namespace records
