#!/bin/bash
# Cross-builds the editor for 64-bit Windows, runs its tests under Wine and
# packs a portable zip and an installer into build-windows/.
# It runs in the Debian 13 root of scripts/debian13.sh, whose MinGW-w64,
# Wine and Qt host tools match the Qt 6.8 LTS and libpng it builds for
# Windows. Qt and libpng are built from Debian's sources once, into a cache
# inside that root keyed by their versions; later runs build only the project.
# QPM_JOBS limits the compile jobs (default: all cores), QPM_QT_JOBS those of
# the one-off Qt build, QPM_WINDOWS_CACHE moves the cache.
set -euo pipefail
source "$(dirname "$0")/setup.sh"

if ! grep -qx 'VERSION_ID="13"' /etc/os-release; then
  exec bash "$ROOT/scripts/debian13.sh" run bash scripts/windows.sh "$@"
fi

# fonts-wine: Wine's own Tahoma and the rest, what Windows programs expect
# to find; without it Wine falls back on whatever the system has. python3
# rewrites the uninstaller's version block.
WINDOWS_PACKAGES=(
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev ninja-build
  qt6-base-dev qt6-base-dev-tools libpng-dev dpkg-dev
  googletest wine wine64 fonts-wine nsis unzip icoutils xvfb xdotool imagemagick git python3
)
ensure_packages "${WINDOWS_PACKAGES[@]}"

JOBS="${QPM_JOBS:-$(nproc)}"
QT_JOBS="${QPM_QT_JOBS:-$JOBS}"
TOOLCHAIN="$ROOT/cmake/mingw-w64-x86_64.cmake"
BUILD="$ROOT/build-windows"
# Qt's cross-build needs host tools of the very same version, so the sources
# fetched are of the host's own upstream versions.
upstream_version() { dpkg-query -W -f='${Version}' "$1" | sed -E 's/^[0-9]+://; s/[+-].*//'; }
QT_VERSION="$(upstream_version qt6-base-dev)"
PNG_VERSION="$(upstream_version libpng-dev)"
CACHE="${QPM_WINDOWS_CACHE:-/var/cache/quillmere-windows}"
PREFIX="$CACHE/$QT_VERSION-$PNG_VERSION"
WORK="$CACHE/work"

# apt-get source through an apt configuration of its own, so the machine's
# sources list stays as it is.
fetch_source() {
  local package="$1" version="$2" dir="$WORK/$1-$2"
  [ -d "$dir/source" ] && return 0
  local apt="$WORK/apt"
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/sources.list.d" "$dir"
  local keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  # The source entries of the Debian archives this machine installs from,
  # whichever mirror that is.
  local archives='$(REPO_URI) $(RELEASE) $(COMPONENT)'
  [ -n "$(apt-get indextargets --format "$archives" 'Identifier: Packages' 'Origin: Debian')" ] || apt-get update -qq
  apt-get indextargets --format "$archives" 'Identifier: Packages' 'Origin: Debian' | sort -u |
    while read -r uri release component; do
      echo "deb-src [signed-by=$keyring] $uri $release $component"
    done >"$apt/sources.list"
  local options=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/sources.list.d"
    -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache")
  apt-get "${options[@]}" update -qq
  # The newest Debian revision of that upstream version whose files the
  # mirror still serves (security updates can be listed but gone).
  local revision
  for revision in $(apt-cache "${options[@]}" showsrc "$package" | sed -n 's/^Version: //p' |
    grep -E "^([0-9]+:)?${version}[+-]" | sort -rV); do
    rm -rf "$dir/unpack" && mkdir -p "$dir/unpack"
    if (cd "$dir/unpack" && apt-get "${options[@]}" source -qq "$package=$revision"); then
      mv "$dir/unpack/$(cd "$dir/unpack" && ls -d -- */ | head -n1)" "$dir/source"
      rm -rf "$dir/unpack"
      return 0
    fi
  done
  echo "No source of $package $version could be fetched" >&2
  return 1
}

# Only what the editor needs. Debian's source lacks the wintab headers, hence
# no tablet events; the Windows platform plugin needs OpenGL, loaded at run
# time. The offscreen plugin (built with FreeType) runs the window tests.
build_qt() {
  [ -f "$PREFIX/.qt-built" ] && return 0
  fetch_source qt6-base "$QT_VERSION"
  local dir="$WORK/qt6-base-$QT_VERSION"
  cmake -G Ninja -S "$dir/source" -B "$dir/build" \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DBUILD_SHARED_LIBS=ON \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(gcc -print-multiarch)/cmake" \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF \
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_tabletevent=OFF \
    -DINPUT_opengl=dynamic
  cmake --build "$dir/build" -j "$QT_JOBS"
  cmake --install "$dir/build"
  touch "$PREFIX/.qt-built"
  rm -rf "$dir"  # only the installed Qt is kept
}

