#!/usr/bin/python3
"""The control command that tests/system/with_servers.py gives its command as QUORVANE_PULSE_CTL:
sends its arguments to the runner's socket (QUORVANE_SOUND_CTL_SOCKET), prints the answer and
exits with its status. Kept apart from the runner so that it starts quickly."""
import json
import os
import socket
import sys


def main():
    with socket.socket(socket.AF_UNIX) as connection:
        connection.connect(os.environ["QUORVANE_SOUND_CTL_SOCKET"])
        connection.sendall(json.dumps(sys.argv[1:]).encode() + b"\n")
        connection.shutdown(socket.SHUT_WR)
        reply = json.loads(connection.makefile().read())
    sys.stdout.write(reply.get("out", ""))
    sys.stderr.write(reply.get("err", ""))
    return reply["status"]


if __name__ == "__main__":
    sys.exit(main())
