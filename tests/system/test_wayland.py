"""The real program under Wayland alone: in a private headless sway, with no X server in its
environment, beside a private sound server, as a user starts, clicks, types and closes it."""
import os

import pytest

import judge
from fixtures.driver import WaylandWindow, X11Window, pixels
from fixtures.support import wait_for, without_x

APP_ID = "org.quorvane.Quorvane"


def open_window(sway, program):
    running = program.start(name="wayland", env=without_x())
    window = WaylandWindow(sway, running)
    assert window.app_id == APP_ID, f"the window's app_id is {window.app_id!r}"
    assert window.shell == "xdg_shell", f"the window is a {window.shell!r} surface"
    return running, window


def close(window, running):
    window.close_by_compositor()
    running.expect_exit_0("closed by the compositor")


# Native Wayland, at the defined size, and the same picture as under X11 to the pixel: every
# text, the Japanese headers and descriptions among them, in the same faces.
def test_window_shows_natively_as_on_x11(sway, x_session, program):
    running, window = open_window(sway, program)
    places = running.places
    expected = (window.scaled(places["form_client_width"]),
                window.scaled(places["form_client_height"]))
    assert (window.width, window.height) == expected
    wayland = window.capture_settled("under Wayland")
    close(window, running)

    env = {name: value for name, value in os.environ.items() if name != "WAYLAND_DISPLAY"}
    env["XDG_SESSION_TYPE"] = "x11"
    under_x11 = program.start(name="x11", env=env)
    x11_window = X11Window(under_x11, "under X11")
    x11 = x11_window.capture_settled("under X11")
    x11_window.close_by_window_manager()
    under_x11.expect_exit_0("under X11")
    assert pixels(x11) == pixels(wayland), "the window under Wayland differs from under X11"


# The list has the focus at start (the button before it in the tab order is disabled): Down
# selects the first row, Tab moves to the button, Space presses it.
def test_row_chosen_by_keyboard_beeps(sway, sound_server, program, keyboard):
    running, window = open_window(sway, program)
    judge.expect_beep(sound_server, lambda: keyboard.keys("Down", "Tab", "space"),
                      "a row chosen by keyboard")
    close(window, running)


def test_row_chosen_by_mouse_beeps(sway, sound_server, program, pointer):
    running, window = open_window(sway, program)
    disabled = window.around("button", window.capture_settled("before the click"))
    pointer.click(*window.point("list_row"))
    # The selection enables the button: it is pressed once it shows enabled. (The pointer,
    # which the compositor draws into the picture, stays on the row meanwhile.)
    wait_for(lambda: window.around("button", window.capture()) != disabled,
             "the button showed enabled after the row was clicked")
    judge.expect_beep(sound_server, lambda: pointer.click(*window.point("button")),
                      "a row chosen by mouse")
    close(window, running)
