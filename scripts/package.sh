#!/usr/bin/env bash
# Builds the program and makes its Debian package: build-package/rozizoda_<version>-<revision>_<arch>.deb
# (or into the folder given as the first argument). The package is made from the same build as the tests
# (build/, RelWithDebInfo), stripped as it is packed.
#   apt-get install ./build-package/rozizoda_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
out="${1:-build-package}"
mkdir -p "$out"
# One package in the folder, so that rozizoda_*.deb names it; the staging folder is made afresh.
rm -rf "$out"/rozizoda_*.deb "$out/_CPack_Packages"
cpack --config build/CPackConfig.cmake -B "$out"
ls "$out"/rozizoda_*.deb
