"""The throw-away system sessions (the package session, the 32-bit Wine session), killed with
SIGKILL at any moment, leave nothing: no mount, no process, no binfmt_misc entry, and this
machine's /tmp as it was; removing the build they used removes that build and nothing else.
A run of the system tests, in the session the stages give it, killed while a case's servers
run, leaves none of them running; so does a run by a user without root, in the session that
bubblewrap gives it. A checkout under /tmp stays visible in its sessions.

Each case starts a session on a scratch build folder, kills the session's first process when
its output shows the moment the case names, and then looks. As root, with the systems the
stages keep already made (the stage runs its session once first):

    pytest tests/sessions -k package    the package session
    pytest tests/sessions -k wine32     the 32-bit Wine session
    pytest tests/sessions -k system_tests   a run of the system tests (the linux build)
    pytest tests/sessions -k under_tmp      a session from a checkout under /tmp
"""

import contextlib
import ctypes
import functools
import os
import pwd
import queue
import shlex
import shutil
import signal
import subprocess
import sys
import threading
import time
import uuid

import pytest

sys.dont_write_bytecode = True  # no compiled copies in the source tree

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BINFMT = "/proc/sys/fs/binfmt_misc"
# Long enough for a loaded machine to reach each moment; the session is killed at the moment,
# never waited for.
REACH_SECONDS = 900
GONE_SECONDS = 60

# What the command prints before it sleeps or ends: the moments "command" and "clean-up".
RUNNING = "kill-test: command running"
ENDED = "kill-test: command ended"


def stand_in_package(folder):
    """A package with a desktop entry and nothing to depend on: the session is under test, not
    the program, and apt installs this in a moment."""
    tree = os.path.join(folder, "stand-in")
    for path, text in {
        "DEBIAN/control": "Package: quorvane-kill-test\nVersion: 1\nArchitecture: all\n"
                          "Maintainer: Quorvane <quorvane@localhost>\n"
                          "Description: stand-in for the session kill test\n",
        "usr/bin/quorvane-kill-test": "#!/bin/sh\nexit 0\n",
        "usr/share/applications/quorvane-kill-test.desktop":
            "[Desktop Entry]\nType=Application\nName=Stand-in\nExec=quorvane-kill-test %U\n",
    }.items():
        os.makedirs(os.path.dirname(os.path.join(tree, path)), exist_ok=True)
        with open(os.path.join(tree, path), "w") as file:
            file.write(text)
    os.chmod(os.path.join(tree, "usr/bin/quorvane-kill-test"), 0o755)
    package = os.path.join(folder, "quorvane-kill-test_1_all.deb")
    subprocess.run(["dpkg-deb", "--root-owner-group", "-b", tree, package], check=True,
                   stdout=subprocess.DEVNULL)
    return package


def package_session(build):
    # The kept minimal system, linked into the scratch build so that no run makes it again.
    kept = os.path.join(TOP, "build", "package-root")
    cache = os.path.join(build, "package-root")
    os.makedirs(cache)
    for name in os.listdir(kept) if os.path.isdir(kept) else []:
        if name.endswith((".tar", ".sources")) or name == "archives":
            subprocess.run(["cp", "-al", os.path.join(kept, name), cache], check=True)
    # apt's lock of its own, not a link to the one that a run of the stage may hold.
    with contextlib.suppress(FileNotFoundError):
        os.unlink(os.path.join(cache, "archives", "lock"))
    if not any(name.endswith(".tar") for name in os.listdir(cache)):
        pytest.skip("no minimal system kept in build/package-root (the package stage makes it)")
    package = stand_in_package(os.path.dirname(build))
    return ([os.path.join(TOP, "tests/package/with-package-installed.sh"), package],
            {"QUORVANE_PACKAGE_ROOT_CACHE": cache}, [cache])


def wine32_session(build):
    cache = os.environ.get("QUORVANE_WINE32_CACHE", "/var/cache/quorvane/wine32-v2")
    if not os.path.isdir(cache):
        pytest.skip(f"no 32-bit Wine system in {cache} (the windows-x86 stage makes it)")
    return ([os.path.join(TOP, "tests/windows/with-wine32.sh"), "--share", build], {}, [cache])


# Each session, and the line of its own output that shows it setting its system up.
SESSIONS = {
    "package": (package_session, "with-package-installed: installing"),
    "wine32": (wine32_session, "in-system: "),
}
MOMENTS = {"set-up": None, "command": RUNNING, "clean-up": ENDED}


