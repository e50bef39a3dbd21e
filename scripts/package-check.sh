#!/usr/bin/env bash
# Builds the Debian package from a built tree, validates its desktop entry and metainfo, installs
# it into this machine and starts the installed program on a virtual display up to its password
# prompt. Usage: package-check.sh BUILD_DIR
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "$1" && pwd)"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi

desktop-file-validate "$root/resources/desktop/uk.co.radu2.Radu2.desktop"
appstreamcli validate --no-net "$root/resources/desktop/uk.co.radu2.Radu2.metainfo.xml"

package_dir="$build/package"
rm -rf "$package_dir"
(cd "$build" && cpack -B "$package_dir" >/dev/null)
package="$(ls "$package_dir"/radu2_*_amd64.deb)"
echo "Package: $package"
dpkg-deb --field "$package" Depends
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --reinstall "$package" >/dev/null

# A workstation already set up, so the installed program goes straight to its password prompt.
home="$(mktemp -d)"
trap 'kill "${program:-0}" "${display:-0}" 2>/dev/null || true; rm -rf "$home"' EXIT
mkdir -p "$home/config/radu2" "$home/site/Data/Backup"
printf '%s\r\n' "$home/site/Data/" >"$home/config/radu2/orbpath"
printf 'ORB SITE SETTINGS\r\n814\r\nkvtq\r\n' >"$home/config/radu2/data1"
: >"$home/site/Data/eod"

for number in $(seq 90 120); do
  [ -e "/tmp/.X11-unix/X$number" ] || break
done
Xvfb ":$number" -screen 0 1280x1024x24 >/dev/null 2>&1 &
display=$!
sleep 1
(cd "$home/site" && HOME="$home" XDG_CONFIG_HOME="$home/config" DISPLAY=":$number" \
  QT_QPA_PLATFORM=xcb /usr/bin/radu2 >"$home/radu2.log" 2>&1) &
program=$!
for attempt in $(seq 1 30); do
  if DISPLAY=":$number" xdotool search --name "^ORB V2.0 Security Message$" >/dev/null 2>&1; then
    echo "The installed program started and asks for its password."
    exit 0
  fi
  sleep 0.5
done
echo "The installed program did not reach its password prompt. Its output:" >&2
cat "$home/radu2.log" >&2
exit 1
