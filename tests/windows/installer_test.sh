#!/bin/bash
# Installs the NSIS package under Wine without questions into Program Files,
# checks the whole welcome text, the program, its DLLs, the pattern file
# type, the Start-menu entry (it must start the program), that an installer
# and the uninstaller wait while the program runs, the uninstaller and the
# exe's icon, manifest and version information, the installer's and the
# uninstaller's own descriptions, then uninstalls and checks
# that all is gone, registry keys and the file type included.
# Usage: installer_test.sh <installer.exe> <project version> <icon.ico> <window_texts.exe>
# Runs in a Wine prefix of its own, so that no earlier installation counts.
set -euo pipefail
INSTALLER="$1"
VERSION="$2"
ICON="$3"
READER="$4"

source "$(dirname "$0")/../../scripts/setup.sh"
source "$(dirname "$0")/packed_program.sh"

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

# Version texts, UTF-16 in a PE file's resource, one per line.
version_texts_of() { wrestool --raw -x -t 16 "$1" | iconv -f UTF-16LE -t UTF-8 2>/dev/null | tr -c '[:print:]' '\n'; }
installer_texts="$(version_texts_of "$INSTALLER")"
for text in "Quillmere Pattern Maker" "$VERSION" LegalCopyright; do
  grep -qx -- "$text" <<<"$installer_texts" || fail "no \"$text\" in the installer's version information"
done
# The value of the version string $2 of the exe $1: the next text after its key.
version_value_of() { version_texts_of "$1" | awk -v key="$2" 'NF && found { print; exit } $0 == key { found = 1 }'; }
# What Windows shows of an exe: the description and original name of the
# exe $2 (the $1) must be $3 and $4.
check_exe_names() {
  local what="$1" exe="$2" description="$3" name="$4" shown
  shown="$(version_value_of "$exe" FileDescription)"
  [ "$shown" = "$description" ] || fail "the $what describes itself as \"$shown\", not \"$description\""
  shown="$(version_value_of "$exe" OriginalFilename)"
  [ "$shown" = "$name" ] || fail "the $what was first named \"$shown\", not \"$name\""
}
check_exe_names installer "$INSTALLER" "Quillmere Pattern Maker Setup" "$(basename "$INSTALLER")"

# The first page says which Windows the program needs.
needed='Windows 10 version 1809 or later (64-bit)'
wine "$INSTALLER" &
installer_pid=$!
page=""
for _ in $(seq 100); do
  page="$(wine "$READER" 'Quillmere Pattern Maker Setup' 2>/dev/null | tr -d '\r' || true)"
  grep -qF -- "$needed" <<<"$page" && break
  sleep 0.3
done
kill "$installer_pid" 2>/dev/null || true
wineserver --kill
wineserver --wait
# The whole welcome text, to its last sentence.
for sentence in "$needed" 'Setup will install it on this computer.' 'Click Next to continue.'; do
  grep -qF -- "$sentence" <<<"$page" || fail "the installer's first page does not say \"$sentence\":"$'\n'"$page"
done
echo "the first page says: $needed ... Click Next to continue."

wine "$INSTALLER" /S
wineserver --wait
for file in quillmere-pattern-maker.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll \
  styles/qmodernwindowsstyle.dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll zlib1.dll Uninstall.exe; do
  [ -f "$dir/$file" ] || fail "$file was not installed in $target"
done
# NSIS copies the installer's version information into the uninstaller;
# the uninstaller must still pass its own integrity check (it runs below).
check_exe_names uninstaller "$dir/Uninstall.exe" "Quillmere Pattern Maker Uninstall" Uninstall.exe
echo "the installer describes itself as Setup, the uninstaller as Uninstall"

# The keys the installer writes, which the uninstaller must remove.
uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillmere Pattern Maker'
extension='HKLM\Software\Classes\.qmpattern'
file_type='HKLM\Software\Classes\QuillmerePatternMaker.Pattern'
keys=('HKLM\Software\Quillmere' "$uninstall" "$extension" "$file_type")
for key in "${keys[@]}"; do
  wine reg query "$key" >/dev/null 2>&1 || fail "the installer wrote no $key"
done
# "<type> <data>" of the value $2 of the key $1 (the key's default for "").
value_of() {
  local which=(/v "$2")
  [ -n "$2" ] || which=(/ve)
  wine reg query "$1" "${which[@]}" 2>/dev/null | tr -d '\r' |
    awk -F '    ' -v name="${2:-(Default)}" '$2 == name { print $3 " " $4 }'
}
# The uninstall entry as Windows' settings read it.
entry() { value_of "$uninstall" "$1"; }
[ "$(entry DisplayVersion)" = "REG_SZ $VERSION" ] || fail "DisplayVersion is \"$(entry DisplayVersion)\""
[ "$(entry InstallLocation)" = "REG_SZ $target" ] || fail "InstallLocation is \"$(entry InstallLocation)\""
for flag in NoModify NoRepair; do
  [ "$(entry "$flag")" = "REG_DWORD 0x1" ] || fail "$flag is \"$(entry "$flag")\", not the DWORD 1"
