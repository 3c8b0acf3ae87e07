#pragma once

#include <QList>
#include <QString>

#include "core/database.h"
#include "core/result.h"

namespace payroll {

// One row of a pay formula template (kvCachTinhLuong): an item column of the pay sheet.
struct TemplateRow
{
    qint64 id = 0;      // 0: not stored yet
    QString maCot;      // the item's full code ("LL01", "CH02"); empty: the row's item was cleared
    QString congthuc;
    QString nhom;       // group code (kind "LT")
    int mau = -1;       // colour value, -1 none
    bool dam = false;
    bool nghien = false;
    bool noChuyen = false;
    QString ghichu;
};

constexpr int kMaxTemplateRows = 255;

// The rows of a template in their order (stt).
core::Result<QList<TemplateRow>> loadTemplate(core::Database &db, const QString &maBL);

// Refuses, as "del" does, an item that a saved month uses: "Cột này đã định nghĩa lương tháng <m>/<y>" and
// "nên không xóa được" on the next line.
core::Status usedItemRefusal(core::Database &db, const QString &maCot);

// "thang/nam" of a saved month that holds amounts of the item (any template, unit or month); empty when none.
core::Result<QString> savedMonthUsing(core::Database &db, const QString &maCot);

// SaveBangLuongCT: checks every formula against the template's own codes first ("Công thức dòng <n> chưa hợp
// lệ", nothing written), then writes the rows in one transaction: stt = position; a stored row whose item was
// changed is replaced (no row is left behind under the old item); a stored row whose item was cleared is
// deleted; either is refused (usedItemRefusal, the error's code the row's position) when the old item leaves
// the template while a saved month uses it. A new row without an item is not stored. Returns the rows' ids
// after the save (0 for rows not stored).
core::Result<QList<qint64>> SaveBangLuongCT(core::Database &db, const QString &maBL, const QList<TemplateRow> &rows);

// Deletes one item of a template unless a saved month uses it (the refusal's message names the month).
core::Status deleteTemplateItem(core::Database &db, const QString &maBL, const QString &maCot);

// XoaCongThucTinhluong: deletes every row of the template; false (nothing deleted) when saved months hold
// amounts under it.
core::Result<bool> XoaCongThucTinhluong(core::Database &db, const QString &maBL);

// Paste: replaces the target template's rows by copies of the source's, in one transaction. Nothing changes
// (false) when there is no source, the source is the target, or saved months use the target.
core::Result<bool> pasteTemplate(core::Database &db, const QString &source, const QString &target);

} // namespace payroll
