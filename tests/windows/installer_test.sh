#!/bin/bash
# Installs the NSIS package under Wine without questions, checks the
# program, its DLLs, the Start-menu entry, the uninstaller and the exe's
# icon and version information, then uninstalls and checks that all is gone.
# Usage: installer_test.sh <installer.exe> <project version> <icon.ico>
# Runs in a Wine prefix of its own, so that no earlier installation counts.
set -euo pipefail
INSTALLER="$1"
VERSION="$2"
ICON="$3"
fail() {
  echo "installer test: $*" >&2
  exit 1
}

WINEPREFIX="$(mktemp -d)"
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The uninstaller may have stopped Wine's server already.
trap 'wineserver --kill 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
wineboot --init >/dev/null 2>&1
target="C:\\qpm-installer-test"
dir="$(winepath -u "$target")"
wine "$INSTALLER" /S "/D=$target"
wineserver --wait
for file in quillmere-pattern-maker.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll \
  styles/qwindowsvistastyle.dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll Uninstall.exe; do
  [ -f "$dir/$file" ] || fail "$file was not installed"
done

menu="$(winepath -u 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs')"
[ -n "$(find "$menu" -name 'Quillmere Pattern Maker.lnk')" ] || fail "no Start-menu entry"

exe="$dir/quillmere-pattern-maker.exe"
headers="$(x86_64-w64-mingw32-objdump -p "$exe")"
grep -q 'Subsystem.*(Windows GUI)' <<<"$headers" || fail "the exe opens a console"
# The version texts, UTF-16 in the resource, one per line.
version_texts="$(wrestool --raw -x -t 16 "$exe" | iconv -f UTF-16LE -t UTF-8 2>/dev/null | tr -c '[:print:]' '\n')"
for text in "Quillmere Pattern Maker" "$VERSION" quillmere-pattern-maker.exe; do
  grep -qx -- "$text" <<<"$version_texts" || fail "no \"$text\" in the exe's version information"
done
# The icon group, written out as an .ico, holds the committed icon's entries.
wrestool -x -t 14 "$exe" >"$dir.ico"
cmp -s -n "$(stat -c %s "$ICON")" "$dir.ico" "$ICON" || fail "the exe's icon is not $ICON"
rm -f "$dir.ico"

wine "$dir/Uninstall.exe" /S
wineserver --wait
sleep 2  # the uninstaller copies itself away and runs from there
wineserver --wait
[ ! -e "$exe" ] || fail "the uninstaller left the program"
[ -z "$(find "$menu" -name 'Quillmere Pattern Maker.lnk')" ] || fail "the uninstaller left the Start-menu entry"
echo "installed, checked and uninstalled"
