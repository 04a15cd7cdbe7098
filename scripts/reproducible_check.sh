#!/bin/bash
# Builds the Debian package twice, from two clean clones of the last commit in
# folders of different names, one after the other, in different time zones
# and locales, the second on a tmpfs (which lists a folder's files in another
# order than a disk's file system) where there is room, and fails unless both
# packages have the same bytes. (CPack gives the three members of a .deb the
# modes its umask leaves; both use umask 022, the usual one.)
# Only the program and what the package holds are built: no tests, no
# benchmarks. On a difference, diffoscope (when installed) shows where.
# Usage: scripts/reproducible_check.sh
set -euo pipefail
source "$(dirname "$0")/setup.sh"
ensure_packages git

JOBS="${QPM_JOBS:-$(nproc)}"
work=$(mktemp -d /tmp/qpm-reproducible.XXXXXX)
other="$work"
# A build takes about 50 MB.
if [ "$(stat -f -c %T /dev/shm 2>/dev/null)" = tmpfs ] && [ "$(df -Pm /dev/shm | awk 'NR == 2 { print $4 }')" -gt 512 ]; then
  other=$(mktemp -d /dev/shm/qpm-reproducible.XXXXXX)
else
  echo "no tmpfs with room: both builds on $(stat -f -c %T "$work")"
fi
trap 'rm -rf "$work" "$other"' EXIT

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

first="$work/first"
second="$other/second-clone.d"
(umask 022 && TZ=UTC LC_ALL=C.UTF-8 build_deb "$first")
(umask 022 && TZ=QPM-14 LC_ALL=C build_deb "$second")

# Compares the packages the same pattern finds in both builds.
failed=0
compare() {
  local pattern="$1" a b
  a=$(cd "$first" && ls $pattern)
  b=$(cd "$second" && ls $pattern)
  [ "$a" = "$b" ] || { echo "the builds made different packages: $a / $b"; failed=1; return; }
  (cd "$first" && sha256sum "$a") | sed 's/^/first:  /'
  (cd "$second" && sha256sum "$b") | sed 's/^/second: /'
  if ! cmp -s "$first/$a" "$second/$b"; then
    echo "$a differs between the two builds"
    if command -v diffoscope >/dev/null; then
      diffoscope "$first/$a" "$second/$b" || true
    else
      echo "(apt-get install --no-install-recommends diffoscope shows where)"
    fi
    failed=1
  fi
}
compare 'build/*.deb'
[ "$failed" -eq 0 ] && echo "both builds gave the same bytes"
exit "$failed"
