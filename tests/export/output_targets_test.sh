#!/usr/bin/env bash
# kivro-export on every kind of output target: each row says what the target
# is, the outcome (written, or refused with a message and left as it was),
# the mode after, and the folder must hold no temporary file afterwards.
# Devices are made in a private mount namespace, never on the real /dev.
# Then every signal that ends the process, sent mid-export: no debris.
# Arguments: the kivro-export program, a demo score.
set -uo pipefail
self=$(realpath "$0")
program=$(realpath "$1")
demo=$(realpath "$2")
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# run_rows: reads rows "name|setup|target|outcome|file|mode" on stdin.
# Each row gets a fresh folder holding song.mml, where `setup` runs (in this
# shell, so that a FIFO's reader is our job). The score is exported there
# with --events (a sound file for a .wav target) to `target`. `outcome` is
# "written" (`file` then holds the export) or a message pattern (exit 1,
# `file` still holds "old"). `mode` is `file`'s mode afterwards. A row
# without `file` (a device, the score) has its own checks in check_after.
run_rows() {
  local name setup target outcome file mode
  while IFS='|' read -r name setup target outcome file mode; do
    [ -n "$name" ] || continue
    local dir="$work/rows/$name"
    mkdir -p "$dir" && cd "$dir" || exit 1
    cp "$work/song.mml" song.mml
    local mask
    mask=$(umask)
    eval "$setup"
    local before after
    before=$(ls -A | sort | tr '\n' ' ')
    local args=(--events)
    [[ $target == *.wav ]] && args=()
    timeout 60 "$program" song.mml "${args[@]}" -o "$target" > out.log 2> err.log
    local got=$?
    wait
    umask "$mask"
    local err
    err=$(cat err.log)
    rm -f out.log err.log
    if [ "$outcome" = written ]; then
      local reference="$work/expected.txt"
      [[ $target == *.wav ]] && reference="$work/expected.wav"
      [ "$got" -eq 0 ] || fail "$name: exit $got: $err"
      [ -z "$file" ] || cmp -s "$file" "$reference" || fail "$name: $file does not hold the export"
    else
      [ "$got" -eq 1 ] || fail "$name: exit $got, not 1"
      [[ $err =~ $outcome ]] || fail "$name: message '$err' does not match '$outcome'"
      [ -z "$file" ] || [ "$(cat "$file")" = old ] || fail "$name: $file was changed"
    fi
    [ -z "$mode" ] || [ "$(stat -L -c %a "$file")" = "$mode" ] ||
      fail "$name: mode $(stat -L -c %a "$file"), not $mode"
    after=$(ls -A | sort | tr '\n' ' ')
    local debris
    debris=$(ls -A | grep '^\.' || true)
    [ -z "$debris" ] || fail "$name: left $debris"
    check_after "$name" "$before" "$after"
    cd "$work" || exit 1
  done
}

# What each row must find besides its file: the kinds of its names.
check_after() {
  local name=$1
  case $name in
    symlink | dangling-symlink | link-to-dev-null | dev-null-wav | dev-full-wav)
      [ -L out.txt ] || [ -L out.wav ] || fail "$name: the symbolic link was replaced" ;;
    hard-link | hard-link-wav)
      [ "$(stat -c %h out.*)" = 2 ] || fail "$name: the hard link was broken"
      [ "$(stat -c %i out.*)" = "$(stat -c %i other)" ] || fail "$name: not one file" ;;
    fifo-reader | fifo-reader-wav)
      [ -p out.fifo ] || [ -p out.wav ] || fail "$name: the FIFO was replaced" ;;
    other-owner)
      [ "$(stat -c %U out.txt)" = nobody ] || fail "$name: owner $(stat -c %U out.txt)" ;;
  esac
  if [[ $name == dev-* || $name == link-to-dev-* ]]; then
    local device
    for device in null:1,3 full:1,7; do
      [ "$(stat -c %F:%t,%T "$work/dev/${device%%:*}")" = "character special file:${device#*:}" ] ||
        fail "$name: $work/dev/${device%%:*} is no longer the device"
    done
  fi
  [ "$name" = score-itself ] && [ "$2" != "$3" ] && fail "$name: the folder changed"
  return 0
}

