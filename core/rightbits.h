#pragma once

// Bits of a rights word (udeRights.quyen): what the user may do in the window a command key opens.
namespace core::RightBit {
constexpr int Edit = 2;     // add and edit
constexpr int Delete = 4;
constexpr int Print = 8;    // print, export and copy
} // namespace core::RightBit
