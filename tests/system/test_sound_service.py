"""The Linux sound service (MessageBeep) against each real sound server, driven request by
request through tests/sound's beep_driver: what it plays and in whose name, a new request
replacing the sound still playing, a server absent, restarted or hung, and every short sound
heard whole."""
import os

import re

import pytest

import judge
from fixtures.beeps import ERROR, INFORMATION, WARNING
from fixtures.build import built
from fixtures.support import run, wait_for

SOUNDS = "/usr/share/sounds/freedesktop/stereo"


def program_identity():
    """The name and desktop id the build gives the program, which the driver gives too."""
    header = built("resources/ProgramIdentity.h").read_text()
    return tuple(re.search(rf'#define {name} "([^"]*)"', header).group(1)
                 for name in ("PROGRAM_NAME", "PROGRAM_ID"))


def file_peak(name):
    stat = run(["sox", os.path.join(SOUNDS, name), "-n", "stat"]).stderr
    return next(float(line.split()[-1]) for line in stat.splitlines()
                if line.startswith("Maximum amplitude"))


def stream_file(stream):
    return os.path.basename(stream.get("media.filename", ""))


# The default theme has no "dialog-question" and no "bell-window-system": the fallbacks play.
ROWS = [("ffffffff", "bell.oga"), ("40", "dialog-information.oga"),
        ("30", "dialog-warning.oga"), ("10", "dialog-error.oga"),
        ("20", "dialog-information.oga"), ("0", "bell.oga")]


@pytest.mark.parametrize("beep_type, sound", ROWS, ids=[f"type-{row[0]}" for row in ROWS])
def test_each_type_plays_its_theme_sound_in_the_programs_name(sound_server, beeps, beep_type,
                                                               sound):
    driver = beeps()
    judge.expect_beep(sound_server, lambda: driver.beep(beep_type), f"type {beep_type}")
    sound_server.record.wait_until_nothing_plays()
    sound_server.record.wait_described()
    stream = sound_server.record.played()[-1]
    name, desktop_id = program_identity()
    assert stream_file(stream) == sound, judge.describe(stream)
    assert stream.get("application.name") == name, judge.describe(stream)
    assert stream.get("application.id") == desktop_id, judge.describe(stream)
    # PipeWire spells the icon's property with a dash.
    icon = stream.get("application.icon_name") or stream.get("application.icon-name")
    assert icon == desktop_id, stream.properties


def test_every_request_plays_and_replaces_the_sound_still_playing(sound_server, beeps):
    driver = beeps()
    judge.expect_beep(sound_server, lambda: driver.beep(WARNING), "the first request")
    sound_server.record.wait_until_nothing_plays()
    before = sound_server.record.count()
    # The warning lasts half a second: without replacing, five would play at once. Each press
    # also waits until the server has begun the stream of the one before: a loaded PipeWire
    # takes up to a third of a second to begin one, and presses that come faster than the
    # server answers queue up in the service until it drops them as too late.
    presses = 20
    driver.paced(WARNING, presses, 0.1,
                 answered=lambda made: sound_server.record.wait_for_count(before + made))
    sound_server.record.wait_for_count(before + presses)
    sound_server.record.wait_until_nothing_plays()
    sound_server.sync()
    assert sound_server.record.count() == before + presses
    # The one replaced may linger for a moment beside its successor, no more.
    assert sound_server.record.most_at_once() <= 2


def test_silent_without_a_server_and_heard_once_it_is_back(sound_server, beeps):
    driver = beeps()
    sound_server.kill()
    driver.beep(*[row[0] for row in ROWS])
    driver.wait_until_stale()
    sound_server.start()
    # Requests are handled in order: what was asked without a server is done with once the
    # last one is heard, and none of it was played late.
    judge.expect_beep(sound_server, lambda: driver.beep(WARNING), "the first request back",
                      alone=True)


def test_heard_again_after_the_server_is_restarted(sound_server, beeps):
    driver = beeps()
    judge.expect_beep(sound_server, lambda: driver.beep(WARNING), "before the restart")
    sound_server.record.wait_until_nothing_plays()
    sound_server.restart()
    # No request reached the dead server: this one is the first to find the context gone.
    judge.expect_beep(sound_server, lambda: driver.beep(WARNING), "after the restart")
    sound_server.record.wait_until_nothing_plays()
    sound_server.kill()
    driver.beep(WARNING)
    sound_server.start()
    # Whether the request met the dead server or the new one, the next is heard.
    judge.expect_beep(sound_server, lambda: driver.beep(WARNING), "after a request in between")


