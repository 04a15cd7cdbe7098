# Shared by run.sh and test.sh: installs what is missing and builds.
# Usage: source scripts/setup.sh; ensure_packages; build_project <build-dir> [cmake options...]

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

PACKAGES=(
  cmake g++ make pkg-config
  libpng-dev zlib1g-dev
  qt6-base-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-private-dev
  dpkg-dev desktop-file-utils appstream appstream-compose lintian devscripts file shared-mime-info xvfb x11-utils
  python3 qt6-gtk-platformtheme libgtk-3-dev xdotool
  libfuse3-dev e2fsprogs
  dconf-gsettings-backend dbus-daemon
)

missing_packages() {
  local pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}\n' "$pkg" 2>/dev/null | grep -q "install ok installed" || echo "$pkg"
  done
}

# apt-get that waits for a busy apt instead of failing at once: on a fresh
# machine unattended upgrades hold apt's locks for minutes. It waits up to
# QPM_APT_LOCK_WAIT seconds (15 minutes by default). Installing waits inside
# apt-get for dpkg's locks (DPkg::Lock::Timeout); that option does not cover
# the lock on the package lists that apt-get update takes, so a run that a
# lock stopped is tried again.
apt_get() {
  local sudo="" errors status wait="${QPM_APT_LOCK_WAIT:-900}"
  local deadline=$((SECONDS + wait))
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  errors=$(mktemp)
  while :; do
    status=0
    DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout="$wait" "$@" 2>"$errors" || status=$?
    [ "$status" -ne 0 ] && grep -q "Could not get lock" "$errors" && [ "$SECONDS" -lt "$deadline" ] || break
    sleep 1
  done
  cat "$errors" >&2
  rm -f "$errors"
  return "$status"
}

# Installs only what is not there yet, so a second run asks apt nothing.
ensure_packages() {
  local missing
  missing=$(missing_packages "${PACKAGES[@]}" "$@")
  [ -z "$missing" ] && return 0
  echo "Installing: $missing"
  # shellcheck disable=SC2086
  apt_get update -qq && apt_get install -y -qq --no-install-recommends $missing
}

# Benchmarks on unless the caller turns them off: a packager's build leaves
# them out by default.
build_project() {
  local dir="$1"
  shift
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQPM_BENCHMARKS=ON "$@"
  fi
  cmake --build "$dir" -j "$(nproc)"
}

# Ends what a script started on its virtual screen: the program in
# editor_pid and the X server in XVFB_PID, either possibly unset.
stop_editor_and_xvfb() {
  [ -n "${editor_pid:-}" ] && kill "$editor_pid" 2>/dev/null || true
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
  wait 2>/dev/null || true
}

# Starts Xvfb with one screen of the given size (1024x768x24 by default) on
# a display number that the server itself finds free, exports DISPLAY, sets
# XVFB_PID and returns once it answers (xdotool must be installed); fails
# when it does not within 2 minutes. The server's own choice also sees the
# displays of other mount namespaces (a chroot, another user's /tmp): they
# share the abstract socket names, which a look at /tmp/.X11-unix misses.
start_xvfb() {
  local display_file deadline
  display_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${1:-1024x768x24}" -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
  XVFB_PID=$!
  # Xvfb writes its display number, a whole line, once it takes connections;
  # on a loaded machine that can take far longer than usual, so the wait
  # ends only when Xvfb does or after 2 minutes.
  deadline=$((SECONDS + 120))
  until grep -q '^[0-9][0-9]*$' "$display_file" 2>/dev/null; do
    if ! kill -0 "$XVFB_PID" 2>/dev/null || [ "$SECONDS" -ge "$deadline" ]; then
      rm -f "$display_file"
      echo "start_xvfb: Xvfb did not start" >&2
      return 1
    fi
    sleep 0.1
  done
  export DISPLAY=":$(cat "$display_file")"
  rm -f "$display_file"
  until xdotool getmouselocation >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$deadline" ] || { echo "start_xvfb: no connection to Xvfb on $DISPLAY" >&2; return 1; }
    sleep 0.1
  done
}

# Waits until a window of exactly this title is shown, or with "gone" until
# none is; fails after the given seconds (default 60). Polled: xdotool's
# --sync looks only twice a second, and a window that vanishes during its
# search ends it with an X error.
wait_for_window() {
  local title="$1" state="${2:-shown}" deadline=$((SECONDS + ${3:-60}))
  while :; do
    if xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1; then
      [ "$state" = shown ] && return 0
    else
      [ "$state" = gone ] && return 0
    fi
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

# Waits up to 20 s for a command to succeed.
wait_for() {
  local _
  for _ in $(seq 200); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# A desktop for a program under test (dbus-daemon, Xvfb and openbox must be
# installed): a D-Bus session bus, on which the accessibility bus starts on
# demand; a 1024x768 Xvfb screen on a display it picks itself, so that X
# servers started at the same time cannot take the same number; and the
# openbox window manager. Exports DBUS_SESSION_BUS_ADDRESS and DISPLAY, keeps
# the process ids in DESKTOP_PIDS for stop_desktop and its logs in the
# directory given.
start_desktop() {
  local logs="$1"
  DESKTOP_PIDS=()
  dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$logs/bus.address" 4>"$logs/bus.pid"
  wait_for test -s "$logs/bus.pid" || { echo "start_desktop: no D-Bus session bus" >&2; return 1; }
  DESKTOP_PIDS+=("$(cat "$logs/bus.pid")")
  DBUS_SESSION_BUS_ADDRESS="$(cat "$logs/bus.address")"
  export DBUS_SESSION_BUS_ADDRESS
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$logs/display" >"$logs/xvfb.log" 2>&1 &
  DESKTOP_PIDS+=($!)
  wait_for test -s "$logs/display" || { echo "start_desktop: Xvfb did not start" >&2; return 1; }
  export DISPLAY=":$(cat "$logs/display")"
  wait_for xprop -root || { echo "start_desktop: Xvfb does not answer on $DISPLAY" >&2; return 1; }
  openbox >"$logs/openbox.log" 2>&1 &
  DESKTOP_PIDS+=($!)
  wait_for sh -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'" ||
    { echo "start_desktop: openbox did not start on $DISPLAY" >&2; cat "$logs/openbox.log" >&2; return 1; }
}

# Ends what start_desktop started, and the processes its caller added to DESKTOP_PIDS.
stop_desktop() {
  local pid
  for pid in "${DESKTOP_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  DESKTOP_PIDS=()
}
