#!/bin/sh
# Installs what is missing, builds ORVO with its tests (AddressSanitizer and
# UndefinedBehaviorSanitizer on), starts a throwaway PostgreSQL cluster and
# runs every test on SQLite and on PostgreSQL.
set -eu
cd "$(dirname "$0")"
root=$(pwd)

./scripts/install-deps.sh

build=build-tests
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DORVO_BUILD_TESTS=ON -DORVO_BUILD_BENCHMARKS=ON \
    -DORVO_SANITIZE=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)"

pgdir=$(mktemp -d /tmp/orvo-pg.XXXXXX)
trap '"$root/scripts/pg-test-cluster.sh" stop "$pgdir"' EXIT
trap 'exit 130' INT TERM
for line in $("$root/scripts/pg-test-cluster.sh" start "$pgdir"); do
    export "${line?}"
done
export ORVO_TEST_PG_REQUIRED=1

cd "$build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
