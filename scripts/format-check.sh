#!/usr/bin/env bash
# Fails naming every C++ file of the project that differs from .clang-format, so the house style is
# kept by the tests rather than by reviewers. `clang-format -i FILE` mends a file.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
command -v clang-format >/dev/null || { echo "FAILED: clang-format is missing; scripts/install-deps.sh installs it." >&2; exit 1; }
cd "$root"
differing=()
while IFS= read -r -d '' file; do
  clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || differing+=("$file")
done < <(git ls-files -z -- '*.cpp' '*.h')
if [ ${#differing[@]} -gt 0 ]; then
  echo "FAILED: these files differ from .clang-format (clang-format -i mends them):" >&2
  printf '  %s\n' "${differing[@]}" >&2
  exit 1
fi
echo "format: every C++ file follows .clang-format"
