#!/bin/bash
# Runs lintian on a Debian package and fails on any error but the two that the
# placeholder mail address gives: the project has no mail address yet (docs/package-checks.md);
# and, unless --not-hardened is given, on any hardening tag, pedantic and
# informational ones included.
# Usage: lintian_check.sh <package.deb> [--not-hardened]
set -euo pipefail
deb="$1"
hardening="${2:-}"
log=$(mktemp)
trap 'rm -f "$log"' EXIT

allowed_errors="bogus-mail-host bogus-mail-host-in-debian-changelog"
# --fail-on none: a non-zero status then means lintian could not check at all.
lintian --pedantic --display-info --fail-on none --tag-display-limit 0 "$deb" >"$log" 2>/dev/null ||
  { echo "lintian could not check the package"; exit 1; }
unexpected=$(awk -v allowed=" $allowed_errors " '$1 == "E:" && index(allowed, " " $3 " ") == 0' "$log")
[ -z "$unexpected" ] || { echo "lintian errors:"; echo "$unexpected"; exit 1; }
[ "$hardening" = --not-hardened ] && exit 0
tags=$(awk '$3 ~ /^hardening-/' "$log")
[ -z "$tags" ] || { echo "lintian hardening tags:"; echo "$tags"; exit 1; }
