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
source "$(dirname "$0")/setup.sh"

SUITE=trixie
MIRROR=http://deb.debian.org
CACHE="${QPM_DEBIAN13_CACHE:-/var/cache/quillmere-debian13}"
TARGET="$CACHE/$SUITE"
BUILD="$ROOT/build-debian13"
# What the root must hold: every package the project's scripts install.
ROOT_PACKAGES=("${PACKAGES[@]}")
# A packager's build needs no more (README.md, "Building from source").
PACKAGER_PACKAGES=(cmake make g++ qt6-base-dev libpng-dev zlib1g-dev)

# Locking. Several runs may use the root at once (this test, a Windows build
# inside it). Running holds a shared lock; making the root or installing
# packages into it holds the exclusive one, so nothing is installed under a
# build and a second maker waits for the first. A run that must install lets
# go of its shared lock before it waits for the exclusive one: two runs that
# each held theirs while waiting would wait for each other for ever. A long
# run therefore only delays a run that has something to install; runs that
# find everything in place go ahead beside it. Package installs from inside
# a run (another script's own ensure_packages) are serialised by the root's
# dpkg lock, which ensure_packages waits for.
LOCK="$CACHE/$SUITE.lock"

# The suite with its updates and security fixes: the main suite alone can
# list a revision whose source files the archive no longer holds.
write_sources() {
  cat >"$1/etc/apt/sources.list" <<EOF
deb $MIRROR/debian $SUITE main
deb $MIRROR/debian $SUITE-updates main
deb $MIRROR/debian-security $SUITE-security main
EOF
}

# debootstrap into a scratch directory renamed only once it is complete, so
# an interrupted run leaves no half-made root behind to be taken for a ready one.
make_root() {
  [ -d "$TARGET" ] && return 0
  ensure_packages debootstrap
  local partial="$TARGET.partial"
  rm -rf "$partial"
  echo "Making the Debian 13 root in $TARGET"
  local log
  log="$(dirname "$TARGET")/debootstrap.log"
  debootstrap --variant=minbase "$SUITE" "$partial" "$MIRROR/debian" >"$log" 2>&1 ||
    { tail -n 30 "$log" >&2; return 1; }
  write_sources "$partial"
  mv "$partial" "$TARGET"
}

# Runs the command in the root inside a mount namespace of its own: the bind
# mounts exist for that process tree only and vanish with it, whatever ends
# it (a SIGKILL included, where an exit trap would never run), and runs side
# by side do not stack their mounts on one another's.
in_root() {
  cp /etc/resolv.conf "$TARGET/etc/resolv.conf"
  mkdir -p "$TARGET$ROOT"
  local keep=(CI DEBIAN_FRONTEND) name
  for name in $(compgen -e); do [[ "$name" == QPM_* ]] && keep+=("$name"); done
  local environment=(HOME=/root LANG=C.UTF-8 PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin)
  for name in "${keep[@]}"; do [ -n "${!name+set}" ] && environment+=("$name=${!name}"); done
  unshare --mount --propagation private -- /bin/bash -c '
    set -e
    target=$1 project=$2
    shift 2
    mount -t proc proc "$target/proc"
    mount --rbind /sys "$target/sys"
    mount --rbind /dev "$target/dev"
    mount -t tmpfs tmpfs "$target/dev/shm"
    mount --bind "$project" "$target$project"
    exec chroot "$target" /usr/bin/env -i "$@"' _ "$TARGET" "$ROOT" "${environment[@]}" \
    /bin/bash -c 'cd "$1" && shift && exec "$@"' _ "$ROOT" "$@"
}

# Takes the shared lock, or the exclusive one while the root is missing or
# lacks one of ROOT_PACKAGES, then hands the shared one on to the caller.
prepare_root() {
  mkdir -p "$(dirname "$TARGET")"
  exec 9>"$LOCK"
  flock -s 9
  if [ -d "$TARGET" ] && [ -z "$(DPKG_ADMINDIR="$TARGET/var/lib/dpkg" missing_packages "${ROOT_PACKAGES[@]}")" ]; then
    return 0
  fi
  flock -u 9
  flock -x 9
  make_root
  in_root /bin/bash -c 'source scripts/setup.sh && PACKAGES=() && ensure_packages "$@"' _ "${ROOT_PACKAGES[@]}"
  flock -s 9
}

case "${1:-}" in
run)
  shift
  [ $# -gt 0 ] || { echo "usage: $0 run <command...>" >&2; exit 2; }
  prepare_root
  in_root "$@"
  ;;
test)
  prepare_root
  in_root /bin/bash -c '
    set -euo pipefail
    source scripts/setup.sh
    build_project "$1"
    ctest --test-dir "$1" --output-on-failure -j "$(nproc)"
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
