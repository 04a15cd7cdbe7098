# Sourced by the tests that run the packed program under Wine.
# Wine has DLLs of its own under some names a package ships (zlib1 among
# them) and prefers them: the program would run with Wine's zlib, not the one
# it ships. Every DLL the package holds at $1 is taken as native first, so
# the program loads it from the package; Wine's own programs, which the
# program's start may start too and which find no native one, keep Wine's
# ("n,b"). Wine's Mono and Gecko installers stay away.
package_dll_overrides() {
  local names
  names="$(find "$1" -iname '*.dll' -printf '%f\n' | sed 's/\.dll$//I' | sort -u | paste -sd, -)"
  [ -n "$names" ] || return 1
  echo "$names=n,b;mscoree,mshtml="
}
