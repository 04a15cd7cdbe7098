#!/bin/bash
# A Debian unstable root, for the next Debian's compiler and Qt ahead of its
# release, on this machine (run as root).
#
#   bash scripts/unstable.sh run <command...>
#       runs the command in the root, as root, in the project directory,
#       which is bind-mounted there at the same path as here.
#   bash scripts/unstable.sh test
#       installs the build packages there (setup.sh's ensure_packages),
#       builds into build-unstable/ and runs every test.
#
# The root is made with debootstrap once, into
# ${QPM_UNSTABLE_CACHE:-/var/cache/quillmere-unstable}/sid, outside the
# clone; later runs reuse it as it was made, so a run tests the unstable of
# the day its root was made, not a moving target.
set -euo pipefail

SUITE=sid
NAME="Debian unstable"
CACHE="${QPM_UNSTABLE_CACHE:-/var/cache/quillmere-unstable}"
BUILD=build-unstable
SOURCES=("debian sid")
# The archive may serve an unstable Release file past its Valid-Until date.
APT_CONF=('Acquire::Check-Valid-Until "false";')
# shellcheck source=scripts/debian_root.sh
source "$(dirname "$0")/debian_root.sh"

case "${1:-}" in
run)
  shift
  run_command "$@"
  ;;
test)
  run_tests
  ;;
*)
  echo "usage: $0 run <command...> | test" >&2
  exit 2
  ;;
esac
