"""The real program under what a desktop can do to it: no sound server, a server that dies, one
that hangs, a storm of presses, and a look with strace at what it opens. In a private X session
with a window manager beside each sound server, driven as a user drives it."""
import glob
import os
import re
import resource
import shutil
import subprocess
import time
from dataclasses import dataclass

import pytest

import judge
from fixtures.beeps import INFORMATION, wait_until_stale
from fixtures.build import SOURCE, sanitized
from fixtures.driver import X11Window
from fixtures.errors import Unavailable
from fixtures.support import need, run, wait_for

# Each sound costs memory in the program and a stream at the server, which refuses more than
# 256; a storm must not pile them up.
MOST_SOUNDS_AT_ONCE = 16
# Memory may grow a little, not with the presses; AddressSanitizer's quarantine is kept small
# and allowed for.
MEMORY_SLACK_KB = 8192 + (16384 if sanitized() else 0)


@pytest.fixture(autouse=True)
def small_quarantine(monkeypatch):
    if sanitized():
        add_option(monkeypatch, "ASAN_OPTIONS", "quarantine_size_mb=16")


def add_option(monkeypatch, name, option):
    current = os.environ.get(name)
    monkeypatch.setenv(name, f"{current}:{option}" if current else option)


class Driven:
    """The program's window, driven by keyboard: a row in the middle of the six is clicked, so
    the list has the focus; Home Down Down then select the third row, and the selection moves
    between it and the fourth, both of which play half-second sounds that no check can miss."""

    def __init__(self, program, sound_server, prefix=()):
        self.running = program.start(prefix=prefix)
        self.window = X11Window(self.running)
        self.pid = int(run(["xdotool", "getwindowpid", self.window.id]).stdout.strip()
                       or self.running.pid)
        self.sound = sound_server
        self.window.click("list_row")
        self.window.key("Home", "Down", "Down")
        self.focus = "list"
        self.direction = "Down"
        self.last_press = 0.0

    def focus_on(self, control):
        # Tab moves the focus between the window's two controls, the button and the list.
        if self.focus != control:
            self.window.key("Tab")
            self.focus = control

    def press(self, count):
        """Presses the button COUNT times by keyboard, as fast as the event loop takes them."""
        self.focus_on("button")
        self.window.key(*["space"] * count)
        self.last_press = time.monotonic()

    def expect_responsive(self, what):
        """The selection moves one row by keyboard and the window repaints it. Events are taken
        in order, so every earlier press has been handled too."""
        self.focus_on("list")
        before = self.window.capture_settled(what)
        self.window.key(self.direction)
        self.direction = "Up" if self.direction == "Down" else "Down"
        wait_for(lambda: self.window.capture() != before,
                 f"{what}: the selection moved on the screen")
        assert self.running.running(), f"{what}: the program is gone"

    def expect_heard(self, what, alone=False):
        """One press, heard (ALONE: and nothing else, see judge.expect_beep). Requests are
        handled in order, so every earlier one is done with once it is heard."""
        return judge.expect_beep(self.sound, lambda: self.press(1), what, alone=alone)

    def wait_until_stale(self):
        """Until every press so far is older than the program keeps a request."""
        wait_until_stale(self.last_press)

    def memory_kb(self, key):
        with open(f"/proc/{self.pid}/status") as status:
            return int(re.search(rf"^{key}:\s+(\d+)", status.read(), re.MULTILINE).group(1))

    def expect_memory_flat(self, what, before, after):
        assert after - before <= MEMORY_SLACK_KB, \
            f"{what}: memory grew by {after - before} kB (allowed {MEMORY_SLACK_KB} kB)"

    def close_and_expect_exit_0(self, what):
        self.window.close_by_window_manager()
        self.running.expect_exit_0(what, deadline=10)


@pytest.fixture
def driven(x_session, sound_server, program):
    def start(prefix=()):
        return Driven(program, sound_server, prefix)
    yield start
    sound_server.resume()


def test_no_server_at_start(driven, sound_server):
    sound_server.kill()
    app = driven()
    app.expect_responsive("no server, before any press")
    app.press(5)
    app.expect_responsive("no server, after five presses")
    app.wait_until_stale()
    sound_server.start()
    # A press made while there was no server never plays once it has come.
    app.expect_heard("first press with the server up", alone=True)
    app.close_and_expect_exit_0("after the server came")


