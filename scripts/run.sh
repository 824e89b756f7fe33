#!/usr/bin/env bash
# Sets up the machine, builds both deliverables and lists them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
ls -l "${BUILD_DIR:-$root/build}/bin/BrevaneTester.exe" "${BUILD_DIR:-$root/build}/bin/Ostrel.dll"
