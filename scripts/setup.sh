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
)

missing_packages() {
  local pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}\n' "$pkg" 2>/dev/null | grep -q "install ok installed" || echo "$pkg"
  done
}

# Installs only what is not there yet, so a second run asks apt nothing.
ensure_packages() {
  local missing
  missing=$(missing_packages "${PACKAGES[@]}" "$@")
  [ -z "$missing" ] && return 0
  echo "Installing: $missing"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  # shellcheck disable=SC2086
  $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
}

build_project() {
  local dir="$1"
  shift
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  fi
  cmake --build "$dir" -j "$(nproc)"
}

# Starts Xvfb with one 1024x768 screen on the first display number that no X
# server holds, exports DISPLAY, sets XVFB_PID and returns once it answers
# (xdotool must be installed). A server that another run started on the same
# number a moment earlier makes ours end; the next number is tried then.
start_xvfb() {
  local display=99 _ attempt
  for attempt in $(seq 20); do
    # The abstract socket counts too: a server in a chroot, with a /tmp of its
    # own, shares it with the host's, and clients would reach the other one.
    while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ] ||
      grep -q "@/tmp/.X11-unix/X$display\$" /proc/net/unix 2>/dev/null; do
      display=$((display + 1))
    done
    export DISPLAY=":$display"
    Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 100); do
      kill -0 "$XVFB_PID" 2>/dev/null || break
      xdotool getmouselocation >/dev/null 2>&1 && return 0
      sleep 0.1
    done
    kill "$XVFB_PID" 2>/dev/null || true
    display=$((display + 1))
  done
  echo "Xvfb did not start" >&2
  return 1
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