if [ "${3:-}" = devices ]; then
  # In a private mount namespace: a tmpfs with the two devices.
  work=$4
  mkdir -p "$work/dev"
  mount -t tmpfs -o mode=755 kivro-devices "$work/dev" || exit 99
  mknod -m 666 "$work/dev/null" c 1 3 && mknod -m 666 "$work/dev/full" c 1 7 || exit 99
  run_rows <<EOF
dev-null||$work/dev/null|written||
dev-null-wav|ln -s $work/dev/null out.wav|out.wav|written||
link-to-dev-null|ln -s $work/dev/null out.txt|out.txt|written||
dev-full||$work/dev/full|cannot write .*/dev/full: No space left on device||
dev-full-wav|ln -s $work/dev/full out.wav|out.wav|No space left on device||
EOF
  # The event list on standard output, which is the full device.
  cd "$work" || exit 1
  err=$("$program" song.mml --events -o - 2>&1 > "$work/dev/full")
  got=$?
  [ "$got" -eq 1 ] || fail "stdout on the full device: exit $got"
  [[ $err == "kivro-export: cannot write to standard output: No space left on device" ]] ||
    fail "stdout on the full device: message '$err'"
  exit "$failures"
fi

work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
chmod 755 "$work"
cd "$work" || exit 1
printf 'T120 L8 CDEFGAB\r\n' > song.mml
"$program" song.mml --events -o - > expected.txt || fail "the event list: exit $?"
"$program" song.mml -o expected.wav || fail "the WAV file: exit $?"
long=$(printf 'n%.0s' $(seq 251)).txt

root_rows=""
if [ "$(id -u)" = 0 ]; then
  root_rows="other-owner|echo old > out.txt; chmod 640 out.txt; chown nobody out.txt|out.txt|written|out.txt|640"
fi

run_rows <<EOF
regular|echo old > out.txt; chmod 640 out.txt|out.txt|written|out.txt|640
new-file|umask 027|out.txt|written|out.txt|640
private|echo old > out.txt; chmod 600 out.txt|out.txt|written|out.txt|600
symlink|echo old > real; chmod 604 real; ln -s real out.txt|out.txt|written|real|604
dangling-symlink|umask 022; mkdir sub; ln -s sub/made out.txt|out.txt|written|sub/made|644
hard-link|echo old > out.txt; chmod 620 out.txt; ln out.txt other|out.txt|written|other|620
hard-link-wav|echo old > out.wav; ln out.wav other|out.wav|written|other|
fifo-reader|mkfifo out.fifo; timeout 20 cat out.fifo > got &|out.fifo|written|got|
fifo-reader-wav|mkfifo out.wav; timeout 20 cat out.wav > got &|out.wav|written|got|
score-itself||song.mml|cannot write song.mml: it is the score being exported||
score-by-hard-link|ln song.mml out.txt|out.txt|it is the score being exported||
long-name||$long|written|$long|
$root_rows
EOF
# The score is intact after the refusals.
cmp -s rows/score-itself/song.mml song.mml || fail "score-itself: the score was changed"
cmp -s rows/score-by-hard-link/song.mml song.mml || fail "score-by-hard-link: the score changed"

# /dev/stdout on a file the shell opened: that very file is written, so an
# appending redirection still names the file written.
cd "$work" && echo old > through-stdout.txt
inode=$(stat -c %i through-stdout.txt)
"$program" song.mml --events -o /dev/stdout >> through-stdout.txt || fail "/dev/stdout: exit $?"
[ "$(stat -c %i through-stdout.txt)" = "$inode" ] || fail "/dev/stdout: the file was replaced"
cmp -s through-stdout.txt expected.txt || fail "/dev/stdout: the file does not hold the export"
[ -z "$(ls -A | grep '^\.')" ] || fail "/dev/stdout: debris"

