#!/bin/bash
# CTest's way of running a Windows program: winerun.sh LOADER PROGRAM ARGS...
# Wine on a loaded machine now and then fails to start a process at all
# ("failed to map the shared user data"): the program never runs, so it
# prints nothing and ends with a failure. Only such a start is tried again;
# a program that printed anything ran, and its result stands as it is.
loader=$1
shift
out=$(mktemp) || exit 1
trap 'rm -f "$out"' EXIT
for attempt in 1 2 3; do
    # Shown as it comes (a test that hangs still shows how far it got).
    "$loader" "$@" | tee "$out"
    rc=${PIPESTATUS[0]}
    if [ $rc -eq 0 ] || [ -s "$out" ] || [ $attempt -eq 3 ]; then
        exit $rc
    fi
    echo "winerun: $1 did not start (exit code $rc, no output); starting it again" >&2
    sleep 1
done
