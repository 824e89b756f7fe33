#!/usr/bin/env bash
# The benchmark command: builds, then runs the real console through the real
# library under Wine and prints one table of figures (see BENCHMARKS.md).
# Not part of the tests. Arguments go to the benchmark program
# (--runs R, --quick, --only 5,7 ...). BENCH_CHUNKS sets how many generated
# chunks the dispatcher is fed (default 100000; 0 leaves that figure out).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/arch.sh"
bash "$root/scripts/setup.sh" >/dev/null
bash "$root/scripts/build.sh" 32 >/dev/null
arch=$(test_arch)
build=${BUILD_DIR:-$root/build}
if [ "$arch" = 64 ]; then
    echo "bench: this kernel cannot run 32-bit programs; measuring the 64-bit build of the same sources"
    bash "$root/scripts/build.sh" 64 >/dev/null
    build=${build}64
fi
export BREVANE_TEST_ARCH=$arch BUILD_DIR=$build
source "$root/scripts/winenv.sh"
winenv_start
cd "$build/bin"
echo "machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) cores," \
     "$(free -g | awk '/Mem:/{print $2}') GB, Linux $(uname -r), $("$WINELOADER" --version)"
"$WINELOADER" brevane_bench.exe "$@"
# The dispatcher fed generated chunks, in the console's own code: the soak
# test with the large count.
chunks=${BENCH_CHUNKS:-100000}
[ "$chunks" = 0 ] && exit 0
SOAK_CHUNKS=$chunks "$WINELOADER" soak_console_test.exe --gtest_filter='*GeneratedChunks*' 2>&1 |
    grep -E '^(chunks|\[  (PASSED|FAILED) )' || true