def dies_with_this_process(parent=os.getpid(), user=None):
    """In the child before exec: runs as USER where one is named, and is killed when this test
    process dies, however it dies (set after the change of user, which clears it)."""
    if user is not None:
        entry = pwd.getpwnam(user)
        os.setgroups([])
        os.setgid(entry.pw_gid)
        os.setuid(entry.pw_uid)
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG
    if os.getppid() != parent:
        os._exit(137)


# Who starts the session: root, or a user without root, whose session is bubblewrap's.
USERS = {"root": None, "without-root": "nobody"}


def as_user(user, argv, what):
    """Skips the case where USER may not run ARGV (a checkout it may not read, no user
    namespaces, a chroot that bubblewrap cannot work in)."""
    if user is None:
        return
    try:
        probe = subprocess.run(argv, cwd=TOP, capture_output=True, text=True,
                               env={**os.environ, "HOME": pwd.getpwnam(user).pw_dir},
                               preexec_fn=functools.partial(dies_with_this_process, user=user))
    except OSError as error:  # the script itself out of reach, as in a checkout below /root
        pytest.skip(f"{user} cannot run {argv[0]} ({what}): {error}")
    if probe.returncode != 0 or "no session of its own" in probe.stderr:
        pytest.skip(f"{user} gets no session here ({what}): {probe.stderr.strip()[-300:]}")


def parent_and_start_time(pid):
    """The process's parent pid and its start time since boot, which tells it from a later one
    of the same pid; None when there is no such process."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            # The fields after the command's name, which may hold spaces and parentheses.
            fields = stat.read().rsplit(")", 1)[1].split()
        return int(fields[1]), fields[19]
    except (OSError, IndexError):
        return None


def start_time(pid):
    found = parent_and_start_time(pid)
    return None if found is None else found[1]


def processes():
    """Every process here: pid -> (parent pid, start time, PID namespace)."""
    found = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        stat = parent_and_start_time(name)
        try:
            if stat is not None:
                found[int(name)] = (*stat, os.readlink(f"/proc/{name}/ns/pid"))
        except OSError:
            continue
    return found


def session_processes(leader):
    """The leader's descendants as (pid, start time), and the PID namespaces they run in."""
    table = processes()
    ours = os.readlink("/proc/self/ns/pid")
    members, namespaces, parents = set(), set(), {leader}
    while parents:
        children = {pid for pid, (parent, _, _) in table.items() if parent in parents}
        children -= {pid for pid, _ in members}
        members |= {(pid, table[pid][1]) for pid in children}
        namespaces |= {table[pid][2] for pid in children if table[pid][2] != ours}
        parents = children
    return members, namespaces


def still_running(members, namespaces):
    return sorted({pid for pid, started in members if start_time(pid) == started} |
                  {pid for pid, (_, _, space) in processes().items() if space in namespaces})


def mounts_under(paths):
    with open("/proc/self/mountinfo") as table:
        targets = [line.split()[4] for line in table]
    return sorted(t for t in targets for path in paths if t == path or t.startswith(path + "/"))


def entries():
    return set(os.listdir(BINFMT)) if os.path.isdir(BINFMT) else set()


class Output:
    """The session's output, read as it comes, kept for the failure message."""

    def __init__(self, stream):
        self.lines, self.queue = [], queue.Queue()
        threading.Thread(target=self.read, args=(stream,), daemon=True).start()

    def read(self, stream):
        for line in stream:
            self.queue.put(line)
        self.queue.put(None)

    def wait_for(self, text):
        deadline = time.monotonic() + REACH_SECONDS
        while time.monotonic() < deadline:
            try:
                line = self.queue.get(timeout=1)
            except queue.Empty:
                continue
            if line is None:
                return False
            self.lines.append(line)
            if text in line:
                return True
        return False

    def tail(self):
        """The last lines, those not waited for yet among them."""
        while True:
            try:
                line = self.queue.get_nowait()
            except queue.Empty:
                break
            if line is not None:
                self.lines.append(line)
        return "".join(self.lines[-30:])


def start_leader(argv, environment, cwd=TOP, user=None):
    """ARGV started as a session's first process, in this machine's environment and ENVIRONMENT,
    by USER where one is named, killed should this test process die; and its output, read as it
    comes."""
    home = {} if user is None else {"HOME": pwd.getpwnam(user).pw_dir}
    leader = subprocess.Popen(argv, cwd=cwd, env={**os.environ, **home, **environment},
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, text=True, start_new_session=True,
                              preexec_fn=functools.partial(dies_with_this_process, user=user))
    return leader, Output(leader.stdout)


