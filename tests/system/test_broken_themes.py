"""The sound service against themes that lack events or are broken: every row's chain of
events through themes that hold only some of them, each broken theme falling back to the
default theme's sound for the same events, compared with what canberra-gtk-play plays in the
same environment, and one connection to the server for a whole run of presses. Throwaway
themes whose sounds are long tones of known frequencies tell at the sink which theme and event
played; a sound of the default theme is told by its file. With QUORVANE_SOUND_REPORT naming a
file, what each player played is written to it, one line per player and case."""
import os
import struct
from dataclasses import dataclass, field

import pytest

import judge
from fixtures.support import need, run

SYSTEM_SOUNDS = "/usr/share/sounds/freedesktop/stereo"
REPORT = os.environ.get("QUORVANE_SOUND_REPORT")
ROWS = ("ffffffff", "40", "30", "10", "20", "0")
# A tone for each event a test theme may hold, so that the tone heard names the event.
TONES = {"dialog-information": 440, "dialog-question": 660, "bell-window-system": 880,
         "dialog-warning": 990, "bell": 1320}


def system(event):
    """The default theme's own sound for EVENT, as installed."""
    return os.path.join(SYSTEM_SOUNDS, f"{event}.oga")


class Themes:
    """Themes in a data folder of the case's own, first in XDG_DATA_DIRS."""

    def __init__(self, session, monkeypatch):
        need("sox", "sox")
        self.session = session
        self.monkeypatch = monkeypatch
        self.data = session.path("data")
        monkeypatch.setenv("XDG_DATA_DIRS", f"{self.data}:/usr/local/share:/usr/share")

    def theme(self, name, inherits="freedesktop", tones=(), files=None):
        """A theme holding a tone for each event of TONES, and for each event of FILES the
        file its maker (a function of the path) makes."""
        folder = os.path.join(self.data, "sounds", name, "stereo")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(self.data, "sounds", name, "index.theme"), "w") as index:
            index.write(f"[Sound Theme]\nName={name}\nInherits={inherits}\n"
                        "Directories=stereo\n\n[stereo]\nOutputProfile=stereo\n")
        for event in tones:
            run(["sox", "-n", "-r", "44100", "-c", "2", "-t", "ogg",
                 os.path.join(folder, f"{event}.oga"), "synth", "1.5", "sine",
                 str(TONES[event]), "vol", "0.5"], check=True)
        for event, make in (files or {}).items():
            make(os.path.join(folder, f"{event}.oga"))


def empty_file(path):
    open(path, "wb").close()


def text_file(path):
    with open(path, "w") as text:
        text.write("[Settings]\nthis is no sound\n")


def folder(path):
    os.makedirs(path)


def too_large(path):
    # A WAVE file whose header announces 4 GB of samples, the rest missing: the library
    # refuses it as too large. It is found before the .oga that the others are.
    wave = os.path.splitext(path)[0] + ".wav"
    header = (b"RIFF" + struct.pack("<I", 0xFFFFFFF0) + b"WAVEfmt "
              + struct.pack("<IHHIIHH", 16, 1, 2, 44100, 44100 * 4, 4, 16)
              + b"data" + struct.pack("<I", 0xFFFFFF00))
    with open(wave, "wb") as out:
        out.write(header + bytes(4096))


def report(what, heard):
    if REPORT:
        with open(REPORT, "a") as out:
            out.write(f"{what}\t{heard}\n")


def expect(sound_server, action, what, sound):
    """Runs ACTION and fails unless it plays SOUND: a tone in Hz, or a file of the default
    theme. Returns what was played, for the report."""
    if isinstance(sound, int):
        beep = judge.expect_beep(sound_server, action, what, tone=sound)
        heard = f"{judge.frequency(beep.recording):.0f} Hz"
    else:
        judge.expect_beep(sound_server, action, what)
        sound_server.record.wait_described()
        stream = sound_server.record.played()[-1]
        heard = stream.get("media.filename")
        assert heard == sound, f"{what}: played {judge.describe(stream)}, expected {sound}"
        heard = f"freedesktop {os.path.basename(sound)}"
    sound_server.record.wait_until_nothing_plays()
    report(what, heard)
    return heard


def expect_silence(sound_server, action, what):
    before = sound_server.record.count()
    action()
    sound_server.sync()
    assert sound_server.record.count() == before, f"{what}: a sound played"
    report(what, "silent")


