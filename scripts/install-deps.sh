#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Tarvo need, when any is missing.
# Waits up to APT_LOCK_WAIT seconds (default 900) for another package manager, often the automatic
# updater of a fresh machine, to release the package lock.
set -euo pipefail

PACKAGES=(
  libwxgtk3.2-dev libgtk-3-dev libode-dev libsdl1.2-dev libglu1-mesa-dev libgl1-mesa-dri libxcb1-dev
  libstb-dev xvfb xauth x11-utils openbox x11-apps imagemagick pkg-config cmake make g++ clang
  libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core valgrind libicu-dev
  iproute2
)
APT_LOCK_WAIT=${APT_LOCK_WAIT:-900}

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
deadline=$((SECONDS + APT_LOCK_WAIT))
log=$(mktemp)
trap 'rm -f "$log"' EXIT

# apt-get with the lock timeout that install honours; "apt-get update" ignores that option for
# the package lists' lock, so a failure on a held lock is retried until the deadline.
apt_get() {
  while true; do
    local left=$((deadline - SECONDS))
    [ "$left" -gt 0 ] || left=0
    if $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout="$left" "$@" 2>&1 |
        tee "$log"; then
      return 0
    fi
    if ! grep -q "Could not get lock" "$log"; then
      return 1
    fi
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "The package lock is still held after ${APT_LOCK_WAIT} s. Let the other package manager" \
        "finish (or stop it), then run this again; APT_LOCK_WAIT sets the wait in seconds." >&2
      return 1
    fi
    echo "Another package manager holds the package lock (on a fresh machine usually the automatic" \
      "updater); waiting up to $((deadline - SECONDS)) s more for it..."
    sleep 5
  done
}

echo "Installing: ${missing[*]}"
apt_get update
apt_get install -y --no-install-recommends "${missing[@]}"
