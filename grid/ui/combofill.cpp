/*
 * Joins the list builders, which know nothing of widgets, to the combos on a form. The functions
 * that take a database call the overload of the same name without a combo and pass its result to
 * putComboList, where a failed read is handled for them all. FillComboTinhTrang needs no query, so
 * it sets its list directly and returns nothing.
 */
#include "grid/ui/combofill.h"

#include "core/database.h"
#include "core/messages.h"
#include "grid/ui/txcombo.h"

namespace grid {

bool putComboList(TxCombo &combo, const core::Result<ComboList> &list)
{
    // The combo is emptied before the error is shown, so entries of an earlier fill cannot be
    // taken for the answer to this one.
    if (!list.ok()) {
        combo.Clear();
        core::ShowReadError(list.error());
        return false;
    }
    combo.setList(list.value());
    return true;
}

bool FillComboTieuThuc(TxCombo &combo, core::Database &db, const QString &kind, bool withAll, const QString &extraCond,
                       const core::Params &extraParams)
{
    return putComboList(combo, FillComboTieuThuc(db, kind, withAll, extraCond, extraParams));
}

bool FillComboTieuThucTrongSo(TxCombo &combo, core::Database &db, const QString &kind, bool withAll)
{
    return putComboList(combo, FillComboTieuThucTrongSo(db, kind, withAll));
}

bool FillComboNganh(TxCombo &combo, core::Database &db, const QString &prefix)
{
    return putComboList(combo, FillComboNganh(db, prefix));
}

bool FillComboDiaPhuong(TxCombo &combo, core::Database &db, bool withNone, const QString &kind)
{
    return putComboList(combo, FillComboDiaPhuong(db, withNone, kind));
}

bool FillComboTinhHuyen(const QString &parent, TxCombo &combo, core::Database &db)
{
    // The builder takes the database first and parent second, the reverse of this function's
    // order.
    return putComboList(combo, FillComboTinhHuyen(db, parent));
}

bool FillListDiaPhuong(TxCombo &combo, core::Database &db, const QString &provinceCode, QString &provinceName)
{
    return putComboList(combo, FillListDiaPhuong(db, provinceCode, provinceName));
}

bool FillComboQuyenThu(TxCombo &combo, core::Database &db)
{
    return putComboList(combo, FillComboQuyenThu(db));
}

void FillComboTinhTrang(TxCombo &combo)
{
    combo.setList(FillComboTinhTrang());
}

bool FillComboNhanVien(TxCombo &combo, core::Database &db)
{
    return putComboList(combo, FillComboNhanVien(db));
}

bool FillComboMauIn(TxCombo &combo, core::Database &db, const QString &kind)
{
    return putComboList(combo, FillComboMauIn(db, kind));
}

} // namespace grid
