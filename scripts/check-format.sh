#!/usr/bin/env bash
# Fails when a C++ file of the tree is not laid out by .clang-format (what
# `make format` would change), naming each such file. Argument: the source
# root (default: this checkout). Build folders are not looked at.
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"
command -v clang-format >/dev/null || { echo "check-format: clang-format is not installed" >&2; exit 2; }
mapfile -d '' files < <(find . \( -path './build*' -o -path './.git' \) -prune -o \
                             -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
[ ${#files[@]} -gt 0 ] || { echo "check-format: no C++ files under $root" >&2; exit 2; }
# One run over every file; each change it would make is a line naming the file.
report=$(clang-format --style=file --dry-run "${files[@]}" 2>&1) || { echo "$report" >&2; exit 2; }
mapfile -t bad < <(sed -n 's|^\./\([^:]*\):[0-9]*:[0-9]*: warning:.*|\1|p' <<<"$report" | sort -u)
for file in "${bad[@]}"; do
  echo "format: $file is not laid out by .clang-format (make format)" >&2
done
[ ${#bad[@]} -eq 0 ]
