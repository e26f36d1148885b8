#!/usr/bin/env bash
# Builds everything and runs the whole test suite (offscreen, each test on its own temporary database).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --parallel 2 "$@"
