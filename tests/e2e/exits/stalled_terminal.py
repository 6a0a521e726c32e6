#!/usr/bin/python3
"""kivro on a pseudo-terminal whose reader stops reading, then a signal.

Usage: stalled_terminal.py KIVRO SCORE SIGNAL EXPECTED SECONDS

The reader reads until the panels are drawn, then stops; window-size changes
make kivro redraw the whole screen until its main thread has waited to write
for 0.2 s (its system call, in /proc, is write or poll). Then SIGNAL is sent. Passes when kivro ends
within SECONDS with EXPECTED (an exit code, or -N for death by signal N) and
the terminal modes are as they were before it started.
"""
import fcntl
import os
import select
import signal
import struct
import subprocess
import sys
import termios
import time


def set_size(fd, columns, rows):
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))


def writing(pid):
    """True while the program's main thread waits to write (in write or poll)."""
    try:
        with open(f"/proc/{pid}/syscall") as f:
            number = f.read().split()[0]
    except (OSError, IndexError):
        return False
    return number in ("1", "7", "271")  # write, poll, ppoll (x86-64)


def read_until(master, needle, seconds):
    seen = b""
    deadline = time.monotonic() + seconds
    while needle not in seen and time.monotonic() < deadline:
        ready, _, _ = select.select([master], [], [], 0.05)
        if ready:
            seen += os.read(master, 65536)
    return needle in seen


def main():
    kivro, score, signame, expected, seconds = sys.argv[1:6]
    expected, seconds = int(expected), float(seconds)
    master, slave = os.openpty()
    set_size(slave, 80, 25)
    before = termios.tcgetattr(slave)

    def take_terminal():
        os.setsid()
        fcntl.ioctl(0, termios.TIOCSCTTY, 0)

    env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8")
    player = subprocess.Popen([kivro, score], stdin=slave, stdout=slave, stderr=slave,
                              preexec_fn=take_terminal, env=env, close_fds=True)
    try:
        if not read_until(master, "Kivrotal".encode(), 10):
            print("FAIL: the panels never appeared")
            return 1
        # Nobody reads from here on. Each size change redraws the whole
        # screen (2 KB and more) until kivro's writes stall.
        stalled_for = 0
        for i in range(1000):
            set_size(master, 80 - i % 2, 25)
            time.sleep(0.01)
            if player.poll() is not None:
                print(f"FAIL: kivro ended before the signal ({player.returncode})")
                return 1
            stalled_for = stalled_for + 1 if writing(player.pid) else 0
            if stalled_for >= 20:
                break
        else:
            print("FAIL: kivro's writes never stalled")
            return 1
        sent = time.monotonic()
        player.send_signal(getattr(signal, "SIG" + signame))
        try:
            code = player.wait(timeout=seconds + 5)
        except subprocess.TimeoutExpired:
            print(f"FAIL: kivro still runs {seconds + 5:.0f} s after SIG{signame}")
            return 1
        took = time.monotonic() - sent
        after = termios.tcgetattr(slave)
        failures = []
        if code != expected:
            failures.append(f"exit {code}, expected {expected}")
        if took > seconds:
            failures.append(f"took {took:.2f} s, more than {seconds} s")
        if after != before:
            failures.append("terminal modes not given back")
        pending = 0
        while select.select([master], [], [], 0.2)[0]:
            chunk = os.read(master, 65536)
            if not chunk:
                break
            pending += len(chunk)
        print(f"SIG{signame}: exit {code} after {took:.2f} s; {pending} bytes were waiting")
        for failure in failures:
            print("FAIL: " + failure)
        return 1 if failures else 0
    finally:
        if player.poll() is None:
            player.kill()
            player.wait()


if __name__ == "__main__":
    sys.exit(main())
