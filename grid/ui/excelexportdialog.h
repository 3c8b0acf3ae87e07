#pragma once

#include <functional>

#include <QString>

#include "grid/excelexport.h"

class QWidget;

namespace grid {

// The save dialog ("Chọn file", "Excel Workbook (*.xlsx)", "Book_dd.MM.yy_hh.mm.ss.xlsx"), then the export with
// heading and frame under a progress dialog; a refusal or a failed write is shown. Returns the written path,
// "" when the user cancelled or the export failed.
// Replaces the save dialog (tests answer with a path, "" for cancel); an empty chooser restores the dialog.
using ExcelPathChooser = std::function<QString(QWidget *owner, const QString &proposal)>;
void setExcelPathChooser(ExcelPathChooser chooser);

QString ExportGridWithDialog(QWidget *owner, const SheetModel &grid, ExcelExportSettings settings);

} // namespace grid
