#!/usr/bin/python3
"""Runs a command beside the servers the system tests use, started by the suite's own fixture
classes: a private session's folders, and where asked a sound server with a null sink and an X
server. For the benchmarks and the Windows sessions, which run outside pytest.

    tests/system/with_servers.py [--sound pulseaudio|pipewire] [--x-server | --x-session]
                                 [--screen WxHxD] COMMAND [ARG...]

--x-server is a bare Xvfb, --x-session the same with openbox. The command sees the session's
HOME, XDG_RUNTIME_DIR, XDG_CONFIG_HOME and XDG_CACHE_HOME, none of the caller's servers, and
DISPLAY and XAUTHORITY of the X server. Beside a sound server it sees the client variables
(PULSE_SERVER ...), QUORVANE_SOUND_SERVER (the server's name), QUORVANE_PULSE_SINK,
QUORVANE_PULSE_MONITOR and QUORVANE_PULSE_CTL, a command that acts on the server from inside
(tests/system/sound_ctl.py, which asks this runner through QUORVANE_SOUND_CTL_SOCKET):

    start | kill | restart | pause | resume | pid   the server that clients talk to (pause is
                                                    SIGSTOP: a server that hangs)
    record-start FILE | record-stop                 record what reaches the sink into FILE (raw
                                                    s16le, 44100 Hz, stereo) until record-stop

Everything is stopped and removed when the command ends, however it ends. The exit status is
the command's (128 + N when signal N ended it); 1 when a server could not be started.
"""
import argparse
import contextlib
import json
import os
import signal
import socketserver
import subprocess
import sys
import threading

sys.dont_write_bytecode = True  # no compiled copies in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from fixtures.servers import SOUND_SERVERS, start_sound_server  # noqa: E402
from fixtures.session import FOREIGN, Session  # noqa: E402
from fixtures.sound import MONITOR, SINK  # noqa: E402
from fixtures.support import private_folder, remove_folder  # noqa: E402
from fixtures.xsession import SCREEN, WindowManager, XServer  # noqa: E402

CTL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "sound_ctl.py")
# The rate of the control command's recordings, whatever the sink's: the benchmarks read them.
RECORD_RATE = 44100


def control(server, verb, *args):
    """Does what the control command was asked; returns what it prints."""
    if verb in ("pause", "resume", "pid") and server.server is None:
        raise RuntimeError("the server does not run")
    if verb == "start":
        server.start()
    elif verb == "kill":
        server.kill()
    elif verb == "restart":
        server.restart()
    elif verb == "pause":
        server.pause()
    elif verb == "resume":
        server.resume()
    elif verb == "pid":
        return f"{server.pid}\n"
    elif verb == "record-start" and len(args) == 1:
        server.recording(path=args[0], rate=RECORD_RATE)
    elif verb == "record-stop":
        server.stop_recordings()
    else:
        raise ValueError("usage: $QUORVANE_PULSE_CTL start|kill|restart|pause|resume|pid|"
                         "record-start FILE|record-stop")
    return ""


class Controller(socketserver.UnixStreamServer):
    """Answers the control command on a socket, one request at a time."""

    def __init__(self, path, server):
        self.sound_server = server
        super().__init__(path, ControlRequest)
        self.thread = threading.Thread(target=self.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.shutdown()  # waits for a request under way
        self.server_close()


class ControlRequest(socketserver.StreamRequestHandler):
    def handle(self):
        argv = json.loads(self.rfile.readline())
        try:
            reply = {"status": 0, "out": control(self.server.sound_server, *argv)}
        except Exception as error:  # the fixtures' Failed and Unavailable among them
            reply = {"status": 1, "err": f"{' '.join(argv)}: {error}\n"}
        self.wfile.write(json.dumps(reply).encode())


def folder(stack, kind):
    path = private_folder(kind)
    stack.callback(remove_folder, path)
    return path


def start_session(stack):
    session = Session(folder(stack, "session"))
    for name in FOREIGN:
        os.environ.pop(name, None)
    os.environ.update(session.variables())
    return session


def start_sound(stack, session, name):
    server = start_sound_server(name, folder(stack, name))
    stack.callback(server.stop)
    os.environ.update(server.variables())
    controller = Controller(session.path("ctl.socket"), server)
    stack.callback(controller.close)
    os.environ.update(QUORVANE_SOUND_SERVER=name, QUORVANE_PULSE_SINK=SINK,
                      QUORVANE_PULSE_MONITOR=MONITOR, QUORVANE_PULSE_CTL=CTL,
                      QUORVANE_SOUND_CTL_SOCKET=session.path("ctl.socket"))


def start_x(stack, screen, window_manager):
    path = folder(stack, "x")
    server = XServer(path, screen)
    stack.callback(server.stop)
    os.environ.update(server.variables(), XDG_SESSION_TYPE="x11")
    if window_manager:
        manager = WindowManager(path)
        stack.callback(manager.stop)


def run_command(argv):
    """Runs ARGV to its end; ended early (a signal to this runner), it is ended too."""
    command = subprocess.Popen(argv)
    try:
        status = command.wait()
    finally:
        if command.poll() is None:
            command.terminate()
            try:
                command.wait(10)
            except subprocess.TimeoutExpired:
                command.kill()
                command.wait()
    return 128 - status if status < 0 else status


def interrupt(number, frame):
    # A second signal does not cut the clean-up short.
    for other in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(other, signal.SIG_IGN)
    raise KeyboardInterrupt(number)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--sound", choices=SOUND_SERVERS)
    x = parser.add_mutually_exclusive_group()
    x.add_argument("--x-server", action="store_true", help="a bare Xvfb")
    x.add_argument("--x-session", action="store_true", help="Xvfb with openbox")
    parser.add_argument("--screen", default=SCREEN)
    parser.add_argument("command", nargs=argparse.REMAINDER)
    options = parser.parse_args()
    if options.command[:1] == ["--"]:
        options.command = options.command[1:]
    if not options.command:
        parser.error("no COMMAND")
    for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(number, interrupt)
    try:
        with contextlib.ExitStack() as stack:
            try:
                session = start_session(stack)
                if options.sound:
                    start_sound(stack, session, options.sound)
                if options.x_server or options.x_session:
                    start_x(stack, options.screen, options.x_session)
            except Exception as error:  # the fixtures' Failed and Unavailable among them
                print(f"with_servers: {error}", file=sys.stderr)
                return 1
            return run_command(options.command)
    except KeyboardInterrupt as stop:
        return 128 + stop.args[0]


if __name__ == "__main__":
    sys.exit(main())