# A read-only file is refused as cp refuses it, and a writable file in a
# folder that takes no new name is written in place; root may write
# anything, so these rows run as nobody there.
mkdir -p rows/read-only/locked && cd rows/read-only || exit 1
cp "$work/song.mml" song.mml
echo old > out.txt
chmod 444 out.txt
echo old > locked/mine.txt
as_user=()
if [ "$(id -u)" = 0 ]; then
  chown nobody . song.mml out.txt locked/mine.txt
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
chmod 555 locked
if "${as_user[@]}" test -x "$program"; then
  err=$("${as_user[@]}" "$program" song.mml --events -o out.txt 2>&1 >/dev/null)
  got=$?
  [ "$got" -eq 1 ] || fail "read-only: exit $got"
  [[ $err == "kivro-export: cannot write out.txt: Permission denied" ]] ||
    fail "read-only: message '$err'"
  [ "$(cat out.txt)" = old ] && [ "$(stat -c %a out.txt)" = 444 ] || fail "read-only: changed"
  [ -z "$(ls -A | grep '^\.')" ] || fail "read-only: debris"
  inode=$(stat -c %i locked/mine.txt)
  "${as_user[@]}" "$program" song.mml --events -o locked/mine.txt || fail "locked folder: exit $?"
  cmp -s locked/mine.txt "$work/expected.txt" || fail "locked folder: not written"
  [ "$(stat -c %i locked/mine.txt)" = "$inode" ] || fail "locked folder: not in place"
  [ "$(ls -A locked)" = mine.txt ] || fail "locked folder: left $(ls -A locked)"
else
  echo "SKIP: read-only row: $program cannot be run as nobody" >&2
fi
cd "$work" || exit 1

# The devices, in a namespace of our own.
if unshare -m --propagation private true 2>/dev/null; then
  unshare -m --propagation private bash "$self" "$program" "$demo" devices "$work"
  got=$?
  [ "$got" -ne 99 ] || fail "devices: no tmpfs with devices could be made"
  [ "$got" -eq 99 ] || failures=$((failures + got))
else
  echo "SKIP: /dev/null and /dev/full rows: unshare -m is not available here" >&2
fi

# Every signal that ends the process, sent while an Ogg Vorbis file of an
# hour of music is written (seconds of work): the temporary file goes too,
# and the process dies of that signal.
for i in $(seq 700); do printf 'T150 O4 L8 CDEFGAB>C<BAGFEDC R4\r\n'; done > hour.mml
mkdir signals && cd signals || exit 1
ulimit -c 0
for signal in HUP INT QUIT TERM USR1 USR2 ALRM PIPE XCPU VTALRM PROF; do
  before=$(ls -A | sort | tr '\n' ' ')
  env --default-signal "$program" ../hour.mml -o hour.ogg 2>/dev/null &
  pid=$!
  for i in $(seq 500); do
    ls -A | grep -q '^\.kivro-' && break
    sleep 0.01
  done
  ls -A | grep -q '^\.kivro-' || fail "SIG$signal: no temporary file seen while writing"
  kill "-$signal" "$pid"
  wait "$pid"
  got=$?
  [ "$got" -eq $((128 + $(kill -l "$signal"))) ] || fail "SIG$signal: exit status $got"
  [ "$(ls -A | sort | tr '\n' ' ')" = "$before" ] || fail "SIG$signal: left $(ls -A)"
done
cd "$work" || exit 1

# A WAV file past the 32-bit sizes of WAV is RF64 from its first bytes, which
# are read from the temporary file while it is written (the gigabytes are
# never made: the export is ended then). Lines of 70 whole notes at tempo 32
# last 525 s: 20 lines at 192 kHz are 4.03 GB of data, 25 lines 5.04 GB.
mkdir long && cd long || exit 1
for lines in 20:RIFF 25:RF64; do
  for i in $(seq "${lines%%:*}"); do printf 'T32 L1 %s\r\n' "$(printf 'C%.0s' $(seq 70))"; done > long.mml
  "$program" long.mml -o long.wav --rate 192000 2>/dev/null &
  pid=$!
  magic=""
  for i in $(seq 500); do
    temporary=$(ls -A | grep '^\.kivro-' || true)
    [ -n "$temporary" ] && [ "$(stat -c %s "$temporary" 2>/dev/null || echo 0)" -ge 4 ] &&
      magic=$(head -c 4 "$temporary") && break
    sleep 0.01
  done
  kill -TERM "$pid"
  wait "$pid"
  [ "$magic" = "${lines#*:}" ] || fail "${lines%%:*} lines at 192 kHz: '$magic', not ${lines#*:}"
  [ -z "$(ls -A | grep -v '^long.mml$')" ] || fail "long WAV: left $(ls -A)"
done
cd "$work" || exit 1

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "all output target cases passed"
