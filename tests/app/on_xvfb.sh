#!/bin/bash
# Runs the command on an X server of its own.
set -euo pipefail
source "$(dirname "$0")/../../scripts/setup.sh"
start_xvfb
trap 'kill "$XVFB_PID"' EXIT
"$@"
