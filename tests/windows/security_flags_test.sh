#!/bin/bash
# Checks, without Wine, that the exe and every DLL of the Windows package ask
# Windows for address space layout randomisation (DYNAMIC_BASE), also above
# 4 GiB (HIGH_ENTROPY_VA), and for data pages that cannot run (NX_COMPAT):
# the DllCharacteristics field of each one's PE header.
# Usage: security_flags_test.sh <package.zip>
set -euo pipefail
PACKAGE="$1"
fail() {
  echo "security flags test: $*" >&2
  exit 1
}

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
unzip -q "$PACKAGE" -d "$work/unpacked"

# The IMAGE_DLLCHARACTERISTICS_ bits.
required=(HIGH_ENTROPY_VA:0x0020 DYNAMIC_BASE:0x0040 NX_COMPAT:0x0100)
checked=0 failed=0
while IFS= read -r -d '' binary; do
  name="${binary#"$work/unpacked/"}"
  value="$(x86_64-w64-mingw32-objdump -p "$binary" | awk '$1 == "DllCharacteristics" { print $2 }')"
  [ -n "$value" ] || fail "$name has no DllCharacteristics"
  missing=""
  for flag in "${required[@]}"; do
    (((0x$value & ${flag#*:}) != 0)) || missing+=" ${flag%%:*}"
  done
  if [ -n "$missing" ]; then
    echo "  $name: 0x$value, lacks$missing"
    failed=1
  else
    echo "  $name: 0x$value"
  fi
  checked=$((checked + 1))
done < <(find "$work/unpacked" -type f \( -iname '*.exe' -o -iname '*.dll' \) -print0 | sort -z)
[ "$checked" -gt 1 ] || fail "found no exe and DLLs in $PACKAGE"
[ "$failed" -eq 0 ] || fail "not every binary asks for ASLR, high-entropy addresses and DEP"
echo "all $checked binaries ask for ASLR, high-entropy addresses and DEP"
