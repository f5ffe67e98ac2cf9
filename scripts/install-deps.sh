#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Tarvo need, when any is missing.
set -euo pipefail

PACKAGES=(
  libwxgtk3.2-dev libgtk-3-dev libode-dev libsdl1.2-dev libglu1-mesa-dev freeglut3-dev libgl1-mesa-dri
  libstb-dev xvfb xauth x11-utils x11-apps imagemagick pkg-config cmake make g++ clang
  libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core valgrind
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
echo "Installing: ${missing[*]}"
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
