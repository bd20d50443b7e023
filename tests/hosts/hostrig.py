# SPDX-License-Identifier: MIT
# Copyright (c) 2026 the ORVIK developers
"""What the real-host tests share: a scratch home, bounded child processes,
an X server and a JACK server of their own, the test material and the
comparison of a host's audio with `orvik render`."""

import array
import base64
import math
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import mido

SKIP = 77  # the tests' SKIP_RETURN_CODE

PLUGIN = os.environ["ORVIK_PLUGIN"]
TOOL = os.environ["ORVIK_TOOL"]
SAMPLES = os.path.join(os.environ["ORVIK_EXAMPLES"], "samples")

# The clip: short samples far enough apart that each onset stands alone.
CLIP_TEMPO_BPM = 120
CLIP_TICKS = 480
CLIP_NOTES = [(1.0, 36, 127), (2.0, 37, 100), (3.0, 36, 90), (4.5, 37, 127)]  # (beat, note, velocity)
CLIP_SECONDS = 3.5

ONSET_THRESHOLD = 0.01
PEAK_TOLERANCE_DB = 0.5


def note(text):
    print(text, flush=True)


def fail(text):
    print("FAIL: " + text, flush=True)
    sys.exit(1)


def skip(text):
    print("SKIP: " + text, flush=True)
    sys.exit(SKIP)


def require_programs(host, *programs):
    missing = [p for p in programs if shutil.which(p) is None]
    if missing:
        skip(f"{host}: not installed ({', '.join(missing)}); ./scripts/test.sh installs it")


