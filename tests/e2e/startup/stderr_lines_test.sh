#!/usr/bin/env bash
# Command lines that find no score, without a terminal: the player's own
# message on standard output as it always was, its exit code, and one line
# on standard error that says why in Linux terms. Then the scores that do
# open: the name as typed beside its 8.3 cut, and a score through a pipe.
# Usage: stderr_lines_test.sh <kivro program> <kivro-export program>
set -uo pipefail
kivro=$(realpath "$1")
export_program=$(realpath "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/kivro-stderr-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
chmod 755 "$work"
export LANG=C.UTF-8
# No sound server: a played score says so, and the rows need none.
export PULSE_SERVER=unix:/nonexistent/kivro-test
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

mkdir songs
printf 'T240 L16 D\r\n' >secret.mml
chmod 000 secret.mml
printf ';"the long name\r\nT240 L16 C\r\n' >beethoven9.mml
printf ';"the 8.3 cut\r\nT240 L16 C\r\n' >BEETHOVE.MML
dir="C:$(printf '%s' "$work" | LC_ALL=C tr 'a-z/' 'A-Z\\')"
not_found() { printf 'ファイル"%s\\%s"が見つかりません．' "$dir" "$1"; }
usage='使い方: KIVRO [ﾐｭｰｼﾞｯｸﾏｸﾛファイル名]'

as_user=()
if [ "$(id -u)" = 0 ]; then
  as_user=(setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups --)
fi

# row <label> <exit code> <stderr line> <stdout text> <command...>: stdin
# empty, no controlling terminal.
row() {
  local label=$1 code=$2 line=$3 text=$4
  shift 4
  local got=0
  timeout 20 setsid -w "$@" </dev/null >out 2>err || got=$?
  [ "$got" -eq "$code" ] || fail "$label: exit code $got, not $code"
  [ "$(cat err)" = "$line" ] || fail "$label: stderr [$(cat err)], not [$line]"
  if [ -z "$text" ]; then
    [ ! -s out ] || fail "$label: wrote to stdout: $(cat out)"
  else
    grep -qF -- "$text" out || fail "$label: no [$text] in stdout: $(cat out)"
  fi
}

row no_word 0 "kivro: expected one score file, got 0" "$usage" "$kivro"
row two_words 0 "kivro: expected one score file, got 2" "$usage" "$kivro" a b
row missing 1 \
  'kivro: no file "nosuch" (tried nosuch.mml, nosuch.mdt, NOSUCH.MML, NOSUCH.MDT, nosuch)' \
  "$(not_found 'NOSUCH.(MML|MDT)')" "$kivro" nosuch
row missing_with_extension 1 'kivro: no file "nosuch.mml" (tried nosuch.mml, NOSUCH.MML)' \
  "$(not_found NOSUCH.MML)" "$kivro" nosuch.mml
row directory 1 'kivro: "songs" is a directory' "$(not_found 'SONGS.(MML|MDT)')" "$kivro" songs
row missing_directory 1 'kivro: no directory "nodir" for "nodir/a.mml"' \
  "$(not_found 'NODIR\A.MML')" "$kivro" nodir/a.mml
row option_like 1 'kivro: no score named "--bogus"; kivro --help lists the options' \
  "$(not_found '--BOGUS.(MML|MDT)')" "$kivro" --bogus
row unreadable 1 'kivro: cannot open "secret.mml": Permission denied' \
  "$(not_found SECRET.MML)" "${as_user[@]}" "$kivro" secret.mml
row control_bytes 1 \
  'kivro: no file "^[[2Jx.mml" (tried ^[[2Jx.mml, ^[[2JX.MML)' 'が見つかりません' \
  "$kivro" $'\e[2Jx.mml'
row export_control_bytes 2 \
  'kivro-export: cannot tell the format of "^[[2J.xyz": name it .wav, .flac, .ogg, .opus, .mp3, .mid or .svg' \
  "" "$export_program" nosuch -o $'\e[2J.xyz'
row export_missing 1 \
  'kivro-export: no file "nosuch" (tried nosuch.mml, nosuch.mdt, NOSUCH.MML, NOSUCH.MDT, nosuch)' \
  "" "$export_program" nosuch -o a.wav

# played <label> <stdout text> <command...>: exit code 0, the loading text,
# and the no-sound notice once (there is no screen to hide it).
played() {
  local label=$1 text=$2
  shift 2
  local got=0
  timeout 30 setsid -w "$@" >out 2>err || got=$?
  [ "$got" -eq 0 ] || fail "$label: exit code $got: $(cat err)"
  grep -qF -- "$text" out || fail "$label: no [$text] in stdout: $(cat out)"
  [ "$(grep -c 'kivro: no sound' err)" -eq 1 ] || fail "$label: stderr: $(cat err)"
}

# The name as typed wins over its 8.3 cut, in the player and the exporter.
played name_as_typed "\"$dir\\BEETHOVEN9.MML\"  データ読み込み中..." "$kivro" beethoven9.mml </dev/null
"$export_program" beethoven9.mml --events -o - >events 2>err || fail "export as typed: $(cat err)"
grep -qF "the long name" events || fail "export as typed: $(cat events)"
grep -qF "the 8.3 cut" events && fail "export as typed played the 8.3 cut"

# A score through a pipe, and through /dev/stdin.
played pipe '"-"  データ読み込み中...' "$kivro" - < <(printf ';"piped\r\nT240 L16 E\r\n')
played dev_stdin '"C:\DEV\STDIN"  データ読み込み中...' "$kivro" /dev/stdin < <(printf 'T240 L16 E\r\n')
printf ';"piped\r\nT240 L16 E\r\n' | "$export_program" - --events -o - >events 2>err ||
  fail "export from a pipe: $(cat err)"
grep -qF "piped" events || fail "export from a pipe: $(cat events)"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "all stderr lines and found scores as expected"
