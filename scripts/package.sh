#!/bin/sh
# Installs what is missing, builds the release program and makes its Debian package in build/package/.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release
cmake --build --preset release
cpack --preset release
