#pragma once

#include <QString>

#include "core/databasefwd.h"
#include "core/result.h"
#include "grid/combofillers.h"

namespace grid {

class TxCombo;

// The fillers as forms call them: build the list and put it in the combo. A failed query shows the read-error
// box, leaves the combo empty and returns false. The change event is never raised.
bool putComboList(TxCombo &combo, const core::Result<ComboList> &list);

bool FillComboTieuThuc(TxCombo &combo, core::Database &db, const QString &kind, bool withAll,
                       const QString &extraCond = {}, const core::Params &extraParams = {});
bool FillComboTieuThucTrongSo(TxCombo &combo, core::Database &db, const QString &kind, bool withAll);
bool FillComboNganh(TxCombo &combo, core::Database &db, const QString &prefix = {});
bool FillComboDiaPhuong(TxCombo &combo, core::Database &db, bool withNone, const QString &kind);
bool FillComboTinhHuyen(const QString &parent, TxCombo &combo, core::Database &db);
bool FillListDiaPhuong(TxCombo &combo, core::Database &db, const QString &provinceCode, QString &provinceName);
bool FillComboQuyenThu(TxCombo &combo, core::Database &db);
void FillComboTinhTrang(TxCombo &combo);
bool FillComboNhanVien(TxCombo &combo, core::Database &db);
bool FillComboMauIn(TxCombo &combo, core::Database &db, const QString &kind);

} // namespace grid
