#!/bin/sh
# Installs what is missing, builds ORVO (release) and starts it on its
# embedded SQLite database. Arguments are passed to the program.
set -eu
cd "$(dirname "$0")"

./scripts/install-deps.sh

build=build
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --parallel "$(nproc)"

exec "$build/src/orvo" "$@"
