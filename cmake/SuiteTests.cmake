# ctest entries for GoogleTest executables: one entry per test suite, never one
# process per case. A process start of a sanitizer build costs far more than
# most cases, so cases of a suite share one process.
#
# After each link the executable lists its suites (cmake/ListSuites.cmake) and
# the entries are written next to it, so new test files and new suites need no
# change here. Each executable also gets one entry that runs all its cases in
# one process in a shuffled, fixed order: every case must leave the singletons
# and stand-ins as it found them, so any order is safe.

set(ZORVELLO_SUITE_TIMEOUT 300)
set(ZORVELLO_SHUFFLED_TIMEOUT 1200)
set(ZORVELLO_SHUFFLE_SEED 20231)

function(zorvello_add_suites target)
  set(entries ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND}
            -D EXECUTABLE=$<TARGET_FILE:${target}>
            -D NAME=${target}
            -D OUTPUT=${entries}
            -D SUITE_TIMEOUT=${ZORVELLO_SUITE_TIMEOUT}
            -D SHUFFLED_TIMEOUT=${ZORVELLO_SHUFFLED_TIMEOUT}
            -D SHUFFLE_SEED=${ZORVELLO_SHUFFLE_SEED}
            -P ${CMAKE_SOURCE_DIR}/cmake/ListSuites.cmake
    BYPRODUCTS ${entries}
    VERBATIM)
  # Until the executable is built, ctest shows one entry saying so.
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  file(WRITE ${include_file}
    "if(EXISTS [=[${entries}]=])\n"
    "  include([=[${entries}]=])\n"
    "else()\n"
    "  add_test([=[${target}_NOT_BUILT]=] [=[${target}_NOT_BUILT]=])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# What a test executable's own sources need to start fast under the
# sanitizers. GCC's AddressSanitizer guards every static object of a
# translation unit, the UndefinedBehaviorSanitizer's hundreds of thousands of
# per-check records included, and registers each at process start; the test
# sources' own statics are the test registry, so they go unguarded. The
# engine's statics stay guarded, and nothing else changes.
function(zorvello_test_process target)
  if(ZORVELLO_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE --param=asan-globals=0 -fno-sanitize=vptr)
  endif()
endfunction()
