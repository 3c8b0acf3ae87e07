#pragma once

namespace grid {
class Sheet;
}

namespace shell {

// Widens the shown columns whose captions wrap, into the room the view has beside its columns: those that need
// least first, each to its caption on one line, while the room lasts.
void widenCaptionsIntoRoom(grid::Sheet &sheet);

} // namespace shell
