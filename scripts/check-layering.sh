#!/usr/bin/env bash
# Fails when an include goes against programs -> host -> core: the core
# includes nothing under host/ or programs/ (it knows nothing of Linux), the
# host nothing under programs/; only the programs bind the two halves. web/,
# the browser's host, includes no program and no host shell (a `*_os`
# library's header: it may use the pure host libraries alone), and nothing
# outside it includes it.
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

# The headers of the host's shells: the sources each `add_library(*_os ...)`
# of a host folder's CMakeLists.txt names, as headers.
shell_headers() {
  local list folder
  for list in "$root"/host/*/CMakeLists.txt; do
    [ -f "$list" ] || continue
    folder=$(basename "$(dirname "$list")")
    awk -v folder="$folder" '
      /add_library\([A-Za-z0-9_]*_os([ )]|$)/ { inside = 1 }
      inside {
        for (i = 1; i <= NF; i++) if ($i ~ /\.cpp/) {
          name = $i; sub(/\).*/, "", name); sub(/\.cpp$/, "", name)
          print "host/" folder "/" name "\\.h"
        }
        if ($0 ~ /\)/) inside = 0
      }' "$list"
  done
}
shells=$(shell_headers | paste -sd '|' -)
if [ -n "$shells" ] && [ -d "$root/web" ]; then
  while IFS= read -r hit; do
    echo "layering: the browser's host includes a host shell: $hit" >&2
    found=1
  done < <(grep -rnE --include='*.cpp' --include='*.h' \
             "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($shells)[\">]" "$root/web")
fi
exit $found
