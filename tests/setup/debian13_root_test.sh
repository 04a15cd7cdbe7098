#!/bin/bash
# The Debian 13 root's lock and mounts, on the real script: a run waits while
# the root is being made or installed into (the exclusive lock) and goes
# ahead beside other runs (the shared lock); no mount outlives a run, however
# it ends, a SIGKILL included. Needs the root made (scripts/debian13.sh test).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
CACHE="${QPM_DEBIAN13_CACHE:-/var/cache/quillmere-debian13}"
TARGET="$CACHE/trixie"
LOCK="$CACHE/trixie.lock"
[ -d "$TARGET" ] || { echo "no Debian 13 root at $TARGET"; exit 1; }
HOLD_SECONDS=2
failed=0

mounts_in_root() { findmnt -rn -o TARGET | grep -c "^$TARGET" || true; }

# held lock ("exclusive", "shared"), whether a run must wait for it
for case in "exclusive 1" "shared 0"; do
  read -r mode waits <<<"$case"
  held=$(mktemp)
  flock "--$mode" "$LOCK" sh -c 'echo held >"$1"; sleep "$2"' _ "$held" "$HOLD_SECONDS" &
  holder=$!
  until [ -s "$held" ]; do sleep 0.05; done  # another user of the root may hold it first
  rm -f "$held"
  start=$(date +%s%N)
  bash "$ROOT/scripts/debian13.sh" run true
  took=$((($(date +%s%N) - start) / 1000000))
  wait "$holder"
  if [ "$waits" = 1 ] && [ "$took" -lt $((HOLD_SECONDS * 1000 - 500)) ]; then
    echo "a run went ahead after $took ms while the $mode lock was held"
    failed=1
  elif [ "$waits" = 0 ] && [ "$took" -ge $((HOLD_SECONDS * 1000 - 500)) ]; then
    echo "a run waited $took ms beside a $mode lock"
    failed=1
  fi
done

# How the run ends: by itself with a failure, or by SIGKILL while it runs.
[ "$(mounts_in_root)" = 0 ] || { echo "mounts under $TARGET before the runs"; exit 1; }
before=$(mounts_in_root)
status=0
bash "$ROOT/scripts/debian13.sh" run sh -c "findmnt -rn -o TARGET | grep -q '^$ROOT\$' && exit 3" || status=$?
[ "$status" = 3 ] || { echo "the project was not mounted in the root (status $status)"; failed=1; }
[ "$(mounts_in_root)" = "$before" ] || { echo "mounts left after a failed run"; failed=1; }
setsid bash "$ROOT/scripts/debian13.sh" run sleep 30 &
runner=$!
for _ in $(seq 100); do pgrep -s "$runner" -x sleep >/dev/null && break; sleep 0.05; done
kill -KILL -- "-$runner"
wait "$runner" 2>/dev/null || true
sleep 0.2
[ "$(mounts_in_root)" = "$before" ] || { echo "mounts left after a run was killed"; findmnt -rn -o TARGET | grep "^$TARGET"; failed=1; }
exit $failed
