#!/usr/bin/env bash
# Builds the program and starts it on its embedded database (data folder created on first start).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display found: starting under a virtual X server (xvfb-run)." >&2
    exec xvfb-run -a ./build/bin/rozizoda "$@"
fi
exec ./build/bin/rozizoda "$@"
