#!/usr/bin/env bash
# Installs the Debian packages kivro needs to build, test and play.
# Does nothing when every package is already present; uses apt-get as root,
# sudo otherwise. `install-deps.sh fuzz` adds clang for the fuzz targets,
# `install-deps.sh format` clang-format for `make format`.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libpulse-dev
  libsndfile1-dev
  python3-mido
  dpkg-dev file
  tmux
  pulseaudio pulseaudio-utils
  sox
  time
  locales
  groff-base man-db
)
if [ "${1:-}" = fuzz ]; then
  packages+=(clang libclang-rt-dev)
fi
if [ "${1:-}" = format ]; then
  packages+=(clang-format)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  run=()
else
  run=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${run[@]}" apt-get update -qq
"${run[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
