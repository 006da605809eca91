#!/usr/bin/python3
"""Whole-sound rate: of PRESSES presses spaced 300 ms apart, how many reach the sound server's
null sink with a peak of at least 90% of the file's own, for Quorvane's sound service,
canberra-gtk-play and paplay of the same file, one after the other in one run.

What reaches the sink is recorded twice at once: by the test harness's recorder (20 ms of
latency, as the tests record) and by parec with 200 ms, whose larger buffer a loaded machine
does not overrun; a sound cut in the first recording only was cut by the recording.

Runs beside a private sound server and inside an X server (run.sh starts both with
tests/system/with_servers.py); DRIVER is tests/sound's beep_driver, which asks the sound service for a beep for each
line it reads.

    whole_sound.py DRIVER [PLAYER ...]
"""
import array
import os
import subprocess
import sys
import time

PRESSES = int(os.environ.get("WHOLE_SOUND_PRESSES", "50"))
SPACING = 0.3
EVENT = "dialog-information"
FILE = "/usr/share/sounds/freedesktop/stereo/dialog-information.oga"
RATE = 44100
CTL = os.environ["QUORVANE_PULSE_CTL"]


def file_peak():
    out = subprocess.run(["sox", FILE, "-n", "stat"], capture_output=True, text=True).stderr
    for line in out.splitlines():
        if line.startswith("Maximum amplitude"):
            return float(line.split()[-1])
    raise SystemExit("sox could not read " + FILE)


def bursts(path):
    """The peak of every run of sound in a recording, runs parted by 50 ms of silence."""
    samples = array.array("h")
    with open(path, "rb") as raw:
        data = raw.read()
    samples.frombytes(data[: len(data) // 4 * 4])
    peaks, quiet = [], RATE
    for index in range(0, len(samples), 2):
        level = max(abs(samples[index]), abs(samples[index + 1]))
        if level > 30:
            if quiet >= RATE * 0.05:
                peaks.append(0)
            peaks[-1] = max(peaks[-1], level)
            quiet = 0
        else:
            quiet += 1
    return [p / 32768 for p in peaks]


def at_each_press(press):
    start = time.monotonic()
    for index in range(PRESSES):
        time.sleep(max(0, start + index * SPACING - time.monotonic()))
        press()


def presses(command):
    """One process per press, each started at its moment."""
    processes = []
    at_each_press(lambda: processes.append(subprocess.Popen(
        command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)))
    for process in processes:
        process.wait(timeout=60)


def play(player, driver):
    if player == "quorvane":
        process = subprocess.Popen([driver], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                   text=True, bufsize=1)

        def press():
            process.stdin.write("40\n")
            process.stdin.flush()
            process.stdout.readline()

        at_each_press(press)
        # The last sound plays out before the driver ends.
        time.sleep(1)
        process.stdin.close()
        process.wait(timeout=60)
    elif player == "canberra-gtk-play":
        presses(["canberra-gtk-play", "-i", EVENT])
    elif player == "paplay":
        presses(["paplay", FILE])
    else:
        raise SystemExit("unknown player " + player)


def summary(peaks, whole):
    good = sum(peak >= whole for peak in peaks)
    cut = ",".join(f"{index + 1}:{peak:.3f}" for index, peak in enumerate(peaks) if peak < whole)
    return f"{len(peaks):>6} {good:>6}  {cut or '-'}"


def main():
    driver = sys.argv[1]
    players = sys.argv[2:] or ["quorvane", "canberra-gtk-play", "paplay"]
    whole = file_peak() * 0.9
    server = os.environ.get("QUORVANE_SOUND_SERVER", "pulseaudio")
    print(f"server: {server}; {PRESSES} presses {int(SPACING * 1000)} ms apart; "
          f"whole: a peak >= {whole:.3f} (90% of the file's)")
    print(f"{'player':<18} {'recorder':<9} {'sounds':>6} {'whole':>6}  cut (sound:peak)")
    home = os.environ.get("HOME", "/tmp")
    harness, deep = os.path.join(home, "whole-harness.raw"), os.path.join(home, "whole-deep.raw")
    for player in players:
        subprocess.run([CTL, "record-start", harness], check=True)
        with open(deep, "wb") as out:
            parec = subprocess.Popen(
                ["parec", "-d", os.environ["QUORVANE_PULSE_MONITOR"], "--raw",
                 "--format=s16le", "--rate=44100", "--channels=2", "--latency-msec=200"],
                stdout=out)
            # Both recordings are live once data flows.
            deadline = time.monotonic() + 30
            while os.path.getsize(deep) == 0 and time.monotonic() < deadline:
                time.sleep(0.05)
            play(player, driver)
            time.sleep(1)
            parec.terminate()
            parec.wait()
        subprocess.run([CTL, "record-stop"], check=True)
        print(f"{player:<18} {'20 ms':<9} {summary(bursts(harness), whole)}")
        print(f"{'':<18} {'200 ms':<9} {summary(bursts(deep), whole)}", flush=True)


main()