def test_server_killed_and_restarted(driven, sound_server):
    app = driven()
    app.expect_heard("before the server was killed")
    sound_server.record.wait_until_nothing_plays()
    sound_server.kill()
    app.press(3)
    app.expect_responsive("server gone, after three presses")
    sound_server.start()
    app.expect_heard("first press after the restart")
    app.close_and_expect_exit_0("after the restart")


def test_server_stopped_and_resumed(driven, sound_server):
    app = driven()
    app.expect_heard("before the server was stopped")
    sound_server.record.wait_until_nothing_plays()
    sound_server.pause()
    app.press(5)
    app.expect_responsive("server stopped, after five presses")
    before = app.memory_kb("VmRSS")
    for batch in range(1, 6):
        app.press(40)
        app.expect_responsive(f"server stopped, after {5 + 40 * batch} presses")
    app.expect_memory_flat("server stopped, 200 presses", before, app.memory_kb("VmRSS"))

    sound_server.resume()
    wait_for(sound_server.answers, "the sound server came back")
    app.wait_until_stale()
    app.expect_heard("first press after the server resumed")
    sound_server.record.wait_until_nothing_plays()

    sound_server.pause()
    app.press(10)
    app.expect_responsive("server stopped again, after ten presses")
    app.close_and_expect_exit_0("closed while the server is stopped")


def test_thousand_presses(driven, sound_server):
    app = driven()
    app.press(100)
    app.expect_responsive("after 100 presses")
    peak_after_100 = app.memory_kb("VmHWM")
    app.press(900)
    app.expect_responsive("after 1000 presses")
    app.expect_memory_flat("peak memory, 100 then 1000 presses", peak_after_100,
                           app.memory_kb("VmHWM"))
    app.expect_heard("first press after the storm")
    sound_server.record.wait_until_nothing_plays()
    most = sound_server.record.most_at_once()
    assert most <= MOST_SOUNDS_AT_ONCE, f"{most} sounds played at once after 1000 presses"
    app.close_and_expect_exit_0("after 1000 presses")


# Every quoted argument of these calls is a path the program writes or changes.
WRITING = re.compile(r"^\d+ +((open|openat|creat)\(.*O_(WRONLY|RDWR|CREAT|TRUNC)"
                     r"|(mkdir|mkdirat|rename|renameat|renameat2|unlink|unlinkat|link|linkat"
                     r"|symlink|symlinkat|truncate)\()")


def allowed_writes(session):
    """The allowlist's patterns, with the session's folders filled in."""
    folders = {"$HOME": session.home, "$XDG_RUNTIME_DIR": os.environ["XDG_RUNTIME_DIR"],
               "$XDG_CONFIG_HOME": session.config, "$XDG_CACHE_HOME": session.cache}
    patterns = []
    with open(SOURCE / "tests/system/write-allowlist.txt") as file:
        for line in file:
            line = line.strip()
            if line and not line.startswith("#"):
                for name, folder in folders.items():
                    line = line.replace(name, re.escape(folder))
                patterns.append(re.compile(line))
    return patterns


def test_writes_nothing_and_reads_no_settings(driven, session, monkeypatch):
    need("strace", "strace")
    if run(["strace", "-o", "/dev/null", "true"]).returncode != 0:
        raise Unavailable("strace may not trace here (ptrace is not permitted)")
    # LeakSanitizer cannot work in a traced process; the sanitizer run checks leaks elsewhere.
    add_option(monkeypatch, "ASAN_OPTIONS", "detect_leaks=0")
    trace = session.path("trace.txt")
    app = driven(prefix=["strace", "-f", "-qq", "-e", "trace=%file", "-o", trace])
    app.expect_heard("traced")
    app.close_and_expect_exit_0("traced")

    with open(trace) as file:
        lines = file.read().splitlines()
    allowed = allowed_writes(session)
    written = sorted({path for line in lines if WRITING.search(line)
                      for path in re.findall(r'"([^"]*)"', line)
                      if not any(pattern.fullmatch(path) for pattern in allowed)})
    assert not written, f"opened for writing or changed: {written}"

    # Settings of its own would be looked up by the program's name where settings live: the
    # configuration folders, dot files in the home folder, /etc. The session's own folders
    # carry the name too, so only what lies below counts.
    name = re.escape(os.path.basename(app.running.process.argv[-1]))
    own = re.compile(rf"^({re.escape(session.config)}|{re.escape(session.home)}/\.config"
                     rf"|/etc/xdg)/.*{name}|^{re.escape(session.home)}/\.[^/]*{name}"
                     rf"|^/etc/[^/]*{name}", re.IGNORECASE)
    settings = sorted({path for line in lines for path in re.findall(r'"([^"]*)"', line)
                       if own.search(path)})
    assert not settings, f"looked for settings of its own: {settings}"