@dataclass
class Chain:
    """Themes holding some events of the rows' chains, the one named THEME chosen, and what
    each row plays (ROWS' order): a tone of TONES or a default theme's file."""
    name: str
    theme: str
    themes: dict  # name: (inherits, events it holds)
    plays: tuple


CHAINS = [
    # The default theme's sounds fill in what the chosen theme lacks; dialog-question, which
    # it lacks too, falls back to dialog-information, and the default alert to the bell.
    Chain("only-dialog-information", "quorvane-information",
          {"quorvane-information": ("freedesktop", ["dialog-information"])},
          (system("bell"), 440, system("dialog-warning"), system("dialog-error"), 440,
           system("bell"))),
    Chain("only-dialog-question", "quorvane-question",
          {"quorvane-question": ("freedesktop", ["dialog-question"])},
          (system("bell"), system("dialog-information"), system("dialog-warning"),
           system("dialog-error"), 660, system("bell"))),
    Chain("only-the-default-alert", "quorvane-alert",
          {"quorvane-alert": ("freedesktop", ["bell-window-system"])},
          (system("bell"), system("dialog-information"), system("dialog-warning"),
           system("dialog-error"), system("dialog-information"), 880)),
    Chain("only-the-bell", "quorvane-bell", {"quorvane-bell": ("freedesktop", ["bell"])},
          (1320, system("dialog-information"), system("dialog-warning"),
           system("dialog-error"), system("dialog-information"), 1320)),
    # Events found in the chosen theme's parent before the default theme's.
    Chain("parent-holds-the-rest", "quorvane-child",
          {"quorvane-child": ("quorvane-parent", ["dialog-question"]),
           "quorvane-parent": ("freedesktop", ["dialog-warning", "bell-window-system"])},
          (system("bell"), system("dialog-information"), 990, system("dialog-error"), 660,
           880)),
]


@pytest.fixture
def themes(session, monkeypatch, x_server):
    """Test themes, the X display canberra-gtk-play needs and the theme chosen in GTK's
    settings.ini, which both players read there."""
    need("canberra-gtk-play", "gnome-session-canberra")
    return Themes(session, monkeypatch)


@pytest.mark.parametrize("chain", CHAINS, ids=[chain.name for chain in CHAINS])
def test_each_row_falls_back_along_its_chain(sound_server, beeps, themes, gtk_settings, chain):
    for name, (inherits, events) in chain.themes.items():
        themes.theme(name, inherits, tones=events)
    gtk_settings.sound(chain.theme)
    driver = beeps()
    for row, sound in zip(ROWS, chain.plays):
        expect(sound_server, lambda: driver.beep(row),
               f"{chain.name} [{sound_server.name}] Quorvane row {row}", sound)


def canberra_gtk_play(event, cache):
    """canberra-gtk-play with a lookup cache of its own: the library keeps the files it has
    found there, and one player's finds would otherwise decide what the other plays."""
    env = dict(os.environ, XDG_CACHE_HOME=cache)
    return run(["canberra-gtk-play", "-i", event], env=env)


@dataclass
class Broken:
    """A broken theme chosen in settings.ini; row 0x40 (dialog-information) is pressed.
    OURS is what the service plays; GTK what canberra-gtk-play plays for dialog-information
    and for bell there (None: silent)."""
    name: str
    make: object  # make(themes, session): the theme's name
    gtk: tuple
    ours: str = system("dialog-information")
    id: str = field(init=False)

    def __post_init__(self):
        self.id = self.name


def inherits_itself(themes, session):
    themes.theme("quorvane-loop", inherits="quorvane-loop", tones=["dialog-information"])
    return "quorvane-loop"


def inherit_each_other(themes, session):
    themes.theme("quorvane-one", inherits="quorvane-two", tones=["dialog-information"])
    themes.theme("quorvane-two", inherits="quorvane-one")
    return "quorvane-one"


def broken_file(maker):
    def make(themes, session):
        themes.theme("quorvane-broken", files={"dialog-information": maker})
        return "quorvane-broken"

    return make


def absurd_name(themes, session):
    return "quorvane" * 1250  # 10,000 characters


def data_home_is_a_file(themes, session):
    themes.theme("quorvane-information", tones=["dialog-information"])
    path = session.path("data-home")
    open(path, "w").close()
    themes.monkeypatch.setenv("XDG_DATA_HOME", path)
    return "quorvane-information"


