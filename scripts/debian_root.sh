# shellcheck shell=bash
# A Debian root of another release for building and testing the project with
# that release's compiler, Qt and libpng on this machine (run as root).
# Sourced by scripts/debian13.sh and scripts/unstable.sh, which set:
#   SUITE      the suite debootstrap makes, and the root's name in CACHE
#   NAME       what messages call the root
#   CACHE      the folder outside the clone that holds the root and its lock
#   BUILD      the build directory, relative to the clone
#   SOURCES    the root's archives, each "ARCHIVE SUITE" (main only)
#   APT_CONF   apt settings for the root, one line an entry (may be empty)
# and then handle their subcommands with run_command, run_tests and in_root.
#
# The root is made with debootstrap once, into $CACHE/$SUITE; later runs
# reuse it.
# shellcheck source=scripts/setup.sh
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

MIRROR=http://deb.debian.org
TARGET="$CACHE/$SUITE"
# What the root must hold: every package the project's scripts install.
ROOT_PACKAGES=("${PACKAGES[@]}")

# Locking. Several runs may use the root at once (a test, a Windows build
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

# debootstrap into a scratch directory renamed only once it is complete, so
# an interrupted run leaves no half-made root behind to be taken for a ready one.
make_root() {
  [ -d "$TARGET" ] && return 0
  ensure_packages debootstrap
  local partial="$TARGET.partial"
  rm -rf "$partial"
  echo "Making the $NAME root in $TARGET"
  local log
  log="$(dirname "$TARGET")/debootstrap.log"
  debootstrap --variant=minbase "$SUITE" "$partial" "$MIRROR/debian" >"$log" 2>&1 ||
    { tail -n 30 "$log" >&2; return 1; }
  local source
  for source in "${SOURCES[@]}"; do echo "deb $MIRROR/${source% *} ${source#* } main"; done >"$partial/etc/apt/sources.list"
  if [ ${#APT_CONF[@]} -gt 0 ]; then printf '%s\n' "${APT_CONF[@]}" >"$partial/etc/apt/apt.conf.d/90quillmere"; fi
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

# `run <command...>`: the command in the root, as root, in the project
# directory, which is bind-mounted there at the same path as here.
run_command() {
  [ $# -gt 0 ] || { echo "usage: $0 run <command...>" >&2; exit 2; }
  prepare_root
  in_root "$@"
}

# `test`: builds into BUILD in the root and runs every test there.
run_tests() {
  prepare_root
  in_root /bin/bash -c '
    set -euo pipefail
    source scripts/setup.sh
    build_project "$1"
    ctest --test-dir "$1" --output-on-failure -j "$(nproc)"' _ "$BUILD"
}
