#!/bin/bash
# A Debian 13 root for building and testing the project with Debian 13's
# compiler, Qt and libpng on this machine (run as root).
#
#   bash scripts/debian13.sh run <command...>
#       runs the command in the root, as root, in the project directory,
#       which is bind-mounted there at the same path as here.
#   bash scripts/debian13.sh test
#       installs the build packages there (setup.sh's ensure_packages),
#       builds into build-debian13/, runs every test, builds the Debian
#       package and runs Debian 13's lintian on it.
#   bash scripts/debian13.sh packager
#       in a second, small Debian 13 root that holds only the packages a
#       source build needs (PACKAGER_PACKAGES), builds and installs the
#       program as a packager would (tests/install/packager_build.sh, into
#       build-packager/).
#
# The root is made with debootstrap once, into
# ${QPM_DEBIAN13_CACHE:-/var/cache/quillmere-debian13}/trixie (the small one
# into packager/trixie there), outside the clone; later runs reuse it.
set -euo pipefail

SUITE=trixie
NAME="Debian 13"
CACHE="${QPM_DEBIAN13_CACHE:-/var/cache/quillmere-debian13}"
BUILD=build-debian13
# The suite with its updates and security fixes: the main suite alone can
# list a revision whose source files the archive no longer holds.
SOURCES=("debian trixie" "debian trixie-updates" "debian-security trixie-security")
APT_CONF=()
# shellcheck source=scripts/debian_root.sh
source "$(dirname "$0")/debian_root.sh"
# A packager's build needs no more (README.md, "Building from source").
PACKAGER_PACKAGES=(cmake make g++ qt6-base-dev libpng-dev zlib1g-dev)

case "${1:-}" in
run)
  shift
  run_command "$@"
  ;;
test)
  run_tests
  in_root /bin/bash -c '
    set -euo pipefail
    (cd "$1" && rm -f ./*.deb && cpack -G DEB >/dev/null)
    bash tests/install/lintian_check.sh "$1"/*.deb' _ "$BUILD"
  ;;
packager)
  # Not under trixie/: the main root's checks look at every mount below it.
  TARGET="$CACHE/packager/$SUITE"
  LOCK="$TARGET.lock"
  ROOT_PACKAGES=("${PACKAGER_PACKAGES[@]}")
  prepare_root
  in_root bash tests/install/packager_build.sh "$ROOT/build-packager"
  ;;
*)
  echo "usage: $0 run <command...> | test | packager" >&2
  exit 2
  ;;
esac
