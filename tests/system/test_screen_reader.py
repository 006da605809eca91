"""The real program as a screen reader sees it, under X11 and under Wayland alone: with the
accessibility bus on before the program starts, a real AT-SPI client (atspi_client.py) reads the
window and its list as a table, selects a row through the list's Selection interface and presses
the button through its action; the beep must be heard."""
import os
import subprocess
import sys
from pathlib import Path

import pytest

import judge
from fixtures.driver import WaylandWindow, X11Window
from fixtures.support import DEADLINE, need_module, without_x

CLIENT = Path(__file__).with_name("atspi_client.py")


def start_under_x11(request, program):
    request.getfixturevalue("x_session")
    running = program.start()
    return running, lambda: X11Window(running).close_by_window_manager()


def start_under_wayland(request, program):
    sway = request.getfixturevalue("sway")
    running = program.start(name="wayland", env=without_x())
    return running, WaylandWindow(sway, running).close_by_compositor


@pytest.mark.parametrize("start", [start_under_x11, start_under_wayland],
                         ids=["x11", "wayland"])
def test_screen_reader_reads_selects_and_presses(start, request, accessibility_bus, sound_server,
                                                 program):
    need_module("pyatspi", "python3-pyatspi")
    running, close = start(request, program)

    def read_select_and_press():
        client = subprocess.run([sys.executable, CLIENT, str(running.pid)], capture_output=True,
                                text=True, timeout=3 * DEADLINE)
        if client.returncode != 0:
            pytest.fail(f"the screen reader's client failed:\n{client.stdout}{client.stderr}",
                        pytrace=False)

    judge.expect_beep(sound_server, read_select_and_press, "pressed through the button's action")
    close()
    running.expect_exit_0("closed")
