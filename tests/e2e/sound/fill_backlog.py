#!/usr/bin/env python3
"""Fills the queue of connections of a Unix socket whose server does not
accept (it is stopped): connects until the kernel refuses with EAGAIN, says
"full N" on stdout, and holds the connections until it is ended."""
import errno
import signal
import socket
import sys

held = []
while True:
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.setblocking(False)
    try:
        s.connect(sys.argv[1])
    except BlockingIOError:
        break
    except OSError as error:
        if error.errno != errno.EAGAIN:
            raise
        break
    held.append(s)
    if len(held) > 1000:
        sys.exit("the queue never filled")
print("full", len(held), flush=True)
signal.sigwait({signal.SIGTERM, signal.SIGINT})
