#pragma once

namespace grid {
class Sheet;
}

namespace shell {

// Widens the shown columns whose captions wrap, into the room the view has beside its columns: those that need
// least first, each to its caption on one line, while the room lasts.
void widenCaptionsIntoRoom(grid::Sheet &sheet);
// The same now and again whenever the grid's view is resized: a window that grows, as it does when it is
// maximised after its grid was filled, gives its wrapped captions the room it gained.
void keepCaptionsWhole(grid::Sheet &sheet);

} // namespace shell
