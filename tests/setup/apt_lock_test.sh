#!/bin/bash
# ensure_packages waits while another program holds one of apt's locks, as
# unattended upgrades do on a fresh machine, instead of failing at once.
# apt-get runs against package lists, a dpkg state and sources of a scratch
# directory, all empty: it fetches and installs nothing, and gets as far as
# not finding the packages only once the lock is free.
set -euo pipefail
source "$(dirname "$0")/../../scripts/setup.sh"
scratch=$(mktemp -d)
holder=""
trap '[ -n "$holder" ] && kill "$holder" 2>/dev/null; rm -rf "$scratch"' EXIT

mkdir -p "$scratch/lists/partial" "$scratch/dpkg" "$scratch/cache" "$scratch/sources.list.d"
touch "$scratch/dpkg/status" "$scratch/sources.list"
cat >"$scratch/apt.conf" <<CONF
Dir::State::Lists "$scratch/lists";
Dir::State::status "$scratch/dpkg/status";
Dir::Etc::SourceList "$scratch/sources.list";
Dir::Etc::SourceParts "$scratch/sources.list.d";
Dir::Cache "$scratch/cache";
CONF
export APT_CONFIG="$scratch/apt.conf" DPKG_ADMINDIR="$scratch/dpkg"

HOLD_SECONDS=2
# Holds a lock for the given seconds, the way apt and dpkg take theirs (fcntl, not flock), and
# prints once it has it.
hold_lock() {
  rm -f "$scratch/held"
  python3 -c '
import fcntl, sys, time
with open(sys.argv[1], "a") as f:
    fcntl.lockf(f, fcntl.LOCK_EX)
    print("held", flush=True)
    time.sleep(float(sys.argv[2]))' "$1" "$2" >"$scratch/held" &
  holder=$!
  for _ in $(seq 100); do [ -s "$scratch/held" ] && return 0; sleep 0.05; done
  echo "could not take $1"
  return 1
}

failed=0
# lock held, seconds ensure_packages may wait, what its errors must then hold
cases=(
  "lists/lock 60 Unable to locate package"
  "dpkg/lock-frontend 60 Unable to locate package"
  "lists/lock 0 Could not get lock"
  "dpkg/lock-frontend 0 Could not get lock"
)
for case in "${cases[@]}"; do
  read -r lock wait expected <<<"$case"
  # Where ensure_packages may not wait, the lock stays held until the case
  # ends: on a slow machine apt-get update alone can outlast a short hold.
  hold=$HOLD_SECONDS
  [ "$wait" -gt 0 ] || hold=3600
  hold_lock "$scratch/$lock" "$hold"
  start=$SECONDS
  status=0
  QPM_APT_LOCK_WAIT=$wait ensure_packages >/dev/null 2>"$scratch/errors" || status=$?
  took=$((SECONDS - start))
  kill "$holder" 2>/dev/null || true
  wait "$holder" 2>/dev/null || true
  holder=""
  if [ "$status" -eq 0 ] || ! grep -q "$expected" "$scratch/errors"; then
    echo "$lock held, waiting up to $wait s: status $status, expected \"$expected\" in:"
    cat "$scratch/errors"
    failed=1
  elif [ "$wait" -gt 0 ] && [ "$took" -lt $((HOLD_SECONDS - 1)) ]; then
    echo "$lock held, waiting up to $wait s: went on after $took s, before the lock was free"
    failed=1
  fi
done
exit $failed
