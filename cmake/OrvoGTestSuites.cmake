# Script mode: lists the test suites of a GoogleTest program and writes the
# CTest file that registers one test per suite, and per backend for the
# suites that run each case on SQLite and on PostgreSQL:
#
#   cmake -D TEST_EXECUTABLE=<program> -D TEST_FILE=<file.cmake>
#         -D TEST_WORKDIR=<folder> -D TEST_TIMEOUT=<seconds>
#         -P OrvoGTestSuites.cmake
#
# A CTest test named "Backends/EleveTest.*/SQLite" runs the program with that
# filter. Starting a test program with its sanitizers and Qt costs a good
# part of a second; a suite runs its cases in one start. Suites whose name
# starts with DISABLED_ are left out, as GoogleTest leaves them out.

execute_process(
    COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${result}):\n${errors}")
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")

set(filters)
set(suite "")
foreach(line IN LISTS lines)
    # A comment follows the name: "  # GetParam() = SQLite".
    string(REGEX REPLACE "[ ]*#.*$" "" line "${line}")
    if(line STREQUAL "")
        continue()
    endif()
    if(NOT line MATCHES "^ ")
        set(suite "${line}")
        continue()
    endif()
    string(STRIP "${line}" case)
    if(suite MATCHES "^DISABLED_" OR case MATCHES "^DISABLED_")
        continue()
    endif()
    if(case MATCHES "/(SQLite|PostgreSQL)$")
        list(APPEND filters "${suite}*/${CMAKE_MATCH_1}")
    else()
        list(APPEND filters "${suite}*")
    endif()
endforeach()
list(REMOVE_DUPLICATES filters)

set(content "")
foreach(filter IN LISTS filters)
    string(APPEND content
        "add_test([==[${filter}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
        "set_tests_properties([==[${filter}]==] PROPERTIES\n"
        "    WORKING_DIRECTORY [==[${TEST_WORKDIR}]==] TIMEOUT ${TEST_TIMEOUT})\n")
endforeach()
file(WRITE "${TEST_FILE}" "${content}")
