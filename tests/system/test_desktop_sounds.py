"""The sound service plays what the desktop's GTK programs play: the theme and event-sound
switch from an XSETTINGS manager, GSettings or GTK's settings.ini, with GTK 3's precedence
between them, compared cell by cell with canberra-gtk-play in the same environment by the
tone's frequency at the sink, and followed as they change. Throwaway themes whose
dialog-information is a long tone of a known frequency tell at the sink which theme played.
With QUORVANE_SOUND_REPORT naming a file, each frequency heard is written to it, one line per
player and cell."""
import os
from dataclasses import dataclass, field

import pytest

import judge
from fixtures.beeps import INFORMATION
from fixtures.support import need, run
from fixtures.tones import write_tone

LOW, HIGH = 440, 1760
# Heard from freedesktop's own theme: a theme name that names no theme plays it.
FREEDESKTOP = "freedesktop"
THEMES = {"quorvane-low": LOW, "quorvane-high": HIGH}
REPORT = os.environ.get("QUORVANE_SOUND_REPORT")


@pytest.fixture
def themes(session, monkeypatch):
    """The two tone themes first in XDG_DATA_DIRS, the system's data after them. `hide_schemas`
    leaves the system's sounds but not its GSettings schemas, as a desktop without GNOME's."""
    data = session.path("data")
    for name, frequency in THEMES.items():
        folder = os.path.join(data, "sounds", name, "stereo")
        os.makedirs(folder)
        with open(os.path.join(data, "sounds", name, "index.theme"), "w") as index:
            index.write(f"[Sound Theme]\nName={name}\nInherits=freedesktop\n"
                        "Directories=stereo\n\n[stereo]\nOutputProfile=stereo\n")
        write_tone(os.path.join(folder, "dialog-information.oga"), frequency, "ogg")
    monkeypatch.setenv("XDG_DATA_DIRS", f"{data}:/usr/local/share:/usr/share")

    class Themes:
        @staticmethod
        def hide_schemas():
            system = session.path("system-data")
            os.makedirs(system)
            os.symlink("/usr/share/sounds", os.path.join(system, "sounds"))
            monkeypatch.setenv("XDG_DATA_DIRS", f"{data}:{system}")

    return Themes()


@dataclass
class Cell:
    name: str
    display: str  # x11 or wayland
    expected: object = None  # the tone heard, FREEDESKTOP, or None for silence
    manager: dict = None  # what an XSETTINGS manager publishes
    manager_padding: int = 0  # bytes of another setting before the manager's
    gsettings: tuple = None  # (theme, event sounds) in org.gnome.desktop.sound
    dconf: tuple = None  # the same in the dconf database, read with no session bus
    user: dict = None  # the user's settings.ini
    system: dict = None  # settings.ini in a folder of XDG_CONFIG_DIRS
    later_system: dict = None  # settings.ini in the folder after it in XDG_CONFIG_DIRS
    padding: int = 0  # bytes of comment after the user's settings
    schema: bool = True  # whether org.gnome.desktop.sound is installed
    id: str = field(init=False)

    def __post_init__(self):
        self.id = f"{self.display}-{self.name}"


def sound_settings(theme_key, switch_key):
    """A maker of one source's settings under its own key names; what is not given is unset."""

    def settings(theme=None, on=None):
        return {key: value for key, value in ((theme_key, theme), (switch_key, on))
                if value is not None}

    return settings


ini = sound_settings("gtk_sound_theme_name", "gtk_enable_event_sounds")
manager = sound_settings("Net/SoundThemeName", "Net/EnableEventSounds")
MB = 1024 * 1024


