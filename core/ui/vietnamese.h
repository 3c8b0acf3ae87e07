#pragma once

namespace core {

// Makes Qt speak Vietnamese where it speaks for the program: dates, month and day names (the calendars) in the
// Vietnamese locale, and the texts of Qt's own dialogs, buttons and menus (file dialogs, standard buttons, the
// print dialog and preview, the edit menus) from the program's translation (resources/translations/qt_vi.ts),
// and the dates and sizes of Qt's file dialogs, which Qt writes in the machine's locale, in the program's; a file dialog's detail columns are widened to their Vietnamese captions as it shows.
// Runs once per process, before the first window is built; false when the translation could not be loaded.
bool useVietnamese();

} // namespace core
