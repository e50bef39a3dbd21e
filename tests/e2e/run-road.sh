#!/usr/bin/env bash
# Runs the end-to-end road: a virtual display with a window manager, a session bus with the
# accessibility bus on it, and the built program started as a user starts it, keeping its stock
# record in a data folder or in a database of its own on the tests' PostgreSQL server.
# Usage: run-road.sh PROGRAM folder|database
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
program="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
store="${2:-}"
case "$store" in
  folder) ;;
  database)
    [ -n "${RADU2_TEST_PG:-}" ] || { echo "FAILED: RADU2_TEST_PG is not set, so there is no PostgreSQL server to run the road on: run scripts/start-postgres.sh FILE and source FILE (scripts/test.sh does both)." >&2; exit 1; }
    command -v psql >/dev/null || { echo "FAILED: psql is missing; scripts/install-deps.sh installs it." >&2; exit 1; }
    ;;
  *) echo "FAILED: the store must be folder or database, not \"$store\". Usage: run-road.sh PROGRAM folder|database" >&2; exit 1 ;;
esac

for tool in Xvfb openbox dbus-run-session xdotool pdftotext pdftoppm zbarimg lpstat; do
  command -v "$tool" >/dev/null || { echo "FAILED: $tool is missing; scripts/install-deps.sh installs it." >&2; exit 1; }
done
launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || { echo "FAILED: $launcher is missing (package at-spi2-core)." >&2; exit 1; }
/usr/bin/python3 -c 'import pyatspi' || { echo "FAILED: python3-pyatspi is missing." >&2; exit 1; }
lpstat -d 2>/dev/null | grep -q "^system default destination: " \
  || { echo "FAILED: no default printer; scripts/start-cups.sh sets one up." >&2; exit 1; }

work="$(mktemp -d)"
cleanup() {
  kill "${manager:-0}" "${display:-0}" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display number nobody uses; -nolisten tcp keeps it to this machine.
for number in $(seq 130 199); do
  [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ] || break
done
Xvfb ":$number" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
display=$!
# A loaded machine can take seconds to bring the display up; the road starts only once it is there.
for attempt in $(seq 1 300); do
  [ -e "/tmp/.X11-unix/X$number" ] && break
  sleep 0.1
done
[ -e "/tmp/.X11-unix/X$number" ] \
  || { echo "FAILED: the virtual display :$number did not come up in 30 s:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
DISPLAY=":$number" openbox >"$work/openbox.log" 2>&1 &
manager=$!

export DISPLAY=":$number"
dbus-run-session -- bash -c '
  "$1" --launch-immediately >/dev/null 2>&1 &
  /usr/bin/python3 "$2/road.py" "$3" "$4" "$5"
' road "$launcher" "$here" "$program" "$work" "$store"
