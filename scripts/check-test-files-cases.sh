#!/bin/sh
# Runs check-test-files.sh on small trees, one per rule, and fails when it
# accepts a file that breaks the rule or refuses one that keeps it.
set -eu
check=$(cd "$(dirname "$0")" && pwd)/check-test-files.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# case <expected: pass|fail> <path> : the file's text is read from stdin.
failures=0
case_of() {
    expected=$1
    path=$2
    tree=$work/tree
    rm -rf "$tree"
    mkdir -p "$tree/tests/core" "$tree/$(dirname "$path")"
    printf 'add_subdirectory(core)\n' >"$tree/tests/CMakeLists.txt"
    cat >"$tree/$path"
    git -C "$tree" init -q
    if "$check" "$tree" >"$work/out" 2>&1; then outcome=pass; else outcome=fail; fi
    if [ "$outcome" != "$expected" ]; then
        echo "$path: expected $expected, got $outcome: $(cat "$work/out")"
        failures=$((failures + 1))
    fi
}

case_of pass tests/core/GoodTest.cpp <<'CPP'
#include <gtest/gtest.h>

namespace GoodTestFile {
/* A comment's } and a string's } do not close anything. */
const char* text = R"json({
}})json";
const char brace = '}';  // }
TEST(Good, Holds) { EXPECT_TRUE(text && brace); }
}  // namespace GoodTestFile

#include "GoodTest.moc"
CPP

case_of fail tests/core/ReopenedTest.cpp <<'CPP'
namespace ReopenedTestFile {
}  // namespace ReopenedTestFile
int leaked = 0;
namespace ReopenedTestFile {
}  // namespace ReopenedTestFile
CPP

case_of fail tests/core/ClosedEarlyTest.cpp <<'CPP'
namespace ClosedEarlyTestFile {
}
int leaked = 0;
namespace Other {
}  // namespace ClosedEarlyTestFile
CPP

case_of fail tests/core/CommentFirstTest.cpp <<'CPP'
/* a declaration after a comment */ int leaked = 0;
namespace CommentFirstTestFile {
}  // namespace CommentFirstTestFile
CPP

case_of fail tests/core/MacroTest.cpp <<'CPP'
namespace MacroTestFile {
#define LEAKED 1
}  // namespace MacroTestFile
CPP

case_of fail tests/core/nested/NestedTest.cpp <<'CPP'
namespace NestedTestFile {
}  // namespace NestedTestFile
CPP

case_of fail tests/support/SupportTest.cpp <<'CPP'
namespace SupportTestFile {
}  // namespace SupportTestFile
CPP

exit $((failures != 0))
