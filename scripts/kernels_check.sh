#!/bin/bash
# Runs the tests on the kernels Debian's users run (all but those labelled
# display, which need an X server, and wall_clock, whose fixed waits an
# emulated machine overruns):
# Debian 12's (6.1) and Debian 13's (6.12) own linux-image-amd64, each booted
# in QEMU over this machine's root, shared read-only, with the build tree
# that scripts/test.sh made. Saving depends on the kernel (which calls an
# ordinary user may make, which file systems have user extended attributes),
# and this machine's kernel is neither.
#
#   bash scripts/kernels_check.sh [release...]     release: bookworm, trixie (default: both)
#
# Each release's kernel package is fetched with apt-get download into
# ${QPM_KERNELS_CACHE:-/var/cache/quillmere-kernels}/<release>, outside the
# clone, with apt state of its own there, and fetched again only when the
# release has a newer one. The guest boots from a small busybox initramfs
# holding the kernel package's own modules, mounts this machine's root
# through 9p under an overlay on guest memory (so the tests may write the
# build tree, and nothing of this machine changes), and runs ctest as root;
# the tests drop to an unprivileged user themselves where a row needs one.
# Each release's temporary folder is on the file system its installs have
# there by default: Debian 12's on the root file system (ext4, here an ext4
# image on a loop device), Debian 13's on tmpfs. Exits non-zero if a test
# fails or skips on either kernel.
set -euo pipefail
# The kernel and initramfs are made inside command substitutions.
shopt -s inherit_errexit
source "$(dirname "$0")/setup.sh"

# Inside the guest: mount what a system has, run the tests, say how it went
# on the console and power off.
if [ "${1:-}" = "--guest" ]; then
  temporary="$2"
  build="$3"
  mount -t proc proc /proc
  mount -t sysfs sysfs /sys
  mkdir -p /dev/pts /dev/shm
  mount -t devpts devpts /dev/pts
  mount -t tmpfs -o mode=1777 tmpfs /dev/shm
  mount -t tmpfs -o mode=0755 tmpfs /run
  export TMPDIR=/tmp HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
  # A clone may lie under /tmp: the project stays where it is once a fresh
  # temporary folder covers /tmp.
  mkdir -p /run/project
  mount --bind "$ROOT" /run/project
  if [ "$temporary" = ext4 ]; then
    truncate -s 2G /run/tmp.img
    mkfs.ext4 -q /run/tmp.img
    mount -o loop /run/tmp.img /tmp
  else
    mount -t tmpfs tmpfs /tmp
  fi
  chmod 1777 /tmp
  mkdir -p "$ROOT"
  mount --bind /run/project "$ROOT"
  # A line of its own: the firmware's last output on the console ends in none.
  printf '\nKernel %s, temporary folder on %s\n' "$(uname -r)" "$(findmnt -no FSTYPE /tmp)"
  status=0
  ctest --test-dir "$build" -LE "display|wall_clock" -j "$(nproc)" --output-on-failure --output-junit /run/tests.xml \
    >/run/ctest.log 2>&1 || status=$?
  # A skipped Google Test or Qt Test passes for ctest.
  grep -hoE '\[  SKIPPED \] [A-Za-z_][^ ,<]*|^SKIP +: .*' /run/tests.xml | sort -u >/run/skipped || true
  grep -vE '^ *Start +[0-9]+: |^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed +[0-9.]+ sec$|^$' /run/ctest.log || true
  if [ -s /run/skipped ]; then
    echo "Skipped:"
    cat /run/skipped
    status=1
  fi
  echo "QPM-GUEST-STATUS $status"
  # Powers off at once; the end of init (this shell) would be a panic.
  exec busybox poweroff -f
fi

