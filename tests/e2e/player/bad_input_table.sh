#!/usr/bin/env bash
# Bad input, one row each, in a real terminal: what the score is, what is
# done while kivro runs, and the outcome: the exit code, what the screen
# shows, and the terminal given back (modes, cursor shown, main screen).
# The rows that would wait or read for ever (a FIFO, /dev/zero, the
# terminal) are ended by Ctrl-C (255 and "^C"), SIGTERM (143) or SIGHUP (129)
# while they load.
# Rows marked "as a user" run as nobody when the test runs as root, since
# root may read and list anything.
# One run plays one row, so the rows run side by side.
# Usage: bad_input_table.sh <kivro program> <row>
#        bad_input_table.sh --list     (the rows' names, one a line)
source "$(dirname "$0")/../lib.sh"
if [ "${1:-}" = --list ]; then
  wanted=--list
else
  kivro=$(realpath "$1")
  wanted=${2:?"usage: $0 <kivro program> <row>"}
fi

# --- the scores ---------------------------------------------------------------
make_scores() {
  mkdir "$scores/tunes.mml"
  mkfifo "$scores/silent.mml" "$scores/idle.mml" "$scores/stream.mml"
  ln -s /dev/zero "$scores/zero.mml"
  ln -s /dev/tty "$scores/terminal.mml"
  # Sparse GiBs of NUL bytes without a line end (seconds of reading), then one
  # short note.
  truncate -s 4G "$scores/huge.mml"
  printf '\r\nT240 L16 C\r\n' >>"$scores/huge.mml"
  printf 'T240 L16 D\r\n' >"$scores/secret.mml"
  chmod 000 "$scores/secret.mml"
  mkdir "$scores/music"
  printf 'T240 L16 E\r\n' >"$scores/music/song.mml"
  chmod 644 "$scores/music/song.mml"
  chmod 111 "$scores/music"
  printf 'T240 L16 F\r\n' >"$scores/short.mml"
  /usr/bin/python3 - "$scores" <<'PY'
import random, sys
root = sys.argv[1]
# Random bytes (a fixed seed), without the end-of-text byte so all of them are read.
r = random.Random(13)
noise = bytes(b for b in (r.randrange(256) for _ in range(4200)) if b != 0x1A)[:4096]
open(f"{root}/noise.mml", "wb").write(noise)
# Every byte 0x00..0xFF, 16 to a line, in MML lines and in telop lines; only
# the line ends and the end-of-text byte are left to end the lines and the text.
out = b""
for k in range(16):
    line = bytes(b for b in range(16 * k, 16 * k + 16) if b not in (0x0A, 0x0D, 0x1A))
    out += line + b"\r\n" + b';"' + line + b"\r\n"
open(f"{root}/bytes.mml", "wb").write(out + b"\x1a" + b"C1 never read\r\n")
PY
}

# --- helpers ------------------------------------------------------------------
# The process the terminal runs for the row (the shell's only child).
command_pid() {
  local shell
  shell=$(e2e_tmux display-message -p -t "$E2E_SESSION" '#{pane_pid}')
  pgrep -P "$shell" | head -1
}
loading() { printf '"%s\\%s"  データ読み込み中...' "$shown_dir" "$1"; }
# The panels' top and bottom rows as the 80x25 layout has them.
top_row="╭──────────────Kivrotal Keyboard Indicator───────────────╮╭────Information─────╮"
telop_top_row="╭────────────────Telop─────────────────╮╭─────Tempo──────╮│                    │"
bottom_row="╰──────────────────────────────────────╯╰────────────────╯╰────────────────────╯"

# selected <label>: whether <label> is the row asked for; with --list it
# names the row, and no row runs.
ran=""
selected() {
  if [ "$wanted" = --list ]; then
    echo "$1"
    return 1
  fi
  [ "$1" = "$wanted" ] || return 1
  ran=1
}

