#!/bin/sh
# Installs what is missing, builds everything and runs every test.
# Usage: scripts/test.sh [--asan | --clang]
#   --asan: AddressSanitizer + UndefinedBehaviorSanitizer build; --clang: built with Clang instead of GCC
# The store's PostgreSQL cases run against a throwaway server started here and removed at the end
# (scripts/test_postgres.sh), unless UV_TEST_POSTGRES_URL already names one, or UV_TEST_POSTGRES=off
# leaves them out. UV_JOBS caps the parallel build and test jobs (default: every core).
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
jobs=${UV_JOBS:-$(nproc)}
cmake --preset "$preset"
cmake --build --preset "$preset" -j "$jobs"
scripts/check_layering.sh

postgres_dir=""
stop_postgres() {
    if [ -n "$postgres_dir" ]; then
        scripts/test_postgres.sh stop "$postgres_dir"
        postgres_dir=""
    fi
}
trap stop_postgres EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
if [ -z "${UV_TEST_POSTGRES_URL:-}" ] && [ "${UV_TEST_POSTGRES:-}" != "off" ]; then
    postgres_dir=$(mktemp -d)
    UV_TEST_POSTGRES_URL=$(scripts/test_postgres.sh start "$postgres_dir")
    export UV_TEST_POSTGRES_URL
fi
ctest --preset "$preset" -j "$jobs"
