# Sourced by the scripts that run Windows programs: a virtual display with a
# window manager (without one Wine waits ~2 s at every hidden top-level
# window) and a persistent Wine server, all stopped again on exit.
export WINEDEBUG=${WINEDEBUG:--all}
# One prefix per build folder: each has its own Wine server, so two checkouts
# testing at once never end each other's programs.
export WINEPREFIX=${WINEPREFIX:-${BUILD_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build}/wineprefix}
# No crash debugger: a crashing program ends at once with a failure instead
# of hanging in winedbg until the test's time-out.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml=;winedbg.exe=d"}

# The loader and server match the test build (scripts/arch.sh): Debian's
# "wine" wrapper always picks the 32-bit loader when it is installed.
if [ "${BREVANE_TEST_ARCH:-32}" = 64 ]; then
    export WINELOADER=/usr/lib/wine/wine64 WINESERVER=/usr/lib/wine/wineserver64
else
    export WINELOADER=/usr/lib/wine/wine WINESERVER=/usr/lib/wine/wineserver
fi

_winenv_pids=()

winenv_stop() {
    "$WINESERVER" -k >/dev/null 2>&1 || true
    for p in "${_winenv_pids[@]}"; do kill "$p" >/dev/null 2>&1 || true; done
    for p in "${_winenv_pids[@]}"; do wait "$p" 2>/dev/null || true; done
    _winenv_pids=()
}

# winenv_start [use-real-display]: with "real" and a DISPLAY set, keeps it.
winenv_start() {
    if [ "${1:-}" = real ] && [ -n "${DISPLAY:-}" ]; then
        :
    else
        local n=$((90 + RANDOM % 400)) tries=0 pid i
        while :; do
            while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
            Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
            pid=$!
            for i in $(seq 100); do
                [ -e "/tmp/.X11-unix/X$n" ] && break
                kill -0 "$pid" 2>/dev/null || break
                sleep 0.1
            done
            if kill -0 "$pid" 2>/dev/null && [ -e "/tmp/.X11-unix/X$n" ]; then break; fi
            kill "$pid" 2>/dev/null || true
            tries=$((tries + 1))
            [ $tries -lt 5 ] || { echo "winenv: Xvfb did not start" >&2; return 1; }
            n=$((n + 1))
        done
        _winenv_pids+=($pid)
        export DISPLAY=":$n"
        openbox >/dev/null 2>&1 &
        _winenv_pids+=($!)
    fi
    trap winenv_stop EXIT
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        # The first start creates the prefix (about 15 s); later ones are quick.
        mkdir -p "$(dirname "$WINEPREFIX")"
        "$WINELOADER" wineboot -i >/dev/null 2>&1 || { echo "winenv: wineboot failed" >&2; return 1; }
        "$WINESERVER" -w
    fi
    # The server writes to the output it was started with, long after this
    # script has moved on: at its end it lists the objects still open, after
    # the test summary. Its words go to a log in the prefix instead.
    "$WINESERVER" -p >"$WINEPREFIX/wineserver.log" 2>&1
    "$WINELOADER" cmd /c exit >/dev/null 2>&1 || { echo "winenv: wine does not start" >&2; return 1; }
    # Wine's desktop process (explorer.exe) is started by the first program
    # that needs it, keeps that program's stderr open, and lives while any
    # program uses the desktop: in a parallel run the first test's output
    # then never ends and CTest times it out long after the test passed. A
    # program that waits here for the whole session keeps the desktop, started
    # with the server's log as its output.
    local hold
    # The sleep takes no output of ours: a script killed outright leaves it
    # behind, and it must not hold the caller's stderr open then.
    exec {hold}< <(exec sleep infinity </dev/null 2>/dev/null)
    _winenv_pids+=($!)
    "$WINELOADER" cmd /c "set /p x=" <&$hold >>"$WINEPREFIX/wineserver.log" 2>&1 &
    _winenv_pids+=($!)
    exec {hold}<&-
}
