#!/usr/bin/env bash
# The README's main command: sets up the machine, builds both deliverables
# and runs the whole system. The simulated terminal (simterm.exe, standing in
# for MT4 and its expert advisor) loads Ostrel.dll, which starts
# BrevaneTester.exe.
#
#   bash scripts/run.sh                 with a display: the trader works in the
#                                       console; without one: the demo below
#   bash scripts/run.sh --demo          a short scripted session on a virtual
#                                       display, with screenshots and the log
#   bash scripts/run.sh --interactive   the trader's session (needs a display)
#
# Further arguments of an interactive session go to simterm.exe (see
# simterm.exe --help), e.g. --seed 7 --speed 15.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/arch.sh"

mode=auto
case "${1:-}" in
    --demo) mode=demo; shift ;;
    --interactive) mode=interactive; shift ;;
esac

has_display() {
    [ -n "${DISPLAY:-}" ] || return 1
    if command -v xdpyinfo >/dev/null 2>&1; then
        xdpyinfo >/dev/null 2>&1
    else
        local n=${DISPLAY#*:}
        [ "${DISPLAY%%:*}" != "" ] || [ -S "/tmp/.X11-unix/X${n%%.*}" ]
    fi
}

if [ $mode = auto ]; then
    if has_display; then mode=interactive; else mode=demo; fi
fi
if [ $mode = interactive ] && ! has_display; then
    echo "run: no display (DISPLAY=${DISPLAY:-unset}); use --demo for the scripted session" >&2
    exit 1
fi

bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" 32
build=${BUILD_DIR:-$root/build}
echo "run: the deliverables:"
ls -l "$build/bin/BrevaneTester.exe" "$build/bin/Ostrel.dll"

arch=$(test_arch)
run=$build
if [ "$arch" = 64 ]; then
    echo "run: this kernel cannot run 32-bit programs; running the 64-bit build of the same sources"
    bash "$root/scripts/build.sh" 64
    run=${build}64
fi

export BREVANE_TEST_ARCH=$arch BUILD_DIR=$run
# A Wine prefix of its own, so a test run at the same time is not disturbed.
export WINEPREFIX=${WINEPREFIX:-$run/wineprefix-run}
source "$root/scripts/winenv.sh"

winpath() { local p=$1; echo "Z:${p//\//\\}"; }

if [ $mode = interactive ]; then
    winenv_start real
    log=$run/simterm-session.log
    echo "run: starting the simulated terminal; press OK in the console's \"Startup\" box."
    echo "run: the session ends when you quit the console (File > Quit)."
    cd "$run/bin"
    set +e
    "$WINELOADER" simterm.exe --log "$(winpath "$log")" --seed "$RANDOM" --step 2 --refresh 4 "$@"
    rc=$?
    set -e
    echo "run: the terminal's log (every text sent and received): $log"
    exit $rc
fi

winenv_start
out=$run/demo
rm -rf "$out"
mkdir -p "$out"
echo "run: no display here: a scripted trader runs a short session on a virtual display"
cd "$run/bin"
set +e
"$WINELOADER" demotrader.exe "$(winpath "$out")"
rc=$?
set -e
echo "run: screenshots and the terminal's log are in $out:"
ls -1 "$out"
exit $rc
