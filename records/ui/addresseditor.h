#pragma once

#include <QFrame>
#include <QPointer>
#include <QString>

#include "core/result.h"
#include "records/places.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace core {
class Database;
}

namespace grid {
class Sheet;
class TxCombo;
} // namespace grid

namespace records {

// The address editor frame of the student register: a house number, a street and the province, district and
// ward lists compose an address text and its place code, written into the grid's current cell (text) and
// its key (code). Districts and wards can be added (first free number 10-99) or renamed.
class AddressEditor final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AddressEditor)

public:
    AddressEditor(core::Database &db, QWidget *parent);
    ~AddressEditor() override;

    // The province lists (FillComboTinhHuyen with no parent); the register calls it when it sets itself up.
    void fillProvinces();

    // HienKhungDiaChi: lays the frame over the grid's current cell (the grid becomes its target).
    void HienKhungDiaChi(grid::Sheet &grid);
    // TachDiaChi: fills the editor from a stored address.
    void TachDiaChi(const QString &text);
    // GhepDiaChi: the composed text; code receives the place code.
    QString GhepDiaChi(QString &code) const;
    // Add (or rename) a district / a ward from the text typed in its list.
    void LuuQuanHuyen(bool add);
    void LuuXaPhuong(bool add);
    // Shows a refusal or error of a place save, or puts the added place into its combo and selects it.
    void showSaved(grid::TxCombo *combo, const QString &name, bool add, const core::Result<places::PlaceSave> &saved);
    // "OK": writes text and code into the target cell, remembers the province ("diachitinh"), hides.
    void accept();
    // "Close": hides without writing.
    void cancel();

    QLineEdit &houseNumber() const { return *m_house; }
    QLineEdit &street() const { return *m_street; }
    grid::TxCombo &provinces() const { return *m_province; }
    grid::TxCombo &districts() const { return *m_district; }
    grid::TxCombo &wards() const { return *m_ward; }
    QLabel &preview() const { return *m_preview; }
    QLabel &codeLabel() const { return *m_code; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onProvinceChanged();
    void onDistrictChanged();
    void onWardChanged();
    void refreshPreview();
    void tidy(QLineEdit *box);
    void fillDistricts();
    void fillWards();
    void enterIn(grid::TxCombo *combo);

    core::Database &m_db;
    QPointer<grid::Sheet> m_grid;
    QLineEdit *m_house = nullptr;
    QLineEdit *m_street = nullptr;
    grid::TxCombo *m_province = nullptr;
    grid::TxCombo *m_district = nullptr;
    grid::TxCombo *m_ward = nullptr;
    QLabel *m_preview = nullptr;
    QLabel *m_code = nullptr;
    QString m_districtKey;  // the remembered district
    QString m_wardKey;      // the remembered ward
    bool m_filling = false;
};

// Lays a frame over the grid's current cell: left at the cell's left, top just below the cell, pulled back
// inside the grid when it would run past its right edge or below its bottom.
void placeOverCell(QWidget &frame, grid::Sheet &grid);

} // namespace records
