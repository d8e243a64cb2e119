# orvo_add_gtest(<name> SOURCES <files...> LIBS <targets...>)
#
# Builds one GoogleTest executable with the shared test main and registers each
# of its test cases with CTest. Every test runs with the offscreen Qt platform
# and a fixed locale, so results never depend on the machine's desktop.
include(GoogleTest)

set(ORVO_TEST_ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen"
    "LANG=C.UTF-8"
    "LC_ALL=C.UTF-8"
    "TZ=Europe/Brussels"
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1"
    "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/support/lsan.supp:print_suppressions=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")

function(orvo_add_gtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE orvo_test_support ${ARG_LIBS} orvo_compiler_options)
    gtest_discover_tests(${name}
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "${ORVO_TEST_ENVIRONMENT}" TIMEOUT 300
        DISCOVERY_MODE PRE_TEST)
endfunction()
