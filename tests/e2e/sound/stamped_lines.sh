# Dates a player's plain-text output line by line, so a test measures the
# player from what it shows rather than from its launch (which includes the
# start-up of the program and the shell's own late wake-ups). Source it.
#
#   cmd > >(stamp_lines > out) &   # each line as "<µs since the epoch> <line>",
#                                  # then "<µs> END" at the end of the output
#   wait_stamped_end out 10        # until END is written (fails after 10 s)
#   stamped_ms out 'pattern'       # ms since the epoch of the first line that
#                                  # holds the (extended) pattern; fails if none
#   mark name                      # sets $name to the ms since the epoch

stamp_lines() {
  local line
  # EPOCHREALTIME is read without a fork: the stamp is late only by the
  # reader's own wake-up.
  while IFS= read -r line; do printf '%s %s\n' "${EPOCHREALTIME/./}" "$line"; done
  printf '%s END\n' "${EPOCHREALTIME/./}"
}

wait_stamped_end() {
  local file=$1 tries=$(($2 * 100))
  for _ in $(seq "$tries"); do
    [ "$(tail -n 1 "$file" 2>/dev/null | cut -d' ' -f2-)" = END ] && return 0
    sleep 0.01
  done
  echo "FAIL: the output in $file did not end"
  return 1
}

stamped_ms() {
  local file=$1 pattern=$2 us
  us=$(grep -E -m 1 "^[0-9]+ .*($pattern)" "$file" | cut -d' ' -f1) || true
  if [ -z "$us" ]; then
    echo "no line matching '$pattern' in $file" >&2
    return 1
  fi
  echo $((us / 1000))
}

now_epoch_ms() { local us=${EPOCHREALTIME/./}; echo $((us / 1000)); }
# Sets the variable named $1 to the time in ms, without a fork: a moment
# dated while the machine is busy is dated when it happens.
mark() { local us=${EPOCHREALTIME/./}; printf -v "$1" '%s' $((us / 1000)); }