def command_name(pid):
    try:
        with open(f"/proc/{pid}/comm") as comm:
            return comm.read().strip()
    except OSError:
        return None


def expect_gone(members, namespaces, output):
    """No process of the killed session, MEMBERS and whatever ran in its NAMESPACES, is left
    once it has had time to end."""
    deadline = time.monotonic() + GONE_SECONDS
    while still_running(members, namespaces) and time.monotonic() < deadline:
        time.sleep(0.2)
    left = {pid: command_name(pid) for pid in still_running(members, namespaces)}
    assert not left, f"processes of the session outlived it: {left}\n{output.tail()}"


@pytest.fixture
def scratch():
    """A scratch build folder inside the build tree, beside a file that must outlive it, and
    a marker in this machine's /tmp."""
    if os.geteuid() != 0:
        pytest.skip("the sessions need root")
    # Both are named for this process, so that what a run that was itself killed left is
    # removed by the next.
    places = ((os.path.join(TOP, "build"), "kill-test."), ("/tmp", "quorvane-kill-test."))
    for folder, prefix in places:
        for name in os.listdir(folder) if os.path.isdir(folder) else []:
            owner = name.removeprefix(prefix).split(".")[0]
            path = os.path.join(folder, name)
            if name.startswith(prefix) and owner.isdigit() and \
                    not os.path.exists(f"/proc/{owner}") and not mounts_under([path]):
                subprocess.run(["rm", "-rf", "--one-file-system", path], check=True)
    unique = f"{os.getpid()}.{uuid.uuid4().hex[:8]}"
    top = os.path.join(TOP, "build", f"kill-test.{unique}")
    build = os.path.join(top, "build")
    os.makedirs(build)
    beside = os.path.join(top, "beside")
    open(beside, "w").close()
    marker = os.path.join("/tmp", f"quorvane-kill-test.{unique}")
    open(marker, "w").close()
    try:
        yield build, beside, marker
    finally:
        os.unlink(marker)
        if not mounts_under([top]):
            shutil.rmtree(top, ignore_errors=True)


@pytest.mark.parametrize("moment", list(MOMENTS))
@pytest.mark.parametrize("name", list(SESSIONS))
def test_a_session_killed_leaves_nothing(name, moment, scratch):
    build, beside, marker = scratch
    make, setting_up = SESSIONS[name]
    argv, environment, kept = make(build)
    written = f"/tmp/quorvane-kill-test.{uuid.uuid4().hex[:8]}"
    ending = "" if moment == "clean-up" else "; exec sleep 3600"
    command = ["sh", "-c", f"touch {written}; echo '{MOMENTS[moment] or RUNNING}'{ending}"]
    binfmt_before = entries()
    leader, output = start_leader(argv + command, environment)
    try:
        reached = output.wait_for(MOMENTS[moment] or setting_up)
        members, namespaces = session_processes(leader.pid)
        leader.send_signal(signal.SIGKILL)
    finally:
        leader.kill()
        leader.wait()
    assert reached, f"the session never reached its {moment}:\n{output.tail()}"

    expect_gone(members, namespaces, output)
    paths = [os.path.dirname(build), *kept]
    assert not mounts_under(paths), f"the session left mounts: {mounts_under(paths)}"
    # Where the kernel gives no binfmt_misc of the session's own, its machine-wide entry goes
    # when the next session starts.
    owner = f"quorvane-i386-{leader.pid}-"
    if any(e.startswith(owner) for e in entries()):
        subprocess.run([os.path.join(TOP, "tests/support/in-system.sh"), "session", "true"],
                       check=True, preexec_fn=dies_with_this_process)
    left_entries = {e for e in entries() - binfmt_before if e == "quorvane-i386" or
                    e.startswith(owner)}
    assert not left_entries, f"the session left binfmt_misc entries: {left_entries}"
    assert not os.path.exists(written), "the session's /tmp was this machine's /tmp"

    subprocess.run(["rm", "-rf", build], check=True)
    assert not os.path.exists(build)
    assert os.path.exists(marker), "removing the build removed this machine's /tmp"
    assert os.path.exists(beside), "removing the build removed more than the build"


# A case that keeps a PipeWire stack (daemon, session manager, PulseAudio server, its bus) and
# a recorder running for several seconds.
SYSTEM_TEST_CASE = ["tests/system/test_sound_service.py", "-k", "short_sound and pipewire"]


