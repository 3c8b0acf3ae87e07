# Run by ctest when it starts: lists the cases of one test program and adds, for each group of cases, one
# test that runs the group in one process and writes its results, and for each case a test that reports the
# case from those results. A group is a suite, split by engine where its cases are named per engine, so
# `ctest -E /Postgres` starts no process of PostgreSQL cases.
#
# Set by the program's include file: TAMIVO_TEST_EXE, TAMIVO_TEST_TARGET, TAMIVO_TEST_RESULTS,
# TAMIVO_TEST_TIMEOUT (seconds a group may take), TAMIVO_TEST_CASE_TIMEOUT (ignored per case, kept for the
# group's sum), TAMIVO_TEST_SCRIPTS, TAMIVO_TEST_CMAKE.

cmake_policy(PUSH)
cmake_policy(VERSION 3.25)

if(NOT EXISTS "${TAMIVO_TEST_EXE}")
    add_test("${TAMIVO_TEST_TARGET}_NOT_BUILT" "${TAMIVO_TEST_EXE}")
    cmake_policy(POP)
    return()
endif()

execute_process(
    COMMAND "${TAMIVO_TEST_CMAKE}" -E env QT_QPA_PLATFORM=offscreen "${TAMIVO_TEST_EXE}" --gtest_list_tests
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE listing_errors
    RESULT_VARIABLE listing_result
    TIMEOUT 60)
if(NOT listing_result EQUAL 0)
    add_test("${TAMIVO_TEST_TARGET}_NOT_LISTED" "${TAMIVO_TEST_EXE}" --gtest_list_tests)
    cmake_policy(POP)
    return()
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
set(groups "")
foreach(line IN LISTS lines)
    string(REGEX REPLACE " +#.*$" "" line "${line}")
    if(line STREQUAL "")
        continue()
    endif()
    if(NOT line MATCHES "^ ")
        string(REGEX REPLACE "\\.$" "" suite "${line}")
        continue()
    endif()
    string(STRIP "${line}" case)
    if(suite MATCHES "^DISABLED_" OR case MATCHES "^DISABLED_")
        continue()
    endif()
    # Cases named per engine or per word form their own group; numbered parameters stay with their suite.
    set(group "${suite}")
    set(filter "${suite}.*")
    if(case MATCHES "/([A-Za-z][A-Za-z0-9_]*)$")
        set(group "${suite}/${CMAKE_MATCH_1}")
        set(filter "${suite}.*/${CMAKE_MATCH_1}")
    endif()
    string(MAKE_C_IDENTIFIER "${group}" group_id)
    list(FIND groups "${group_id}" known)
    if(known EQUAL -1)
        list(APPEND groups "${group_id}")
        set(xml "${TAMIVO_TEST_RESULTS}/${group_id}.xml")
        set(run "${TAMIVO_TEST_TARGET}:${group}")
        add_test("${run}" "${TAMIVO_TEST_CMAKE}" "-DEXE=${TAMIVO_TEST_EXE}" "-DFILTER=${filter}" "-DXML=${xml}"
                 -P "${TAMIVO_TEST_SCRIPTS}/run-group.cmake")
        set_tests_properties("${run}" PROPERTIES
            FIXTURES_SETUP "${run}"
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
            TIMEOUT "${TAMIVO_TEST_TIMEOUT}")
    endif()
    set(name "${suite}.${case}")
    add_test("${name}" "${TAMIVO_TEST_CMAKE}" "-DXML=${TAMIVO_TEST_RESULTS}/${group_id}.xml" "-DSUITE=${suite}"
             "-DCASE=${case}" -P "${TAMIVO_TEST_SCRIPTS}/check-case.cmake")
    set_tests_properties("${name}" PROPERTIES
        FIXTURES_REQUIRED "${TAMIVO_TEST_TARGET}:${group}"
        SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]"
        TIMEOUT 60)
endforeach()

cmake_policy(POP)
