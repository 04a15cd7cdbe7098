#!/bin/bash
# Installs the program into a scratch root twice, by `cmake --install` and from
# the Debian package CPack builds, and checks that both hold what a desktop
# needs and that the desktop files validate; that a software centre's catalogue
# composed from the installed tree keeps the program with its icon; that the
# window's X11 class is the one the menu entry names; that the packaged
# program is hardened; and that lintian finds no error in the package but the
# two placeholder-address ones (docs/package-checks.md), and no hardening tag.
# Usage: check_install.sh <build-dir> [--not-hardened]
#   --not-hardened: the build is not meant to be hardened (the sanitizer one).
set -euo pipefail
source "$(dirname "$0")/../../scripts/setup.sh"
build="$1"
hardening="${2:-}"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

mapfile -t expected < <(sed 's|^|usr/|' "$(dirname "$0")/installed_files.txt")
icon_sizes=(16 32 48 64 128 256)

# Width and height from a PNG's IHDR chunk.
png_size() {
  od -An -tu1 -j16 -N8 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }'
}

# The project has no homepage yet: AppStream 1.0 and later warn of that, and
# that warning alone may stay (docs/package-checks.md).
check_metainfo() {
  local report unexpected
  report=$(appstreamcli validate --no-net --pedantic --no-color "$1" 2>&1) && return 0
  unexpected=$(grep -E '^[EW]: ' <<<"$report" | grep -v ': url-homepage-missing$' || true)
  [ -z "$unexpected" ] && grep -q '^W: ' <<<"$report" || { echo "$report"; return 1; }
}

check_root() {
  local root="$1" file failed=0
  for file in "${expected[@]}"; do
    [ -f "$root/$file" ] || { echo "missing in $root: $file"; failed=1; }
  done
  [ -x "$root/usr/bin/quillmere-pattern-maker" ] || { echo "not executable: usr/bin/quillmere-pattern-maker"; failed=1; }
  desktop-file-validate "$root/usr/share/applications/org.quillmere.PatternMaker.desktop" || failed=1
  check_metainfo "$root/usr/share/metainfo/org.quillmere.PatternMaker.metainfo.xml" || failed=1
  for size in "${icon_sizes[@]}"; do
    [ "$(png_size "$root/usr/share/icons/hicolor/${size}x${size}/apps/org.quillmere.PatternMaker.png")" = "$size $size" ] ||
      { echo "icon is not ${size}x${size}"; failed=1; }
  done
  return $failed
}

# The catalogue appstreamcli composes from an installed tree, as a
# distribution's software centre data is made.
check_catalogue() {
  local root="$1" out="$scratch/catalogue" catalogue format=()
  # AppStream 1.2 and later cache icons as JPEG XL unless asked for PNG, the
  # format every software centre reads; older ones know only PNG.
  if appstreamcli compose --help 2>&1 | grep -q -- --image-format; then format=(--image-format=png); fi
  appstreamcli compose --no-net --no-color --origin=check --result-root="$out" "${format[@]}" "$root" >"$scratch/compose.log" 2>&1 ||
    { cat "$scratch/compose.log"; return 1; }
  catalogue=$(zcat "$out"/usr/share/swcatalog/xml/check.xml.gz)
  grep -q '<id>org.quillmere.PatternMaker</id>' <<<"$catalogue" ||
    { echo "catalogue lacks the component"; cat "$scratch/compose.log"; return 1; }
  grep -q '<icon type="cached" width="64" height="64">org.quillmere.PatternMaker.png</icon>' <<<"$catalogue" ||
    { echo "catalogue lacks the 64 px icon"; return 1; }
  [ "$(png_size "$out/usr/share/swcatalog/icons/check/64x64/org.quillmere.PatternMaker.png")" = "64 64" ] ||
    { echo "cached icon is not 64x64"; return 1; }
}

