#!/bin/sh
# Installs what is missing, builds the application and starts it.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release
cmake --build --preset release
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    exec xvfb-run -a build/release/bin/uv_vestra
fi
exec build/release/bin/uv_vestra
