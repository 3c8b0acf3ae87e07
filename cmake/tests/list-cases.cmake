# Lists the cases of one test program and writes the ctest script that runs them, a group of cases in one process
# each. Run after the program is linked (tests/CMakeLists.txt) and, when that list is missing or older than the
# program, by discover.cmake at ctest's start.
#
# A group is a suite, split by engine where its cases are named per engine, so `ctest -E /Postgres` starts no
# process of PostgreSQL cases. Its test is the program itself with the group's filter: a failed case, a crash or
# a hang fails it, and gtest's output names the cases. Each group writes its gtest XML (TAMIVO_TEST_RESULTS), from
# which scripts/test.sh counts the cases. A group whose every case skipped, or that found no case (PostgreSQL's
# cases in a run without the server's variables), is reported as skipped.
#
# Set by the caller: TAMIVO_TEST_EXE, TAMIVO_TEST_TARGET, TAMIVO_TEST_RESULTS, TAMIVO_TEST_TIMEOUT (seconds a
# group may take), TAMIVO_TEST_CMAKE, TAMIVO_TEST_LIST (the script to write).

cmake_policy(PUSH)
cmake_policy(VERSION 3.25)

set(script "")
if(NOT EXISTS "${TAMIVO_TEST_EXE}")
    string(APPEND script "add_test(\"${TAMIVO_TEST_TARGET}_NOT_BUILT\" \"${TAMIVO_TEST_EXE}\")\n")
else()
    # The cases of every engine are listed whatever server the build sees (a program lists its PostgreSQL cases
    # when the server's variable is set): a run without a server finds none of them and its group shows as skipped.
    execute_process(
        COMMAND "${TAMIVO_TEST_CMAKE}" -E env QT_QPA_PLATFORM=offscreen TAMIVO_PG_HOST=listing
                "${TAMIVO_TEST_EXE}" --gtest_list_tests
        OUTPUT_VARIABLE listing
        ERROR_VARIABLE listing_errors
        RESULT_VARIABLE listing_result
        TIMEOUT 60)
    if(NOT listing_result EQUAL 0)
        string(APPEND script
               "add_test(\"${TAMIVO_TEST_TARGET}_NOT_LISTED\" \"${TAMIVO_TEST_EXE}\" --gtest_list_tests)\n")
        set(listing "")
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
        # The counts are named by program too: ctest includes every program's list in one scope.
        string(MAKE_C_IDENTIFIER "${TAMIVO_TEST_TARGET}_${group}" key)
        if(DEFINED cases_${key})
            math(EXPR cases_${key} "${cases_${key}} + 1")
        else()
            set(cases_${key} 1)
            list(APPEND groups "${key}")
            set(run_${key} "${TAMIVO_TEST_TARGET}:${group}")
            set(xml "${TAMIVO_TEST_RESULTS}/${group_id}.xml")
            set(run "${TAMIVO_TEST_TARGET}:${group}")
            # The summary ends with the skipped cases alone, or with none, when none passed and none failed.
            string(APPEND script
                "add_test(\"${run}\" \"${TAMIVO_TEST_EXE}\" \"--gtest_filter=${filter}\" \"--gtest_output=xml:${xml}\")\n"
                "set_tests_properties(\"${run}\" PROPERTIES ENVIRONMENT \"QT_QPA_PLATFORM=offscreen\""
                " TIMEOUT \"${TAMIVO_TEST_TIMEOUT}\""
                " SKIP_REGULAR_EXPRESSION \"\\\\[  PASSED  \\\\] 0 tests\\\\.\\n(\\\\[  SKIPPED \\\\][^\\n]*\\n)*\$\")\n")
        endif()
    endforeach()
    # Longer groups start first when ctest runs several at once and has no times of an earlier run: a group costs
    # its cases, a case of windows or journeys more than one of rules.
    set(weight 1)
    if(TAMIVO_TEST_TARGET MATCHES "journey|_ui_|assembled|_app_")
        set(weight 20)
    endif()
    foreach(key IN LISTS groups)
        math(EXPR cost "${cases_${key}} * ${weight}")
        string(APPEND script "set_tests_properties(\"${run_${key}}\" PROPERTIES COST ${cost})\n")
        unset(cases_${key})
        unset(run_${key})
    endforeach()
endif()

# Written whole, then put in place, so that a ctest that starts meanwhile reads the old list or the new one.
file(WRITE "${TAMIVO_TEST_LIST}.new" "${script}")
file(RENAME "${TAMIVO_TEST_LIST}.new" "${TAMIVO_TEST_LIST}")

cmake_policy(POP)
