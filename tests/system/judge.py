"""The one judge of whether a beep was heard: the server's structured record shows a stream
that began, AND sound reached the null sink; where a theme of known tones is in use, at that
tone's frequency. And of whether nothing was heard: no stream began in the server's record,
read once it has caught up with the server. With no sound server, of whether a beep reached
ALSA's default device (fixtures/alsa.py): the tone, at its frequency, in what the device
wrote; and of whether nothing did. Every case that expects a sound, or silence, asks this
module (expect_beep, expect_silence, expect_beep_through_alsa, expect_nothing_through_alsa);
they report with fixtures.errors.Failed."""
from dataclasses import dataclass

from fixtures.errors import Failed
from fixtures.sound import Recording, Stream
from fixtures.support import DEADLINE, wait_for

# Above the null sink's exact silence and any rounding in resampling.
AUDIBLE = 0.005
# A sample this loud (of full scale) is part of a tone, not of the quiet around it.
LOUD = 0.05
# How close a tone must be to the one its theme plays.
TONE_TOLERANCE = 0.03
# Enough of a tone to measure it, well inside the tones of fixtures/tones.py.
TONE_SECONDS = 0.5


@dataclass
class Beep:
    stream: Stream
    recording: Recording

    @property
    def peak(self):
        return self.recording.peak()


def describe(stream):
    if stream is None:
        return "no stream"
    keys = ("event.id", "media.filename", "media.name", "application.name")
    found = [f'{key}="{stream.get(key)}"' for key in keys if stream.get(key)]
    return " ".join(found) or "a stream"


def expect_beep(server, action, what, tone=None, deadline=DEADLINE, alone=False):
    """Runs ACTION, which should make one beep, and fails unless a new stream appears in the
    server's record and sound reaches the sink (of frequency TONE in Hz, where given). ALONE:
    and no other stream begins until every stream has ended (for a beep after requests that
    must never play). Returns the first new stream and the recording."""
    before = server.record.count()
    with server.recording() as recording:
        action()
        wait_for(lambda: server.record.count() > before,
                 f"{what}: no stream reached the sound server", deadline)
        stream = server.record.played()[before]
        wait_for(lambda: recording.peak() > AUDIBLE,
                 f"{what}: the server played {describe(stream)}, but the sink stayed silent",
                 deadline)
        if tone is not None:
            wait_for(lambda: loud_seconds(recording) >= TONE_SECONDS,
                     f"{what}: {TONE_SECONDS} s of the tone at the sink", deadline)
            _expect_tone(recording, tone, f"{what}: at the sink")
    if alone:
        server.record.wait_until_nothing_plays(deadline)
        _expect_no_stream_after(server, before + 1, f"{what}: besides the beep")
    return Beep(server.record.played()[before], recording)


def expect_beep_through_alsa(device, action, what, tone, deadline=DEADLINE):
    """Runs ACTION, which should make one beep through ALSA's default device, and fails unless
    the tone of frequency TONE in Hz reaches the device. Returns what reached it."""
    device.forget()
    action()
    sound = device.sound()
    wait_for(lambda: loud_seconds(sound) >= TONE_SECONDS,
             f"{what}: {TONE_SECONDS} s of the tone at ALSA's default device", deadline)
    _expect_tone(sound, tone, f"{what}: at ALSA's default device")
    return sound


def expect_nothing_through_alsa(device, what):
    """Fails if a client opened ALSA's default device since the device's last `forget`; to be
    asked once the sound or silence that shows the client's choice has been judged."""
    if device.opened():
        heard = frequency(device.sound())
        raise Failed(f"{what}: ALSA's default device was opened"
                     + (f", {heard:.0f} Hz reached it" if heard else ""))


def _expect_tone(recording, tone, what):
    heard = frequency(recording)
    if abs(heard - tone) > tone * TONE_TOLERANCE:
        raise Failed(f"{what}: {heard:.0f} Hz heard, expected {tone} Hz")


def expect_silence(server, action, what, settle=None):
    """Runs ACTION, which should make no sound, then SETTLE where given (it waits until nothing
    ACTION asked for could still be heard, e.g. a beep driver's wait_until_stale), and fails if
    a stream began in the server's record meanwhile."""
    before = server.record.count()
    action()
    if settle is not None:
        settle()
    _expect_no_stream_after(server, before, what)


def _expect_no_stream_after(server, count, what):
    """Fails if the server's record, once it has caught up with the server, holds more than its
    first COUNT streams."""
    server.sync()
    late = server.record.played()[count:]
    if late:
        raise Failed(f"{what}: the server played {len(late)} stream(s): "
                     + "; ".join(describe(stream) for stream in late))


def loud_part(recording, threshold=LOUD):
    """The left channel from its first loud sample to its last."""
    left = recording.left()
    limit = threshold * 32768
    first = next((i for i, v in enumerate(left) if abs(v) > limit), None)
    if first is None:
        return left[:0]
    last = next(i for i in range(len(left) - 1, -1, -1) if abs(left[i]) > limit)
    return left[first:last + 1]


def loud_seconds(recording):
    return len(loud_part(recording)) / recording.rate


def frequency(recording, gap_seconds=0.005):
    """The dominant frequency of the loud part, in Hz, from its zero crossings; 0 if there is
    too little of it to tell. Only the time the tone sounds counts: a dropout of GAP_SECONDS
    or more (no half-period of the themes' tones is that long) is left out, so that a loaded
    machine's gap in the recording does not read as a lower tone."""
    part = loud_part(recording)
    if len(part) < recording.rate // 10:
        return 0.0
    limit = LOUD * 32768
    gap = int(gap_seconds * recording.rate)
    crossings = sounding = 0
    quiet = 0
    for a, b in zip(part, part[1:]):
        quiet = quiet + 1 if abs(b) <= limit else 0
        if quiet < gap:
            sounding += 1
            crossings += (a >= 0) != (b >= 0)
    return crossings / 2 / (sounding / recording.rate)


def onsets(recording, threshold=LOUD, gap_seconds=0.02):
    """How many times sound starts after at least GAP_SECONDS of quiet (or at the start)."""
    limit = threshold * 32768
    gap = int(gap_seconds * recording.rate)
    count = 0
    quiet = gap + 1
    for value in recording.left():
        if abs(value) > limit:
            if quiet > gap:
                count += 1
            quiet = 0
        else:
            quiet += 1
    return count


def sounds(recording, gap_seconds=0.015):
    """Every run of sound in a recording, runs parted by GAP_SECONDS of silence, as (the
    second it starts, its peak from 0 to 1): one per short sound played apart from the
    others."""
    gap = int(gap_seconds * recording.rate)
    runs = []
    quiet = gap
    data = recording.samples()
    for frame in range(len(data) // 2):
        level = max(abs(data[2 * frame]), abs(data[2 * frame + 1]))
        if level > AUDIBLE * 32768:
            if quiet >= gap:
                runs.append([frame / recording.rate, 0])
            runs[-1][1] = max(runs[-1][1], level / 32768)
            quiet = 0
        else:
            quiet += 1
    return [tuple(run) for run in runs]