done
# The installed size in KiB: the files' own, within a tenth.
read -r size_type size <<<"$(entry EstimatedSize)"
installed_kib=$(du -sk --apparent-size "$dir" | cut -f1)
[ "$size_type" = REG_DWORD ] && [ $((size)) -gt $((installed_kib * 9 / 10)) ] &&
  [ $((size)) -lt $((installed_kib * 11 / 10 + 1)) ] ||
  fail "EstimatedSize is \"$(entry EstimatedSize)\", for $installed_kib KiB installed"
echo "uninstall entry: version $VERSION, in $target, $((size)) KiB, no Modify or Repair"

# The pattern files' type, as Explorer shows it: its name and the program's
# icon, and no command, as the program opens no file it is given.
[ "$(value_of "$extension" "")" = "REG_SZ QuillmerePatternMaker.Pattern" ] ||
  fail ".qmpattern is of the type \"$(value_of "$extension" "")\""
[ "$(value_of "$file_type" "")" = "REG_SZ Quillmere Pattern" ] ||
  fail "the file type is named \"$(value_of "$file_type" "")\""
[ "$(value_of "$file_type\DefaultIcon" "")" = "REG_SZ $target\quillmere-pattern-maker.exe,0" ] ||
  fail "the file type's icon is \"$(value_of "$file_type\DefaultIcon" "")\""
! wine reg query "$file_type\shell" >/dev/null 2>&1 || fail "the file type has a command"
echo "file type: .qmpattern is \"Quillmere Pattern\" with the program's icon"

menu='C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Quillmere Pattern Maker'
link="$(winepath -u "$menu")/Quillmere Pattern Maker.lnk"
[ -f "$link" ] || fail "no Start-menu entry"
# The link names its target in full in its ANSI texts: the installed exe. With
# no icon of its own, the entry shows its target's, the program's icon
# checked below.
link_texts="$(strings -a "$link")"
grep -Fqix "$target\\quillmere-pattern-maker.exe" <<<"$link_texts" ||
  fail "the Start-menu entry does not point to $target\\quillmere-pattern-maker.exe:"$'\n'"$link_texts"
# Started as a user starts it: through the entry, by the shell, with the
# installed DLLs.
WINEDLLOVERRIDES="$(package_dll_overrides "$dir")"
export WINEDLLOVERRIDES
wine start "$menu\\Quillmere Pattern Maker.lnk"
wait_for_window 'Quillmere Pattern Maker' || fail "the Start-menu entry did not open the program's window"
echo "the Start-menu entry opened the program"

# While the program runs, the uninstaller and an installer over it say so and
# wait; once it is closed and the user clicks Retry they carry on. The box
# shows in silent runs too: an installer runs the old uninstaller silently.
running='Quillmere Pattern Maker is running.'
# Waits for the box of the window titled $1, closes the program and retries;
# before that, nothing may have been removed.
close_program_when_asked() {
  local box=""
  for _ in $(seq 100); do
    box="$(wine "$READER" "$1" 2>/dev/null | tr -d '\r' || true)"
    grep -qF -- "$running" <<<"$box" && break
    sleep 0.3
  done
  grep -qF -- "$running" <<<"$box" || fail "$2 while the program ran, and did not say so:"$'\n'"$box"
  [ -f "$exe" ] && [ -f "$dir/Qt6Core.dll" ] && wine reg query "$uninstall" >/dev/null 2>&1 ||
    fail "$2 removed files or the entry before the program was closed"
  wine taskkill /f /im quillmere-pattern-maker.exe >/dev/null 2>&1
  wait_for_window 'Quillmere Pattern Maker' gone 20 || fail "the program did not close"
  focus_window "$1"
  xdotool key Return  # Retry, the default button
}
exe="$dir/quillmere-pattern-maker.exe"
wine "$INSTALLER" /S &
close_program_when_asked 'Quillmere Pattern Maker Uninstall' "an installer over it went on"
wineserver --wait
[ -f "$exe" ] && [ -f "$link" ] || fail "the installer over the closed program did not install it"
echo "an installer over the running program waited for it to close"
wine start "$menu\Quillmere Pattern Maker.lnk"
wait_for_window 'Quillmere Pattern Maker' || fail "the Start-menu entry did not open the program again"
wine "$dir/Uninstall.exe" /S &
close_program_when_asked 'Quillmere Pattern Maker Uninstall' "the uninstaller went on"
wineserver --wait
sleep 2  # the uninstaller copies itself away and runs from there
wineserver --wait
[ ! -e "$exe" ] && [ ! -e "$dir/Qt6Core.dll" ] || fail "the uninstaller left the program once it was closed"
echo "the uninstaller waited for the program to close"
wine "$INSTALLER" /S
wineserver --wait

headers="$(x86_64-w64-mingw32-objdump -p "$exe")"
grep -q 'Subsystem.*(Windows GUI)' <<<"$headers" || fail "the exe opens a console"
version_texts="$(version_texts_of "$exe")"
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
