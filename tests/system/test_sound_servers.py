"""The suite's own sound stack: what a client plays reaches the null sink whole, at its own
pitch, and the server's record shows its stream, on each server."""
import pytest

import judge
from fixtures.support import run, succeeds
from fixtures.tones import TONE_FILE_SECONDS, write_tone

FREQUENCY = 440


@pytest.fixture
def tone(session):
    """A tone of FREQUENCY in a file."""
    path = session.path("tone.wav")
    write_tone(path, FREQUENCY)
    return path


def test_a_tone_played_arrives_whole_at_its_pitch(sound_server, tone):
    beep = judge.expect_beep(sound_server, lambda: run(["paplay", tone], check=True),
                             "paplay of a tone", tone=FREQUENCY)
    sound_server.record.wait_until_nothing_plays()
    assert beep.stream.get("media.name") or beep.stream.get("media.filename")
    assert judge.onsets(beep.recording) == 1, "the tone arrived with a gap"
    assert abs(judge.loud_seconds(beep.recording) - TONE_FILE_SECONDS) < 0.05


def test_killed_server_starts_again(sound_server, tone):
    sound_server.kill()
    assert not succeeds(["pactl", "info"])
    sound_server.start()
    judge.expect_beep(sound_server, lambda: run(["paplay", tone], check=True),
                      "paplay after a restart")
