#pragma once

#include <QString>
#include <QStringView>

#include "core/result.h"

namespace core {

// Checks of text a user typed, run before it is saved. The database engines disagree on what a text may
// hold (PostgreSQL refuses NUL outright, SQLite's functions stop at it), so characters that no field
// needs are refused on input with a message naming the field.

// The position (in UTF-16 units) of the first character a typed text may not hold, or -1. Refused: the
// C0 controls U+0000-U+001F, DEL, the C1 controls U+0080-U+009F and surrogates without their pair. Tab,
// CR and LF are allowed when multiLine is set (long texts and notes).
qsizetype forbiddenCharAt(QStringView text, bool multiLine = false);

// The length of a text in characters as the database counts it (a surrogate pair is one).
qsizetype characterCount(QStringView text);

// What a typed value is checked against: the caption that names the field in the message, the column's
// size in characters (0 for no limit) and whether line breaks and tabs belong to it.
struct TextField
{
    QString caption;
    int maxLength = 0;
    bool multiLine = false;
};

// Error code of a refused input.
constexpr int kErrorBadInput = -422;

// The typed value against its field: a refused character gives
// "Thông tin <<caption>> tại dòng: <row> có ký tự không hợp lệ (U+xxxx).", a text longer than the field
// "Thông tin <<caption>> tại dòng: <row> dài quá <n> ký tự." (without the row part when row is 0).
Status CheckInputText(const QString &text, const TextField &field, int row = 0);

} // namespace core
