#!/bin/sh
# Fails when a test file could reach into the next one of its unity batch, or
# would never be compiled.
#
# A file named ...Test.cpp keeps everything it declares in a namespace named
# after it (DatePartsTest.cpp: DatePartsTestFile): its first line of code,
# after the includes, opens that namespace, its last (before a moc include)
# closes it, no other line opens or closes it, and it defines no macro. It
# lies directly in one of the test folders that tests/CMakeLists.txt adds:
# each folder compiles its own files only, not those of its sub-folders.
# Prints each offending file with the rule it breaks.
set -eu
# The tree to check is the repository, or the one named by the argument.
cd "${1:-$(dirname "$0")/..}"

folders=$(sed -n 's/^[[:space:]]*add_subdirectory(\([^)]*\)).*/\1/p' tests/CMakeLists.txt)

status=0
for file in $(git ls-files --cached --others --exclude-standard -- 'tests/*Test.cpp'); do
    folder=${file#tests/}
    folder=${folder%/*}
    compiled=false
    for candidate in $folders; do
        [ "$folder" = "$candidate" ] && compiled=true
    done
    if ! $compiled; then
        echo "$file: a test file must lie directly in a compiled test folder ($(echo $folders | sed 's/ /, /g'))"
        status=1
        continue
    fi

    name=$(basename "$file" .cpp)File
    # Comments and string literals (raw ones too, over several lines) are
    # taken out before a line is judged, so that code after a comment's end,
    # or on a line opening one, still counts, and braces are counted as the
    # compiler sees them: the namespace must stay open from its first line to
    # its last.
    awk -v file="$file" -v name="$name" '
        function code_of(line,    out, c, next2, quote, open) {
            out = ""
            while (line != "") {
                if (incomment || rawend != "") {
                    c = index(line, incomment ? "*/" : rawend)
                    if (!c) return out
                    line = substr(line, c + (incomment ? 2 : length(rawend)))
                    incomment = 0
                    rawend = ""
                    out = out " "
                    continue
                }
                c = substr(line, 1, 1)
                next2 = substr(line, 1, 2)
                if (next2 == "//") return out
                if (next2 == "/*") { incomment = 1; line = substr(line, 3); continue }
                if (next2 == "R\"" && out !~ /[[:alnum:]_]$/ || out ~ /(u8|[uUL])$/ && next2 == "R\"") {
                    open = index(line, "(")
                    rawend = ")" substr(line, 3, open - 3) "\""
                    line = substr(line, open + 1)
                    out = out "\"\""
                    continue
                }
                if (c == "\"" || c == "'\''") {
                    quote = c
                    line = substr(line, 2)
                    while (line != "" && substr(line, 1, 1) != quote)
                        line = substr(line, substr(line, 1, 1) == "\\" ? 3 : 2)
                    line = substr(line, 2)
                    out = out quote quote
                    continue
                }
                out = out c
                line = substr(line, 2)
            }
            return out
        }
        {
            code = code_of($0)
            if (code ~ /^[[:space:]]*#[[:space:]]*define/) { print file ": defines a macro: " $0; bad = 1 }
            if (code ~ /^[[:space:]]*(#|$)/) next
            sub(/[[:space:]]+$/, "", code)
            if (code == "namespace " name " {") opened++
            if (first == "namespace " name " {" && depth <= 0 && !outside) {
                print file ": line " NR " lies outside \"namespace " name "\": " $0
                bad = outside = 1
            }
            opens = gsub(/{/, "{", code)
            closes = gsub(/}/, "}", code)
            depth += opens - closes
            if (!first) first = $0
            last = $0
            lastdepth = depth
        }
        END {
            if (first != "namespace " name " {")
                { print file ": the first line after the includes must be \"namespace " name " {\""; bad = 1 }
            if (last != "}  // namespace " name)
                { print file ": the last line before a moc include must be \"}  // namespace " name "\""; bad = 1 }
            if (opened > 1)
                { print file ": \"namespace " name " {\" must open the file once only"; bad = 1 }
            exit bad
        }' "$file" || status=1
done
exit $status
