#!/bin/sh
# Installs what is missing, builds everything and runs every test.
# Usage: scripts/test.sh [--asan | --clang]
#   --asan: AddressSanitizer + UndefinedBehaviorSanitizer build; --clang: built with Clang instead of GCC
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh --tests
preset=ci
case "${1:-}" in
--asan)
    preset=asan
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
    export LSAN_OPTIONS="suppressions=$(pwd)/tests/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    ;;
--clang)
    preset=clang
    ;;
"") ;;
*)
    echo "usage: scripts/test.sh [--asan | --clang]" >&2
    exit 2
    ;;
esac
jobs=$(nproc)
cmake --preset "$preset"
cmake --build --preset "$preset" -j "$jobs"
scripts/check_layering.sh
ctest --preset "$preset" -j "$jobs"
