"""With no sound server, as on a window manager alone on ALSA, a press is heard through ALSA's
default device (fixtures/alsa.py writes it to a file), on X11 and on Wayland, as
canberra-gtk-play plays when told to use ALSA; a server that comes later gets the next press,
and while a server runs, or hangs, nothing goes to ALSA. Every sound of the default theme is
a tone of one known frequency, written where the user's own data lies, so that the judge
tells the program's beep from anything else by its pitch."""
import os
import shutil

import pytest

import judge
from fixtures.beeps import INFORMATION
from fixtures.driver import WaylandWindow, X11Window
from fixtures.support import run, without_x
from fixtures.tones import write_tone

TONE = 660
# Every event the beep types play, the last resorts among them.
EVENTS = ("dialog-information", "dialog-warning", "dialog-error", "dialog-question",
          "bell-window-system", "bell")


@pytest.fixture
def tone_theme(session):
    """The default theme's sounds, in the user's own data folder, all a tone of TONE."""
    theme = os.path.join(session.home, ".local", "share", "sounds", "freedesktop")
    os.makedirs(os.path.join(theme, "stereo"))
    with open(os.path.join(theme, "index.theme"), "w") as index:
        index.write("[Sound Theme]\nName=freedesktop\nDirectories=stereo\n\n"
                    "[stereo]\nOutputProfile=stereo\n")
    first = os.path.join(theme, "stereo", f"{EVENTS[0]}.oga")
    write_tone(first, TONE, "ogg")
    for event in EVENTS[1:]:
        shutil.copyfile(first, os.path.join(theme, "stereo", f"{event}.oga"))


def canberra_gtk_play(env, driver=None):
    return run(["canberra-gtk-play", "-i", "dialog-information"],
               env={**env, **({"CANBERRA_DRIVER": driver} if driver else {})})


def on_x11(request, program):
    request.getfixturevalue("x_session")
    running = program.start()
    window = X11Window(running)

    def press():
        # The click selects a row and gives the list the focus; Tab moves it to the button.
        window.click("list_row")
        window.key("Tab", "space")

    def close():
        window.close_by_window_manager()
        running.expect_exit_0("closed on X11")

    return press, close, dict(os.environ)


def on_wayland(request, program):
    sway = request.getfixturevalue("sway")
    keyboard = request.getfixturevalue("keyboard")
    env = without_x()
    running = program.start(env=env)
    window = WaylandWindow(sway, running)

    def close():
        window.close_by_compositor()
        running.expect_exit_0("closed on Wayland")

    # The list has the focus at start: Down selects the first row.
    return lambda: keyboard.keys("Down", "Tab", "space"), close, env


@pytest.mark.parametrize("display", ["x11", "wayland"])
def test_heard_through_alsa_with_no_sound_server(request, session, alsa_device, tone_theme,
                                                 program, display):
    press, close, env = (on_x11 if display == "x11" else on_wayland)(request, program)
    judge.expect_beep_through_alsa(alsa_device, press, f"a press on {display}", TONE)
    close()
    # GTK's own player, in the same session: silent unless told to use ALSA, and then the same.
    alsa_device.forget()
    canberra_gtk_play(env)
    judge.expect_nothing_through_alsa(alsa_device, "canberra-gtk-play on its own")
    judge.expect_beep_through_alsa(alsa_device, lambda: canberra_gtk_play(env, "alsa"),
                                   f"canberra-gtk-play on {display} told to use ALSA", TONE)


def test_a_server_that_comes_gets_the_next_press(sound_server, beeps, alsa_device, tone_theme):
    sound_server.kill()
    driver = beeps()
    judge.expect_beep_through_alsa(alsa_device, lambda: driver.beep(INFORMATION),
                                   "no server", TONE)
    sound_server.start()
    alsa_device.forget()
    judge.expect_beep(sound_server, lambda: driver.beep(INFORMATION), "the server came",
                      tone=TONE)
    judge.expect_nothing_through_alsa(alsa_device, "the server came")
    sound_server.kill()
    judge.expect_beep_through_alsa(alsa_device, lambda: driver.beep(INFORMATION),
                                   "the server went away", TONE)
    driver.end("through ALSA")


def test_nothing_through_alsa_while_a_server_runs_or_hangs(sound_server, beeps, alsa_device,
                                                           tone_theme):
    answered = beeps("answered")
    judge.expect_beep(sound_server, lambda: answered.beep(INFORMATION), "the server answers",
                      tone=TONE)
    judge.expect_nothing_through_alsa(alsa_device, "the server answers")
    sound_server.pause()
    try:
        # A service connected before the server hung, and one that connects while it hangs.
        answered.beep(INFORMATION)
        hung = beeps("hung")
        hung.beep(INFORMATION)
        hung.wait_until_stale()
    finally:
        sound_server.resume()
    judge.expect_nothing_through_alsa(alsa_device, "the server hangs")
    answered.end("after the server hung")
