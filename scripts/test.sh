#!/usr/bin/env bash
# Sets everything up on a fresh Debian machine, builds RADU2 and runs every test: once in a
# normal build with warnings as errors, once under AddressSanitizer and UndefinedBehaviorSanitizer;
# then fuzzes every reader of the data folder's files and of the settings for a minute each.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
python3 "$root/scripts/layout-check.py"
"$root/scripts/format-check.sh"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export LSAN_OPTIONS="print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

run_tests() {
  local build="$1"
  shift
  "$root/scripts/build.sh" "$build" "$@"
  ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 300
}

"$root/scripts/start-cups.sh"
# The database store's tests run against a PostgreSQL server of their own, stopped at the end.
"$root/scripts/start-postgres.sh" "$root/build/postgres.env"
trap '"$root/scripts/stop-postgres.sh"' EXIT
# shellcheck source=/dev/null
source "$root/build/postgres.env"
run_tests "$root/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRADU2_WERROR=ON
run_tests "$root/build/sanitize" -DCMAKE_BUILD_TYPE=Debug -DRADU2_WERROR=ON -DRADU2_SANITIZE=ON
"$root/scripts/fuzz.sh" "$root/build/fuzz" 60
"$root/scripts/package-check.sh" "$root/build/test"
