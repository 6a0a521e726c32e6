#!/usr/bin/env bash
# Fails when an include goes against programs -> host -> core: the core
# includes nothing under host/ or programs/ (it knows nothing of Linux), the
# host nothing under programs/; only the programs bind the two halves. web/,
# the browser's host, includes no program, and nothing outside it includes it.
# Argument: the source root (default: this checkout).
set -uo pipefail
root=${1:-"$(dirname "$0")/.."}
core="console panels engine player octflip errors export"
found=0

# forbid <folders> <top folders they may not include, as "a|b"> <what it means>
forbid() {
  local folder hit
  for folder in $1; do
    [ -d "$root/$folder" ] || continue
    while IFS= read -r hit; do
      echo "layering: $3: $hit" >&2
      found=1
    done < <(grep -rnE --include='*.cpp' --include='*.h' \
               "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]([^\">]*/)?($2)/" "$root/$folder")
  done
}
forbid "$core" "host|programs" "the core includes the host or a program"
forbid host programs "the host includes a program"
forbid web programs "the browser's host includes a program"
forbid "$core host programs" web "only the browser's host includes web/"
exit $found
