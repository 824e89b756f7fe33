#!/bin/bash
# CTest's way of running a Windows program: winerun.sh LOADER PROGRAM ARGS...
# Two failures of Wine itself are tried again; whatever the program did
# stands as it is:
# - Wine on a loaded machine now and then fails to start a process at all
#   ("failed to map the shared user data"): the program never runs, so it
#   prints nothing and ends with a failure.
# - 32-bit Wine now and then dies of a segmentation fault in its own code
#   while ending a process that still has a thread running (the crash
#   report's watcher is one), after the program is done. The Unix process is
#   killed by the signal: exit code 139. The program's own crashes are
#   Windows exceptions instead (an access violation ends with 5, after the
#   crash report's "crash:" line), and no program here ends with 139 itself.
#   A run that printed a FAILED line or a crash report keeps its result.
loader=$1
shift
out=$(mktemp) && err=$(mktemp) || exit 1
trap 'rm -f "$out" "$err"' EXIT
# A test list is read whole by CMake: only the run that counts is handed on,
# or a list printed twice would make every test run twice.
listing=
[[ " $* " == *" --gtest_list_tests "* ]] && listing=1
for attempt in 1 2 3; do
    {
        if [ -n "$listing" ]; then
            "$loader" "$@" >"$out"
            rc=$?
        else
            # Shown as it comes (a test that hangs still shows how far it got).
            "$loader" "$@" | tee "$out"
            rc=${PIPESTATUS[0]}
        fi
    } 2> >(tee "$err" >&2)
    wait $!
    if [ $attempt -eq 3 ]; then
        break
    elif [ $rc -ne 0 ] && ! [ -s "$out" ]; then
        echo "winerun: $1 did not start (exit code $rc, no output); starting it again" >&2
        sleep 1
    elif [ $rc -eq 139 ] && ! grep -q -e '^\[  FAILED  \]' -e '^crash:' "$out" "$err"; then
        echo "winerun: Wine crashed running $1 (exit code 139); starting it again" >&2
    else
        break
    fi
done
[ -n "$listing" ] && cat "$out"
exit $rc
