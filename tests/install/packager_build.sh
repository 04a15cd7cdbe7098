#!/bin/bash
# The build a packager of another distribution makes: plain CMake, with the
# packager's own flags and prefix, where only the packages a source build
# needs are installed (no dpkg-buildflags, GoogleTest or Google Benchmark).
# Checks that the packager's flags and the hardening reach the compiler and
# the linker, that Qt Test was not looked for, that the program is hardened,
# and that the installation holds exactly tests/install/installed_files.txt.
# Usage: packager_build.sh <build-dir>
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source="$(cd "$here/../.." && pwd)"
build="$1"
prefix=/usr
staged="$build/staged"
failed=0
fail() { echo "$*"; failed=1; }

for package in dpkg-dev libgtest-dev libgmock-dev libbenchmark-dev; do
  ! dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q "install ok installed" ||
    { echo "$package is installed: this is not a packager's minimal root"; exit 1; }
done

# Flags such as a distribution's own: a feature they set (here lazy binding)
# is theirs; the other hardening features are still the build's.
packager_cxxflags="-O2 -fno-omit-frame-pointer"
packager_ldflags="-Wl,-O1 -Wl,--as-needed -Wl,-z,lazy"
rm -rf "$build"
mkdir -p "$build"
log="$build/packager.log"
logged() { "$@" >>"$log" 2>&1 || { tail -n 40 "$log"; echo "failed: $*"; exit 1; }; }
CXXFLAGS="$packager_cxxflags" LDFLAGS="$packager_ldflags" logged \
  cmake -S "$source" -B "$build" -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
CMAKE_BUILD_PARALLEL_LEVEL="$(nproc)" logged cmake --build "$build"
DESTDIR="$staged" logged cmake --install "$build"

! grep -q '^Qt6Test_DIR:' "$build/CMakeCache.txt" || fail "Qt Test was looked for without tests or benchmarks"
compile=$(grep -m1 '"command": .*app/editor\.cpp"' "$build/compile_commands.json")
for flag in $packager_cxxflags -D_FORTIFY_SOURCE=2 -fstack-protector-strong -Werror=format-security -fstack-clash-protection; do
  [[ " $compile " == *" $flag "* ]] || fail "the editor is compiled without $flag"
done
link=$(cat "$build/app/CMakeFiles/quillmere-pattern-maker.dir/link.txt")
for flag in $packager_ldflags -Wl,-z,relro; do
  [[ " $link " == *" $flag "* ]] || fail "the program is linked without $flag"
done
[[ " $link " != *" -Wl,-z,now "* ]] || fail "the build's -z,now overrides the packager's -z,lazy"

# What hardening-check looks at, with binutils' readelf (the compiler's).
program="$staged$prefix/bin/quillmere-pattern-maker"
readelf -h "$program" | grep -q 'Type:.*DYN' || fail "the program is not position-independent"
readelf -l "$program" | grep -q GNU_RELRO || fail "the program has no read-only relocations"
symbols=$(readelf --dyn-syms -W "$program")
grep -q '__stack_chk_fail' <<<"$symbols" || fail "the program has no stack protector"
grep -q '__[a-z]*_chk@' <<<"$symbols" || fail "the program calls no fortified function"

installed=$(cd "$staged$prefix" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
diff -u --label expected --label installed "$here/installed_files.txt" - <<<"$installed" ||
  fail "cmake --install put other files than tests/install/installed_files.txt"
[ "$failed" = 0 ] && echo "packager's build passed"
exit "$failed"
