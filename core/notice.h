#pragma once

#include <QList>
#include <QString>

namespace core {

// A message a rule hands back instead of showing it: the window shows it (core::ShowNotices) in the order given.
// Rules never show a box or ask; a question comes back as text and the rule is called again with the answer.
struct Notice
{
    enum class Kind
    {
        Error,
        Info
    };
    Kind kind = Kind::Error;
    QString text;

    static Notice error(const QString &text) { return { Kind::Error, text }; }
    static Notice info(const QString &text) { return { Kind::Info, text }; }
    friend bool operator==(const Notice &, const Notice &) = default;
};
using Notices = QList<Notice>;

// A grid row a rule refused, with the message that says why (row 0 when the message names no row).
struct RowError
{
    int row = 0;
    QString message;
    friend bool operator==(const RowError &, const RowError &) = default;
};
using RowErrors = QList<RowError>;

// The texts of the standard boxes, for rules that hand them back.
// "Bạn không có quyền thực hiện chức năng này": the one refusal text of a missing right.
QString NoRightText();
// "RẤT XIN LỖI!!!\nChức năng này đang phát triển, Quay lại phiên bản sau!": the feature is not ready.
QString NotReadyText();
// "Không đọc được dữ liệu  (<description> - <number>)": a failed read.
QString ReadErrorText(const QString &description, int number);
// Writes an error's routine and code to the program's log, where the user's sentence does not carry them.
void logErrorInfo(const QString &context, const QString &description, int number);

} // namespace core
