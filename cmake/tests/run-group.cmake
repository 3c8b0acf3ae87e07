cmake_minimum_required(VERSION 3.25)

# Runs one group of a test program's cases in one process. The group passes when the program wrote its
# results: a failed case is reported by its own test; a crash or a hang leaves no results and fails here.
file(REMOVE "${XML}")
execute_process(COMMAND "${EXE}" "--gtest_filter=${FILTER}" "--gtest_output=xml:${XML}" RESULT_VARIABLE result)
if(NOT EXISTS "${XML}")
    message(FATAL_ERROR "${FILTER}: the program ended without results (${result})")
endif()
