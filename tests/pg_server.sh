#!/usr/bin/env bash
# A throwaway PostgreSQL server for the tests: its own cluster, reached through a Unix
# socket beside it (or, for the Windows tests under Wine, over TCP on 127.0.0.1 only),
# trusting its one local user, stopped and removed at the end.
# PostgreSQL refuses to run as root, so as root (CI) it runs as the user "nobody". The
# cluster lives in a folder of its own under the temporary directory, owned by the user
# it runs as: the checkout may lie where that user cannot enter (a clone under /root).
#   pg_server.sh start DIR [socket|tcp]
#                            writes DIR/url (a libpq connection string), or DIR/skip with
#                            the reason when no server binaries are installed; DIR/server
#                            names the cluster's folder
#   pg_server.sh stop DIR
set -u
mode="$1"
dir="$2"
reach="${3:-socket}"

bindir=""
if command -v pg_config >/dev/null && [ -x "$(pg_config --bindir)/initdb" ]; then
    bindir="$(pg_config --bindir)"
fi
if [ -z "$bindir" ]; then
    bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
fi

as_owner() {
    if [ "$(id -u)" = 0 ]; then
        runuser -u nobody -- "$@"
    else
        "$@"
    fi
}

case "$mode" in
start)
    if [ -f "$dir/server" ]; then
        "$0" stop "$dir"
    fi
    rm -rf "$dir"
    mkdir -p "$dir"
    if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ] || [ ! -x "$bindir/pg_ctl" ]; then
        echo "PostgreSQL server binaries (initdb, pg_ctl) are not installed" > "$dir/skip"
        exit 0
    fi
    server="$(mktemp -d "${TMPDIR:-/tmp}/lanting-pg.XXXXXX")"
    echo "$server" > "$dir/server"
    if [ "$(id -u)" = 0 ]; then
        chown nobody "$server"
    fi
    chmod 700 "$server"
    as_owner "$bindir/initdb" -D "$server/data" -U lanting -A trust -E UTF8 --locale=C.UTF-8 \
        >"$dir/initdb.log" 2>&1 || { echo "initdb failed: $(tail -3 "$dir/initdb.log")" > "$dir/skip"; exit 1; }
    port=54329
    listen=""
    host="$server"
    if [ "$reach" = tcp ]; then
        port=54339
        listen=127.0.0.1
        host=127.0.0.1
    fi
    as_owner "$bindir/pg_ctl" -D "$server/data" -l "$server/server.log" -w -t 60 \
        -o "-k $server -c listen_addresses=$listen -p $port -c fsync=off -c full_page_writes=off -c max_connections=50" \
        start >/dev/null || { echo "server did not start: $(tail -5 "$server/server.log")"; exit 1; }
    as_owner "$bindir/createdb" -h "$server" -p "$port" -U lanting lanting_test || exit 1
    echo "host=$host port=$port dbname=lanting_test user=lanting" > "$dir/url"
    ;;
stop)
    server="$(cat "$dir/server" 2>/dev/null || true)"
    if [ -n "$server" ] && [ -d "$server/data" ] && [ -n "$bindir" ]; then
        as_owner "$bindir/pg_ctl" -D "$server/data" -m immediate -w stop >/dev/null 2>&1
    fi
    case "$server" in
    */lanting-pg.*) rm -rf "$server" ;;
    esac
    rm -rf "$dir"
    ;;
esac
