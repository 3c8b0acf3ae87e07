#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "core/databasefwd.h"
#include "core/result.h"
#include "shell/basket.h"

namespace shell {

// One item of the quick-find field list (cboFind).
struct QuickFindField
{
    QString caption;
    QString key;
};

// The longest text the quick search looks for (a name is shorter).
constexpr int kQuickSearchMaxLength = 200;

// The three fields the quick search looks in: "Mã hồ sơ" MaHS, "Mã học sinh" MaSV, "Họ và tên" HoTen.
const QList<QuickFindField> &quickFindFields();

// The students whose field holds `text` (any case, Vietnamese letters included; "%", "_" and quotes are
// matched as themselves), under the student-list condition, in tenViet order: their codes. The field must be
// one of quickFindFields()' keys (any case); otherwise, or with an empty text, it fails with
// "Chưa đủ điều kiện tìm kiếm."; a text with a character no field holds, or longer than kQuickSearchMaxLength, is
// refused as typed input is (core::CheckInputText).
core::Result<QStringList> findStudents(core::Database &db, const QString &field, const QString &text,
                                       const StudentCondition &condition);

} // namespace shell
