# orvo_add_gtest(<name> SOURCES <files...> LIBS <targets...>)
#
# Builds one GoogleTest executable with the shared test main and registers each
# of its test cases with CTest.
include(GoogleTest)

# The environment of every test (offscreen Qt platform, fixed locale and time
# zone, sanitizer options) is set by the shared test main itself
# (tests/support/TestMain.cpp), so a test binary run by hand behaves as under
# CTest.

function(orvo_add_gtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE orvo_test_support ${ARG_LIBS} orvo_compiler_options)
    gtest_discover_tests(${name}
        DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT 300
        DISCOVERY_MODE PRE_TEST)
endfunction()
