#!/bin/sh
# Installs what is missing, builds ORVO with its tests (AddressSanitizer and
# UndefinedBehaviorSanitizer on), starts a throwaway PostgreSQL cluster and
# runs every test on SQLite and on PostgreSQL.
set -eu
cd "$(dirname "$0")"
root=$(pwd)

./scripts/install-deps.sh

build=build-tests
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DORVO_BUILD_TESTS=ON -DORVO_BUILD_BENCHMARKS=ON -DORVO_BENCHMARKS_COMPILE_ONLY=ON \
    -DORVO_SANITIZE=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)"

# Everything a run writes (the cluster, the tests' temporary files and
# databases, the school templates they are copied from) goes to one folder,
# in memory where the machine has /dev/shm: the tests sync their SQLite files
# at every commit, which on a disk costs more than the tests themselves.
base=/tmp
[ -d /dev/shm ] && [ -w /dev/shm ] && base=/dev/shm
run=$(mktemp -d "$base/orvo-test.XXXXXX")
chmod 755 "$run"
trap '"$root/scripts/pg-test-cluster.sh" stop "$run/pg"; rm -rf "$run"' EXIT
trap 'exit 130' INT TERM
for line in $("$root/scripts/pg-test-cluster.sh" start "$run/pg"); do
    export "${line?}"
done
export ORVO_TEST_PG_REQUIRED=1
mkdir -p "$run/tmp" "$run/templates"
export TMPDIR="$run/tmp"
export ORVO_TEST_TEMPLATE_DIR="$run/templates"

cd "$build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
