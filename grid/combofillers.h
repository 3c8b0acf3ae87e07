#pragma once

#include <QString>

#include "core/databasefwd.h"
#include "core/result.h"
#include "grid/comboitem.h"

namespace grid {

// The lists that forms choose from. Each filler runs its query and returns the whole list, header, widths
// and the item to select; TxCombo::setList (or the ui overloads in grid/ui/combofill.h) puts it in a combo.
// A failed query comes back as the error; nothing is shown here. Every value is a bound parameter.

// The visible items of a catalogue kind (code longer than the kind, an 0 or Null), by name ("CD" by weight):
// name, code, weight; "VU": tenE, name, weight. Key ma, item data the weight. withAll adds a bold "Tất cả"
// keyed "0" first and selects it; otherwise the last default item (Defa) in list order is selected.
// extraCond is an SQL condition written in code (never user text) with its values in extraParams.
core::Result<ComboList> FillComboTieuThuc(core::Database &db, const QString &kind, bool withAll,
                                          const QString &extraCond = {}, const core::Params &extraParams = {});

// Every item of a kind, hidden ones too, by stt then name: name, weight as "### ### ###", code; default items
// get a fourth column "x" and blue text. withAll adds "Tất cả" with an empty key. The first item is selected.
core::Result<ComboList> FillComboTieuThucTrongSo(core::Database &db, const QString &kind, bool withAll);

// The open majors (ketthuc 0 or Null) whose code begins with prefix (all for an empty prefix), by code.
core::Result<ComboList> FillComboNganh(core::Database &db, const QString &prefix = {});

// The three-level place list "<madp> - <name>" by code: provinces bold, districts indented 8 and blue,
// communes indented 16. kind "DQ": places of that kind; "TR": the 5-character entries of kind TR with every
// province; any other kind: the administrative places (DP). withNone adds "Chưa có giá trị" first.
core::Result<ComboList> FillComboDiaPhuong(core::Database &db, bool withNone, const QString &kind);

// The administrative places under parent by name: provinces for an empty parent, the districts of a
// 2-character province, the communes of a district otherwise. The header is left as it was.
core::Result<ComboList> FillComboTinhHuyen(core::Database &db, const QString &parent);

// Empty code: the provinces. Otherwise the schools (kind TR) of the code's province, each shown as
// "<school>, <province>". For a code longer than 2 characters provinceName receives the province's name;
// with exactly 2 characters it keeps the caller's value.
core::Result<ComboList> FillListDiaPhuong(core::Database &db, const QString &provinceCode, QString &provinceName);

// "Tất cả", then for each of the three latest years with books, newest first, a bold year item (text and
// key the year) followed by that year's books "<ma>\t<ten>" keyed by ma, indented 8, in id order.
core::Result<ComboList> FillComboQuyenThu(core::Database &db);

// "Tất cả" (key "0"), "Học tiếp" (no key), "Lưu ban" (key "4"), "Thôi học" (key "8"); "Học tiếp" selected.
ComboList FillComboTinhTrang();

// "Tất cả" with an empty key, then each cashier name found on the receipts, text and key the name.
core::Result<ComboList> FillComboNhanVien(core::Database &db);

// The print layouts of a kind (loai Null for an empty kind): text tenthe, empty key, item data id.
core::Result<ComboList> FillComboMauIn(core::Database &db, const QString &kind);

// No window uses this third catalogue list: the items of a kind by name under the header "<header",
// "Tất cả" keyed "all" first when asked, the default item selected (the caller raises the change event).
core::Result<ComboList> catalogueNameList(core::Database &db, const QString &kind, bool withAll);

} // namespace grid
