#!/usr/bin/env bash
# Runs one test program against the throwaway PostgreSQL server of the CTest fixture
# (tests/pg_server.sh); reported as skipped, with the reason, when there is none.
#   run_on_server.sh SERVER_DIR [--windows EMULATOR...] TEST_PROGRAM [ARGS...]
# With --windows the program is a Windows one run under Wine, which sees this machine's
# folders on drive Z:.
dir="$1"
shift
seen="$dir"
if [ "${1:-}" = --windows ]; then
    shift
    seen="Z:$dir"
fi
if [ -f "$dir/skip" ]; then
    echo "SKIP: $(cat "$dir/skip")"
    exit 77
fi
if [ ! -f "$dir/url" ]; then
    echo "SKIP: the test server was not started"
    exit 77
fi
LANTING_TEST_SERVER="$seen" exec "$@"
