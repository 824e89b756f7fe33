#!/usr/bin/env bash
# Sets up the machine, builds, and runs every test under Wine on a virtual
# display. Arguments go to ctest (e.g. -R Bridge).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/arch.sh"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" 32
arch=$(test_arch)
build=${BUILD_DIR:-$root/build}
if [ "$arch" = 64 ]; then
    echo "test: this kernel cannot run 32-bit programs; testing the 64-bit build of the same sources"
    bash "$root/scripts/build.sh" 64
    build=${build}64
fi
export BREVANE_TEST_ARCH=$arch BUILD_DIR=$build
source "$root/scripts/winenv.sh"
winenv_start
cd "$build"
set +e
ctest --output-on-failure -j"${TEST_JOBS:-$(nproc)}" "$@"
rc=$?
set -e
exit $rc
