#!/usr/bin/env bash
# Fails when a core folder includes anything under host/: the core knows
# nothing of Linux; only the programs (programs/) bind the two halves.
# Argument: the source root (default: this checkout).
set -uo pipefail
root=${1:-"$(dirname "$0")/.."}
core="console panels engine player octflip errors export"
found=0
for folder in $core; do
  [ -d "$root/$folder" ] || continue
  while IFS= read -r hit; do
    echo "layering: the core includes the host: $hit" >&2
    found=1
  done < <(grep -rnE --include='*.cpp' --include='*.h' \
             '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^">]*/)?host/' "$root/$folder")
done
exit $found
