#!/usr/bin/env bash
# install-deps.sh's wait for the package manager, against a lock file of its
# own: a free or missing file is passed at once and silently; one held by
# flock or by an fcntl lock (as apt and dpkg take it) is waited for, with one
# line said, until it is released or the wait runs out.
# Usage: package_lock_test.sh <source folder>
set -euo pipefail
source_dir=$(realpath "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/kivro-lock-XXXXXX")
holder=
trap '[ -z "$holder" ] || kill "$holder" 2>/dev/null; rm -rf "$work"' EXIT
. "$source_dir/scripts/install-deps.sh"
fail() { echo "FAIL: $*" >&2; exit 1; }

# Holds $work/lock for $2 seconds, by flock or fcntl, and returns once it is
# held; $work/released appears just before it is let go.
hold() {
  rm -f "$work/ready" "$work/released"
  case $1 in
    flock) flock "$work/lock" bash -c 'touch "$1"; sleep "$2"; touch "$3"' _ \
             "$work/ready" "$2" "$work/released" & ;;
    fcntl) /usr/bin/python3 -c '
import fcntl, pathlib, sys, time
with open(sys.argv[1], "a") as f:
    fcntl.lockf(f, fcntl.LOCK_EX)
    pathlib.Path(sys.argv[2]).touch()
    time.sleep(float(sys.argv[3]))
    pathlib.Path(sys.argv[4]).touch()' "$work/lock" "$work/ready" "$2" "$work/released" & ;;
  esac
  holder=$!
  until [ -e "$work/ready" ]; do sleep 0.01; done
}

# holder  held for  wait at most  status  lines said  file
cases=(
  "none   0 5 0 0 lock"
  "none   0 5 0 0 missing"
  "flock  2 9 0 1 lock"
  "fcntl  2 9 0 1 lock"
  "fcntl 30 2 1 1 lock"
)
touch "$work/lock"
for case in "${cases[@]}"; do
  read -r how held wait status lines file <<<"$case"
  [ "$how" = none ] || hold "$how" "$held"
  start=$SECONDS
  rc=0
  wait_for_package_manager "$wait" "$work/$file" >"$work/said" || rc=$?
  took=$((SECONDS - start))
  [ -z "$holder" ] || { kill "$holder" 2>/dev/null || true; wait "$holder" 2>/dev/null || true; holder=; }
  [ "$rc" -eq "$status" ] || fail "$case: status $rc"
  [ "$(grep -c . "$work/said")" -eq "$lines" ] || fail "$case: said $(cat "$work/said")"
  [ "$lines" -eq 0 ] || grep -qx "waiting for another package manager run to finish…" "$work/said" ||
    fail "$case: said $(cat "$work/said")"
  # Passed only once the holder let go; gave up when the wait ran out, not later.
  if [ "$how" != none ] && [ "$status" -eq 0 ]; then
    [ -e "$work/released" ] || fail "$case: returned while the lock was held"
  fi
  if [ "$status" -ne 0 ] && { [ "$took" -lt "$wait" ] || [ "$took" -ge "$held" ]; }; then
    fail "$case: gave up after $took s"
  fi
done
echo "ok: ${#cases[@]} cases"
