#!/bin/sh
# Installs the Debian packages this project needs that are not installed yet.
# Usage: scripts/setup.sh [--tests]
#   --tests: also what the tests need, a PostgreSQL server among it (scripts/test_postgres.sh)
set -eu
# qt6-charts-dev's CMake files need Qt's OpenGL ones, which Debian keeps in libqt6opengl6-dev.
packages="qt6-base-dev qt6-charts-dev libqt6opengl6-dev libvips-dev libzip-dev libsqlite3-dev libpq-dev
libcurl4-openssl-dev nlohmann-json3-dev cmake ninja-build pkg-config g++ dpkg-dev fonts-dejavu-core xvfb xauth
qt6-translations-l10n"
if [ "${1:-}" = "--tests" ]; then
    packages="$packages libgtest-dev libbenchmark-dev libcpp-httplib-dev imagemagick chromium poppler-utils clang python3-pil openbox postgresql-15"
fi
missing=""
for package in $packages; do
    if ! dpkg -s "$package" >/dev/null 2>&1; then
        missing="$missing $package"
    fi
done
if [ -n "$missing" ]; then
    echo "Installing:$missing"
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
fi
