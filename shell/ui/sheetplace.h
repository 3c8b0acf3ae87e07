#pragma once

#include <functional>

namespace grid {
class Sheet;
}

namespace shell {

// Runs read, which fills sheet anew, and puts the user back where they were: the current cell on the row of the
// same key (else the same row number) and the same column, and the scroll bars where they stood.
void readAgainInPlace(grid::Sheet &sheet, const std::function<void()> &read);

} // namespace shell
