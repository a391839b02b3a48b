#!/bin/sh
# Builds the Debian package, unpacks it with dpkg-deb into a temporary folder and starts the unpacked
# program headless on a fresh data root: it must find its shipped files beside itself, lay out the
# data folders with the database and the starter photos, and exit cleanly.
# Usage: unpacked_start_test.sh <CPackConfig.cmake of a build tree>
set -eu
config=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

if ! cpack --config "$config" -B "$work/package" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    exit 1
fi
deb=$(ls "$work"/package/uv-vestra_*.deb)
dpkg-deb -x "$deb" "$work/root"

[ "$(dpkg-deb -f "$deb" Package)" = "uv-vestra" ] || fail "package name: $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Version)" = "0.8.5" ] || fail "version: $(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libqt6gui6 libqt6core6 libvips42 libzip4 libsqlite3-0 libcurl4; do
    echo "$depends" | grep -q "$library" || fail "Depends lacks $library: $depends"
done
if echo "$depends" | grep -q -- '-dev'; then
    fail "Depends names a development package: $depends"
fi

root=$work/root/usr
private=$root/lib/uv-vestra
for file in "$root/bin/uv_vestra" "$private/uv_vestra" "$private/translations/qtbase_ru.qm" \
    "$private/assets/branding/korvana_icon.ico" "$private/assets/mockups/your-logo.png" \
    "$root/share/icons/hicolor/256x256/apps/uv-vestra.png"; do
    [ -f "$file" ] || fail "not in the package: ${file#"$work/root"}"
done
desktop=$root/share/applications/uv-vestra.desktop
grep -qx 'Name=Корвана Beta' "$desktop" || fail "desktop entry name"
grep -qx 'Categories=Office;' "$desktop" || fail "desktop entry category"
grep -qx 'Exec=uv_vestra' "$desktop" || fail "desktop entry command"

# The source tree has the same starter files: marked here, a copy taken from there would show.
for shipped in "$private"/assets/mockups/*.jpg "$private"/assets/mockups/your-logo.png; do
    printf 'unpacked' >>"$shipped"
done

# Started through the link in bin/, from a folder with nothing of ours, as the menu entry would.
mkdir "$work/data" "$work/home" "$work/cwd"
status=0
(cd "$work/cwd" && env -u UV_VESTRA_DEV -u UV_VESTRA_RESOURCE_ROOT -u UV_VESTRA_REPORTING_URL \
    QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/cwd" HOME="$work/home" LOCALAPPDATA="$work/data" \
    UV_VESTRA_QUIT_AFTER_START=1 timeout 120 "$root/bin/uv_vestra") >"$work/run.log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
    cat "$work/run.log"
    fail "exit code $status"
fi

app_dir="$work/data/UV Vestra"
for folder in data exports backups logs assets/mockups/products assets/mockups/artwork assets/mockups/rendered; do
    [ -d "$app_dir/$folder" ] || fail "data folder missing: $folder"
done
database="$app_dir/data/uv_vestra.sqlite3"
if [ "$(head -c 15 "$database" 2>/dev/null)" != "SQLite format 3" ]; then
    fail "no database at $database"
fi
cmp -s "$private/assets/mockups/your-logo.png" "$app_dir/assets/mockups/your-logo.png" ||
    fail "placeholder artwork not copied from the package"
for photo in "$private"/assets/mockups/*.jpg; do
    name=$(basename "$photo")
    copied="$app_dir/assets/mockups/products/$name"
    if ! cmp -s "$photo" "$copied"; then
        fail "starter photo not copied from the package: $name"
    elif ! grep -qaF "assets/mockups/products/$name" "$database"; then
        fail "no mockup view refers to the copied $name"
    fi
done
log="$app_dir/logs/uv_vestra.log"
grep -q 'startup.begin' "$log" || fail "no start-up record in the log"
if grep -q 'ui.translations.missing' "$log"; then
    fail "Qt's Russian translations not found"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed; program output:"
    cat "$work/run.log"
    exit 1
fi
echo "package $(basename "$deb") unpacked and started cleanly"
