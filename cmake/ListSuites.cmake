# Writes the ctest entries of one GoogleTest executable (see SuiteTests.cmake).
# Inputs: EXECUTABLE, NAME, OUTPUT, SUITE_TIMEOUT, SHUFFLED_TIMEOUT, SHUFFLE_SEED.
set(listing ${OUTPUT}.json)
file(REMOVE ${OUTPUT} ${listing})
execute_process(COMMAND ${EXECUTABLE} --gtest_list_tests --gtest_output=json:${listing}
                RESULT_VARIABLE result
                OUTPUT_QUIET
                ERROR_VARIABLE errors
                TIMEOUT 120)
if(NOT result EQUAL 0 OR NOT EXISTS ${listing})
  message(FATAL_ERROR "Cannot list the test suites of ${EXECUTABLE} (${result}):\n${errors}")
endif()
file(READ ${listing} json)
string(JSON count LENGTH ${json} testsuites)

set(entries "")
if(count GREATER 0)
  string(APPEND entries
    "add_test([=[${NAME}.shuffled]=] [=[${EXECUTABLE}]=] --gtest_shuffle --gtest_random_seed=${SHUFFLE_SEED})\n"
    "set_tests_properties([=[${NAME}.shuffled]=] PROPERTIES TIMEOUT ${SHUFFLED_TIMEOUT} LABELS shuffled)\n")
  math(EXPR last "${count} - 1")
  foreach(index RANGE ${last})
    string(JSON suite GET ${json} testsuites ${index} name)
    string(APPEND entries
      "add_test([=[${NAME}.${suite}]=] [=[${EXECUTABLE}]=] [=[--gtest_filter=${suite}.*]=])\n"
      "set_tests_properties([=[${NAME}.${suite}]=] PROPERTIES TIMEOUT ${SUITE_TIMEOUT} LABELS suite)\n")
  endforeach()
endif()
file(WRITE ${OUTPUT} ${entries})
file(REMOVE ${listing})