class StuckFiles:
    """The files a press reads inside the sound library, in a session of the case's own: a
    theme of its own chosen in settings.ini (its index.theme and its dialog-information sound,
    the default theme's file), the library's lookup cache and the sound server client's
    cookie."""

    def __init__(self, session, monkeypatch, gtk_settings):
        data = session.path("data")
        monkeypatch.setenv("XDG_DATA_DIRS", f"{data}:/usr/local/share:/usr/share")
        theme = os.path.join(data, "sounds", "quorvane-stuck")
        os.makedirs(os.path.join(theme, "stereo"))
        self.index = os.path.join(theme, "index.theme")
        with open(self.index, "w") as index:
            index.write("[Sound Theme]\nName=quorvane-stuck\nInherits=freedesktop\n"
                        "Directories=stereo\n\n[stereo]\nOutputProfile=stereo\n")
        self.sound = os.path.join(theme, "stereo", "dialog-information.oga")
        shutil.copy("/usr/share/sounds/freedesktop/stereo/dialog-information.oga", self.sound)
        gtk_settings.sound("quorvane-stuck")
        self.session = session

    def lookup_cache(self):
        """The library's cache, which it makes at its first lookup."""
        found = glob.glob(os.path.join(self.session.cache, "event-sound-cache.tdb.*"))
        assert len(found) == 1, f"the sound library's lookup cache: {found}"
        return found[0]

    def cookie(self):
        return os.path.join(self.session.config, "pulse", "cookie")


def fifo(path):
    """A FIFO that no one writes in the file's place: opening it to read waits for good."""
    os.mkfifo(path + ".fifo")
    os.replace(path + ".fifo", path)


def endless(path):
    """A link to /dev/zero in the file's place: reading it never ends (and spins)."""
    os.symlink("/dev/zero", path + ".link")
    os.replace(path + ".link", path)


@dataclass
class Stuck:
    name: str
    path: object  # path(files): the file made to block
    block: object  # block(path)
    # Made by the library at its first use: a first program plays before it is blocked.
    made_by_a_first_press: bool = False


STUCK = [
    Stuck("theme-sound-a-fifo", lambda files: files.sound, fifo),
    Stuck("index-theme-a-fifo", lambda files: files.index, fifo),
    Stuck("index-theme-a-link-to-dev-zero", lambda files: files.index, endless),
    # The library keeps one lookup cache for the whole process: a fresh worker, with its own
    # connection, stays silent behind the one stuck opening it, and only a new process plays.
    pytest.param(Stuck("lookup-cache-a-fifo", StuckFiles.lookup_cache, fifo,
                       made_by_a_first_press=True),
                 marks=pytest.mark.xfail(strict=True, reason="the library's one lookup cache")),
    Stuck("server-cookie-a-fifo", StuckFiles.cookie, fifo, made_by_a_first_press=True),
]


@pytest.fixture
def stuck_files(session, monkeypatch, gtk_settings, x_server):
    """With an X display whose settings name no theme, so that settings.ini's is taken."""
    return StuckFiles(session, monkeypatch, gtk_settings)


@pytest.mark.parametrize("case", STUCK, ids=lambda case: case.name)
def test_a_press_after_one_stuck_on_a_file_is_heard_once_the_file_is_mended(
        sound_server, beeps, stuck_files, case):
    if case.made_by_a_first_press:
        first = beeps("first")
        judge.expect_beep(sound_server, lambda: first.beep(INFORMATION), f"{case.name}: at first")
        sound_server.record.wait_until_nothing_plays()
        first.end(f"{case.name}: the first program")
    path = case.path(stuck_files)
    with open(path, "rb") as file:
        contents = file.read()
    case.block(path)

    driver = beeps()
    judge.expect_silence(sound_server, lambda: driver.beep(INFORMATION),
                         f"{case.name}: the file blocks the press", settle=driver.wait_until_stale)
    with open(path + ".mended", "wb") as file:
        file.write(contents)
    os.replace(path + ".mended", path)
    judge.expect_beep(sound_server, lambda: driver.beep(INFORMATION),
                      f"{case.name}: a press once the file is mended")
    sound_server.record.wait_until_nothing_plays()
    judge.expect_beep(sound_server, lambda: driver.beep(INFORMATION),
                      f"{case.name}: the press after it")
    driver.end(f"{case.name}: with a worker still stuck")


