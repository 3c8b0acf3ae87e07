# Run by ctest when it starts: adds the tests of one test program from the list written when the program was
# linked (list-cases.cmake); lists the program's cases now only when that list is missing or older than the
# program or the listing script. Set by the program's include file: the variables list-cases.cmake reads.

if(NOT EXISTS "${TAMIVO_TEST_LIST}" OR NOT EXISTS "${TAMIVO_TEST_EXE}"
   OR "${TAMIVO_TEST_EXE}" IS_NEWER_THAN "${TAMIVO_TEST_LIST}"
   OR "${TAMIVO_TEST_SCRIPTS}/list-cases.cmake" IS_NEWER_THAN "${TAMIVO_TEST_LIST}")
    include("${TAMIVO_TEST_SCRIPTS}/list-cases.cmake")
endif()
include("${TAMIVO_TEST_LIST}")
