"""The real program when its display goes away under it: the X server killed or the window
killed by xkill (as at a logout or a dropped ssh -X link), the Wayland compositor killed. It must
end by itself with a failing exit status, not by a signal (a crash), whether it was idle, had
just been pressed, was playing a sound, or was waiting on a sound server that hangs."""
import os
import re
import signal
import subprocess
import time

import pytest

import judge
from fixtures.build import sanitized
from fixtures.driver import WaylandWindow, X11Window
from fixtures.support import DEADLINE, need, run, wait_for, without_x

# What a sanitizer prints when it finds a fault; its exit status alone would pass for the
# toolkit's own failing one.
SANITIZER_REPORT = re.compile(r"Sanitizer|runtime error:")

STATES = ["idle", "pressed", "sounding", "sound server hung"]


@pytest.fixture(autouse=True)
def no_leak_check(monkeypatch):
    """The toolkit ends the process from inside its loop with the window and the toolkit alive,
    and its globals, destroyed by exit(), drop what they held (its font database's fontconfig
    state): unreachable by the nature of that end, not lost by us. Every other case checks for
    leaks; here AddressSanitizer still checks every access made while the process ends."""
    if sanitized():
        current = os.environ.get("ASAN_OPTIONS")
        monkeypatch.setenv("ASAN_OPTIONS", f"{current}:detect_leaks=0" if current
                           else "detect_leaks=0")


class Driven:
    """The window driven from the keyboard, the list having the focus: Tab moves to the button,
    Space presses it; Tab and an arrow move the selection back in the list. KEYS types keys the
    way the display takes them."""

    def __init__(self, window, keys):
        self.window = window
        self.keys = keys
        self.focus = "list"

    def press(self):
        self._focus("button")
        self.keys("space")

    def expect_responsive(self, what):
        self._focus("list")
        before = self.window.capture_settled(what)
        self.keys("Down")
        wait_for(lambda: self.window.capture() != before, f"{what}: the selection moved")

    def _focus(self, control):
        if self.focus != control:
            self.keys("Tab")
            self.focus = control


def x11_driven(running):
    """On X11 a click selects a row and gives the list the focus."""
    window = X11Window(running)
    window.click("list_row")
    return Driven(window, window.key)


def wayland_driven(sway, running, keyboard):
    """Under Wayland the list has the focus at start, and Down selects the first row."""
    window = WaylandWindow(sway, running)
    keyboard.keys("Down")
    return Driven(window, keyboard.keys)


def bring_to(state, driven, sound_server):
    """Idle; the first press just typed (the display may go before the program has read it,
    or while its sound service starts); a sound just begun at the server; or a press made while
    the server hangs, after one that was heard (the sound service has its connection then, and
    waits on it)."""
    if state == "pressed":
        driven.press()
    elif state == "sounding":
        before = sound_server.record.count()
        driven.press()
        wait_for(lambda: sound_server.record.count() > before, "the press reached the server")
    elif state == "sound server hung":
        judge.expect_beep(sound_server, driven.press, "before the server hung")
        sound_server.record.wait_until_nothing_plays()
        sound_server.pause()
        driven.press()
        driven.expect_responsive("a press made while the server hangs")


def expect_ends_by_itself(running, lose_display, what):
    """LOSE_DISPLAY, then the program ends with a failing status of its own: no signal, no
    sanitizer report. The status and the time it took are printed (pytest -rP shows them)."""
    lost_at = time.monotonic()
    lose_display()
    try:
        status = running.process.popen.wait(DEADLINE)
    except subprocess.TimeoutExpired:
        pytest.fail(f"{what}: the program still runs {DEADLINE:.0f} s later; its threads wait "
                    f"in: {running.threads()}\n{running.log()}", pytrace=False)
    seconds = time.monotonic() - lost_at
    print(f"{what}: exit status {status} after {seconds:.3f} s")
    log = running.log()
    assert status > 0, f"{what}: ended with status {status} after {seconds:.2f} s\n{log}"
    assert not SANITIZER_REPORT.search(log), f"{what}: a sanitizer reported\n{log}"


X11_LOSSES = {
    "x server killed": lambda server, window_id: server.server.signal(signal.SIGKILL),
    "xkill": lambda server, window_id: run(["xkill", "-id", window_id], check=True),
}


@pytest.mark.parametrize("state", STATES)
@pytest.mark.parametrize("loss", list(X11_LOSSES))
def test_x11_display_lost(loss, state, x_session, sound_server, program):
    need("xkill", "x11-utils")
    running = program.start()
    driven = x11_driven(running)
    bring_to(state, driven, sound_server)
    expect_ends_by_itself(running, lambda: X11_LOSSES[loss](x_session, driven.window.id),
                          f"{loss}, {state}")


@pytest.mark.parametrize("state", STATES)
def test_wayland_compositor_killed(state, sway, sound_server, program, keyboard):
    running = program.start(name="wayland", env=without_x())
    driven = wayland_driven(sway, running, keyboard)
    bring_to(state, driven, sound_server)
    expect_ends_by_itself(running, lambda: sway.process.signal(signal.SIGKILL),
                          f"compositor killed, {state}")
