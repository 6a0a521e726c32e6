#!/usr/bin/env bash
# --help, -h and --version of kivro and octflip, as the one argument: the
# text on standard output, nothing on standard error, exit code 0, nothing
# read. Any other command line keeps its old meaning.
# Usage: conventions_test.sh <kivro program> <octflip program>
set -euo pipefail
kivro=$(realpath "$1")
octflip=$(realpath "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/kivro-conventions-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
export LANG=C.UTF-8

fail() { echo "FAIL: $*" >&2; exit 1; }

# expect_answer <program> <argument> <text the answer holds>...: stdin is a
# pipe that never ends, so a program that reads it would hang (timeout).
expect_answer() {
  local program=$1 argument=$2
  shift 2
  local rc=0
  timeout 10 "$program" "$argument" >out 2>err < <(sleep 30) || rc=$?
  [ "$rc" -eq 0 ] || fail "$(basename "$program") $argument: exit code $rc"
  [ ! -s err ] || fail "$(basename "$program") $argument wrote to standard error: $(cat err)"
  for text in "$@"; do
    grep -qF -- "$text" out || fail "$(basename "$program") $argument: no \"$text\" in: $(cat out)"
  done
}

for help in --help -h; do
  expect_answer "$kivro" $help "Usage: kivro SCORE" "SCORE.MML" "SCORE.MDT" "as typed" \
    "ESC" "Ctrl-C" "Exit codes:" "TERM" "COLORTERM" \
    "KIVRO_AMBIGUOUS" '"narrow"' '"wide"' '"probe"'
  expect_answer "$octflip" $help "Usage: octflip" "CR LF" "Exit codes:"
done
expect_answer "$kivro" --version "kivro 1.1"
expect_answer "$octflip" --version "octflip 1.1"
[ "$(wc -l <out)" -eq 1 ] || fail "the version is more than one line"

# A text that cannot be written is a failure.
if [ -w /dev/full ]; then
  rc=0
  "$kivro" --help >/dev/full 2>/dev/null || rc=$?
  [ "$rc" -eq 1 ] || fail "kivro --help into a full disk: exit code $rc"
fi

# Every other command line as before: with another word the usage banner
# (two words), a name of that spelling otherwise (exit code 1, not found).
# Without a controlling terminal (setsid) the messages come on standard output.
rc=0
setsid -w "$kivro" --help song </dev/null >out 2>&1 || rc=$?
[ "$rc" -eq 0 ] && grep -qF "KIVRO [" out || fail "kivro --help song: exit $rc, $(cat out)"
for word in --HELP -help --version=1 -V; do
  rc=0
  setsid -w "$kivro" "$word" </dev/null >out 2>&1 || rc=$?
  [ "$rc" -eq 1 ] || fail "kivro $word: exit code $rc"
  grep -qF "が見つかりません" out || fail "kivro $word: $(cat out)"
done
# To octflip any other word is the name of an input.
for words in "--help x" "-V"; do
  rc=0
  # shellcheck disable=SC2086
  printf 'a<\r\n' | "$octflip" $words >out 2>err || rc=$?
  [ "$rc" -eq 2 ] && [ ! -s out ] || fail "octflip $words: exit code $rc, $(cat out)"
  grep -qF "octflip: cannot open \"${words%% *}\"" err || fail "octflip $words: $(cat err)"
done
echo ok