@pytest.mark.parametrize("user", list(USERS))
@pytest.mark.parametrize("killed", ["the run", "pytest"])
def test_system_tests_killed_leave_no_server(killed, user):
    """The run killed by its first process (a time limit, a closed terminal's process group) or
    pytest alone (the OOM killer), while the case's servers run."""
    if os.geteuid() != 0:
        pytest.skip("the sessions need root, and root to start one as another user")
    program = os.path.join(TOP, "build/linux/shell/quorvane")
    if not os.path.exists(program):
        pytest.skip("no linux build (the linux stage makes it)")
    session = os.path.join(TOP, "tests/support/own-session.sh")
    as_user(USERS[user], [session, "test", "-x", program], "the linux build")
    argv = [session, sys.executable, "-B", "-m", "pytest", "-p", "no:cacheprovider",
            *SYSTEM_TEST_CASE]
    leader, output = start_leader(argv, {"QUORVANE_BUILD_DIR": "build/linux"}, user=USERS[user])
    reached, names, members, namespaces = False, {}, set(), set()
    try:
        deadline = time.monotonic() + REACH_SECONDS
        while not reached and time.monotonic() < deadline and leader.poll() is None:
            members, namespaces = session_processes(leader.pid)
            names = {pid: command_name(pid) for pid, _ in members}
            reached = "pipewire-pulse" in names.values()
            time.sleep(0.1)
        if reached and killed == "pytest":
            # pytest is the run's first process where no session could be made.
            runner = [pid for pid, name in {leader.pid: command_name(leader.pid), **names}.items()
                      if name == "python3"]
            reached = len(runner) == 1
            if reached:
                os.kill(runner[0], signal.SIGKILL)
                with contextlib.suppress(subprocess.TimeoutExpired):
                    leader.wait(GONE_SECONDS)
        leader.send_signal(signal.SIGKILL)
    finally:
        leader.kill()
        leader.wait()
    assert reached, f"the case's servers never ran:\n{output.tail()}"

    expect_gone(members, namespaces, output)


@pytest.mark.parametrize("user", list(USERS))
@pytest.mark.parametrize("start_in", ["checkout", "build"])
def test_a_session_from_a_checkout_under_tmp_sees_it_and_leaves_nothing(start_in, user, scratch):
    """A clone in /tmp, its path with a space, started from the checkout (as the stages start
    their sessions) or from its build (as ctest runs a test): the session's fresh /tmp keeps the
    checkout and its build at their paths, the very folders (what the session writes there is
    here), and the session, killed while its command runs, leaves nothing."""
    _, _, marker = scratch
    checkout = os.path.join(f"{marker}.checkout", "a clone")
    build = os.path.join(checkout, "build", "linux")
    os.makedirs(build)
    shutil.copytree(os.path.join(TOP, "tests/support"), os.path.join(checkout, "tests/support"))
    open(os.path.join(build, "built"), "w").close()
    if USERS[user] is not None:
        entry = pwd.getpwnam(USERS[user])
        for folder, _, files in os.walk(f"{marker}.checkout"):
            for path in [folder, *(os.path.join(folder, name) for name in files)]:
                os.chown(path, entry.pw_uid, entry.pw_gid)
        as_user(USERS[user], [os.path.join(checkout, "tests/support/own-session.sh"), "true"],
                "a checkout under /tmp")
    written = f"/tmp/quorvane-kill-test.{uuid.uuid4().hex[:8]}"
    # By their paths: relative ones would still lead from the current folder to the covered ones.
    seen, wrote = (shlex.quote(os.path.join(build, "built")),
                   shlex.quote(os.path.join(checkout, "build", "from-session")))
    command = ["sh", "-c", f"test -f {seen} || exit 1; touch {written} {wrote}; echo '{RUNNING}'; "
                           "exec sleep 3600"]
    try:
        leader, output = start_leader(
            [os.path.join(checkout, "tests/support/own-session.sh"), *command], {},
            cwd=checkout if start_in == "checkout" else build, user=USERS[user])
        try:
            reached = output.wait_for(RUNNING)
            members, namespaces = session_processes(leader.pid)
            leader.send_signal(signal.SIGKILL)
        finally:
            leader.kill()
            leader.wait()
        assert reached, f"the session did not see the checkout and its build:\n{output.tail()}"
        assert os.path.exists(os.path.join(checkout, "build", "from-session")), \
            "the session wrote into another folder than the checkout"

        expect_gone(members, namespaces, output)
        assert not mounts_under([checkout]), f"the session left mounts: {mounts_under([checkout])}"
        assert not os.path.exists(written), "the session's /tmp was this machine's /tmp"
    finally:
        shutil.rmtree(os.path.dirname(checkout), ignore_errors=True)
