"""The real program beside a session bus that takes its connection and never answers: the window
appears all the same, the program says on standard error that it runs without the bus (and so
without the screen reader's bridge), and the sound service, which would ask GSettings over that
bus, still beeps. A bus that answers keeps the screen reader working (test_screen_reader.py)."""
import time

import judge
from fixtures.driver import WaylandWindow, X11Window
from fixtures.support import without_x


def expect_said_once(running, what):
    """One line of the program's output names the session bus."""
    lines = [line for line in running.log().splitlines() if "session bus" in line]
    assert len(lines) == 1, f"{what}: expected one line about the session bus:\n{running.log()}"


def window_appeared(silent_bus, running, find_window, what):
    started = time.monotonic()
    window = find_window()
    print(f"{what}: the window appeared {time.monotonic() - started:.3f} s after the start")
    assert silent_bus.connections() > 0, f"{what}: the program never connected to the bus"
    expect_said_once(running, what)
    return window


def test_x11_window_appears_beside_a_silent_bus(x_session, silent_bus, sound_server, program):
    running = program.start(env=silent_bus.env())
    window = window_appeared(silent_bus, running, lambda: X11Window(running), "X11")
    window.click("list_row")
    judge.expect_beep(sound_server, lambda: window.click("button"), "pressed beside a silent bus")
    window.close_by_window_manager()
    running.expect_exit_0("closed beside a silent bus")


def test_wayland_window_appears_beside_a_silent_bus(sway, silent_bus, sound_server, program,
                                                    keyboard):
    running = program.start(name="wayland", env=without_x(silent_bus.env()))
    window = window_appeared(silent_bus, running, lambda: WaylandWindow(sway, running),
                             "Wayland")
    # The list has the focus at start: Down selects the first row, Tab and Space press.
    judge.expect_beep(sound_server, lambda: keyboard.keys("Down", "Tab", "space"),
                      "pressed beside a silent bus")
    window.close_by_compositor()
    running.expect_exit_0("closed beside a silent bus")
