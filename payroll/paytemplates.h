#pragma once

#include <QList>
#include <QString>

#include "core/databasefwd.h"
#include "core/result.h"
#include "core/rowguard.h"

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
    int stt = 0;            // the position stored; 0 for a row never stored
    core::RowStamp stamp {}; // the stored row's stamp as read
};

constexpr int kMaxTemplateRows = 255;

// The rows of a template in their order (stt), with their stamps.
core::Result<QList<TemplateRow>> loadTemplate(core::Database &db, const QString &maBL);

// Refuses, as "del" does, an item that a saved month uses: "Cột này đã định nghĩa lương tháng <m>/<y>" and
// "nên không xóa được" on the next line.
core::Status usedItemRefusal(core::Database &db, const QString &maCot);

// "thang/nam" of a saved month that holds amounts of the item (any template, unit or month); empty when none.
core::Result<QString> savedMonthUsing(core::Database &db, const QString &maCot);

// SaveBangLuongCT: checks every formula against the template's own codes and every note as typed first
// ("Công thức dòng <n> chưa hợp lệ", nothing written), then writes in one transaction the rows that differ from loaded (the template's rows as
// read, or as the last save returned them), stamped with `by`: stt = position; a stored row whose item was
// changed is replaced (no row is left behind under the old item); a stored row whose item was cleared is
// deleted; either is refused (usedItemRefusal, the error's code the row's position) when the old item leaves
// the template while a saved month uses it. A new row without an item is not stored. Each stored row is written
// only while it is as read: one changed or deleted since (or an item added meanwhile by another workstation)
// refuses the whole save with ErrorKind::Changed, naming the template, the item, who and when. Returns the rows
// as stored after the save (id 0 for rows not stored), the loaded set of the next save.
core::Result<QList<TemplateRow>> SaveBangLuongCT(core::Database &db, const QString &maBL,
                                                 const QList<TemplateRow> &rows, const QList<TemplateRow> &loaded,
                                                 const QString &by);

// Deletes a row of a template as it was read, unless a saved month uses its item (the refusal's message names
// the month) or the row changed since it was read (ErrorKind::Changed).
core::Status deleteTemplateItem(core::Database &db, const QString &maBL, const TemplateRow &read);

// XoaCongThucTinhluong: deletes every row of the template, each while it is as `loaded` (the template's rows as
// read) says; false (nothing deleted) when saved months hold amounts under it. A row changed or added since
// refuses (ErrorKind::Changed, naming the template, the item, who and when); the caller's transaction undoes
// what went before.
core::Result<bool> XoaCongThucTinhluong(core::Database &db, const QString &maBL, const QList<TemplateRow> &loaded);

// Paste: replaces the target template's rows (as `loaded` read them) by copies of the source's, in one
// transaction. Nothing changes (false) when there is no source, the source is the target, or saved months use
// the target; nor when a row of the target changed or was added since it was read (the refusal, as above).
core::Result<bool> pasteTemplate(core::Database &db, const QString &source, const QString &target,
                                 const QList<TemplateRow> &loaded);

} // namespace payroll
