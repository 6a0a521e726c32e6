#!/usr/bin/env bash
# The layering check fails on a core file that includes a host or program
# header (in either spelling, through a relative path, and in a core folder's
# main.cpp), on a host file that includes a program's, on the browser's host
# including a program's or a host shell's and on anything else including the
# browser's host,
# and passes a clean tree, whose program includes the host and the core and
# whose browser host includes the host and the core.
set -euo pipefail
check=$1
tree=$(mktemp -d "${TMPDIR:-/tmp}/kivro-layering.XXXXXX")
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/engine" "$tree/player" "$tree/programs/kivro" "$tree/host/sound" "$tree/web/charset"
printf '#include "console/console.h"\n' > "$tree/engine/mml.cpp"
printf '#include "console/devices.h"\n' > "$tree/host/sound/tone.h"
printf 'add_library(kivro_sound tone.cpp)\nadd_library(kivro_sound_os\n  pulse_stream.cpp\n  speaker.cpp)\n' \
  > "$tree/host/sound/CMakeLists.txt"
printf '#include "host/sound/tone.h"\n#include "player/player.h"\n' > "$tree/programs/kivro/main.cpp"
printf '#include "host/sound/tone.h"\n#include "player/player.h"\n' > "$tree/web/charset/codecs.cpp"
bash "$check" "$tree" || { echo "a clean tree failed the check"; exit 1; }

for planted in 'engine/planted.h:#include "host/sound/tone.h"' \
               'engine/planted.h:#  include <host/terminal/sgr.h>' \
               'engine/planted.h:#include "../host/files/host_dos.h"' \
               'player/main.cpp:#include "host/sound/tone.h"' \
               'engine/planted.h:#include "programs/kivro/help_texts.h"' \
               'host/sound/planted.h:#include "programs/kivro/help_texts.h"' \
               'web/charset/planted.h:#include "programs/kivro/help_texts.h"' \
               'web/charset/planted.h:#include "host/sound/speaker.h"' \
               'web/charset/planted.h:#include "host/sound/pulse_stream.h"' \
               'host/sound/planted.h:#include "web/charset/codecs.h"' \
               'engine/planted.h:#include "web/charset/codecs.h"' \
               'programs/kivro/planted.h:#include "web/charset/codecs.h"'; do
  file=${planted%%:*}
  printf '%s\n' "${planted#*:}" > "$tree/$file"
  if bash "$check" "$tree" 2>/dev/null; then
    echo "the check missed, in $file: ${planted#*:}"; exit 1
  fi
  rm "$tree/$file"
done
echo "the check catches every planted include"
