/*
 * Gives the records tests one shared fixture, text helper and engine instantiation.
 */
#pragma once

#include "tests/fixtures/schooltest.h"

namespace records_test {

using testing_support::u;
using RecordsTest = testing_support::SchoolTest;

} // namespace records_test

#define RECORDS_INSTANTIATE(Suite) TAMIVO_INSTANTIATE_ENGINES(Suite)
