#!/bin/bash
# Installs the NSIS package under Wine without questions into Program Files,
# checks the program, its DLLs, the Start-menu entry (it must start the
# program), the uninstaller and the exe's icon, manifest and version
# information, then uninstalls and checks that all is gone, registry keys
# included.
# Usage: installer_test.sh <installer.exe> <project version> <icon.ico>
# Runs in a Wine prefix of its own, so that no earlier installation counts.
set -euo pipefail
INSTALLER="$1"
VERSION="$2"
ICON="$3"

source "$(dirname "$0")/../../scripts/setup.sh"

XVFB_PID=""
WINEPREFIX="$(mktemp -d)"
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The uninstaller may have stopped Wine's server already.
cleanup() {
  wineserver --kill 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
fail() {
  echo "installer test: $*" >&2
  exit 1
}
start_xvfb
wineboot --init >/dev/null 2>&1
target='C:\Program Files\Quillmere Pattern Maker'
dir="$(winepath -u "$target")"
wine "$INSTALLER" /S
wineserver --wait
for file in quillmere-pattern-maker.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll \
  styles/qmodernwindowsstyle.dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll zlib1.dll Uninstall.exe; do
  [ -f "$dir/$file" ] || fail "$file was not installed in $target"
done

# The keys the installer writes, which the uninstaller must remove.
keys=('HKLM\Software\Quillmere' 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillmere Pattern Maker')
for key in "${keys[@]}"; do
  wine reg query "$key" >/dev/null 2>&1 || fail "the installer wrote no $key"
done

menu='C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Quillmere Pattern Maker'
link="$(winepath -u "$menu")/Quillmere Pattern Maker.lnk"
[ -f "$link" ] || fail "no Start-menu entry"
# The link names its target in full in its ANSI texts: the installed exe. With
# no icon of its own, the entry shows its target's, the program's icon
# checked below.
link_texts="$(strings -a "$link")"
grep -Fqix "$target\\quillmere-pattern-maker.exe" <<<"$link_texts" ||
  fail "the Start-menu entry does not point to $target\\quillmere-pattern-maker.exe:"$'\n'"$link_texts"
# Started as a user starts it: through the entry, by the shell.
wine start "$menu\\Quillmere Pattern Maker.lnk"
wait_for_window 'Quillmere Pattern Maker' || fail "the Start-menu entry did not open the program's window"
echo "the Start-menu entry opened the program"
wineserver --kill
wineserver --wait

exe="$dir/quillmere-pattern-maker.exe"
headers="$(x86_64-w64-mingw32-objdump -p "$exe")"
grep -q 'Subsystem.*(Windows GUI)' <<<"$headers" || fail "the exe opens a console"
# The version texts, UTF-16 in the resource, one per line.
version_texts="$(wrestool --raw -x -t 16 "$exe" | iconv -f UTF-16LE -t UTF-8 2>/dev/null | tr -c '[:print:]' '\n')"
for text in "Quillmere Pattern Maker" "$VERSION" quillmere-pattern-maker.exe LegalCopyright; do
  grep -qx -- "$text" <<<"$version_texts" || fail "no \"$text\" in the exe's version information"
done
grep -q -- "^Copyright (C) [0-9]\{4\} " <<<"$version_texts" || fail "no copyright in the exe's version information"
# The application manifest Windows reads before the program starts.
manifest="$(wrestool --raw -x -t 24 "$exe")"
for setting in '<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>' '>PerMonitorV2</dpiAwareness>' \
  '>true/pm</dpiAware>' '>true</longPathAware>' 'level="asInvoker"'; do
  grep -Fq -- "$setting" <<<"$manifest" || fail "the exe's manifest lacks $setting"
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
[ ! -e "$link" ] || fail "the uninstaller left the Start-menu entry"
for key in "${keys[@]}"; do
  ! wine reg query "$key" >/dev/null 2>&1 || fail "the uninstaller left $key"
done
echo "installed, checked and uninstalled"
