#!/bin/bash
# Installs the program into a scratch root twice, by `cmake --install` and from
# the Debian package CPack builds, and checks that both hold what a desktop
# needs and that the desktop files validate.
# Usage: check_install.sh <build-dir>
set -euo pipefail
build="$1"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

expected=(
  usr/bin/quillmere-pattern-maker
  usr/share/applications/org.quillmere.PatternMaker.desktop
  usr/share/metainfo/org.quillmere.PatternMaker.metainfo.xml
  usr/share/mime/packages/org.quillmere.PatternMaker.xml
)
icon_sizes=(16 32 48 64 128 256)
for size in "${icon_sizes[@]}"; do
  expected+=("usr/share/icons/hicolor/${size}x${size}/apps/org.quillmere.PatternMaker.png")
done

# Width and height from a PNG's IHDR chunk.
png_size() {
  od -An -tu1 -j16 -N8 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }'
}

check_root() {
  local root="$1" file failed=0
  for file in "${expected[@]}"; do
    [ -f "$root/$file" ] || { echo "missing in $root: $file"; failed=1; }
  done
  [ -x "$root/usr/bin/quillmere-pattern-maker" ] || { echo "not executable: usr/bin/quillmere-pattern-maker"; failed=1; }
  desktop-file-validate "$root/usr/share/applications/org.quillmere.PatternMaker.desktop" || failed=1
  appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/org.quillmere.PatternMaker.metainfo.xml" >/dev/null || failed=1
  for size in "${icon_sizes[@]}"; do
    [ "$(png_size "$root/usr/share/icons/hicolor/${size}x${size}/apps/org.quillmere.PatternMaker.png")" = "$size $size" ] ||
      { echo "icon is not ${size}x${size}"; failed=1; }
  done
  return $failed
}

cmake --install "$build" --prefix "$scratch/installed/usr" >/dev/null
check_root "$scratch/installed"

(cd "$scratch" && cpack --config "$build/CPackConfig.cmake" -B "$scratch/package" >/dev/null)
deb=$(ls "$scratch"/package/*.deb)
dpkg-deb --field "$deb" Package | grep -qx quillmere-pattern-maker
dpkg-deb --field "$deb" Depends | grep -q libqt6widgets6
dpkg -x "$deb" "$scratch/unpacked"
check_root "$scratch/unpacked"
