"""The real program beside session and accessibility buses that misbehave: a session bus that
takes its connection and never answers, a stopped accessibility bus, a session bus that goes
away while the program runs. The window appears and works all the same, under X11 and under
Wayland, and the program ends only when its window is closed. A bus that answers keeps the
screen reader working (test_screen_reader.py)."""
import os
import signal
import time

import pytest

import judge
from fixtures.accessibility import accessibility_daemon
from fixtures.driver import WaylandWindow, X11Window
from fixtures.support import run, wait_for, without_x


class Started:
    """The program started on one display (its environment ENV(), taken once the display's
    variables are set), with how a user presses the button and closes the window there."""

    def __init__(self, running, window, press, close):
        self.running = running
        self.window = window
        self.press = press
        self.close = close


def start_under_x11(request, program, env=lambda: None):
    request.getfixturevalue("x_session")
    running = program.start(env=env())
    window = X11Window(running)

    def press():
        window.click("list_row")
        window.click("button")

    return Started(running, window, press, window.close_by_window_manager)


def start_under_wayland(request, program, env=lambda: None):
    sway = request.getfixturevalue("sway")
    keyboard = request.getfixturevalue("keyboard")
    running = program.start(name="wayland", env=without_x(env()))
    window = WaylandWindow(sway, running)
    # The list has the focus at start: Down selects the first row, Tab and Space press; after
    # a press the focus stays on the button, which Space presses again.
    presses = iter([("Down", "Tab", "space")])
    return Started(running, window, lambda: keyboard.keys(*next(presses, ("space",))),
                   window.close_by_compositor)


DISPLAYS = pytest.mark.parametrize("start", [start_under_x11, start_under_wayland],
                                   ids=["x11", "wayland"])


def expect_said_once(running, about, what):
    """One line of the program's output names the bus ABOUT."""
    lines = [line for line in running.log().splitlines() if about in line]
    assert len(lines) == 1, f"{what}: expected one line about the {about}:\n{running.log()}"


@DISPLAYS
def test_window_appears_beside_a_silent_bus(start, request, silent_bus, sound_server, program):
    started = time.monotonic()
    shown = start(request, program, env=silent_bus.env)
    print(f"the window appeared {time.monotonic() - started:.3f} s after the start")
    assert silent_bus.connections() > 0, "the program never connected to the bus"
    expect_said_once(shown.running, "session bus", "beside a silent bus")
    judge.expect_beep(sound_server, shown.press, "pressed beside a silent bus")
    shown.close()
    shown.running.expect_exit_0("closed beside a silent bus")


@DISPLAYS
def test_window_works_beside_a_stopped_accessibility_bus(start, request, session_bus,
                                                         accessibility_bus, sound_server,
                                                         program):
    # The launcher starts the accessibility bus's daemon when its address is first asked.
    run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
         "org.a11y.Bus.GetAddress"], check=True)
    daemon = wait_for(lambda: accessibility_daemon(session_bus),
                      "the accessibility bus's daemon started")
    os.kill(daemon, signal.SIGSTOP)
    try:
        started = time.monotonic()
        shown = start(request, program)
        print(f"the window appeared {time.monotonic() - started:.3f} s after the start")
        judge.expect_beep(sound_server, shown.press, "pressed beside a stopped accessibility bus")
        expect_said_once(shown.running, "accessibility bus", "beside a stopped accessibility bus")
        shown.close()
        shown.running.expect_exit_0("closed beside a stopped accessibility bus")
    finally:
        os.kill(daemon, signal.SIGCONT)


@DISPLAYS
def test_program_outlives_its_session_bus(start, request, session_bus, sound_server, program):
    shown = start(request, program)
    # The first press reads the desktop's sound settings, which watch them over the bus.
    judge.expect_beep(sound_server, shown.press, "pressed with the session bus running")
    session_bus.daemon.kill()
    judge.expect_beep(sound_server, shown.press, "pressed after the session bus went away")
    assert shown.running.running(), f"the program ended with its bus:\n{shown.running.log()}"
    shown.close()
    shown.running.expect_exit_0("closed after the session bus went away")