# The file type as the desktop's MIME database compiles it: the dialog's
# label as its comment and an icon the installed tree holds. No application
# opens such files (the program takes no command line), so neither the menu
# entry nor the AppStream data may claim the type.
check_mime() {
  local root="$1" mime="$scratch/mime" compiled icon
  rm -rf "$mime"
  mkdir -p "$mime/packages"
  cp "$root/usr/share/mime/packages/org.quillmere.PatternMaker.xml" "$mime/packages/"
  update-mime-database "$mime" >/dev/null || { echo "update-mime-database refused the file type"; return 1; }
  compiled="$mime/application/x-quillmere-pattern.xml"
  grep -q "<comment>Quillmere Pattern</comment>" "$compiled" ||
    { echo "the file type's comment is not \"Quillmere Pattern\""; return 1; }
  icon=$(sed -n 's/.*<icon name="\([^"]*\)".*/\1/p' "$compiled")
  [ -n "$icon" ] && [ -f "$root/usr/share/icons/hicolor/48x48/apps/$icon.png" ] ||
    { echo "the file type's icon ${icon:-(none)} is not installed"; return 1; }
  ! grep -q 'x-quillmere-pattern' "$root/usr/share/metainfo/org.quillmere.PatternMaker.metainfo.xml" \
    "$root/usr/share/applications/org.quillmere.PatternMaker.desktop" ||
    { echo "the program claims a file type it does not open"; return 1; }
}

# The class part of the window's WM_CLASS against the entry's StartupWMClass,
# on a virtual X server of its own.
check_window_class() {
  local root="$1" editor class wanted deadline
  # The shared start waits for Xvfb for as long as a loaded machine needs.
  start_xvfb 800x600x24 || return 1
  QT_QPA_PLATFORM=xcb "$root/usr/bin/quillmere-pattern-maker" &
  editor=$!
  deadline=$((SECONDS + 60))
  until class=$(xprop -name "Quillmere Pattern Maker" WM_CLASS 2>/dev/null); do
    [ "$SECONDS" -lt "$deadline" ] || break
    sleep 0.1
  done
  kill "$editor" "$XVFB_PID" 2>/dev/null || true
  wait "$editor" "$XVFB_PID" 2>/dev/null || true
  wanted=$(sed -n 's/^StartupWMClass=//p' "$root/usr/share/applications/org.quillmere.PatternMaker.desktop")
  # WM_CLASS(STRING) = "instance", "class"
  [ -n "$wanted" ] && [ "$(sed 's/.*, "\(.*\)"$/\1/' <<<"$class")" = "$wanted" ] ||
    { echo "window class ${class:-not found} does not match StartupWMClass=$wanted"; return 1; }
}

cmake --install "$build" --prefix "$scratch/installed/usr" >/dev/null
check_root "$scratch/installed"
check_catalogue "$scratch/installed"
check_mime "$scratch/installed"
check_window_class "$scratch/installed"

(cd "$scratch" && cpack --config "$build/CPackConfig.cmake" -B "$scratch/package" >/dev/null)
deb=$(ls "$scratch"/package/*.deb)
dpkg-deb --field "$deb" Package | grep -qx quillmere-pattern-maker
dpkg-deb --field "$deb" Depends | grep -q libqt6widgets6
dpkg -x "$deb" "$scratch/unpacked"
check_root "$scratch/unpacked"
file "$scratch/unpacked/usr/bin/quillmere-pattern-maker" | grep -q ', stripped' ||
  { echo "the packaged program is not stripped"; exit 1; }
# Features the program is not built with, each waived only where this
# hardening-check knows it: x86 control-flow protection (Debian 12's C
# start-up files carry no marking, so no program linked there can have it)
# and, off arm64, AArch64's branch protection, which newer ones ask for on
# every architecture.
if [ "$hardening" != --not-hardened ]; then
  waivable=(--nocfprotection)
  if [ "$(dpkg --print-architecture)" != arm64 ]; then waivable+=(--nobranchprotection); fi
  known=$(hardening-check --help 2>&1 || true)  # its help ends with status 1
  not_required=()
  for option in "${waivable[@]}"; do
    if [[ "$known" == *"$option"* ]]; then not_required+=("$option"); fi
  done
  hardening-check "${not_required[@]}" "$scratch/unpacked/usr/bin/quillmere-pattern-maker" ||
    { echo "the packaged program is not hardened"; exit 1; }
fi

"$(dirname "$0")/lintian_check.sh" "$deb" ${hardening:+"$hardening"}
