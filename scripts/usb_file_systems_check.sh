#!/bin/bash
# Saves through the editor's window (File > Save, the file dialog, the
# overwrite question answered Yes) onto the file systems of a USB stick, as
# a desktop mounts them: FAT through fusefat, exFAT through exfat-fuse on a
# loop device and NTFS through ntfs-3g, each on a small image. On each it
# saves a new pattern file and a new PNG, then saves over an old file of
# each, and fails unless every save showed no message and left the bytes a
# save onto the local disk leaves. Needs root, /dev/fuse and loop devices: a
# machine without them fails here, it is not skipped.
# Usage: scripts/usb_file_systems_check.sh [build-dir]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/scripts/setup.sh"

BUILD="${1:-$ROOT/build}"
DRIVER="$BUILD/tests/app/save_limit_driver"
[ -x "$DRIVER" ] || { echo "usb_file_systems_check.sh: no driver at $DRIVER; build the tests first" >&2; exit 1; }
ensure_packages fusefat dosfstools exfat-fuse exfatprogs ntfs-3g fuse3 util-linux

fail() {
  echo "usb_file_systems_check.sh: $*" >&2
  exit 1
}
[ -c /dev/fuse ] || fail "no /dev/fuse here: FUSE file systems cannot be mounted"
modprobe fuse 2>/dev/null || true
modprobe loop 2>/dev/null || true
losetup -f >/dev/null 2>&1 || fail "no free loop device here"

work=$(mktemp -d)
mounted="" loop=""
cleanup() {
  [ -n "$mounted" ] && umount "$mounted" 2>/dev/null || true
  [ -n "$loop" ] && losetup -d "$loop" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Saves name into dir through the window; prints what the window showed.
save() {
  QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/config" timeout 60 "$DRIVER" "$1" "$2" </dev/null 2>>"$work/driver.log"
}

# The bytes every save must leave: the same saves onto the local disk.
mkdir "$work/local"
for name in picture.qmpattern picture.png; do
  [ "$(save "$work/local" "$name")" = "$(printf 'no message\n.')" ] || fail "the save onto the local disk failed"
done

head -c 2000 /dev/zero | tr '\0' '\t' >"$work/old"

# Makes an image of the file system, mounts it on $work/stick and sets mounted.
mount_fat() {
  mkfs.fat -C "$work/fat.img" 8192 >/dev/null
  fusefat -o rw+ "$work/fat.img" "$work/stick"
}
mount_exfat() {
  truncate -s 8M "$work/exfat.img"
  mkfs.exfat "$work/exfat.img" >/dev/null
  loop=$(losetup -f --show "$work/exfat.img")
  mount.exfat-fuse "$loop" "$work/stick" >/dev/null
}
mount_ntfs() {
  truncate -s 8M "$work/ntfs.img"
  mkntfs -q -F -f "$work/ntfs.img" >/dev/null 2>>"$work/mkfs.log"
  ntfs-3g "$work/ntfs.img" "$work/stick"
}

problems=0
for system in fat exfat ntfs; do
  mkdir -p "$work/stick"
  "mount_$system" || fail "cannot mount the $system image"
  mounted="$work/stick"
  for name in picture.qmpattern picture.png; do
    for round in "a new file" "over an old file"; do
      shown=$(save "$work/stick" "$name")
      if [ "$shown" != "$(printf 'no message\n.')" ]; then
        echo "$system, $name, $round: shown ${shown%.}" >&2
        problems=$((problems + 1))
      elif ! timeout 20 cmp -s "$work/local/$name" "$work/stick/$name"; then
        echo "$system, $name, $round: other bytes than a save onto the local disk" >&2
        problems=$((problems + 1))
      fi
      # The old file of the next round, other bytes than any save leaves,
      # made anew: fusefat does not shorten a file opened with O_TRUNC.
      rm -f "$work/stick/$name"
      timeout 20 cp "$work/old" "$work/stick/$name"
    done
  done
  stray=$(find "$work/stick" -mindepth 1 ! -name 'picture.*' ! -name 'System Volume Information' ! -path '*/System Volume Information/*' | head -5)
  [ -z "$stray" ] || { echo "$system: left behind: $stray" >&2; problems=$((problems + 1)); }
  umount "$work/stick"
  mounted=""
  [ -n "$loop" ] && losetup -d "$loop"
  loop=""
  echo "$system: checked"
done
[ "$problems" -eq 0 ] || fail "$problems saves went wrong"
echo "usb_file_systems_check.sh: every save onto FAT, exFAT and NTFS showed nothing and wrote the right bytes"