def test_nothing_queued_during_a_hang_is_heard_after_it(sound_server, beeps):
    driver = beeps()
    judge.expect_beep(sound_server, lambda: driver.beep(INFORMATION), "before the hang")
    sound_server.record.wait_until_nothing_plays()
    before = sound_server.record.count()
    sound_server.pause()
    # The first request goes into the sound library and waits there for the server; the rest
    # wait in the service's queue.
    driver.beep(WARNING)
    driver.paced(ERROR, 50, 0.01)
    driver.wait_until_stale()
    # The recorder reaches the sink through the server, so it can start once that answers.
    sound_server.resume()
    wait_for(sound_server.answers, "the sound server came back")
    after_the_hang = sound_server.recording(latency_ms=200)
    with after_the_hang:
        # Requests are handled in order: once this one is heard, the backlog is done with.
        judge.expect_beep(sound_server, lambda: driver.beep(INFORMATION), "after the hang")
        sound_server.record.wait_until_nothing_plays()
        sound_server.record.wait_described()
    late = sound_server.record.played()[before:-1]
    # At most the request that each worker had inside the library, cut short by its cancel (so
    # short, at times, that the server's record never learnt its properties): the first, and
    # where the requests took longer than the service keeps one, the fresh workers' (at most
    # two left behind).
    assert len(late) <= 3, [judge.describe(stream) for stream in late]
    assert all(stream_file(stream) in ("", "dialog-warning.oga", "dialog-error.oga")
               for stream in late), [judge.describe(stream) for stream in late]
    loudest = max(file_peak("dialog-warning.oga"), file_peak("dialog-information.oga"))
    assert after_the_hang.peak() <= loudest * 1.05, \
        f"a peak of {after_the_hang.peak():.3f} after the hang, louder than any sound asked for"


@pytest.mark.press_and_exit
@pytest.mark.parametrize("server_state", ["running", "absent", "hung"])
def test_exits_right_after_a_request(sound_server, beeps, server_state):
    driver = beeps()
    if server_state == "absent":
        sound_server.kill()
    if server_state == "hung":
        judge.expect_beep(sound_server, lambda: driver.beep(WARNING), "before the hang")
        sound_server.pause()
    driver.beep(WARNING, WARNING)
    driver.end(f"server {server_state}")


def test_every_short_sound_arrives_whole(sound_server, beeps):
    """50 presses 300 ms apart of the 60 ms dialog-information, whose peak lies in its first
    10 ms: every press makes its stream, every sound reaches the sink, and each has the file's
    own peak, its start not cut."""
    whole = file_peak("dialog-information.oga") * 0.9
    driver = beeps()
    judge.expect_beep(sound_server, lambda: driver.beep(INFORMATION), "the first request")
    sound_server.record.wait_until_nothing_plays()
    before = sound_server.record.count()
    presses = 50

    def played(made):
        # A press replaces the sound still playing, and a loaded PipeWire takes up to 450 ms to
        # begin a stream and end it: a press 300 ms after the one before would at times cut
        # that one's sound or silence it before it began. So each press waits for the stream
        # of the one before to begin and end.
        sound_server.record.wait_for_count(before + made)
        sound_server.record.wait_until_nothing_plays()

    with sound_server.recording(latency_ms=200) as recording:
        driver.paced(INFORMATION, presses, 0.3, answered=played)
        sound_server.record.wait_for_count(before + presses)
        sound_server.record.wait_until_nothing_plays()
        # What the server played last has reached the recording half a second later.
        recorded = recording.seconds()
        wait_for(lambda: recording.seconds() > recorded + 0.5, "half a second more recorded")
    heard = judge.sounds(recording)
    cut = [f"{start:.2f} s: {peak:.3f}" for start, peak in heard if peak < whole]
    assert len(heard) == presses, f"{len(heard)} sounds at the sink for {presses} presses"
    assert not cut, f"of {len(heard)} sounds at the sink, cut (peak below {whole:.3f}): {cut}"
