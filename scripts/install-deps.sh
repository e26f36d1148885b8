#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the program and the tests need.
# Quick when everything is already there: it only calls apt when a package is missing.
set -euo pipefail
packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev
    qt6-charts-dev libqt6opengl6-dev # the revenue over time chart (Qt Charts' CMake files ask for OpenGL's)
    firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils firebird3.0-server
    libsodium-dev libarchive-dev
    xvfb xauth
    fonts-dejavu-core fonts-noto-color-emoji # the reports' text font, and the emoji in names printed as such
    poppler-utils # pdftotext: the tests read the printed reports back as text
    dpkg-dev file # the package: dpkg-shlibdeps finds the libraries its programs link
    desktop-file-utils groff-base # the tests check the package's desktop entry and manual page
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
