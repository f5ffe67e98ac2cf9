#!/usr/bin/env bash
# Runs the display tests (graphics_tests, built by scripts/test.sh) where localhost's ::1 cannot be
# reached and no name server answers, as in a container whose loopback device has no ::1 or on a
# machine with IPv6 turned off: in user, network and mount namespaces of their own, with Debian's
# own hosts file (which names ::1 localhost) over /etc/hosts. Needs unprivileged user namespaces
# and ip (iproute2). BUILD_DIR picks the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
binary=${BUILD_DIR:-build}/tests/common/graphics/graphics_tests
if [ ! -x "$binary" ]; then
  echo "$binary is not built: run scripts/test.sh first" >&2
  exit 1
fi
hosts=$(mktemp)
trap 'rm -f "$hosts"' EXIT
printf '127.0.0.1 localhost\n::1 localhost\n' >"$hosts"
unshare --user --map-root-user --net --mount sh -euc '
  ip link set lo up
  # Where IPv6 is off there is no ::1 to remove.
  ip -6 addr del ::1/128 dev lo 2>/dev/null || true
  if ip -6 addr show dev lo 2>/dev/null | grep -q "::1/"; then
    echo "::1 is still on lo" >&2
    exit 1
  fi
  mount --bind "$1" /etc/hosts
  "$2"' sh "$hosts" "$binary"
