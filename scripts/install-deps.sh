#!/usr/bin/env bash
# Installs the Debian packages kivro needs to build, test and play.
# Does nothing when every package is already present; uses apt-get as root,
# sudo otherwise. `install-deps.sh fuzz` adds clang for the fuzz targets,
# `install-deps.sh format` clang-format for `make format`, `install-deps.sh
# web` emscripten, Chromium and node for `make web` and the browser tests,
# then the tests' puppeteer-core from npm (web/tests/package-lock.json). When
# another apt
# or dpkg run (an upgrade at boot, say) holds the package manager, it waits
# up to five minutes for it, then lets apt-get say what still holds it.
set -euo pipefail

package_manager_locks=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock
  /var/cache/apt/archives/lock)

# Whether some process holds a lock on file $1. /proc/locks names each
# locked file by device (major:minor in hex) and inode, for the fcntl locks
# of apt and dpkg and for flock alike, and reading it needs no root.
lock_held() {
  local dev inode
  read -r dev inode < <(stat -L -c '%d %i' "$1" 2>/dev/null) || return 1
  local major=$(((dev >> 8) & 0xfff | (dev >> 32) & ~0xfff))
  local minor=$(((dev & 0xff) | (dev >> 12) & ~0xff))
  grep -q " $(printf '%02x:%02x:%d' "$major" "$minor" "$inode") " /proc/locks
}

# Waits until none of the files $2... is locked, at most $1 seconds, saying
# so once; fails when they are still locked then.
wait_for_package_manager() {
  local seconds=$1 said=0 file
  shift
  local deadline=$((SECONDS + seconds))
  while :; do
    local held=0
    for file in "$@"; do
      if lock_held "$file"; then held=1; fi
    done
    [ "$held" -eq 0 ] && return 0
    [ "$SECONDS" -ge "$deadline" ] && return 1
    if [ "$said" -eq 0 ]; then
      echo "waiting for another package manager run to finish…"
      said=1
    fi
    sleep 1
  done
}

main() {
  local packages=(
    build-essential cmake pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev
    libpulse-dev
    libsndfile1-dev
    python3 python3-mido
    dpkg-dev file
    tmux
    xvfb xterm x11-utils x11-apps fonts-dejavu-core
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
  if [ "${1:-}" = web ]; then
    packages+=(emscripten chromium chromium-headless-shell)
    # A node from elsewhere (nodesource) brings its own npm.
    command -v npm >/dev/null || packages+=(nodejs npm)
  fi

  local missing=() p
  for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done

  [ ${#missing[@]} -eq 0 ] || install_packages "${missing[@]}"
  if [ "${1:-}" = web ]; then install_browser_test_modules; fi
}

# The browser tests' node modules, as the lock file has them.
install_browser_test_modules() {
  local tests
  tests="$(dirname "${BASH_SOURCE[0]}")/../web/tests"
  [ -d "$tests/node_modules/puppeteer-core" ] && [ "$tests/node_modules" -nt "$tests/package-lock.json" ] \
    && return 0
  (cd "$tests" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error >/dev/null)
}

install_packages() {
  local missing=("$@")

  echo "installing: ${missing[*]}"
  local run=()
  if [ "$(id -u)" -ne 0 ]; then
    run=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  wait_for_package_manager 300 "${package_manager_locks[@]}" || true
  # apt-get waits on dpkg's lock by itself too, for a run that starts
  # between the wait above and the install.
  "${run[@]}" apt-get update -qq
  "${run[@]}" apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=120 \
    "${missing[@]}" >/dev/null
}

# Sourced (by its test), it only defines the functions.
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  main "$@"
fi
