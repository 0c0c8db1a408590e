#!/usr/bin/env bash
# Runs one test program against the throwaway PostgreSQL server of the CTest fixture
# (tests/pg_server.sh); reported as skipped, with the reason, when there is none.
#   run_on_server.sh SERVER_DIR TEST_PROGRAM [ARGS...]
dir="$1"
shift
if [ -f "$dir/skip" ]; then
    echo "SKIP: $(cat "$dir/skip")"
    exit 77
fi
if [ ! -f "$dir/url" ]; then
    echo "SKIP: the test server was not started"
    exit 77
fi
LANTING_TEST_SERVER="$dir" exec "$@"
