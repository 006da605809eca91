#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR and checks that the program, the desktop entry, the
# AppStream metadata and the hicolor icons land where desktops look for them.
#
#   install-places-files.sh BUILD_DIR DESKTOP_ID EXECUTABLE
set -uo pipefail
build=$1 id=$2 executable=$3
stage=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-install.XXXXXX")
trap 'rm -rf "$stage"' EXIT

DESTDIR=$stage cmake --install "$build" --prefix /usr >"$stage.log" 2>&1 ||
    { cat "$stage.log" >&2; rm -f "$stage.log"; exit 1; }
rm -f "$stage.log"

expected=(
    usr/bin/$executable
    usr/share/applications/$id.desktop
    usr/share/metainfo/$id.metainfo.xml
    usr/share/icons/hicolor/scalable/apps/$id.svg
)
for size in 16 22 24 32 48 64 128 256; do
    expected+=("usr/share/icons/hicolor/${size}x$size/apps/$id.png")
done

status=0
for file in "${expected[@]}"; do
    [ -s "$stage/$file" ] || { echo "missing: /$file"; status=1; }
done
[ -x "$stage/usr/bin/$executable" ] || { echo "not executable: /usr/bin/$executable"; status=1; }
for size in 16 22 24 32 48 64 128 256; do
    file=$stage/usr/share/icons/hicolor/${size}x$size/apps/$id.png
    [ -s "$file" ] || continue
    actual=$(identify -format '%wx%h' "$file" 2>/dev/null)
    [ "$actual" = "${size}x$size" ] || { echo "$file is $actual, expected ${size}x$size"; status=1; }
done
# The installed tree as a software centre reads it: the metadata's launchable must name the
# installed desktop entry, whose icon must be found.
if command -v appstreamcli >/dev/null; then
    appstreamcli validate-tree --no-net "$stage/usr" || status=1
fi
[ $status -eq 0 ] && echo "installed: ${#expected[@]} files in their places"
exit $status
