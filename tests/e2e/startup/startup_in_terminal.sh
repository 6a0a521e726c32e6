#!/usr/bin/env bash
# kivro's start-up at a real terminal: the usage banner, the not-found
# messages in UTF-8 with exit codes 0 and 1 and the reason below them, a
# score found whatever the case of its name or by its long name, a score
# through a pipe with the keys from the terminal, the no-sound notice again
# after the screen, plain text for TERM=dumb, and the terminal modes left as
# they were.
# Usage: startup_in_terminal.sh <kivro program>
source "$(dirname "$0")/../lib.sh"
kivro=$(realpath "$1")
e2e_init startup

scores="$E2E_WORK/曲集"
mkdir -p "$scores/Sub"
printf 'T240 L16 C\r\n' >"$scores/song.mml"
printf 'T240 L16 D\r\n' >"$scores/Sub/Tune.MDT"
# The directory as the player shows it: drive C:, backslashes, a..z upper-cased.
shown="C:$(printf '%s' "$scores" | LC_ALL=C tr 'a-z/' 'A-Z\\')"

check_banner() {
  e2e_wait_exit 10
  e2e_expect_exit 0
  e2e_expect_screen "Kivrotal Player/98  Version 1.1 - MML player for the terminal"
  e2e_expect_screen "使い方: KIVRO [ﾐｭｰｼﾞｯｸﾏｸﾛファイル名]"
  e2e_stty_unchanged
}

e2e_run "$scores" "$kivro"
check_banner
e2e_run "$scores" "$kivro" song song
check_banner
e2e_run "$scores" "$kivro" ""
check_banner

e2e_run "$scores" "$kivro" nosuch
e2e_wait_exit 10
e2e_expect_exit 1
e2e_expect_screen "ファイル\"$shown\\NOSUCH.(MML|MDT)\"が見つかりません．"
e2e_expect_screen 'kivro: no file "nosuch" (tried nosuch.mml, nosuch.mdt, NOSUCH.MML'
e2e_stty_unchanged

e2e_run "$scores" "$kivro" song.mdt
e2e_wait_exit 10
e2e_expect_exit 1
e2e_expect_screen "ファイル\"$shown\\SONG.MDT\"が見つかりません．"
e2e_stty_unchanged

# Found: the score loads and plays to its end (exit code 0, no message left).
e2e_run "$scores" "$kivro" SONG
e2e_wait_exit 20
e2e_expect_exit 0
e2e_expect_no_screen "見つかりません"
e2e_stty_unchanged

e2e_run "$scores" "$kivro" sub/tune
e2e_wait_exit 20
e2e_expect_exit 0
e2e_expect_no_screen "見つかりません"
e2e_stty_unchanged

# Names the 8.3 cuts cannot reach are found as typed.
printf 'T240 L16 E\r\n' >"$scores/beethoven9.mml"
printf 'T240 L16 F\r\n' >"$scores/song.score"
for name in beethoven9.mml song.score; do
  e2e_run "$scores" "$kivro" "$name"
  e2e_wait_exit 20
  e2e_expect_exit 0
  e2e_expect_no_screen "見つかりません"
  e2e_stty_unchanged
done

# A score through a pipe: the keys still come from the terminal, so ESC
# stops it (exit code 1).
for _ in $(seq 20); do printf 'T120 L4 CDEFGAB\r\n'; done >"$scores/long.mml"
e2e_run "$scores" bash -c 'cat long.mml | "$0" -' "$kivro"
e2e_wait_for "演奏中" 10
e2e_send Escape
e2e_wait_exit 10
e2e_expect_exit 1
e2e_stty_unchanged

# Without sound: said before the screen is taken and again once it is given
# back, where the song's screen no longer hides it.
e2e_run "$scores" env PULSE_SERVER=unix:/nonexistent/kivro-test "$kivro" SONG
e2e_wait_exit 20
e2e_expect_exit 0
notices=$(e2e_screen | grep -c "kivro: no sound")
[ "$notices" -eq 2 ] || e2e_fail "the no-sound notice shows $notices times, not twice"

# TERM=dumb: plain lines that stay on the screen once kivro has ended (a
# full screen would be given back blank), without colours. The score is
# UTF-8 with LF line ends and is found by its long name: its telop shows.
printf ';"$60よろこびの歌\nT240 L16 G\n;"\n' >"$scores/ode to joy.mml"
e2e_run "$scores" env TERM=dumb "$kivro" "ode to joy"
e2e_wait_exit 20
e2e_expect_exit 0
e2e_expect_screen "よろこびの歌"
e2e_expect_screen "曲が終わりました"
if e2e_tmux capture-pane -p -e -t "$E2E_SESSION" | grep -q $'\e\\['; then
  e2e_fail "colours in the plain output"
fi
e2e_stty_unchanged
# Without TERM the same.
e2e_run "$scores" env -u TERM "$kivro" "ode to joy"
e2e_wait_exit 20
e2e_expect_exit 0
e2e_expect_screen "よろこびの歌"

echo "ok"
