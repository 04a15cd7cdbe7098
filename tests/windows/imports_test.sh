#!/bin/bash
# Checks, without Wine, that the Windows package holds everything its
# programs load: every DLL that the exe and each shipped DLL (plugins
# included) import must lie beside the exe, where Windows looks first, or be
# on the list of DLLs Windows itself provides. Wine has DLLs of its own that
# Windows lacks, so a run under Wine cannot show a missing one.
# Usage: imports_test.sh <package.zip> <system_dlls.txt>
set -euo pipefail
PACKAGE="$1"
SYSTEM_LIST="$2"
fail() {
  echo "imports test: $*" >&2
  exit 1
}

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
unzip -q "$PACKAGE" -d "$work/unpacked"
top="$(dirname "$(find "$work/unpacked" -name quillmere-pattern-maker.exe)")"
[ -d "$top" ] || fail "no quillmere-pattern-maker.exe in $PACKAGE"

lower() { tr '[:upper:]' '[:lower:]'; }
# "<file> <imported dll>", one line per import, names in lower case.
while IFS= read -r -d '' binary; do
  name="${binary#"$top"/}"
  x86_64-w64-mingw32-objdump -p "$binary" | sed -n 's/^\s*DLL Name: //p' | lower |
    while read -r dll; do echo "$name $dll"; done
done < <(find "$top" -type f \( -iname '*.exe' -o -iname '*.dll' \) -print0) >"$work/imports"
[ -s "$work/imports" ] || fail "objdump found no imports at all"
find "$top" -maxdepth 1 -type f -iname '*.dll' -printf '%f\n' | lower >"$work/shipped"
grep -v '^#' "$SYSTEM_LIST" | lower >"$work/system"

# The imports found neither in the given list of shipped DLLs nor in the system's.
unmet() { awk -v imports="$work/imports" 'FILENAME != imports { known[$1]; next } !($2 in known)' "$1" "$work/system" "$work/imports"; }

echo "imports found:"
sort "$work/imports" | awk '{ print "  " $1 ": " $2 }'
missing="$(unmet "$work/shipped")"
[ -z "$missing" ] || fail "imported but neither shipped nor part of Windows:"$'\n'"$missing"

# The check itself: leaving out any shipped DLL that is imported must be noticed.
for dll in $(awk '{ print $2 }' "$work/imports" | sort -u | grep -Fxf "$work/shipped"); do
  grep -Fxv "$dll" "$work/shipped" >"$work/without" || true
  unmet "$work/without" | grep -q " $dll\$" || fail "a package without $dll passes the check"
done
echo "every import is shipped or part of Windows"
