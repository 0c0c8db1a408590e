#!/usr/bin/env bash
# A throwaway PostgreSQL server for the tests: its own cluster in DIR, reached only
# through a Unix socket in DIR, trusting its one local user, stopped and removed at the
# end. PostgreSQL refuses to run as root, so as root (CI) it runs as the user "nobody".
#   pg_server.sh start DIR   writes DIR/url (a libpq connection string), or DIR/skip with
#                            the reason when no server binaries are installed
#   pg_server.sh stop DIR
set -u
mode="$1"
dir="$2"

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
    rm -rf "$dir"
    mkdir -p "$dir"
    if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ] || [ ! -x "$bindir/pg_ctl" ]; then
        echo "PostgreSQL server binaries (initdb, pg_ctl) are not installed" > "$dir/skip"
        exit 0
    fi
    if [ "$(id -u)" = 0 ]; then
        chown nobody "$dir"
    fi
    as_owner "$bindir/initdb" -D "$dir/data" -U lanting -A trust -E UTF8 --locale=C.UTF-8 \
        >"$dir/initdb.log" 2>&1 || { echo "initdb failed: $(tail -3 "$dir/initdb.log")" > "$dir/skip"; exit 1; }
    as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
        -o "-k $dir -c listen_addresses= -p 54329 -c fsync=off -c full_page_writes=off -c max_connections=50" \
        start >/dev/null || { echo "server did not start: $(tail -5 "$dir/server.log")"; exit 1; }
    as_owner "$bindir/createdb" -h "$dir" -p 54329 -U lanting lanting_test || exit 1
    echo "host=$dir port=54329 dbname=lanting_test user=lanting" > "$dir/url"
    ;;
stop)
    if [ -d "$dir/data" ] && [ -n "$bindir" ]; then
        as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1
    fi
    rm -rf "$dir"
    ;;
esac
