#!/usr/bin/env bash
# Installs every Debian package RADU2 needs to build, run and test, skipping what is installed.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config
  # Qt 6: Core, Gui, Widgets, PrintSupport, Test, and the tools that generate code (moc, uic, rcc)
  qt6-base-dev qt6-base-dev-tools libgl-dev
  # password hashing
  libsodium-dev
  # Code 128 symbols on labels
  libzint-dev
  # lists saved as Excel workbooks
  libxlsxwriter-dev
  # the stock record on a PostgreSQL server, and a server of the tests' own with certificates
  # for TLS
  libpq-dev postgresql-15 openssl
  # tests and benchmarks; Qt's private Gui headers let a test queue keys as the window system
  # does while the program is busy
  libgtest-dev libbenchmark-dev poppler-utils qt6-base-private-dev
  # reading printed labels' symbols back
  zbar-tools
  # reading saved workbooks back with a real reader
  python3-openpyxl
  # printed columns line up: "Courier New" maps to Liberation Mono
  fonts-liberation fontconfig
  # a real X display where there is none (screenshots, running without a desktop), and a way to
  # find the installed program's window on it
  xvfb xauth imagemagick xdotool
  # the end-to-end road: a window manager on the virtual display, a session bus with the
  # accessibility bus, and Python's AT-SPI binding to read the program as a screen reader does
  openbox dbus-daemon at-spi2-core python3-pyatspi
  # a CUPS server with a PDF printer, for printing through a real queue in the tests
  cups printer-driver-cups-pdf
  # the Debian package: its library dependencies, and checks of its desktop entry and metainfo
  dpkg-dev desktop-file-utils appstream
  # fuzzing the file readers: clang, and its runtimes of libFuzzer and the sanitizers
  clang libclang-rt-14-dev
  # the house style, checked by the tests
  clang-format
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
