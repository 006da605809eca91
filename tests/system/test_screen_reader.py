"""The real program as a screen reader sees it, under X11 and under Wayland alone: with the
accessibility bus on before the program starts, a real AT-SPI client (atspi_client.py) reads the
window and its list as a table, selects a row (through the Selection interface where Qt's bridge
offers it, through the Table interface where it does not) and presses the button through its
action; the beep must be heard. And what Orca says: walking the list with the arrow keys, it
speaks every cell of each row, also those beyond the window's right edge."""
import subprocess
import sys
import unicodedata
from pathlib import Path

import pytest

import judge
from fixtures.driver import WaylandWindow, X11Window
from fixtures.errors import Failed
from fixtures.support import DEADLINE, need_module, wait_for, without_x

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


def expect_spoken(reader, since, texts, what):
    """Waits until Orca has said every one of TEXTS since its utterance number SINCE."""

    def said_all():
        said = " ".join(reader.spoken()[since:])
        return all(text in said for text in texts)

    try:
        wait_for(said_all, what)
        return
    except Failed:
        pass
    pytest.fail(f"{what}: Orca said {reader.spoken()[since:]}, expected every one of {texts}",
                pytrace=False)


def x11_keys(request, program):
    request.getfixturevalue("x_session")
    reader = request.getfixturevalue("screen_reader")
    running = program.start()
    window = X11Window(running)
    return reader, running, lambda key: window.key(key), window.close_by_window_manager


def wayland_keys(request, program):
    """Orca 43 needs an X display for its own keyboard, as on a Wayland desktop it finds the
    compositor's X server; the program finds only the compositor."""
    sway = request.getfixturevalue("sway")
    keyboard = request.getfixturevalue("keyboard")
    request.getfixturevalue("x_server")
    reader = request.getfixturevalue("screen_reader")
    running = program.start(name="wayland", env=without_x())
    window = WaylandWindow(sway, running)
    return reader, running, lambda key: keyboard.keys(key), window.close_by_compositor


@pytest.mark.parametrize("start", [x11_keys, wayland_keys], ids=["x11", "wayland"])
def test_orca_speaks_every_cell_of_each_row(start, request, program):
    """The fourth column lies beyond the window's right edge; Orca reads the cells of a row that
    show, and the rest only as the list tells it. Judged by the cells' texts, not by Orca's
    wording, which differs between its releases."""
    from atspi_client import ROWS

    screen_reader, running, key, close = start(request, program)
    expect_spoken(screen_reader, 0, ["Beep types"], "the list's name")
    for row, cells in enumerate(ROWS):
        since = len(screen_reader.spoken())
        key("Down")
        expect_spoken(screen_reader, since,
                      [unicodedata.normalize("NFKC", cell) for cell in cells if cell],
                      f"row {row + 1}")
    close()
    running.expect_exit_0("closed")
