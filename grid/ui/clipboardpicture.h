#pragma once

class QWidget;

namespace grid {

// Puts the widget's picture (its whole inner area as drawn now) on the clipboard as a bitmap. A widget
// of no size leaves the clipboard untouched.
void CopyPicToClipboard(QWidget *widget);

} // namespace grid
