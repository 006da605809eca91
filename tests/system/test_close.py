"""A close always ends the program, at once and with status 0: on X11 and under Wayland, beside
each sound server, after a press heard or made while the server hangs (SIGSTOP). The time from
each close to the program's end is printed (pytest -rP). QUORVANE_CLOSES sets how many closes
each case makes (default 3)."""
import os
import time

import pytest

import judge
from fixtures.driver import WaylandWindow, X11Window
from fixtures.program import wait_for_exit
from fixtures.support import DEADLINE, without_x

CLOSES = int(os.environ.get("QUORVANE_CLOSES", "3"))


def x11(request, program, name):
    """The program's window on X11: a click selects a row; returns the program, its press and
    its close."""
    request.getfixturevalue("x_session")
    running = program.start(name=name)
    window = X11Window(running)
    window.click("list_row")
    return running, lambda: window.click("button"), window.close_by_window_manager


def wayland(request, program, name):
    """Under Wayland the list has the focus at start: Down selects a row, Tab goes to the
    button."""
    sway = request.getfixturevalue("sway")
    keyboard = request.getfixturevalue("keyboard")
    running = program.start(name=name, env=without_x())
    window = WaylandWindow(sway, running)
    keyboard.keys("Down", "Tab")
    return running, lambda: keyboard.keys("space"), window.close_by_compositor


DISPLAYS = {"x11": x11, "wayland": wayland}


@pytest.fixture
def hung_after_the_case(sound_server):
    yield
    sound_server.resume()


@pytest.mark.parametrize("server_state", ["running", "hung"])
@pytest.mark.parametrize("display", list(DISPLAYS))
def test_every_close_ends_the_program_with_status_0(request, sound_server, program, display,
                                                    server_state, hung_after_the_case):
    times = []
    for close_number in range(1, CLOSES + 1):
        what = f"{display}, server {server_state}, close {close_number} of {CLOSES}"
        running, press, close = DISPLAYS[display](request, program, f"close-{close_number}")
        if server_state == "running":
            judge.expect_beep(sound_server, press, what)
        else:
            if close_number == 1:
                judge.expect_beep(sound_server, press, f"{what}: before the server hung")
                sound_server.record.wait_until_nothing_plays()
                sound_server.pause()
            press()
        closed_at = time.monotonic()
        close()
        ended = wait_for_exit(running.process, DEADLINE)
        times.append(time.monotonic() - closed_at)
        assert ended, (f"{what}: the program still runs {DEADLINE:.0f} s after the close; its "
                       f"threads wait in: {running.threads()}")
        assert running.process.popen.returncode == 0, \
            f"{what}: exit status {running.process.popen.returncode}\n{running.log()}"
    times.sort()
    print(f"{display}, server {server_state} [{sound_server.name}]: {len(times)} closes, "
          f"each ended after {times[0]:.3f} to {times[-1]:.3f} s (median "
          f"{times[len(times) // 2]:.3f} s), {sum(t > 1 for t in times)} after more than 1 s")
