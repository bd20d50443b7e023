# SPDX-License-Identifier: MIT
# Copyright (c) 2026 the ORVIK developers
"""What the real-host tests share: a scratch home, bounded child processes,
the test material and the comparison of a host's audio with `orvik render`."""

import array
import base64
import math
import os
import re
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

# ORVIK's editor, and the middle of pad 1's L button in it.
EDITOR_SIZE = (750, 550)
PAD1_LOAD = (66 + 8, 371 + 11)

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
            "PATH": "/usr/bin:/bin",
            "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            "XDG_RUNTIME_DIR": os.path.join(self.root, "run"),
            "VST_PATH": self.vst,
            "LANG": "C.UTF-8",
        }
        os.makedirs(self.env["XDG_RUNTIME_DIR"], mode=0o700)
        self.children = []

    def path(self, *parts):
        return os.path.join(self.root, *parts)

    def start(self, args, log, pass_fds=(), **extra):
        env = dict(self.env, **extra)
        out = open(self.path(log), "wb")
        child = subprocess.Popen(args, env=env, stdout=out, stderr=subprocess.STDOUT,
                                 stdin=subprocess.DEVNULL, start_new_session=True, cwd=self.root,
                                 pass_fds=pass_fds)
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

    @staticmethod
    def stop(child):
        """Ends the child's whole process group, also what it left behind."""
        for sig in (signal.SIGTERM, signal.SIGKILL):
            try:
                os.killpg(child.pid, sig)
            except ProcessLookupError:
                return
            try:
                child.wait(5)
            except subprocess.TimeoutExpired:
                pass

    def close(self):
        for child in reversed(self.children):
            self.stop(child)

    def start_display(self):
        """An Xvfb server on a display number it picks itself, so it never
        meets another test's server."""
        read, write = os.pipe()
        self.start(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                    "-nolisten", "tcp"], "xvfb.log", pass_fds=(write,))
        os.close(write)
        with os.fdopen(read) as f:
            number = f.readline().strip()
        if not number.isdigit():
            fail(f"Xvfb did not start (log: {self.path('xvfb.log')})")
        self.env["DISPLAY"] = ":" + number

    def start_jack(self, rate, block):
        """A JACK dummy server under a name of its own: clients started with
        the rig's environment find this server and no other."""
        name = f"orvik-{os.getpid()}"
        self.env["JACK_DEFAULT_SERVER"] = name
        self.env["JACK_NO_AUDIO_RESERVATION"] = "1"
        self.env["JACK_NO_START_SERVER"] = "1"  # a client never starts a server of its own
        self.start(["jackd", "--no-realtime", "-n", name, "-d", "dummy", "-r", str(rate), "-p", str(block)],
                   "jackd.log")
        if self.run(["jack_wait", "-w", "-t", "20"], "jack_wait.log", 30) != 0:
            fail(f"the JACK dummy server did not start (log: {self.path('jackd.log')})")

    def record_jack(self, ports, out, seconds, log="jack_rec.log"):
        """Starts recording `ports` into the WAV file `out` (32-bit) for
        `seconds`; returns once the recorder is connected to every port."""
        child = self.start(["jack_rec", "-f", out, "-d", str(seconds), "-b", "32", *ports], log)
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            if all(any(c.startswith("jackrec:") for c in self.jack_connections().get(p, ()))
                   for p in ports):
                return child
            time.sleep(0.2)
        fail(f"jack_rec did not connect to {ports} (log: {self.path(log)})")

    def jack_connections(self):
        """{port: [ports it is connected to]} of the rig's JACK server."""
        listing = subprocess.run(["jack_lsp", "-c"], env=self.env, capture_output=True, text=True,
                                 timeout=20).stdout
        found, port = {}, None
        for line in listing.splitlines():
            if line[:1].isspace():
                found[port].append(line.strip())
            else:
                port = line.strip()
                found[port] = []
        return found

    def jack_transport(self, *commands):
        """Sends commands ("locate 0", "play", "stop") to the JACK transport."""
        done = subprocess.run(["jack_transport"], input="\n".join(commands) + "\n",
                              env=self.env, capture_output=True, text=True, timeout=20)
        if done.returncode != 0:
            fail(f"jack_transport {commands} failed: {done.stderr[-400:]}")

    def stand_in_dialog(self, answer):
        """A `zenity` first on PATH that answers `answer` and logs its arguments."""
        bin_dir = self.path("bin")
        os.makedirs(bin_dir, exist_ok=True)
        script = os.path.join(bin_dir, "zenity")
        with open(script, "w") as f:
            f.write(f"#!/bin/sh\necho \"$*\" >> '{self.path('dialog.log')}'\n"
                    f"printf '%s\\n' '{answer}'\n")
        os.chmod(script, 0o755)
        self.env["PATH"] = bin_dir + ":" + self.env["PATH"]

    def dialog_calls(self):
        try:
            with open(self.path("dialog.log")) as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    def screenshot(self, name):
        """The whole screen, for looking into a failure (when ImageMagick is there)."""
        if shutil.which("import"):
            out = self.path(name + ".png")
            subprocess.run(["import", "-window", "root", out], env=self.env, timeout=30,
                           capture_output=True)
            return out
        return None