def mounted_pids_controller():
    """Where the kernel's pids controller is mounted: its own hierarchy, or the unified one."""
    with open("/proc/self/mountinfo") as mounts:
        for line in mounts:
            fields = line.split()
            kind, where = fields[fields.index("-") + 1], fields[4]
            if kind == "cgroup" and "pids" in fields[-1].split(","):
                return where
            controllers = os.path.join(where, "cgroup.subtree_control")
            if kind == "cgroup2" and os.path.exists(controllers):
                with open(controllers) as names:
                    if "pids" in names.read().split():
                        return where
    return None


def mount_pids_controller(where):
    """A system root of its own (a chroot with a fresh /sys) shows no cgroup: mount the pids
    controller privately, as the unified hierarchy or, where another holds it, its own."""
    for kind, options in (("cgroup2", "none"), ("cgroup", "pids")):
        if subprocess.run(["mount", "-t", kind, "-o", options, kind, where],
                          stderr=subprocess.DEVNULL).returncode != 0:
            continue
        if mounted_pids_controller() == where:
            return True
        subprocess.run(["umount", where], check=True)
    return False


class ThreadLimit:
    """Holds a process to the threads it has until lifted. No resource limit holds root's
    processes, so as root a pids cgroup of its own does; for a user, RLIMIT_NPROC (which counts
    all of the user's threads) set low from the start."""

    def __init__(self, session):
        self.cgroup = None
        self.mounted = None
        if os.geteuid() == 0:
            self.parent = mounted_pids_controller()
            if self.parent is None:
                self.mounted = session.path("cgroup")
                os.mkdir(self.mounted)
                if not mount_pids_controller(self.mounted):
                    raise Unavailable("no pids cgroup controller can be mounted")
                self.parent = self.mounted
            self.cgroup = os.path.join(self.parent, f"quorvane-threads-{os.getpid()}")
            self.prefix = ()
        else:
            need("prlimit", "util-linux")
            # The soft limit alone: a user may not raise the hard one, and lifting raises the
            # soft limit back to it.
            hard = resource.getrlimit(resource.RLIMIT_NPROC)[1]
            self.hard = "unlimited" if hard == resource.RLIM_INFINITY else str(hard)
            self.prefix = ("prlimit", "--nproc=1:")

    def hold(self, pid):
        if self.cgroup is not None:
            os.mkdir(self.cgroup)
            self._write("cgroup.procs", pid)
            with open(os.path.join(self.cgroup, "pids.current")) as current:
                self._write("pids.max", current.read().strip())

    def lift(self, pid):
        if self.cgroup is not None:
            self._write("pids.max", "max")
        else:
            run(["prlimit", f"--pid={pid}", f"--nproc={self.hard}:"], check=True)

    def remove(self):
        if self.cgroup is not None and os.path.isdir(self.cgroup):
            with open(os.path.join(self.cgroup, "cgroup.procs")) as procs:
                for pid in procs.read().split():
                    with open(os.path.join(self.parent, "cgroup.procs"), "w") as parent:
                        parent.write(pid)
            os.rmdir(self.cgroup)
        if self.mounted is not None:
            subprocess.run(["umount", self.mounted], check=True)

    def _write(self, name, value):
        with open(os.path.join(self.cgroup, name), "w") as file:
            file.write(f"{value}\n")


@pytest.fixture
def thread_limit(session):
    limit = ThreadLimit(session)
    yield limit
    limit.remove()


def test_a_press_refused_for_want_of_a_thread_is_tried_again(sound_server, beeps, thread_limit):
    driver = beeps(prefix=thread_limit.prefix)
    thread_limit.hold(driver.process.pid)
    assert not driver.ask(INFORMATION), "the first request was taken with no thread to be had"
    thread_limit.lift(driver.process.pid)
    judge.expect_beep(sound_server, lambda: driver.beep(INFORMATION),
                      "a press once a thread can be had")
    driver.end("after a request refused")
