#!/usr/bin/env bash
# The layering check fails on a core file that includes a host header (in
# either spelling, and through a relative path), and passes a main.cpp that
# binds the two and a clean tree.
set -euo pipefail
check=$1
tree=$(mktemp -d "${TMPDIR:-/tmp}/kivro-layering.XXXXXX")
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/engine" "$tree/player" "$tree/host/sound"
printf '#include "console/console.h"\n' > "$tree/engine/mml.cpp"
printf '#include "host/sound/tone.h"\n' > "$tree/player/main.cpp"
bash "$check" "$tree" || { echo "a clean tree failed the check"; exit 1; }

for planted in '#include "host/sound/tone.h"' '#  include <host/terminal/sgr.h>' \
               '#include "../host/files/host_dos.h"'; do
  printf '%s\n' "$planted" > "$tree/engine/planted.h"
  if bash "$check" "$tree" 2>/dev/null; then
    echo "the check missed: $planted"; exit 1
  fi
done
echo "the check catches every planted include"
