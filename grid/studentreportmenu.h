#pragma once

#include "core/databasefwd.h"
#include "core/inifile.h"

namespace grid {

class SheetModel;

// FillStudentReportMenu: appends the menu of student documents of the training side to the grid: group rows
// (level 0), item rows (level 16, blue) and the last plain rows, each keyed by its document, its caption in
// captionCol, the parameter's name two columns to the right and, in column 3, the parameter's value from
// section "IN" of the settings file (default "300"). One item per print layout of kind 10 follows
// "+ In Danh sách tự tạo". A failed read of the layouts leaves that group empty.
void FillStudentReportMenu(SheetModel &grid, int captionCol, core::Database &db, const core::IniFile &ini);

} // namespace grid
