# The program's libraries other than core, grid and the report engine: each rules and windows library is shared,
# so a change inside one relinks that library alone (CMAKE_LINK_DEPENDS_NO_SHARED) rather than every program and
# test that uses it. Their files are named libtamivo_<target>.so in the program's private library folder.
set(TAMIVO_PROGRAM_LIBRARIES
    shell fees records stock_cash payroll
    core_ui grid_ui reportlib_ui shell_ui fees_ui records_ui stock_cash_ui payroll_ui)
# No <target>_EXPORTS definition: nothing reads it, and the objects stay those of any other build of the sources.
foreach(target IN LISTS TAMIVO_PROGRAM_LIBRARIES)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME tamivo_${target} DEFINE_SYMBOL "")
endforeach()
