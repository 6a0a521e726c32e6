#!/usr/bin/env bash
# kivro-export when it cannot export: bad arguments, an unknown extension,
# a missing score, an unwritable output, a write that fails half-way. Each
# must say why in one line on stderr, exit non-zero and leave no file (and
# no temporary file) behind; an existing output file stays as it was.
# Arguments: the kivro-export program, a demo score.
set -uo pipefail
program=$(realpath "$1")
demo=$(realpath "$2")
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
cd "$work" || exit 1
printf 'T120 L8 CDEFGAB\r\n' > song.mml
cp "$demo" long.mml
mkdir taken.svg
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The folder holds exactly what it held before the run.
expect_untouched() {
  local name=$1 now
  now=$(ls -A | sort | tr '\n' ' ')
  [ "$now" = "$before" ] || fail "$name: the folder changed: [$before] -> [$now]"
}

# expect_failure NAME CODE PATTERN ARGS...: exit code CODE, one stderr line
# "kivro-export: ..." matching PATTERN, nothing on stdout, no file left.
expect_failure() {
  local name=$1 code=$2 pattern=$3
  shift 3
  before=$(ls -A | sort | tr '\n' ' ')
  "$program" "$@" > out.txt 2> err.txt
  local got=$?
  local err
  err=$(cat err.txt)
  local out_size
  out_size=$(stat -c %s out.txt)
  rm -f out.txt err.txt
  [ "$got" -eq "$code" ] || fail "$name: exit code $got, not $code"
  [ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || fail "$name: not one line: $err"
  [[ $err == "kivro-export: "* ]] || fail "$name: no program name: $err"
  [[ $err =~ $pattern ]] || fail "$name: message '$err' does not match '$pattern'"
  [ "$out_size" -eq 0 ] || fail "$name: wrote to standard output"
  expect_untouched "$name"
}

expect_failure "no arguments" 2 "no score file given"
expect_failure "unknown option" 2 "unknown option --fast" song -o a.wav --fast
expect_failure "two scores" 2 "one score file at a time" song other -o a.wav
expect_failure "no output" 2 "no output file given" song
expect_failure "unknown extension" 2 'cannot tell the format of "song.xyz"' song -o song.xyz
expect_failure "no extension" 2 'cannot tell the format of "song"' song -o song
expect_failure "stdout without --events" 2 "add --events" song -o -
expect_failure "bad rate" 2 "--rate 100" song -o a.wav --rate 100
expect_failure "missing score" 1 'no file "nothing" \(tried nothing.mml, nothing.mdt, NOTHING.MML' nothing -o a.wav
expect_failure "missing folder" 1 "cannot write nowhere/a.mid: No such file or directory" \
  song -o nowhere/a.mid
expect_failure "file as folder" 1 "cannot write song.mml/a.svg: Not a directory" \
  song -o song.mml/a.svg
expect_failure "folder as output" 1 "cannot write taken.svg: it is a directory" song -o taken.svg
expect_failure "opus rate" 1 "Ogg Opus cannot be written at 44100 Hz" song -o a.opus --rate 44100

# A write that fails half-way (a file size limit of 1 KiB: the program itself
# ignores SIGXFSZ, so the write reports EFBIG): no partial file, no temporary
# file, and an existing output keeps its old contents.
for extension in wav flac mid svg; do
  printf 'old' > "kept.$extension"
  before=$(ls -A | sort | tr '\n' ' ')
  err=$( (ulimit -f 1; exec "$program" long.mml -o "kept.$extension") 2>&1 >/dev/null)
  got=$?
  if [ "$extension" = mid ]; then
    # The MIDI file is small enough to fit in the limit: it must succeed whole.
    [ "$got" -eq 0 ] || fail "$extension under the limit: exit $got: $err"
    [ "$(head -c 3 "kept.$extension")" != old ] || fail "$extension: not replaced"
  else
    [ "$got" -eq 1 ] || fail "$extension past the size limit: exit code $got"
    [[ $err == "kivro-export: "*"File too large" ]] ||
      fail "$extension past the size limit: message '$err'"
    [ "$(cat "kept.$extension")" = old ] || fail "$extension: the old file was changed"
    expect_untouched "$extension past the size limit"
  fi
  rm -f "kept.$extension"
done

# Names with terminal controls (a clipboard write, a title) are shown, never
# sent: no control byte reaches stderr, and the MIDI track name of such a
# score holds their pictures instead.
esc=$'\e]52;c;SGk=\a'
has_control() { printf '%s' "$1" | LC_ALL=C grep -q '[[:cntrl:]]'; }
mkdir "x${esc}y"
for args in "x${esc}y/missing/a.mid" "x${esc}y"; do
  err=$("$program" song -o "$args" 2>&1 >/dev/null)
  [ -n "$err" ] || fail "control name $args: no message"
  has_control "$err" && fail "control name: raw control in '$err'"
  [[ $err == *'^[]52;c;SGk=^G'* ]] || fail "control name: not shown: '$err'"
done
err=$("$program" "nothing${esc}" -o a.mid 2>&1 >/dev/null)
has_control "$err" && fail "control score name: raw control in '$err'"
cp song.mml "t${esc}.mml"
"$program" "t${esc}.mml" -o title.mid || fail "control score name: exit $?"
LC_ALL=C grep -qaF $'\xff\x03\x15t\xe2\x90\x9b]52;c;SGk=\xe2\x90\x87.mml' title.mid ||
  fail "control score name: the track name is not t␛]52;c;SGk=␇.mml"
rm -rf "x${esc}y" "t${esc}.mml" title.mid

# A success: help, version, and a new file with the mode a new file gets.
"$program" --help | grep -q '^Usage: kivro-export SCORE -o OUT' || fail "--help"
"$program" --version | grep -qx 'kivro-export [0-9.]*' || fail "--version"
(umask 022; "$program" song -o fresh.wav) || fail "fresh.wav: exit $?"
[ "$(stat -c %a fresh.wav)" = 644 ] || fail "fresh.wav: mode $(stat -c %a fresh.wav), not 644"
leftovers=$(ls -A | grep '^\.' || true)
[ -z "$leftovers" ] || fail "temporary files left: $leftovers"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "all export failure cases passed"