class Rig:
    """A scratch folder with its own HOME; every child runs in its own
    process group and is ended with its group when the rig closes."""

    def __init__(self, name):
        self.root = tempfile.mkdtemp(prefix=f"orvik-{name}-")
        self.home = os.path.join(self.root, "home")
        self.vst = os.path.join(self.home, ".vst")
        os.makedirs(self.vst)
        shutil.copy(PLUGIN, os.path.join(self.vst, "ORVIK.so"))
        self.env = {
            "PATH": os.path.join(self.root, "bin") + ":/usr/bin:/bin",
            "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            "XDG_RUNTIME_DIR": os.path.join(self.root, "run"),
            "VST_PATH": self.vst,
            "LANG": "C.UTF-8",
            "JACK_NO_AUDIO_RESERVATION": "1",
            "JACK_DEFAULT_SERVER": "orvik-" + os.path.basename(self.root),
            "NO_AT_BRIDGE": "1",
        }
        os.makedirs(self.env["XDG_RUNTIME_DIR"], mode=0o700)
        os.makedirs(os.path.join(self.root, "bin"))
        self.children = []

    def path(self, *parts):
        return os.path.join(self.root, *parts)

    def start(self, args, log, **extra):
        env = dict(self.env, **extra)
        out = open(self.path(log), "wb")
        child = subprocess.Popen(args, env=env, stdout=out, stderr=subprocess.STDOUT,
                                 stdin=subprocess.DEVNULL, start_new_session=True, cwd=self.root)
        self.children.append(child)
        return child

    def run(self, args, log, timeout, **extra):
        child = self.start(args, log, **extra)
        try:
            child.wait(timeout)
        except subprocess.TimeoutExpired:
            self.stop(child)
            fail(f"{args[0]} did not finish within {timeout} s (log: {self.path(log)})")
        return child.returncode

    def output(self, args, timeout=10):
        return subprocess.run(args, env=self.env, capture_output=True, text=True, timeout=timeout,
                              cwd=self.root).stdout

    @staticmethod
    def stop(child):
        if child.poll() is not None:
            return
        for sig, wait in ((signal.SIGTERM, 5), (signal.SIGKILL, 5)):
            try:
                os.killpg(child.pid, sig)
            except ProcessLookupError:
                return
            try:
                child.wait(wait)
                return
            except subprocess.TimeoutExpired:
                pass

    def close(self):
        for child in reversed(self.children):
            self.stop(child)

    def start_x(self):
        """An Xvfb on a free display number."""
        for number in range(140, 200):
            if os.path.exists(f"/tmp/.X11-unix/X{number}") or os.path.exists(f"/tmp/.X{number}-lock"):
                continue
            server = self.start(["Xvfb", f":{number}", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"],
                                "xvfb.log")
            self.env["DISPLAY"] = f":{number}"
            if wait_for(lambda: subprocess.run(["xdotool", "getdisplaygeometry"], env=self.env,
                                               capture_output=True).returncode == 0, 10):
                return
            self.stop(server)
        fail("no Xvfb display came up")

    def start_jack(self, rate=48000, block=512):
        self.start(["jackd", "--no-realtime", "-d", "dummy", "-r", str(rate), "-p", str(block)], "jackd.log")
        if not wait_for(lambda: subprocess.run(["jack_wait", "-c"], env=self.env, capture_output=True)
                        .returncode == 0, 10):
            fail(f"the JACK dummy server did not start (log: {self.path('jackd.log')})")

    def stand_in_dialog(self, answer):
        """A `zenity` first on PATH that logs its call and answers with a file."""
        script = self.path("bin", "zenity")
        with open(script, "w") as f:
            f.write("#!/bin/sh\n# Stands in for the desktop's file dialog.\n"
                    f"echo \"$@\" >> '{self.path('dialog-calls')}'\n"
                    f"echo '{answer}'\n")
        os.chmod(script, 0o755)
        return self.path("dialog-calls")

    # Windows, through xdotool.
    def windows(self, name):
        out = self.output(["xdotool", "search", "--onlyvisible", "--name", name])
        return [int(w) for w in out.split()]

    def window_name(self, window):
        return self.output(["xdotool", "getwindowname", str(window)]).strip()

    def click(self, window, x, y):
        self.output(["xdotool", "mousemove", "--window", str(window), str(x), str(y), "click", "1"])

    def keys(self, window, *keys):
        self.output(["xdotool", "windowactivate", "--sync", str(window)])
        self.output(["xdotool", "key", "--clearmodifiers", *keys])


def wait_for(condition, seconds, step=0.2):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if condition():
            return True
        time.sleep(step)
    return bool(condition())


# Test material.
def write_clip(path):
    f = mido.MidiFile(ticks_per_beat=CLIP_TICKS)
    t = mido.MidiTrack()
    f.tracks.append(t)
    t.append(mido.MetaMessage("set_tempo", tempo=mido.bpm2tempo(CLIP_TEMPO_BPM)))
    now = 0
    for beat, key, velocity in CLIP_NOTES:
        at = int(beat * CLIP_TICKS)
        t.append(mido.Message("note_on", note=key, velocity=velocity, time=at - now))
        t.append(mido.Message("note_off", note=key, velocity=0, time=CLIP_TICKS // 4))
        now = at + CLIP_TICKS // 4
    f.save(path)


def clip_onsets_seconds():
    return [beat * 60.0 / CLIP_TEMPO_BPM for beat, _, _ in CLIP_NOTES]


def make_kit(path, pads):
    """pads: {pad number (1-16): sample file}"""
    args = [TOOL, "kit", "new", "-o", path]
    for pad, sample in pads.items():
        args += ["--pad", f"{pad}={sample}"]
    subprocess.run(args, check=True, capture_output=True, timeout=60)


def render(kit, midi, out, rate):
    subprocess.run([TOOL, "render", kit, midi, "-o", out, "--rate", str(rate), "--seconds",
                    str(CLIP_SECONDS)], check=True, capture_output=True, timeout=60)


def chunk_bytes(text):
    return base64.b64decode("".join(text.split()))


# Audio comparison.
def read_mix(path):
    """The first two channels of any WAV, as floats (through sox)."""
    raw = subprocess.run(["sox", path, "-t", "f32", "-e", "floating-point", "-"], check=True,
                         capture_output=True, timeout=60).stdout
    channels = int(subprocess.run(["soxi", "-c", path], check=True, capture_output=True, text=True)
                   .stdout)
    rate = int(subprocess.run(["soxi", "-r", path], check=True, capture_output=True, text=True).stdout)
    samples = array.array("f")
    samples.frombytes(raw)
    frames = [max(abs(samples[i + c]) for c in range(min(channels, 2)))
              for i in range(0, len(samples), channels)]
    return frames, rate


def onsets(frames, rate, gap_seconds=0.3):
    """First frame above the threshold after at least gap_seconds below it."""
    found, quiet_since = [], -rate
    gap = int(gap_seconds * rate)
    for i, v in enumerate(frames):
        if v > ONSET_THRESHOLD:
            if i - quiet_since > gap:
                found.append(i)
            quiet_since = i
    return found


def peak_db(frames):
    peak = max(frames) if frames else 0.0
    return 20 * math.log10(peak) if peak > 0 else -200.0


def compare_with_render(host_wav, reference_wav, block, align_first=False):
    """The host's onsets lie within one block of the render's and its peak
    within PEAK_TOLERANCE_DB. align_first: the host's audio starts at an
    unknown moment (a live capture), so onsets are compared relative to the
    first one."""
    host, host_rate = read_mix(host_wav)
    ref, ref_rate = read_mix(reference_wav)
    if host_rate != ref_rate:
        fail(f"host audio at {host_rate} Hz, render at {ref_rate} Hz")
    h, r = onsets(host, host_rate), onsets(ref, ref_rate)
    note(f"render onsets {r}, host onsets {h} (frames at {ref_rate} Hz)")
    if len(r) != len(CLIP_NOTES):
        fail(f"the render has {len(r)} onsets for {len(CLIP_NOTES)} notes")
    if len(h) != len(r):
        fail(f"the host played {len(h)} onsets, the render {len(r)}")
    if align_first:
        h = [x - h[0] for x in h]
        r = [x - r[0] for x in r]
    worst = max(abs(a - b) for a, b in zip(h, r))
    if worst > block:
        fail(f"an onset is {worst} frames from the render's (tolerance {block})")
    hp, rp = peak_db(host), peak_db(ref)
    note(f"peak: host {hp:.2f} dBFS, render {rp:.2f} dBFS; onsets within {worst} frames")
    if abs(hp - rp) > PEAK_TOLERANCE_DB:
        fail(f"the host's peak {hp:.2f} dBFS differs from the render's {rp:.2f} dBFS")
