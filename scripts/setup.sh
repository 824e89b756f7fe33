#!/usr/bin/env bash
# Installs everything the project needs on a Debian 12 machine (run as root):
# the 32-bit MinGW-w64 toolchain, MinGW zlib, Wine with its 32-bit side, a
# virtual display with a window manager, CMake, GoogleTest sources, and a
# static MinGW libpng built from Debian's source package.
# Idempotent: on a ready machine it checks and returns in seconds.
set -euo pipefail

fail() { echo "setup: $*" >&2; exit 1; }
step() { echo "setup: $*"; }

[ "$(id -u)" = 0 ] || fail "must run as root (it installs packages)"

# libpng is built once per target: 32-bit for the deliverables, 64-bit for
# the test build on machines whose kernel cannot run 32-bit programs.
PNG_PREFIXES=(/opt/mingw32-libpng /opt/mingw64-libpng)
TOOLCHAINS=(mingw32 mingw64)
export DEBIAN_FRONTEND=noninteractive

PACKAGES=(g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine32:i386 wine64
          xvfb xauth openbox cmake dpkg-dev googletest imagemagick x11-apps
          procps python3-minimal)

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

need_src=0
for prefix in "${PNG_PREFIXES[@]}"; do
    [ -f "$prefix/lib/libpng16.a" ] || need_src=1
done

if [ ${#missing[@]} -gt 0 ] || [ $need_src = 1 ]; then
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        step "adding the i386 architecture (Wine's 32-bit side)"
        dpkg --add-architecture i386 || fail "dpkg --add-architecture i386 failed"
    fi
    # libpng has no MinGW package: its source comes from the deb-src entry.
    SRC_LIST=/etc/apt/sources.list.d/brevane-deb-src.sources
    if [ $need_src = 1 ] && [ ! -f "$SRC_LIST" ]; then
        step "adding a deb-src entry for bookworm main"
        cat > "$SRC_LIST" <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    fi
    step "apt-get update"
    apt-get update -qq || fail "apt-get update failed"
fi

if [ ${#missing[@]} -gt 0 ]; then
    step "installing: ${missing[*]}"
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/tmp/brevane-apt.log 2>&1 \
        || { tail -20 /tmp/brevane-apt.log >&2; fail "apt-get install failed (log: /tmp/brevane-apt.log)"; }
fi

for tool in i686-w64-mingw32-g++-posix x86_64-w64-mingw32-g++-posix i686-w64-mingw32-windres wine Xvfb openbox cmake; do
    command -v "$tool" >/dev/null || fail "$tool is missing after install"
done
[ -f /usr/src/googletest/CMakeLists.txt ] || fail "GoogleTest sources missing in /usr/src/googletest"
[ -f /usr/i686-w64-mingw32/lib/libz.a ] || fail "MinGW zlib (32-bit) missing"
[ -f /usr/x86_64-w64-mingw32/lib/libz.a ] || fail "MinGW zlib (64-bit) missing"

if [ $need_src = 1 ]; then
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    here=$(cd "$(dirname "$0")/.." && pwd)
    (cd "$work" && apt-get source -qq libpng1.6 >/dev/null 2>&1) || fail "apt-get source libpng1.6 failed"
    src=$(find "$work" -maxdepth 1 -type d -name 'libpng1.6-*' | head -1)
    [ -n "$src" ] || fail "libpng source tree not found"
    for i in 0 1; do
        prefix=${PNG_PREFIXES[$i]}
        [ -f "$prefix/lib/libpng16.a" ] && continue
        step "building libpng (${TOOLCHAINS[$i]}) into $prefix"
        b="$work/build-$i"
        cmake -S "$src" -B "$b" -DCMAKE_TOOLCHAIN_FILE="$here/cmake/${TOOLCHAINS[$i]}.cmake" \
            -DCMAKE_BUILD_TYPE=Release -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
            -DPNG_EXECUTABLES=OFF -DCMAKE_INSTALL_PREFIX="$prefix" >"$work/cfg.log" 2>&1 \
            || { tail -20 "$work/cfg.log" >&2; fail "libpng configure failed"; }
        cmake --build "$b" -j"$(nproc)" >"$work/build.log" 2>&1 \
            || { tail -20 "$work/build.log" >&2; fail "libpng build failed"; }
        cmake --install "$b" >/dev/null || fail "libpng install failed"
        [ -f "$prefix/lib/libpng16.a" ] || fail "libpng16.a not installed in $prefix"
    done
fi

step "ready"
