"""The real program as a screen reader sees it: with the accessibility bus on before the program
starts, a real AT-SPI client (atspi_client.py) reads the window, selects a row through the
list's Table interface and presses the button through its action; the beep must be heard."""
import subprocess
import sys
from pathlib import Path

import pytest

import judge
from fixtures.driver import X11Window
from fixtures.support import DEADLINE, need_module

CLIENT = Path(__file__).with_name("atspi_client.py")


def test_screen_reader_reads_selects_and_presses(x_session, accessibility_bus, sound_server,
                                                 program):
    need_module("pyatspi", "python3-pyatspi")
    running = program.start()

    def read_select_and_press():
        client = subprocess.run([sys.executable, CLIENT, str(running.pid)], capture_output=True,
                                text=True, timeout=3 * DEADLINE)
        if client.returncode != 0:
            pytest.fail(f"the screen reader's client failed:\n{client.stdout}{client.stderr}",
                        pytrace=False)

    judge.expect_beep(sound_server, read_select_and_press, "pressed through the button's action")
    window = X11Window(running)
    window.close_by_window_manager()
    running.expect_exit_0("closed")
