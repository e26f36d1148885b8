#!/usr/bin/env bash
# Installs what is missing and builds everything into build/. Quick when nothing changed.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" = 0 ]; then
    ./scripts/install-deps.sh
else
    sudo ./scripts/install-deps.sh
fi
# ccache, where the machine has it, makes rebuilds in a second work tree quick.
launcher=$(command -v ccache || true)
[ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    ${launcher:+-DCMAKE_CXX_COMPILER_LAUNCHER=$launcher}
cmake --build build --parallel
