#!/usr/bin/python3
"""kivro on a pseudo-terminal that answers: every cursor position request is
answered 400 ms late (a slow ssh link), and during playback the terminal
sends replies nobody asked for.

Usage: terminal_answers.py KIVRO

- A score that is not found: kivro ends with its message, and no answer
  reaches the shell after it (neither echoed nor left unread).
- A score that plays: the replies arrive while it plays, each in one write
  (a reply split across reads is the decoder's table, in virtual time: here
  a busy machine could hold a split longer than the lone-ESC timeout, after
  which an ESC is rightly the key); it goes on playing; then ESC alone ends it (exit code 1) at once,
  and again nothing is left for the shell.
- Ctrl-C as soon as the screen is up, before the late answer has come: the
  answer still does not reach the shell.
"""
import fcntl
import os
import select
import struct
import subprocess
import sys
import tempfile
import termios
import time

REQUEST = b"\x1b[6n"
LATE = 0.4
REPLIES = [
    b"\x1b]11;rgb:0000/0000/0000\x07",
    b"\x1b]10;rgb:ffff/ffff/ffff\x1b\\",
    b"\x1bP1$r0m\x1b\\",
    b"\x1b_Gi=1;OK\x1b\\",
    b"\x1b[" + b"9" * 40 + b";" + b"9" * 40 + b"R",
    b"\x1b[I",
    b"\x1b[O",
    b"\x1b[200~pasted\x1b text\r\x1b[201~",
]


class Terminal:
    """The master side: what kivro wrote, and answers to its requests."""

    def __init__(self):
        self.master, self.slave = os.openpty()
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        self.output = b""
        self.requests = 0
        self.due = []  # (time, answer)

    def pump(self, seconds, until=lambda: False):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline and not until():
            if select.select([self.master], [], [], 0.01)[0]:
                try:
                    self.output += os.read(self.master, 65536)
                except OSError:
                    pass
            while self.output.count(REQUEST) > self.requests:
                self.requests += 1
                column = 1 + (self.requests + 1) % 2
                self.due.append((time.monotonic() + LATE, b"\x1b[1;%dR" % column))
            now = time.monotonic()
            for answer in [a for t, a in self.due if t <= now]:
                os.write(self.master, answer)
            self.due = [(t, a) for t, a in self.due if t > now]

    def drain(self):
        """Reads what kivro wrote before it ended: its last write may still be
        in the pty when the process is seen to end."""
        while select.select([self.master], [], [], 0.05)[0]:
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                break
            if not chunk:
                break
            self.output += chunk

    def left_for_shell(self):
        """What the shell would get: echoed output after kivro and unread input."""
        self.output = b""
        self.pump(LATE + 0.3)
        echoed = self.output
        modes = termios.tcgetattr(self.slave)
        raw = list(modes)
        raw[3] &= ~(termios.ICANON | termios.ECHO)
        raw[6] = list(modes[6])
        raw[6][termios.VMIN], raw[6][termios.VTIME] = 0, 0
        termios.tcsetattr(self.slave, termios.TCSANOW, raw)
        unread = b""
        while select.select([self.slave], [], [], 0)[0]:
            chunk = os.read(self.slave, 4096)
            if not chunk:
                break
            unread += chunk
        termios.tcsetattr(self.slave, termios.TCSANOW, modes)
        return echoed + unread


def start(kivro, directory, word, terminal):
    def take_terminal():
        os.setsid()
        fcntl.ioctl(0, termios.TIOCSCTTY, 0)

    env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8",
               PULSE_SERVER="unix:/nonexistent/kivro-test")
    t = terminal.slave
    return subprocess.Popen([kivro, word], cwd=directory, stdin=t, stdout=t, stderr=t,
                            preexec_fn=take_terminal, env=env, close_fds=True)


def not_found(kivro, directory):
    terminal = Terminal()
    player = start(kivro, directory, "nosuch", terminal)
    terminal.pump(10, lambda: player.poll() is not None)
    failures = []
    if player.poll() is None:
        player.kill()
        return ["not found: kivro did not end"]
    terminal.drain()
    if "見つかりません".encode() not in terminal.output:
        failures.append("not found: no message")
    if b"[1;" in terminal.left_for_shell():
        failures.append("not found: a cursor report reached the shell")
    return failures


def playing(kivro, directory):
    terminal = Terminal()
    player = start(kivro, directory, "song", terminal)
    try:
        terminal.pump(10, lambda: b"Kivrotal" in terminal.output)
        terminal.pump(LATE + 0.2)  # the probe's late answer, in the set-up pause
        for reply in REPLIES:
            os.write(terminal.master, reply)
            terminal.pump(0.1)
        if player.poll() is not None:
            return [f"playing: a reply ended playback (exit {player.returncode})"]
        os.write(terminal.master, b"\x1b")
        sent = time.monotonic()
        terminal.pump(5, lambda: player.poll() is not None)
        took = time.monotonic() - sent
        if player.poll() is None:
            return ["playing: ESC did not end playback"]
        failures = []
        if player.returncode != 1:
            failures.append(f"playing: ESC gave exit {player.returncode}, expected 1")
        if took > 0.5:
            failures.append(f"playing: ESC took {took:.2f} s to end playback")
        if b"[1;" in terminal.left_for_shell():
            failures.append("playing: a cursor report reached the shell")
        print(f"ESC ended playback after {took * 1000:.0f} ms")
        return failures
    finally:
        if player.poll() is None:
            player.kill()
            player.wait()


def break_before_answer(kivro, directory):
    terminal = Terminal()
    player = start(kivro, directory, "song", terminal)
    try:
        terminal.pump(10, lambda: b"Kivrotal" in terminal.output)
        os.write(terminal.master, b"\x03")
        sent = time.monotonic()
        terminal.pump(5, lambda: player.poll() is not None)
        if player.poll() is None:
            return ["break: Ctrl-C did not end kivro"]
        print(f"Ctrl-C before the late answer: kivro ended after "
              f"{(time.monotonic() - sent) * 1000:.0f} ms")
        failures = []
        if player.returncode != 255:
            failures.append(f"break: exit {player.returncode}, expected 255")
        if b"[1;" in terminal.left_for_shell():
            failures.append("break: a cursor report reached the shell")
        return failures
    finally:
        if player.poll() is None:
            player.kill()
            player.wait()


def main():
    kivro = os.path.realpath(sys.argv[1])
    with tempfile.TemporaryDirectory(prefix="kivro-answers-") as directory:
        with open(os.path.join(directory, "song.mml"), "w") as score:
            score.write("T240 L16 " + "CDEFGAB" * 40 + "\r\n")
        failures = (not_found(kivro, directory) + playing(kivro, directory) +
                    break_before_answer(kivro, directory))
    for failure in failures:
        print("FAIL: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