BROKEN = [
    Broken("inherits-itself", inherits_itself, gtk=(None, None)),
    Broken("two-inherit-each-other", inherit_each_other, gtk=(None, None)),
    Broken("empty-file", broken_file(empty_file), gtk=(None, system("bell"))),
    Broken("not-audio", broken_file(text_file), gtk=(None, system("bell"))),
    Broken("a-folder", broken_file(folder), gtk=(None, system("bell"))),
    Broken("too-large", broken_file(too_large), gtk=(None, system("bell"))),
    Broken("name-of-10000-characters", absurd_name, gtk=(None, None)),
    # The library can look no theme up at all, not even the default one: the service plays
    # the default theme's file by name.
    Broken("data-home-is-a-file", data_home_is_a_file, gtk=(None, None)),
]


@pytest.mark.parametrize("case", BROKEN, ids=[case.id for case in BROKEN])
def test_a_broken_theme_plays_the_default_themes_sound(sound_server, beeps, themes,
                                                       gtk_settings, session, case):
    gtk_settings.sound(case.make(themes, session))
    # canberra-gtk-play first, each in a fresh cache, so neither finds what the other found.
    for event, sound in zip(("dialog-information", "bell"), case.gtk):
        what = f"{case.id} [{sound_server.name}] canberra-gtk-play -i {event}"
        play = lambda: canberra_gtk_play(event, session.path(f"gtk-cache-{event}"))  # noqa: E731
        if sound is None:
            expect_silence(sound_server, play, what)
        else:
            expect(sound_server, play, what, sound)
    driver = beeps()
    expect(sound_server, lambda: driver.beep("40"), f"{case.id} [{sound_server.name}] Quorvane",
           case.ours)
    # The connection survived: a second press plays on it too.
    expect(sound_server, lambda: driver.beep("40"),
           f"{case.id} [{sound_server.name}] Quorvane again", case.ours)
    sound_server.sync()
    assert sound_server.connections(driver.process.pid) == 1


PRESSES = 100


@pytest.mark.parametrize("theme", ["good", "broken"])
def test_one_connection_for_a_run_of_presses(sound_server, beeps, themes, gtk_settings, theme):
    if theme == "broken":
        themes.theme("quorvane-broken", files={"dialog-information": empty_file})
        gtk_settings.sound("quorvane-broken")
    driver = beeps()
    before = sound_server.record.count()
    sound_server.sync()
    # Connections of clients that were gone before the server said whose they were.
    anonymous = sound_server.connections()
    # Far enough apart for each press to reach the server, which the streams show.
    driver.paced("40", PRESSES, 0.1)
    driver.wait_until_stale()
    sound_server.sync()
    connections = (sound_server.connections(driver.process.pid)
                   + sound_server.connections() - anonymous)
    report(f"{theme} theme [{sound_server.name}] connections in {PRESSES} presses",
           str(connections))
    assert sound_server.record.count() > before, "no press played"
    assert connections == 1, f"{connections} connections to the server in {PRESSES} presses"




def folder_size(path):
    return sum(os.path.getsize(os.path.join(folder, name))
               for folder, _, names in os.walk(path) for name in names)


# Far beyond the 255 bytes of a folder's name. Passed on, a name this long fills the library's
# lookup cache (a record of it for every event tried) and costs it 0.2 s a lookup; one of
# 96 MiB aborts libpulse, but takes longer than a press may wait only to be read from a file.
LONG_NAME = 4 * 1024 * 1024


@pytest.mark.parametrize("source", ["settings.ini", "xsettings"])
def test_a_theme_name_longer_than_a_folder_name_names_no_theme(sound_server, beeps, themes,
                                                               gtk_settings, session, request,
                                                               source):
    """A theme is a folder, whose name is at most 255 bytes: a longer name names no theme, and
    the default theme's sound plays, over the one connection, without the library ever
    seeing that name."""
    name = ("quorvane" * (LONG_NAME // 8 + 1))[:LONG_NAME]
    if source == "settings.ini":
        gtk_settings.sound(name)
    else:
        manager = request.getfixturevalue("xsettings")
        manager.publish(**{"Net/EnableEventSounds": True})
        manager.replace(**{"Net/SoundThemeName": name, "Net/EnableEventSounds": True})
    driver = beeps()
    what = f"a theme name of {LONG_NAME} bytes from {source} [{sound_server.name}]"
    expect(sound_server, lambda: driver.beep("40"), what, system("dialog-information"))
    expect(sound_server, lambda: driver.beep("40"), f"{what} again", system("dialog-information"))
    sound_server.sync()
    assert sound_server.connections(driver.process.pid) == 1
    cached = folder_size(session.cache)
    assert cached < LONG_NAME, f"{what}: the sound library's cache holds {cached} bytes"