ensure_packages qemu-system-x86 busybox-static cpio kmod xz-utils
SCRIPT="$ROOT/scripts/kernels_check.sh"
CACHE="${QPM_KERNELS_CACHE:-/var/cache/quillmere-kernels}"
BUILD="$ROOT/build"
[ -f "$BUILD/CTestTestfile.cmake" ] || { echo "kernels_check: no build in $BUILD: run scripts/test.sh first" >&2; exit 1; }
RELEASES=("$@")
[ ${#RELEASES[@]} -gt 0 ] || RELEASES=(bookworm trixie)
# The modules the guest needs, with what they depend on: the 9p root, the
# overlay over it, and what the tests mount (ext4 images on loop devices, FUSE).
MODULES=(virtio_pci 9pnet_virtio 9p overlay loop ext4 fuse)

# apt's options for the release's own package lists and state under dir.
apt_options() {
  local dir="$1"
  echo -o "Dir::State=$dir/apt" -o Dir::State::status=/dev/null -o "Dir::Cache=$dir/apt/cache" \
    -o "Dir::Etc::SourceList=$dir/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null \
    -o APT::Architecture=amd64 -o APT::Sandbox::User=root
}

# Fetches the release's current kernel package into its folder unless it is
# there already; prints the package file's path.
fetch_kernel() {
  local release="$1" dir="$CACHE/$1" options package
  mkdir -p "$dir/apt/lists/partial" "$dir/apt/cache/archives/partial"
  printf 'deb http://deb.debian.org/debian %s main\ndeb http://deb.debian.org/debian-security %s-security main\n' \
    "$release" "$release" >"$dir/apt/sources.list"
  read -ra options <<<"$(apt_options "$dir")"
  apt_get "${options[@]}" update -qq >&2
  # linux-image-amd64 is the release's current kernel by name.
  package=$(apt-cache "${options[@]}" depends linux-image-amd64 |
    sed -n 's/^ *Depends: \(linux-image-[^ ]*\)$/\1/p' | head -n 1)
  [ -n "$package" ] || { echo "kernels_check: no kernel for $release" >&2; return 1; }
  if ! ls "$dir/$package"_*.deb >/dev/null 2>&1; then
    rm -f "$dir"/linux-image-*.deb
    (cd "$dir" && apt_get "${options[@]}" download "$package" >&2)
  fi
  ls "$dir/$package"_*.deb
}

# The init of the initramfs: loads the modules, mounts this machine's root
# read-only under an overlay in memory and hands over to this script's guest
# part there, with the arguments after the kernel command line's "--".
write_init() {
  cat >"$1" <<'EOF'
#!/bin/sh
export PATH=/bin
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
while read -r module; do insmod "/modules/$module" 2>/dev/null; done </modules/order
mkdir -p /host /rw /root
mount -t 9p -o trans=virtio,version=9p2000.L,ro,msize=524288 host /host &&
  mount -t tmpfs -o mode=0755 rw /rw && mkdir /rw/upper /rw/work &&
  mount -t overlay -o lowerdir=/host,upperdir=/rw/upper,workdir=/rw/work overlay /root ||
  { echo "QPM-GUEST-STATUS no root"; exec poweroff -f; }
umount /proc /sys
mount --move /dev /root/dev
exec switch_root /root /bin/bash "$@"
EOF
  chmod 755 "$1"
}

# Makes the kernel and initramfs of the package, once per package and
# version of this script and busybox; prints the folder that holds them.
prepare_boot() {
  local deb="$1" dir boot tree version module file
  dir=$(dirname "$deb")
  boot="$dir/boot-$({ cat "$SCRIPT" /bin/busybox; echo "$deb"; } | sha256sum | cut -c1-16)"
  if [ ! -f "$boot/initramfs.cpio" ]; then
    tree="$dir/unpacked"
    rm -rf "$tree" "$dir"/boot-*
    mkdir -p "$tree"
    dpkg-deb -x "$deb" "$tree/package"
    # Debian 13 keeps the modules under /usr/lib, where depmod -b does not look.
    [ -d "$tree/package/lib/modules" ] || { mkdir -p "$tree/package/lib" && ln -s ../usr/lib/modules "$tree/package/lib"; }
    version=$(ls "$tree/package/lib/modules")
    depmod -b "$tree/package" "$version"
    mkdir -p "$tree/initramfs"/{bin,dev,proc,sys,modules} "$boot.partial"
    cp /bin/busybox "$tree/initramfs/bin/"
    for applet in sh mount umount mkdir insmod switch_root poweroff; do ln -s busybox "$tree/initramfs/bin/$applet"; done
    write_init "$tree/initramfs/init"
    # In load order, each once; busybox's insmod takes no compressed modules.
    for module in "${MODULES[@]}"; do
      modprobe -d "$tree/package" -S "$version" --show-depends "$module" | sed -n 's/^insmod \([^ ]*\) *$/\1/p'
    done | awk '!seen[$0]++' | while read -r file; do
      module=$(basename "$file" .xz)
      case "$file" in
        *.xz) xz -dc "$file" >"$tree/initramfs/modules/$module" ;;
        *) cp "$file" "$tree/initramfs/modules/$module" ;;
      esac
      echo "$module" >>"$tree/initramfs/modules/order"
    done
    cp "$tree/package/boot/vmlinuz-$version" "$boot.partial/vmlinuz"
    (cd "$tree/initramfs" && find . | cpio -o -H newc --quiet >"$boot.partial/initramfs.cpio")
    mv "$boot.partial" "$boot"
    rm -rf "$tree"
  fi
  echo "$boot"
}

# Boots the release's kernel and runs the tests; the console goes to log.
run_release() {
  local release="$1" log="$2" boot temporary
  boot=$(prepare_boot "$(fetch_kernel "$release")")
  temporary=tmpfs
  [ "$release" = bookworm ] && temporary=ext4
  # TCG, not KVM: the guest must boot wherever CI runs, nested or not.
  timeout 1800 qemu-system-x86_64 -accel tcg,thread=multi -cpu max -smp "$(( $(nproc) < 6 ? $(nproc) : 6 ))" -m 6G \
    -nodefaults -nographic -no-reboot -monitor none -serial stdio \
    -kernel "$boot/vmlinuz" -initrd "$boot/initramfs.cpio" \
    -append "console=ttyS0 panic=-1 quiet -- $SCRIPT --guest $temporary $BUILD" \
    -fsdev local,id=host,path=/,security_model=none,readonly=on,multidevs=remap \
    -device virtio-9p-pci,fsdev=host,mount_tag=host </dev/null >"$log" 2>&1 || true
}

failed=0
summary=()
for release in "${RELEASES[@]}"; do
  log="$BUILD/kernels-$release.log"
  echo "== $release: booting its own kernel (console in $log)"
  run_release "$release" "$log"
  tr -d '\r' <"$log" | sed -n '/^Kernel /,/^QPM-GUEST-STATUS/p' | grep -v '^QPM-GUEST-STATUS' || true
  status=$(tr -d '\r' <"$log" | sed -n 's/^QPM-GUEST-STATUS \(.*\)$/\1/p' | tail -n 1)
  counts=$(tr -d '\r' <"$log" | grep -E '^[0-9]+% tests passed' | tail -n 1)
  if [ "$status" = 0 ]; then
    summary+=("$release: $counts")
  else
    failed=1
    summary+=("$release: FAILED (${counts:-no test result; last console lines in $log})")
    [ -n "$counts" ] || tail -n 20 "$log"
  fi
done
echo "== Kernels"
printf '%s\n' "${summary[@]}"
exit "$failed"
