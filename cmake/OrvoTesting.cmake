# orvo_add_gtest(<name> SOURCES <files...> LIBS <targets...> [ALONE <files...>])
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
# program's files in batches, each batch one compilation. A file that cannot
# share a batch (a helper of the same name as a neighbour's, in an anonymous
# namespace) is named after ALONE and compiled on its own.
#
# Off by default: a batch does not only fail on a clash, it can also change a
# test silently. A name of a file's anonymous namespace hides, for the files
# after it in the batch, the fixture's name of the same spelling that they
# reach through a using-directive (EcoleDiplomesTest's Emma2012 turned
# EcoleTest's and EleveTest's pupil into another). The batches are safe
# only once no test file declares such a name.
option(ORVO_UNITY_TESTS "Compile each test program's files in batches (unity build)" OFF)
set(ORVO_UNITY_TESTS_BATCH 8 CACHE STRING "Files per batch of a test program's unity build")

function(orvo_add_gtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ALONE" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE orvo_test_support ${ARG_LIBS} orvo_compiler_options)
    # As a position-independent executable, a test program of this size
    # spends most of its start applying a million and a half relocations; a
    # fixed-address one has none to apply.
    target_link_options(${name} PRIVATE -no-pie)
    if(ORVO_UNITY_TESTS)
        set_target_properties(${name} PROPERTIES
            UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ORVO_UNITY_TESTS_BATCH})
        list(TRANSFORM ARG_ALONE PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
        set_source_files_properties(${ARG_ALONE} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        # In a batch each test file is an included one, and GCC takes a test
        # (global) deriving from its file's fixture (anonymous namespace) for
        # a header's mistake: the warning holds for headers alone.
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
