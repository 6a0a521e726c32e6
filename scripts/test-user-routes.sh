#!/usr/bin/env bash
# Walks a user's routes of the README on this clone, as CI does after
# `make test`: `make release` (warnings left warnings), `make install` into a
# temporary prefix whose programs then export, flip and play the demo
# scores, `make package` and its .deb, and `make play`, which fails for a
# score that is not there and succeeds when ESC stops it in a terminal. It
# writes only in the clone (build-release/, build/) and one temporary folder.
# JOBS is passed on to make.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
# A private terminal for `make play` (tests/e2e/lib.sh); it sets the locale.
. tests/e2e/lib.sh
e2e_init routes
work=$(mktemp -d "${TMPDIR:-/tmp}/kivro-routes-XXXXXX")
trap 'e2e_cleanup; rm -rf "$work"' EXIT
# No sound server answers there: the programs play silently, even on a desk.
export PULSE_SERVER="unix:$work/no-sound-server"
. tests/e2e/install/install_checks.sh
release="build-release" # the Makefile's RELEASE_BUILD
started=$SECONDS
step() { echo "== $* (at $((SECONDS - started)) s)"; }
quietly() { "$@" >"$work/step.log" 2>&1 || { cat "$work/step.log"; fail "$*"; }; }

step "make release"
quietly make --no-print-directory release
grep -qx 'KIVRO_WERROR:BOOL=OFF' "$release/CMakeCache.txt" || fail "make release makes warnings errors"
if grep -q -- -Werror "$release/compile_commands.json"; then fail "the release build has -Werror"; fi
quietly cmake -S . -B "$work/plain" -DCMAKE_BUILD_TYPE=Release
grep -qx 'KIVRO_WERROR:BOOL=OFF' "$work/plain/CMakeCache.txt" || fail "a plain Release build makes warnings errors"

step "make install PREFIX=$work/prefix"
prefix="$work/prefix"
quietly make --no-print-directory install PREFIX="$prefix"
check_installed_files "$prefix" "$source_dir" "$work/installed"
check_installed_programs "$prefix" "$source_dir" "$work"
examples="$prefix/share/kivro/examples"
for score in "$examples"/*.mml; do
  "$prefix/bin/kivro-export" "$score" --events -o - >"$work/events" || fail "kivro-export $score"
  grep -qE '^0 tempo [0-9]+$' "$work/events" || fail "no tempo in the events of $score"
  tail -n 1 "$work/events" | grep -qE '^[0-9]+ end$' || fail "the events of $score have no end"
done
"$prefix/bin/octflip" <"$examples/kanki.mml" >"$work/flipped"
if cmp -s "$work/flipped" "$examples/kanki.mml"; then fail "octflip left the demo score as it was"; fi
"$prefix/bin/octflip" <"$work/flipped" | cmp -s - "$examples/kanki.mml" || fail "octflip twice"
# The demo score's opening (title, tempo and a bar) through the installed player.
{ head -n 4 "$examples/kanki.mml"; printf 'E E F G\r\n'; } >"$work/opening.mml"
rc=0
setsid -w "$prefix/bin/kivro" "$work/opening.mml" </dev/null >"$work/played" 2>&1 || rc=$?
[ "$rc" -eq 0 ] || fail "kivro on the demo score's opening ended with $rc: $(cat "$work/played")"
grep -qF "歓喜の歌" "$work/played" || fail "no telop in: $(cat "$work/played")"

step "make package"
quietly make --no-print-directory package
debs=("$release"/kivro_*.deb)
[ ${#debs[@]} -eq 1 ] || fail "make package left ${#debs[@]} packages: ${debs[*]}"
depends=$(check_package "${debs[0]}" "$work/installed" "$release")

step "make play"
rc=0
make --no-print-directory play SCORE="$work/no such score" </dev/null >"$work/play.log" 2>&1 || rc=$?
[ "$rc" -ne 0 ] || fail "make play of a missing score succeeded: $(cat "$work/play.log")"
grep -q "play\] Error 1$" "$work/play.log" || fail "kivro's status not passed on: $(cat "$work/play.log")"
quietly make --no-print-directory play SCORE="$work/opening.mml"
# ESC stops listening: make play succeeds.
e2e_run "$source_dir" make --no-print-directory play SCORE=examples/kanki.mml
e2e_wait_for "演奏中" 60
e2e_send Escape
e2e_wait_exit 10
e2e_expect_exit 0

echo "ok: the user's routes in $((SECONDS - started)) s; $(wc -l <"$work/installed") files installed;" \
  "Depends: $depends"
