#!/usr/bin/env bash
# The player in a real terminal emulator: xterm on a private Xvfb display,
# 100x30 cells on a white theme, checked by the pixels it shows.
# Arguments: the kivro program, then "narrow" or "cjk_width" (xterm's
# -cjk_width: East Asian ambiguous characters two columns wide).
# Checks: the lit key is magenta, the white and black keys are where they
# belong, the frames close at column 80, the area outside 80x25 is black
# while kivro plays and the terminal's own white once it has ended.
# Exit 77 (ctest's skip) when Xvfb, xterm, xwd or xwininfo is missing.
# KIVRO_SHOTS_DIR, when set, keeps the screenshot taken while playing.
set -euo pipefail
kivro=$(realpath "$1") mode=$2
here=$(dirname "$(realpath "$0")")
for tool in Xvfb xterm xwd xwininfo python3; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
unset KIVRO_AMBIGUOUS TMUX STY
work=$(mktemp -d "${TMPDIR:-/tmp}/kivro-e2e-xterm.XXXXXX")
xvfb_pid="" xterm_pid=""
cleanup() {
  if [ -n "$xterm_pid" ]; then kill "$xterm_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL (xterm $mode): $*" >&2; failures=$((failures + 1)); }

# A display of our own. Xvfb's -displayfd takes no lock, so two servers
# started at once can share a number and a client reach the other one, which
# may end first. A number is therefore ours only once its lock file names
# our server (a second server on a locked number ends at once) and it
# answers.
start_display() {
  local number=$1
  Xvfb ":$number" -screen 0 1024x600x24 -nolisten tcp 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    kill -0 "$xvfb_pid" 2>/dev/null || return 1
    if [ "$(tr -dc 0-9 2>/dev/null <"/tmp/.X$number-lock")" = "$xvfb_pid" ] &&
      DISPLAY=":$number" xwininfo -root >/dev/null 2>&1; then
      export DISPLAY=":$number"
      return 0
    fi
    sleep 0.05
  done
  return 1
}
started=""
first=$((100 + $$ % 400))
for number in $(seq "$first" $((first + 9))); do
  if start_display "$number"; then started=yes && break; fi
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
done
[ -n "$started" ] || { cat "$work/xvfb.log" >&2; echo "FAIL: Xvfb did not start"; exit 1; }

# A whole note of 2 s: the A of octave 4 is lit meanwhile; then kivro ends.
printf 'T120 O4 A1\r\n' > "$work/long.mml"
flags=()
if [ "$mode" = cjk_width ]; then flags=(-cjk_width); fi
title="kivro-e2e-xterm-$$"
# No sound server: the player plays on in silence, on its own clock. The
# title stays xterm's own, so the window can be found by it.
LANG=C.UTF-8 LC_ALL=C.UTF-8 PULSE_SERVER="unix:$work/no-server" TERM=xterm-256color \
  xterm -T "$title" -xrm 'XTerm*allowTitleOps: false' \
  -geometry 100x30+0+0 -b 0 +sb -bw 0 -fa 'DejaVu Sans Mono' -fs 9 -bg white -fg black \
  "${flags[@]}" -e sh -c "cd '$work' && '$kivro' long.mml; echo \$? > rc; sleep 30" \
  2>"$work/xterm.log" &
xterm_pid=$!

geometry=""
for _ in $(seq 100); do
  geometry=$(xwininfo -name "$title" 2>/dev/null) && grep -q IsViewable <<<"$geometry" &&
    break
  sleep 0.05
done
grep -q IsViewable <<<"$geometry" || { cat "$work/xterm.log" >&2; echo "FAIL: no xterm window"; exit 1; }
width=$(awk '/Width:/ {print $2}' <<<"$geometry")
height=$(awk '/Height:/ {print $2}' <<<"$geometry")
window=$(awk '/Window id:/ {print $4}' <<<"$geometry")
cell_w=$((width / 100)) cell_h=$((height / 30))

