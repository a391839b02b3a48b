#!/bin/sh
# Screenshots of the real window on a virtual X server with a window manager, at each screen size
# a shop has. Usage: scripts/screen_tour.sh <build dir> <output folder> [WIDTHxHEIGHT ...]
set -eu
build=$1
out=$2
shift 2
sizes=${*:-"1920x1080 1366x768"}
display=${UV_TOUR_DISPLAY:-:91}
for size in $sizes; do
    Xvfb "$display" -screen 0 "${size}x24" >/dev/null 2>&1 &
    xvfb=$!
    sleep 1
    DISPLAY=$display openbox >/dev/null 2>&1 &
    wm=$!
    sleep 1
    data=$(mktemp -d)
    DISPLAY=$display LOCALAPPDATA=$data UV_VESTRA_DEV=0 XDG_RUNTIME_DIR=/tmp \
        "$build/bin/screen_tour" "$out/$size" || true
    kill "$wm" "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    rm -rf "$data"
done
