#!/usr/bin/env bash
# Sets everything up on a fresh Debian machine, builds RADU2 and starts it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DRADU2_TESTS=OFF -DRADU2_BENCH=OFF
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No desktop display found: starting RADU2 on a virtual display (Xvfb)." >&2
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$root/build/release/src/radu2"
fi
exec "$root/build/release/src/radu2"
