#!/bin/sh
# Fails when a test file could reach into the next one of its unity batch.
# A file named ...Test.cpp in a test folder keeps everything it declares in a
# namespace named after it (DatePartsTest.cpp: DatePartsTestFile): its first
# line of code, after the includes, opens that namespace, its last (before a
# moc include) closes it, and it defines no macro. Prints each offending file
# with the rule it breaks.
set -eu
cd "$(dirname "$0")/.."

status=0
for file in $(git ls-files --cached --others --exclude-standard -- 'tests/*Test.cpp' | grep -v '^tests/support/'); do
    name=$(basename "$file" .cpp)File
    awk -v file="$file" -v name="$name" '
        /^[[:space:]]*#[[:space:]]*define/ { print file ": defines a macro: " $0; bad = 1 }
        /^[[:space:]]*(#|\/\/|\/\*|\*|$)/ { next }
        !first { first = $0 }
        { last = $0 }
        END {
            if (first != "namespace " name " {")
                { print file ": the first line after the includes must be \"namespace " name " {\""; bad = 1 }
            if (last != "}  // namespace " name)
                { print file ": the last line before a moc include must be \"}  // namespace " name "\""; bad = 1 }
            exit bad
        }' "$file" || status=1
done
exit $status
