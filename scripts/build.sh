#!/usr/bin/env bash
# Builds everything. "build.sh" or "build.sh 32": the 32-bit deliverables and
# tests into build/ (BrevaneTester.exe and Ostrel.dll land in build/bin).
# "build.sh 64": the same sources as a 64-bit test build into build64/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
arch=${1:-32}
build32=${BUILD_DIR:-$root/build}
if [ "$arch" = 64 ]; then
    build=${build32}64
    extra=(-DDELIVERABLES_DIR="$build32/bin")
    toolchain=mingw64
else
    build=$build32
    extra=()
    toolchain=mingw32
fi
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$toolchain.cmake" "${extra[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)" -- --no-print-directory