class Desktop:
    """The host's windows on the rig's display, driven through xdotool."""

    def __init__(self, rig):
        self.rig = rig

    def xdo(self, *args):
        done = subprocess.run(["xdotool", *args], env=self.rig.env, capture_output=True,
                              text=True, timeout=30)
        return done.stdout.strip()

    def windows(self):
        """{window id: title} of the visible windows."""
        found = {}
        for w in self.xdo("search", "--onlyvisible", "--name", ".").split():
            found[w] = self.xdo("getwindowname", w)
        return found

    def wait_window(self, pattern, timeout=30, why=None):
        """The first visible window whose title matches `pattern`."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            for w, title in self.windows().items():
                if re.search(pattern, title):
                    return w
            time.sleep(0.2)
        shot = self.rig.screenshot("timeout")
        fail(f"no window titled /{pattern}/ within {timeout} s ({why or 'waiting'}); "
             f"windows: {list(self.windows().values())}; screen: {shot}")

    def wait_title(self, window, pattern, timeout=30, why=None):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            title = self.title(window)
            if re.search(pattern, title):
                return title
            time.sleep(0.2)
        shot = self.rig.screenshot("timeout")
        fail(f"the window's title '{self.title(window)}' did not match /{pattern}/ within "
             f"{timeout} s ({why or 'waiting'}); screen: {shot}")

    def title(self, window):
        return self.xdo("getwindowname", window)

    def size(self, window):
        shape = self.xdo("getwindowgeometry", "--shell", window)
        values = dict(line.split("=", 1) for line in shape.splitlines() if "=" in line)
        return int(values.get("WIDTH", 0)), int(values.get("HEIGHT", 0))

    def keys(self, window, *keys):
        """Focuses the window (there is no window manager) and types the keys."""
        self.xdo("windowfocus", "--sync", window)
        for k in keys:
            self.xdo("key", k)
            time.sleep(0.3)

    def type(self, window, text):
        self.xdo("windowfocus", "--sync", window)
        self.xdo("type", "--delay", "20", text)

    def click(self, window, x, y):
        """A left click at (x, y) inside the window."""
        self.xdo("mousemove", "--window", window, str(x), str(y))
        time.sleep(0.2)
        self.xdo("click", "1")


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


def make_kit(path, pads):
    """pads: {pad number (1-16): sample file}"""
    args = [TOOL, "kit", "new", "-o", path]
    for pad, sample in pads.items():
        args += ["--pad", f"{pad}={sample}"]
    subprocess.run(args, check=True, capture_output=True, timeout=60)


def render(kit, midi, out, rate):
    subprocess.run([TOOL, "render", kit, midi, "-o", out, "--rate", str(rate), "--seconds",
                    str(CLIP_SECONDS)], check=True, capture_output=True, timeout=60)


def pad_one(r, kit):
    """The name of the sample on pad 1 of the kit bytes `kit` (None for none)."""
    if kit is None:
        return None
    path = r.path("saved.ovk")
    with open(path, "wb") as f:
        f.write(kit)
    shown = subprocess.run([TOOL, "kit", "show", path], capture_output=True, text=True, timeout=60)
    found = re.search(r"^\s*1\s+(\S+)", shown.stdout, re.M)
    return found.group(1) if shown.returncode == 0 and found else None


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


def compare_with_render(host_wav, reference_wav, block, aligned=False):
    """The host's onsets lie within one block of the render's and its peak
    within PEAK_TOLERANCE_DB. With `aligned`, the host's audio was recorded
    from before the transport started: it is cut to start where its first
    onset lands on the render's, and the rest of the onsets must follow."""
    host, host_rate = read_mix(host_wav)
    ref, ref_rate = read_mix(reference_wav)
    if host_rate != ref_rate:
        fail(f"host audio at {host_rate} Hz, render at {ref_rate} Hz")
    h, r = onsets(host, host_rate), onsets(ref, ref_rate)
    if aligned and h and r:
        shift = h[0] - r[0]
        if shift < 0 or shift + len(ref) > len(host):
            fail(f"the recording ({len(host)} frames, first onset at {h[0]}) does not hold the "
                 f"{len(ref)} frames of the render from its first onset at {r[0]}")
        host = host[shift:shift + len(ref)]
        h = onsets(host, host_rate)
        note(f"the host's recording starts {shift} frames before the render's start")
    note(f"render onsets {r}, host onsets {h} (frames at {ref_rate} Hz)")
    if len(r) != len(CLIP_NOTES):
        fail(f"the render has {len(r)} onsets for {len(CLIP_NOTES)} notes")
    if len(h) != len(r):
        fail(f"the host played {len(h)} onsets, the render {len(r)}")
    worst = max(abs(a - b) for a, b in zip(h, r))
    if worst > block:
        fail(f"an onset is {worst} frames from the render's (tolerance {block})")
    hp, rp = peak_db(host), peak_db(ref)
    note(f"peak: host {hp:.2f} dBFS, render {rp:.2f} dBFS; onsets within {worst} frames")
    if abs(hp - rp) > PEAK_TOLERANCE_DB:
        fail(f"the host's peak {hp:.2f} dBFS differs from the render's {rp:.2f} dBFS")
