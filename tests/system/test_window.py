"""The real program end to end on X11: in a private X session with a window manager, beside a
private sound server, as a user starts, clicks and closes it."""
import os
import subprocess

import pytest

import judge
from fixtures.build import SOURCE
from fixtures.driver import X11Window, pixels
from fixtures.errors import Unavailable
from fixtures.support import need, run


def open_window(program, *args, **start):
    running = program.start(*args, **start)
    return running, X11Window(running)


@pytest.mark.installed
def test_beep_reaches_the_sound_server_and_the_close_box_exits_0(x_session, sound_server,
                                                                 program):
    running, window = open_window(program)
    window.click("list_row")
    judge.expect_beep(sound_server, lambda: window.click("button"), "a row chosen and pressed")
    window.close_by_close_box()
    running.expect_exit_0("closed by its close box")


@pytest.mark.press_and_exit
def test_close_right_after_a_beep_exits_0(x_session, sound_server, program):
    running, window = open_window(program)
    window.click("list_row")
    window.click("button")
    window.close_by_window_manager()
    running.expect_exit_0("closed right after a beep")


# Options Qt's own start-up would act on, and a stray file name: each would change the
# platform, display, style, direction, geometry, title or theme, or print and quit.
TOOLKIT_ARGUMENTS = ["-platform", "offscreen", "-display", ":4242", "-style", "fusion",
                     "-reverse", "-qwindowgeometry", "50x50+200+200", "-geometry",
                     "60x60+300+300", "-qwindowtitle", "Other", "-title", "Other", "-name",
                     "other", "-platformtheme", "gtk3", "-stylesheet", "/nonexistent.qss",
                     "-session", "none", "-widgetcount", "--help", "-h", "--version", "-v",
                     "file.txt"]


def test_toolkit_arguments_change_nothing(x_session, program):
    # The geometry is read once the picture has settled, when the window manager has placed
    # the window and the program has laid it out.
    pictures, geometries = [], []
    for name, args in (("plain", []), ("with-arguments", TOOLKIT_ARGUMENTS)):
        running, window = open_window(program, *args, name=name)
        pictures.append(window.capture_settled(name))
        geometries.append(window.geometry())
        assert running.running(), f"exited with arguments:\n{running.log()}"
        log = running.log().lower()
        assert not any(word in log for word in ("usage", "options:", "--help")), \
            f"printed help:\n{running.log()}"
        window.close_by_window_manager()
        running.expect_exit_0(name)
    assert geometries[1] == geometries[0], "the arguments moved or resized the window"
    assert pictures[1] == pictures[0], "the window looks different with the arguments"


def window_icon(window, size):
    """The window's SIZE x SIZE icon from _NET_WM_ICON, as RGBA bytes: a list of images, each
    its width, its height and then non-premultiplied ARGB pixels."""
    text = run(["xprop", "-notype", "-id", window.id, "32c", "_NET_WM_ICON"]).stdout
    values = [int(value) for value in text.split("=", 1)[-1].replace(",", " ").split()
              if value.isdigit()]
    index = 0
    while index + 2 <= len(values):
        width, height = values[index], values[index + 1]
        pixels_start = index + 2
        if (width, height) == (size, size):
            rgba = bytearray()
            for argb in values[pixels_start:pixels_start + size * size]:
                rgba += bytes(((argb >> 16) & 255, (argb >> 8) & 255, argb & 255, argb >> 24))
            return bytes(rgba)
        index = pixels_start + width * height
    return None


def test_window_carries_the_program_icon(x_session, program):
    need("convert", "imagemagick")
    running, window = open_window(program)
    icon = window_icon(window, 32)
    assert icon is not None, "the window has no 32x32 icon"
    art = subprocess.run(["convert", SOURCE / "resources/icons/quorvane-32.png", "-depth", "8",
                          "rgba:-"], capture_output=True, check=True).stdout
    # Within 2 % of each channel, as the window manager may round the art's colours.
    differing = sum(1 for p in range(0, len(art), 4)
                    if any(abs(a - b) > 5 for a, b in zip(art[p:p + 4], icon[p:p + 4])))
    assert len(icon) == len(art) and differing == 0, \
        f"the 32x32 icon differs from the program's art in {differing} pixels"
    window.close_by_window_manager()
    running.expect_exit_0("closed")


# Latin text shows in the window's own face and Japanese in its Japanese face whatever the
# locale, so the window looks the same pixel for pixel under every locale.
@pytest.mark.parametrize("locale", ["ja_JP.UTF-8", "en_US.UTF-8"])
def test_faces_alike_in_every_locale(x_session, program, locale, monkeypatch):
    pictures = {}
    for name in ("C", locale):
        env = {**os.environ, "LC_ALL": name, "LANG": name,
               "LANGUAGE": name.split("_")[0]}
        running, window = open_window(program, name=f"locale-{name}", env=env)
        pictures[name] = window.capture_settled(f"under {name}")
        window.close_by_window_manager()
        running.expect_exit_0(f"under {name}")
    assert pixels(pictures[locale]) == pixels(pictures["C"]), \
        f"the window under {locale} differs from the window under C"


def test_starts_no_process_without_a_session_bus(x_session, sound_server, program, session,
                                                 monkeypatch):
    # A desktop without a session bus: the D-Bus libraries would start one through dbus-launch,
    # whose daemon outlives the program. Every process the program starts is seen by strace.
    need("strace", "strace")
    need("dbus-launch", "dbus-x11")
    if run(["strace", "-o", "/dev/null", "true"]).returncode != 0:
        raise Unavailable("strace may not trace here (ptrace is not permitted)")
    monkeypatch.delenv("DBUS_SESSION_BUS_ADDRESS", raising=False)
    monkeypatch.delenv("DBUS_SYSTEM_BUS_ADDRESS", raising=False)
    monkeypatch.setenv("ASAN_OPTIONS", join_options("ASAN_OPTIONS", "detect_leaks=0"))
    trace = session.path("trace.txt")
    running, window = open_window(program, prefix=[
        "strace", "-f", "-qq", "-e", "trace=execve,fork,vfork,clone,clone3", "-o", trace])
    window.click("list_row")
    judge.expect_beep(sound_server, lambda: window.click("button"), "pressed without a bus")
    window.close_by_window_manager()
    # strace ends with the last process it traces, so it ends with the program unless the
    # program started one that lives on; those are the case's to end.
    try:
        running.expect_exit_0("closed without a bus")
    except BaseException:
        end_traced(trace, running.pid)
        raise
    with open(trace) as file:
        started = [line for line in file if " execve(" in line][1:]
    assert not started, "started a process:\n" + "".join(started)


def end_traced(trace, tracer):
    """Kills every process of the trace that TRACER still traces."""
    with open(trace) as file:
        pids = {int(line.split()[0]) for line in file if line[:1].isdigit()}
    for pid in pids:
        try:
            with open(f"/proc/{pid}/status") as status:
                traced_by = int(status.read().split("TracerPid:")[1].split()[0])
            if traced_by == tracer:
                os.kill(pid, 9)
        except (OSError, IndexError, ValueError):
            pass


def join_options(name, option):
    current = os.environ.get(name, "")
    return f"{current}:{option}" if current else option
