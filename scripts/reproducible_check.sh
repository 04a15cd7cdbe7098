#!/bin/bash
# Builds the Debian package twice, from two clean clones of the last commit in
# folders of different names, one after the other, in different time zones
# and locales, and fails unless both packages have the same bytes. (CPack
# gives the three members of a .deb the modes its umask leaves, so both use
# umask 022, as Debian's own tools do.)
# Only the program and what the package holds are built: no tests, no
# benchmarks. On a difference, diffoscope (when installed) shows where.
# Usage: scripts/reproducible_check.sh
set -euo pipefail
source "$(dirname "$0")/setup.sh"
ensure_packages git

JOBS="${QPM_JOBS:-$(nproc)}"
work=$(mktemp -d /tmp/qpm-reproducible.XXXXXX)
trap 'rm -rf "$work"' EXIT

# Clones the last commit into <dir> and builds its Debian package there.
build_deb() {
  local dir="$1"
  git clone -q "$ROOT" "$dir"
  cmake -S "$dir" -B "$dir/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DQPM_BENCHMARKS=OFF \
    >"$dir.log" 2>&1 &&
    cmake --build "$dir/build" -j "$JOBS" >>"$dir.log" 2>&1 &&
    (cd "$dir/build" && cpack -G DEB >>"$dir.log" 2>&1) ||
    { cat "$dir.log" >&2; echo "reproducible check: the build in $dir failed" >&2; return 1; }
}

(umask 022 && TZ=UTC LC_ALL=C.UTF-8 build_deb "$work/first")
(umask 022 && TZ=QPM-14 LC_ALL=C build_deb "$work/second-clone.d")

# Compares the packages found by the same pattern in both builds.
failed=0
compare() {
  local pattern="$1" first second
  first=$(cd "$work/first" && ls $pattern)
  second=$(cd "$work/second-clone.d" && ls $pattern)
  [ "$first" = "$second" ] || { echo "the builds made different packages: $first / $second"; failed=1; return; }
  (cd "$work/first" && sha256sum "$first") | sed 's/^/first:  /'
  (cd "$work/second-clone.d" && sha256sum "$second") | sed 's/^/second: /'
  if ! cmp -s "$work/first/$first" "$work/second-clone.d/$second"; then
    echo "$first differs between the two builds"
    if command -v diffoscope >/dev/null; then
      diffoscope "$work/first/$first" "$work/second-clone.d/$second" || true
    else
      echo "(apt-get install --no-install-recommends diffoscope shows where)"
    fi
    failed=1
  fi
}
compare 'build/*.deb'
[ "$failed" -eq 0 ] && echo "both builds gave the same bytes"
exit "$failed"