# row <label> <user|root> <score> <action> <exit code> <text shown> [seconds]
# With prepare=<command> before it, the row runs <command> first.
# Actions: end (nothing is done), ctrl-c, term, hup (while it loads, once the
# loading text shows), delete (the score is removed while it loads), ctrl-c-playing
# (once the playing text shows).
row() {
  local label=$1 who=$2 score=$3 action=$4 code=$5 text=$6 limit=${7:-30}
  selected "$label" || return 0
  [ -z "${prepare:-}" ] || "$prepare"
  local runner=()
  [ "$who" = user ] && runner=("${as_user[@]}")
  e2e_run "$scores" "${runner[@]}" "$kivro" "$score"
  case $action in
    end) ;;
    ctrl-c | term | hup | delete)
      e2e_wait_for "データ読み込み中" 10
      sleep 0.3
      e2e_expect_no_screen "Kivrotal"
      local pid
      pid=$(command_pid)
      [ -n "$pid" ] || e2e_fail "$label: the player is not running"
      case $action in
        ctrl-c) e2e_send C-c ;;
        term) kill -TERM "$pid" ;;
        hup) kill -HUP "$pid" ;;
        delete)
          rm -f "$scores/$score"
          [ ! -e "$scores/$score" ] || e2e_fail "$label: the score was not deleted"
          e2e_expect_no_screen "Kivrotal"
          ;;
      esac
      ;;
    ctrl-c-playing)
      e2e_wait_for "演奏中" 10
      e2e_send C-c
      ;;
    *) e2e_fail "$label: unknown action $action" ;;
  esac
  e2e_wait_exit "$limit"
  e2e_expect_exit "$code"
  [ -z "$text" ] || e2e_expect_screen "$text"
  e2e_terminal_given_back
}

# check <label> <function>: a check of what the screen shows, as a row of
# its own.
check() {
  selected "$1" || return 0
  "$2"
}

# The FIFOs' writers, for the rows that read them.
idle_writer() {
  # Holds the FIFO open and writes nothing.
  sleep 3600 >"$scores/idle.mml" &
  writers+=($!)
}
gib_line_writer() {
  { head -c 1073741824 /dev/zero; printf '\r\nT240 L16 G\r\n'; } >"$scores/stream.mml" &
  writers+=($!)
}

# --- what the screen shows while it plays ---------------------------------------
# Every byte: the frames stay where they are, whatever the telop holds.
every_byte_frames() {
  e2e_run "$scores" "$kivro" bytes.mml
  e2e_wait_for "演奏中" 10
  for _ in 1 2 3 4; do
    sleep 1
    [ "$(e2e_screen | sed -n 1p)" = "$top_row" ] ||
      e2e_fail "every byte: the top row changed: $(e2e_screen | sed -n 1p)"
    [ "$(e2e_screen | sed -n 6p)" = "$telop_top_row" ] ||
      e2e_fail "every byte: the telop's top row changed: $(e2e_screen | sed -n 6p)"
    [[ "$(e2e_screen | sed -n 7p)" == "│"*"││"*"││演奏中（中断:[ESC]）│" ]] ||
      e2e_fail "every byte: the telop left its panel: $(e2e_screen | sed -n 7p)"
    [ "$(e2e_screen | sed -n 8p)" = "$bottom_row" ] ||
      e2e_fail "every byte: the bottom row changed: $(e2e_screen | sed -n 8p)"
  done
  e2e_wait_exit 60
  e2e_expect_exit 0
  e2e_terminal_given_back
}

# The small terminal: the top-left 40 columns of the panels, and once the
# terminal is given back one line on stderr that says so.
small_terminal_corner() {
  E2E_COLUMNS=40 E2E_ROWS=10 e2e_run "$scores" "$kivro" short.mml
  e2e_wait_for "Kivrotal" 10
  top=$(e2e_screen | sed -n 1p)
  [ "$top" = "${top_row:0:40}" ] || e2e_fail "small terminal: top row $top"
  e2e_wait_exit 20
  e2e_expect_exit 0
  e2e_terminal_given_back
  e2e_expect_screen "kivro: the terminal was 40x10; the screen needs 80x25"
  [ "$(e2e_screen_joined | grep -o "the terminal was" | wc -l)" = 1 ] ||
    e2e_fail "small terminal: the note is not said once"
}

