# orvo_add_gtest(<name> SOURCES <files...> LIBS <targets...>)
#
# Builds one GoogleTest executable with the shared test main and registers
# its suites with CTest: one test per suite, and per backend for the suites
# that run on SQLite and on PostgreSQL (cmake/OrvoGTestSuites.cmake). The
# list is made when the program is linked.

# The environment of every test (offscreen Qt platform, fixed locale and time
# zone, sanitizer options) is set by the shared test main itself
# (tests/support/TestMain.cpp), so a test binary run by hand behaves as under
# CTest.

set(ORVO_GTEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/OrvoGTestSuites.cmake)

function(orvo_add_gtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE orvo_test_support ${ARG_LIBS} orvo_compiler_options)
    # As a position-independent executable, a test program of this size
    # spends most of its start applying a million and a half relocations; a
    # fixed-address one has none to apply.
    target_link_options(${name} PRIVATE -no-pie)

    set(suites_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
    add_custom_command(TARGET ${name} POST_BUILD
        COMMAND ${CMAKE_COMMAND}
            -D TEST_EXECUTABLE=$<TARGET_FILE:${name}>
            -D TEST_FILE=${suites_file}
            -D TEST_WORKDIR=${CMAKE_CURRENT_BINARY_DIR}
            -D TEST_TIMEOUT=300
            -P ${ORVO_GTEST_SUITES_SCRIPT}
        BYPRODUCTS ${suites_file}
        VERBATIM)
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${suites_file})
endfunction()