shot() { xwd -silent -id "$window" > "$work/$1.xwd"; }
# Lines "COLUMN ROW MIDDLE black=N white=N magenta=N cyan=N other=N".
cells() { python3 "$here/cell_colours.py" "$work/$1.xwd" "$cell_w" "$cell_h" "${@:2}"; }
middle() { awk -v c="$2" -v r="$3" '$1 == c && $2 == r {print $3}' <<<"$1"; }
count() { awk -v c="$2" -v r="$3" -v k="$4" '$1 == c && $2 == r {
  for (i = 4; i <= NF; i++) { split($i, kv, "="); if (kv[1] == k) print kv[2] } }' <<<"$1"; }

# The lit key: column 28 (X 1 + 7 * 3 + 6), row 3. Shots until it shows.
seen=""
for _ in $(seq 60); do
  shot playing 2>/dev/null || { sleep 0.05; continue; }
  seen=$(cells playing 28,3)
  [ "$(middle "$seen" 28 3)" = magenta ] && break
  sleep 0.05
done
[ "$(middle "$seen" 28 3)" = magenta ] || fail "the lit key (28, 3) is not magenta: $seen"
if [ -n "${KIVRO_SHOTS_DIR:-}" ]; then cp "$work/playing.xwd" "$KIVRO_SHOTS_DIR/xterm-$mode.xwd"; fi
# What xterm showed, rows 1..9 and 25..26 of the window's 100 columns, for
# the log (w white, m magenta, c cyan; upper-case: the cell filled).
echo "xterm $mode while playing:"
python3 "$here/cell_colours.py" map "$work/playing.xwd" "$cell_w" "$cell_h" 100 $(seq 9) 25 26

outside=(81,1 100,3 90,25 1,26 100,30)
seen=$(cells playing 27,3 25,2 23,2 1,3 58,3 59,3 80,3 80,8 40,8 81,3 "${outside[@]}")
# The keys (octave 4 from column 23): white keys on row 3; on row 2 the
# upper part of E white, C# black.
[ "$(middle "$seen" 27 3)" = white ] || fail "white key G4 (27, 3): $(middle "$seen" 27 3)"
[ "$(middle "$seen" 25 2)" = white ] || fail "upper part of E4 (25, 2): $(middle "$seen" 25 2)"
[ "$(middle "$seen" 23 2)" = black ] || fail "black key C#4 (23, 2): $(middle "$seen" 23 2)"
# The frames: the keyboard's left and right edges (1, 58), the information
# panel's (59, 80), the bottom edge on row 8; nothing in column 81.
for place in "1 3" "58 3" "59 3" "80 3" "80 8" "40 8"; do
  [ "$(count "$seen" $place cyan)" -gt 0 ] || fail "no frame in cell ($place)"
done
[ "$(count "$seen" 81 3 cyan)" -eq 0 ] || fail "the frame spills into column 81"
# Outside 80x25: the PC-9801's black, not xterm's white.
for place in "${outside[@]}"; do
  [ "$(count "$seen" ${place/,/ } black)" -eq $((cell_w * cell_h)) ] ||
    fail "cell ($place) outside the screen is not all black"
done

# At the end the terminal's own colours come back.
for _ in $(seq 100); do
  [ -f "$work/rc" ] && break
  sleep 0.05
done
[ "$(cat "$work/rc" 2>/dev/null)" = 0 ] || fail "kivro did not end well: $(cat "$work/rc" 2>/dev/null)"
for _ in $(seq 40); do  # the terminal repaints in its own time
  shot after
  seen=$(cells after 90,3 28,3)
  [ "$(middle "$seen" 90 3)" = white ] && [ "$(middle "$seen" 28 3)" = white ] && break
  sleep 0.05
done
[ "$(middle "$seen" 90 3)" = white ] || fail "the terminal's white is not back at (90, 3)"
[ "$(middle "$seen" 28 3)" = white ] || fail "the screen is not given back at (28, 3)"

if [ "$failures" -eq 0 ]; then echo "ok: xterm $mode (cells ${cell_w}x${cell_h})"; fi
exit $((failures > 0))