# --- the table ----------------------------------------------------------------
table() {
  # A directory is never opened: not found.
  row directory root tunes.mml end 1 "ファイル\"$shown_dir\\TUNES.MML\"が見つかりません．"
  # A FIFO with nothing written waits for a writer, as long as it takes.
  row fifo_ctrl_c root silent.mml ctrl-c 255 "$(loading SILENT.MML)^C"
  row fifo_sigterm root silent.mml term 143 "$(loading SILENT.MML)"
  # Its writer holds it open and writes nothing.
  prepare=idle_writer row fifo_idle_writer_sighup root idle.mml hup 129 "$(loading IDLE.MML)"
  prepare=idle_writer row fifo_idle_writer_ctrl_c root idle.mml ctrl-c 255 "$(loading IDLE.MML)^C"
  # /dev/zero never ends: one endless line of NUL bytes.
  row dev_zero_ctrl_c root zero.mml ctrl-c 255 "$(loading ZERO.MML)^C"
  row dev_zero_sigterm root zero.mml term 143 "$(loading ZERO.MML)"
  # The terminal itself waits for lines typed.
  row terminal_ctrl_c root terminal.mml ctrl-c 255 "$(loading TERMINAL.MML)^C"
  # A GiB line streamed through a FIFO: its first 255 bytes are read, the
  # rest skipped, and the note after it plays.
  prepare=gib_line_writer row gib_line_streamed root stream.mml end 0 "" 120
  # The sparse line, deleted while it loads: the open file reads on.
  row long_line_deleted_while_loading root huge.mml delete 0 "" 120
  # Random bytes are a score like any other: panels, then playing until Ctrl-C.
  row random_bytes root noise.mml ctrl-c-playing 255 ""
  # Every byte in MML and telop lines plays through to the end; the screen
  # stays whole (checked while it plays, below).
  row every_byte root bytes.mml end 0 "" 60
  # Not readable by its user: not found (no error number is shown).
  row unreadable_as_a_user user secret.mml end 1 "ファイル\"$shown_dir\\SECRET.MML\"が見つかりません．"
  # Behind a directory that can be searched but not listed.
  row search_only_directory_as_a_user user music/song.mml end 0 ""
  row search_only_directory_default_extension_as_a_user user music/song end 0 ""
  # A 40x10 terminal shows the top-left part of the screen and plays to the end.
  E2E_COLUMNS=40 E2E_ROWS=10 row small_terminal root short.mml end 0 ""
  # What the screen shows while it plays, below.
  check every_byte_frames every_byte_frames
  check small_terminal_corner small_terminal_corner
}

if [ "$wanted" = --list ]; then
  scores="" shown_dir=""
  table
  exit 0
fi

e2e_init bad-input
# Room that another user can reach: the work directory itself.
chmod 755 "$E2E_WORK"
scores="$E2E_WORK/scores"
mkdir -p "$scores"
chmod 755 "$scores"
writers=()
trap 'for p in "${writers[@]}"; do kill "$p" 2>/dev/null || true; done; e2e_cleanup' EXIT
make_scores
shown_dir="C:$(printf '%s' "$scores" | LC_ALL=C tr 'a-z/' 'A-Z\\')"
as_user=()
if [ "$(id -u)" = 0 ]; then
  as_user=(setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups --)
  "${as_user[@]}" test -x "$scores" ||
    e2e_fail "nobody cannot reach $scores (TMPDIR=${TMPDIR:-} must be searchable by all)"
fi
table
[ -n "$ran" ] || e2e_fail "no row named $wanted"
echo "bad input: $wanted passed"
