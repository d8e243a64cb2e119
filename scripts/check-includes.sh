#!/bin/sh
# Fails when a source file includes a header of a folder above its own:
#
#   core  <-  model, report  <-  widgets  <-  page folders  <-  shell  <-  main.cpp
#
# core includes only core; model and report include core and themselves;
# widgets include the libraries below them; a page folder includes anything
# but shell; shell is included by main.cpp alone. Among the page folders,
# the report-card ones keep an order of their own:
#
#   documents  <-  deliberation  <-  reportcards
#   documents  <-  attribution
#
# attribution and deliberation include no page folder but documents, and
# documents includes none of the three. Prints each offending line with the
# rule it breaks.
set -eu
cd "$(dirname "$0")/.."

git ls-files --cached --others --exclude-standard -- 'src/*.cpp' 'src/*.h' |
    xargs grep -Hn '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"/]*/' |
    awk '
    function allowed(from, to) {
        if (from == to) return 1
        if (from == "core") return 0
        if (from == "model" || from == "report") return to == "core"
        if (from == "widgets") return to == "core" || to == "model" || to == "report"
        if (to == "shell") return from == "main"
        if (from == "attribution" || from == "deliberation") return !page(to) || to == "documents"
        if (from == "documents") return to != "deliberation" && to != "reportcards" && to != "attribution"
        return 1
    }
    function page(folder) {
        return folder != "core" && folder != "model" && folder != "report" && folder != "widgets"
    }
    function rule(from, to) {
        if (from == "core") return "core includes only core"
        if (from == "model") return "model includes only core and model"
        if (from == "report") return "report includes only core and report"
        if (from == "widgets") return "widgets include only core, model, report and widgets"
        if (to == "shell") return "shell is included by main.cpp alone"
        if (from == "attribution" || from == "deliberation") return from " includes no page folder but documents"
        return "documents includes none of deliberation, reportcards and attribution"
    }
    {
        # src/<folder>/<file>:<line>:<text>, or src/main.cpp:<line>:<text>
        split($0, parts, ":")
        path = parts[1]
        n = split(path, dirs, "/")
        from = (n == 2) ? "main" : dirs[2]
        match($0, /#[[:space:]]*include[[:space:]]*"[^"\/]*\//)
        included = substr($0, RSTART, RLENGTH)
        sub(/.*"/, "", included)
        sub(/\/$/, "", included)
        if (!allowed(from, included)) {
            print $0 "    <- " rule(from, included)
            bad = 1
        }
    }
    END { exit bad }'