build_png() {
  [ -f "$PREFIX/.png-built" ] && return 0
  fetch_source libpng1.6 "$PNG_VERSION"
  local dir="$WORK/libpng1.6-$PNG_VERSION"
  cmake -G Ninja -S "$dir/source" -B "$dir/build" \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DPNG_SHARED=OFF -DPNG_STATIC=ON \
    -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
  cmake --build "$dir/build" -j "$JOBS"
  cmake --install "$dir/build"
  touch "$PREFIX/.png-built"
  rm -rf "$dir"
}

# GoogleTest from Debian's source package, built beside the project.
build_gtest() {
  [ -f "$BUILD/googletest/install/.built" ] && return 0
  cmake -G Ninja -S /usr/src/googletest -B "$BUILD/googletest/build" \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$BUILD/googletest/install"
  cmake --build "$BUILD/googletest/build" -j "$JOBS"
  cmake --install "$BUILD/googletest/build"
  touch "$BUILD/googletest/install/.built"
}

# Wine runs the tests; its prefix lives in the build tree, and the Qt and
# MinGW runtime DLLs are found through WINEPATH.
setup_wine() {
  export WINEPREFIX="$BUILD/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  local compiler_dir runtime_dir
  compiler_dir="$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")"
  runtime_dir="$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread-1.dll)")"
  export WINEPATH="$PREFIX/bin;$compiler_dir;$runtime_dir"
  [ -d "$WINEPREFIX" ] || wineboot --init >/dev/null 2>&1
  wineserver --wait
}

# Configured once; a configure that failed wrote no build.ninja, and the
# next run starts it again from an empty cache. Debian's host Qt turns off
# the plugin targets by default; the package needs two of them.
build_windows_project() {
  if [ ! -f "$BUILD/project/build.ninja" ]; then
    rm -rf "$BUILD/project/CMakeCache.txt" "$BUILD/project/CMakeFiles"
    cmake -G Ninja -S "$ROOT" -B "$BUILD/project" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
      -DQPM_WINDOWS_PREFIX="$PREFIX" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(gcc -print-multiarch)/cmake" \
      -DQT_SKIP_AUTO_PLUGIN_INCLUSION=OFF \
      -DGTest_DIR="$BUILD/googletest/install/lib/cmake/GTest" -DQPM_BENCHMARKS=OFF
  fi
  cmake --build "$BUILD/project" -j "$JOBS"
}

# A second run, of this tree or another, waits while the first builds Qt and
# libpng into the cache, then finds them built.
build_deps() {
  mkdir -p "$CACHE"
  exec 8>"$CACHE/.lock"
  flock 8
  build_png
  build_qt
  exec 8>&-
}

pack() {
  (cd "$BUILD/project" && cpack -G ZIP && cpack -G NSIS)
  cp "$BUILD"/project/quillmere-pattern-maker-*-win64.zip "$BUILD"/project/quillmere-pattern-maker-*-win64.exe "$BUILD/"
}

case "${1:-all}" in
  deps)
    build_deps
    ;;
  package)  # the packages alone, for scripts/reproducible_check.sh
    build_deps
    build_gtest
    setup_wine  # the test programs are listed as they are built
    build_windows_project
    pack
    ;;
  all)
    build_deps
    build_gtest
    setup_wine
    build_windows_project
    # Under Wine a test program now and then fails to start, with no output at
    # all after about 10 ms, when many start at once. A failed test runs again,
    # up to three times, so only a test that keeps failing fails the run.
    ctest --test-dir "$BUILD/project" --output-on-failure -j "$JOBS" --repeat until-pass:3
    pack
    bash "$ROOT/tests/windows/imports_test.sh" "$BUILD"/quillmere-pattern-maker-*-win64.zip \
      "$ROOT/tests/windows/system_dlls.txt"
    bash "$ROOT/tests/windows/security_flags_test.sh" "$BUILD"/quillmere-pattern-maker-*-win64.zip
    bash "$ROOT/tests/windows/smoke_test.sh" "$BUILD"/quillmere-pattern-maker-*-win64.zip \
      "$BUILD/project/tests/windows/sheet_on_screen.exe" "$BUILD/project/tests/windows/window_rect.exe"
    bash "$ROOT/tests/windows/save_dialog_test.sh" "$BUILD"/quillmere-pattern-maker-*-win64.zip
    bash "$ROOT/tests/windows/installer_test.sh" "$BUILD"/quillmere-pattern-maker-*-win64.exe \
      "$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD/project/CMakeCache.txt")" "$ROOT/art/png/icon.ico" \
      "$BUILD/project/tests/windows/window_texts.exe"
    bash "$ROOT/tests/windows/registry_test.sh" "$BUILD"/quillmere-pattern-maker-*-win64.zip
    bash "$ROOT/tests/windows/scale_test.sh" "$BUILD"/quillmere-pattern-maker-*-win64.zip
    ;;
  *)
    echo "usage: $0 [deps|package]" >&2
    exit 2
    ;;
esac
