#!/bin/sh
# A throwaway PostgreSQL cluster for the tests, on a private socket directory.
#
#   pg-test-cluster.sh start <dir>   creates and starts it; prints the
#                                    environment the tests read
#   pg-test-cluster.sh restart <dir> stops it (ending every session, as a
#                                    server restart does) and starts it again
#   pg-test-cluster.sh halt <dir>    stops it at once ("immediate": the
#                                    sessions are cut, as by a crash);
#                                    restart starts it again
#   pg-test-cluster.sh stop <dir>    stops it and removes <dir>
#
# The superuser "orvo_test" connects without a password over the socket; the
# database account of the program ("lusmrspxv", password "Qm840317", the
# program's defaults) exists too and must give its password.
set -eu

action=$1
dir=$2

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -n "$bindir" ] || { echo "PostgreSQL server binaries not found" >&2; exit 1; }

as_owner() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

case "$action" in
start)
    mkdir -p "$dir"
    chmod 755 "$dir"
    [ "$(id -u)" -eq 0 ] && chown postgres:postgres "$dir"
    as_owner "$bindir/initdb" -D "$dir/data" -U orvo_test -A trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 \
        || { cat "$dir/initdb.log" >&2; exit 1; }
    cat >"$dir/data/pg_hba.conf" <<HBA
local all orvo_test trust
local all all scram-sha-256
HBA
    as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
        -o "-k $dir -c listen_addresses='' -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
        start >/dev/null || { cat "$dir/server.log" >&2; exit 1; }
    as_owner "$bindir/psql" -h "$dir" -U orvo_test -d postgres -q -v ON_ERROR_STOP=1 \
        -c "CREATE ROLE lusmrspxv LOGIN CREATEDB PASSWORD 'Qm840317'" >/dev/null
    echo "ORVO_TEST_PGHOST=$dir"
    echo "ORVO_TEST_PGPORT=5432"
    echo "ORVO_TEST_PGUSER=orvo_test"
    ;;
restart)
    as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 -m fast restart >/dev/null \
        || { cat "$dir/server.log" >&2; exit 1; }
    ;;
halt)
    as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null \
        || { cat "$dir/server.log" >&2; exit 1; }
    ;;
stop)
    if [ -d "$dir/data" ]; then
        as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    ;;
*)
    echo "usage: $0 start|restart|halt|stop <dir>" >&2
    exit 2
    ;;
esac
