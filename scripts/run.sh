#!/bin/bash
# Installs what is missing, builds and starts the editor.
set -euo pipefail
source "$(dirname "$0")/setup.sh"
ensure_packages
build_project "$ROOT/build"
exec "$ROOT/build/app/quillmere-pattern-maker"
