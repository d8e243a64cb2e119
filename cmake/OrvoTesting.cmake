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

# A test file spends much of its compilation parsing the same Qt, GoogleTest
# and project headers as its neighbours: a unity build compiles a test
# program's files in batches, each batch one compilation.
#
# In a batch, whatever a file declares at namespace scope is seen by the files
# after it, and a helper of theirs could silently take the place of a
# fixture's of the same name. So each test file keeps everything it declares
# in a namespace named after the file (DatePartsTest.cpp in
# DatePartsTestFile), which scripts/check-test-files.sh enforces; the other
# files of a test folder (fixtures defining a shared namespace's functions)
# are compiled on their own.
option(ORVO_UNITY_TESTS "Compile each test program's files in batches (unity build)" ON)
set(ORVO_UNITY_TESTS_BATCH 8 CACHE STRING "Files per batch of a test program's unity build")

function(orvo_add_gtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE orvo_test_support ${ARG_LIBS} orvo_compiler_options)
    # As a position-independent executable, a test program of this size
    # spends most of its start applying a million and a half relocations; a
    # fixed-address one has none to apply.
    target_link_options(${name} PRIVATE -no-pie)
    if(ORVO_UNITY_TESTS)
        set_target_properties(${name} PROPERTIES
            UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ORVO_UNITY_TESTS_BATCH})
        set(alone ${ARG_SOURCES})
        list(FILTER alone EXCLUDE REGEX "Test\\.cpp$")
        set_source_files_properties(${alone} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        # In a batch each test file is an included one, and GCC takes a test
        # deriving from a fixture of its file's anonymous namespace for a
        # header's mistake: the warning holds for headers alone.
        target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
    endif()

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
