#!/bin/bash
# Builds the packages twice, from two clean clones of the last commit in
# folders of different names, one after the other, in different time zones
# and locales, and fails unless both builds give the same bytes: the Debian
# package, and with "all" also the Windows zip and installer (scripts/windows.sh
# package, which builds Qt for Windows first if its cache lacks it). Only what
# the packages need is built for Linux: no tests, no benchmarks.
# Both folders lie on one file system, which lists a folder's files in the
# same order both times; so the first Linux build is also packed as a zip and
# an installer twice, once on a tmpfs, whose order differs.
# (CPack gives the three members of a .deb the modes its umask leaves; both
# builds use umask 022, the usual one.) On a difference, diffoscope (when
# installed) shows where.
# Usage: scripts/reproducible_check.sh [debian|all]     (default all)
set -euo pipefail
source "$(dirname "$0")/setup.sh"
ensure_packages git nsis

WHAT="${1:-all}"
case "$WHAT" in debian | all) ;; *) echo "usage: $0 [debian|all]" >&2; exit 2 ;; esac
JOBS="${QPM_JOBS:-$(nproc)}"
work=$(mktemp -d /tmp/qpm-reproducible.XXXXXX)
shm=""
trap 'rm -rf "$work" $shm' EXIT
first="$work/first"
second="$work/second-clone.d"

# Runs a command with its output in a log; shows the log if it fails.
logged() {
  local log="$1"
  shift
  "$@" >>"$log" 2>&1 || { cat "$log" >&2; echo "reproducible check: failed: $*" >&2; return 1; }
}

# Clones the last commit into <dir> and builds its packages there.
build() {
  local dir="$1"
  git clone -q "$ROOT" "$dir"
  logged "$dir.log" cmake -S "$dir" -B "$dir/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBUILD_TESTING=OFF -DQPM_BENCHMARKS=OFF
  logged "$dir.log" cmake --build "$dir/build" -j "$JOBS"
  (cd "$dir/build" && logged "$dir.log" cpack -G DEB)
  if [ "$WHAT" = all ]; then
    logged "$dir.windows.log" bash "$dir/scripts/windows.sh" package
  fi
}

failed=0
# Compares the files the same pattern finds under two folders.
compare() {
  local a_dir="$1" b_dir="$2" pattern="$3" a b
  a=$(cd "$a_dir" && ls $pattern)
  b=$(cd "$b_dir" && ls $pattern)
  [ "$a" = "$b" ] || { echo "different packages: $a / $b"; failed=1; return; }
  echo "$(cd "$a_dir" && sha256sum "$a")  (first)"
  echo "$(cd "$b_dir" && sha256sum "$b")  (second)"
  if ! cmp -s "$a_dir/$a" "$b_dir/$b"; then
    echo "$a differs"
    if command -v diffoscope >/dev/null; then
      diffoscope "$a_dir/$a" "$b_dir/$b" || true
    else
      echo "(apt-get install --no-install-recommends diffoscope shows where)"
    fi
    failed=1
  fi
}

(umask 022 && TZ=UTC LC_ALL=C.UTF-8 build "$first")
(umask 022 && TZ=QPM-14 LC_ALL=C build "$second")
compare "$first" "$second" 'build/*.deb'
if [ "$WHAT" = all ]; then
  compare "$first" "$second" 'build-windows/*.zip'
  compare "$first" "$second" 'build-windows/*.exe'
fi

# The file order: the same program packed on the disk and on a tmpfs.
if [ "$(stat -f -c %T /dev/shm 2>/dev/null)" = tmpfs ]; then
  shm=$(mktemp -d /dev/shm/qpm-reproducible.XXXXXX)
  for dir in "$work/packed" "$shm/packed"; do
    (cd "$first/build" && logged "$dir.log" cpack -G "ZIP;NSIS" -B "$dir")
  done
  echo "packed on $(stat -f -c %T "$work") and on tmpfs:"
  compare "$work/packed" "$shm/packed" '*.zip'
  compare "$work/packed" "$shm/packed" '*.exe'
else
  echo "no tmpfs at /dev/shm: the file order was not varied"
fi

[ "$failed" -eq 0 ] && echo "both builds gave the same bytes"
exit "$failed"