CELLS = [
    Cell("manager-wins-over-the-file", "x11", HIGH, manager=manager("quorvane-high", True),
         user=ini("quorvane-low", True)),
    Cell("file-fills-in-what-the-manager-leaves-out", "x11", LOW, manager=manager(on=True),
         user=ini("quorvane-low")),
    Cell("managers-switch-off-wins", "x11", None, manager=manager("quorvane-high", False),
         user=ini("quorvane-low", True)),
    Cell("no-manager-the-file", "x11", LOW, user=ini("quorvane-low")),
    Cell("no-manager-the-files-switch-off", "x11", None, user=ini("quorvane-low", False)),
    Cell("gsettings-not-asked", "x11", LOW, gsettings=("quorvane-high", True),
         user=ini("quorvane-low")),
    Cell("system-file-fills-in-the-users", "x11", LOW, user=ini(on=True),
         system=ini("quorvane-low", False)),
    Cell("gsettings-wins-over-the-file", "wayland", HIGH, gsettings=("quorvane-high", True),
         user=ini("quorvane-low", True)),
    Cell("gsettings-switch-off-wins", "wayland", None, gsettings=("quorvane-high", False),
         user=ini("quorvane-low", True)),
    Cell("no-schema-the-file", "wayland", LOW, schema=False, user=ini("quorvane-low")),
    Cell("no-schema-the-files-switch-off", "wayland", None, schema=False,
         user=ini("quorvane-low", False)),
    Cell("no-schema-the-system-file", "wayland", HIGH, schema=False,
         system=ini("quorvane-high")),
    Cell("the-last-system-folder-wins", "x11", LOW, system=ini("quorvane-high", False),
         later_system=ini("quorvane-low", True)),
    Cell("a-trailing-space-names-no-theme", "x11", FREEDESKTOP, user=ini("quorvane-low ")),
    Cell("a-trailing-tab-names-no-theme", "wayland", FREEDESKTOP, schema=False,
         user=ini("quorvane-low\t")),
    Cell("managers-empty-theme-wins-over-the-file", "x11", FREEDESKTOP, manager=manager("", True),
         user=ini("quorvane-low")),
    Cell("a-1-mb-file-is-read", "x11", LOW, user=ini("quorvane-low"), padding=1 * MB),
    Cell("a-100-mb-files-switch-off", "x11", None, user=ini(on=False), padding=100 * MB,
         system=ini("quorvane-low", True)),
    Cell("managers-switch-off-past-1-mb", "x11", None, manager=manager(on=False),
         manager_padding=MB + MB // 4, user=ini("quorvane-low", True)),
    Cell("no-bus-dconf-wins-over-the-file", "wayland", HIGH, dconf=("quorvane-high", True),
         user=ini("quorvane-low", True)),
]


def set_up(cell, request, themes):
    """The cell's display and its settings in their places."""
    need("canberra-gtk-play", "gnome-session-canberra")
    request.getfixturevalue("x_server" if cell.display == "x11" else "sway")
    if not cell.schema:
        themes.hide_schemas()
    if cell.manager_padding:
        request.getfixturevalue("xsettings").publish_padded(cell.manager_padding, **cell.manager)
    elif cell.manager is not None:
        request.getfixturevalue("xsettings").publish(**cell.manager)
    if cell.gsettings is not None:
        request.getfixturevalue("gsettings").sound(*cell.gsettings)
    if cell.dconf is not None:
        request.getfixturevalue("dconf_database").sound(*cell.dconf)
    files = request.getfixturevalue("gtk_settings")
    if cell.user is not None:
        files.write("user", padding=cell.padding, **cell.user)
    if cell.system is not None:
        files.write("system", **cell.system)
    if cell.later_system is not None:
        files.write("later-system", **cell.later_system)


def report(what, heard):
    if REPORT:
        with open(REPORT, "a") as out:
            out.write(f"{what}\t{heard}\n")


def expect_tone(sound_server, action, what, tone):
    """TONE in Hz, or FREEDESKTOP: the default theme's own sound for the event."""
    before = sound_server.record.count()
    beep = judge.expect_beep(sound_server, action, what,
                             tone=None if tone == FREEDESKTOP else tone)
    sound_server.record.wait_until_nothing_plays()
    heard = f"{judge.frequency(beep.recording):.0f} Hz"
    if tone == FREEDESKTOP:
        sound_server.record.wait_described()
        stream = sound_server.record.played()[before]
        played = stream.get("media.filename", "")
        assert played.endswith("/freedesktop/stereo/dialog-information.oga"), \
            f"{what}: {judge.describe(stream)}, expected freedesktop's dialog-information"
        heard = "freedesktop's dialog-information"
    report(what, heard)


def canberra_gtk_play():
    return run(["canberra-gtk-play", "-i", "dialog-information"])


@pytest.mark.parametrize("cell", CELLS, ids=[cell.id for cell in CELLS])
def test_plays_what_canberra_gtk_play_plays(sound_server, beeps, themes, request, cell):
    set_up(cell, request, themes)
    driver = beeps()
    ours = f"{cell.id} [{sound_server.name}] Quorvane"
    theirs = f"{cell.id} [{sound_server.name}] canberra-gtk-play"
    if cell.expected is not None:
        expect_tone(sound_server, lambda: driver.beep(INFORMATION), ours, cell.expected)
        expect_tone(sound_server, lambda: canberra_gtk_play(), theirs, cell.expected)
        return
    # A request older than the service keeps one can no longer be heard.
    judge.expect_silence(sound_server, lambda: driver.beep(INFORMATION),
                         f"{ours} with sounds off", settle=driver.wait_until_stale)
    report(ours, "silent")
    # canberra-gtk-play ends at once when event sounds are off.
    judge.expect_silence(sound_server, canberra_gtk_play, f"{theirs} with sounds off")
    report(theirs, "silent")


# Each place the desktop's sound settings change in while the program runs, by its fixture:
# xsettingsd, GTK's settings.ini, and GNOME's own settings daemon following gsettings.
SOURCES = {"xsettings": "xsettings", "settings.ini": "gtk_settings",
           "gsd-xsettings": "gnome_xsettings"}


@pytest.mark.parametrize("source", list(SOURCES))
def test_follows_a_change_while_it_runs(sound_server, beeps, themes, x_server, request, source):
    settings = request.getfixturevalue(SOURCES[source])
    driver = beeps()

    def expect(theme, on, what, tone):
        """After the change, the service and canberra-gtk-play in the same session play TONE,
        or with None, both are silent."""
        settings.sound(theme, on)
        ours, theirs = f"{source} {what} [{sound_server.name}]", f"{source} {what} GTK"
        if tone is None:
            judge.expect_silence(sound_server, lambda: driver.beep(INFORMATION), ours,
                                 settle=driver.wait_until_stale)
            judge.expect_silence(sound_server, canberra_gtk_play, theirs)
        else:
            expect_tone(sound_server, lambda: driver.beep(INFORMATION), ours, tone)
            expect_tone(sound_server, canberra_gtk_play, theirs, tone)

    expect("quorvane-low", True, "low", LOW)
    expect("quorvane-high", True, "high", HIGH)
    expect("quorvane-high", False, "with sounds off", None)
    expect("quorvane-low", True, "on again", LOW)


@pytest.mark.parametrize("place", ["settings.ini", "gsettings-keyfile", "dconf-database"])
def test_a_fifo_in_a_settings_files_place_counts_as_absent(sound_server, beeps, themes, request,
                                                           place):
    """A FIFO that no one writes, where a settings file belongs, would keep the service waiting
    for good: it counts as no file, and the file that later takes its place is followed."""
    if place == "settings.ini":
        request.getfixturevalue("x_server")
        source = request.getfixturevalue("gtk_settings")
        path = source.user_file
    else:
        request.getfixturevalue("sway")
        source = request.getfixturevalue("gsettings" if place == "gsettings-keyfile"
                                         else "dconf_database")
        path = source.file
    os.makedirs(os.path.dirname(path), exist_ok=True)
    os.mkfifo(path)
    driver = beeps()
    expect_tone(sound_server, lambda: driver.beep(INFORMATION), f"{place} a FIFO", FREEDESKTOP)
    os.remove(path)
    source.sound("quorvane-low")
    expect_tone(sound_server, lambda: driver.beep(INFORMATION), f"{place} a file again", LOW)
