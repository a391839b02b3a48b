#!/bin/sh
# Installs what is missing, builds everything and runs every test.
# Usage: scripts/test.sh [--asan]   (--asan: AddressSanitizer + UndefinedBehaviorSanitizer build)
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh --tests
preset=ci
if [ "${1:-}" = "--asan" ]; then
    preset=asan
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
    export LSAN_OPTIONS="suppressions=$(pwd)/tests/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
fi
jobs=$(nproc)
cmake --preset "$preset"
cmake --build --preset "$preset" -j "$jobs"
scripts/check_layering.sh
ctest --preset "$preset" -j "$jobs"
