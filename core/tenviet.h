#pragma once

#include <QString>

namespace core {

// The full name with its given name (the last word) in front: the trimmed part after the last blank, one
// blank, and the trimmed part before it ("Nguyễn Thị Ánh" gives "Ánh Nguyễn Thị"). A name without a blank
// comes back unchanged.
QString GivenNameFirst(const QString &fullName);

// The sort key stored in tenViet of students and staff: runs of blanks made single, the given name moved in
// front, then the Vietnamese collation key (core::GetSortKeyVN). Lists ordered by it read by given name first.
QString TenVietKey(const QString &hoTen);

} // namespace core
