# SPDX-License-Identifier: MIT
# Copyright (c) 2026 the ORVIK developers
"""ORVIK in MusE 4 under Xvfb with a JACK dummy server: a song with ORVIK as
a synth track (a kit with pad 2 filled; with the argument "lv2", ORVIK's LV2
bundle from ~/.lv2, starting with an empty kit) and the clip as a MIDI part opens
with its editor showing (MusE's scan found it); pad 1's L button loads a
sample through a stand-in dialog program; saved, the song holds the kit;
reopened and saved again (MusE asks ORVIK for its chunk again), it still
does; played from the JACK transport, MusE's output, recorded with jack_rec,
matches `orvik render` of the saved kit and the clip.

Not checked here: the modified flag (MusE marks a song modified from none of
the plug-in's calls, see docs/ARCHITECTURE.md)."""

import base64
import os
import re
import shutil
import struct
import zlib

import hostrig as rig
import lv2rig

# "lv2": ORVIK's LV2 bundle instead of the VST 2 binary.
LV2 = len(rig.sys.argv) > 1 and rig.sys.argv[1] == "lv2"

RATE = 48000
BLOCK = 512
SAMPLE = os.path.join(rig.SAMPLES, "clave.wav")
MAIN = r"^MusE Project: orvik — MusE$"
EDITOR = r"^ORVIK-1: ORVIK-1 — MusE$" if LV2 else r"^ORVIK-1:ORVIK — MusE$"
OUTPUTS = ["MusE:Out 1-0", "MusE:Out 1-1"]
DIVISION = 384  # MusE's ticks per beat in a song file
# Boxes MusE puts up on opening a song, and the key that closes each.
QUESTIONS = {r"^Instrument initialization — MusE$": "alt+n", r"^Did you know\? — MusE$": "Escape"}
SETTLE_SECONDS = 8
KIT_LOAD = (542, 63)  # the middle of the KIT L button

SONG = """<?xml version="1.0"?>
<muse version="3.3">
  <song>
    <sampleRate>{rate}</sampleRate>
    <AudioOutput>
      <name>Out 1</name>
      <channels>2</channels>
      </AudioOutput>
    <SynthI>
      <name>ORVIK-1</name>
      <channels>2</channels>
      <synthType>{synth_type}</synthType>
      <class>ORVIK</class>{uri}
      <label>ORVIK</label>
      <port>0</port>
      <nativeGuiVisible>1</nativeGuiVisible>
{custom}      </SynthI>
    <miditrack>
      <name>Drums</name>
      <selected>1</selected>
      <device>0</device>
      <channel>0</channel>
      <part>
        <name>clip</name>
        <poslen tick="0" len="{length}" />
{events}        </part>
      </miditrack>
    <Route channel="0">
      <source name="Out 1"/>
      <dest type="1" name="system:playback_1"/>
      </Route>
    <Route channel="1">
      <source name="Out 1"/>
      <dest type="1" name="system:playback_2"/>
      </Route>
    <Route channel="0" channels="2">
      <source name="ORVIK-1"/>
      <dest name="Out 1"/>
      </Route>
    </song>
  </muse>
"""


def song_text(kit_file):
    """The song with the kit as the synth's custom data and the clip as the
    MIDI track's part."""
    with open(kit_file, "rb") as f:
        kit = f.read()
    data = base64.b64encode(struct.pack(">I", len(kit)) + zlib.compress(kit)).decode()
    length = DIVISION // 4  # as in the clip: a quarter beat
    events = "".join(f'        <event tick="{int(beat * DIVISION)}" len="{length}" a="{key}" '
                     f'b="{velocity}" />\n' for beat, key, velocity in rig.CLIP_NOTES)
    beats = int(rig.CLIP_NOTES[-1][0]) + 4
    # MusE keeps an LV2 plug-in's state in a form of its own: the LV2 song starts empty.
    custom = "" if LV2 else f"      <customData>{data}</customData>\n"
    return SONG.format(rate=RATE, custom=custom, length=beats * DIVISION, events=events,
                       synth_type="LV2 (synths)" if LV2 else "VST (synths)",
                       uri=f"\n      <uri>{lv2rig.URI}</uri>" if LV2 else "")


def saved_kit(song_file):
    """The kit in the synth's custom data (compressed, the length in front,
    as base64), or None when there is none. For an LV2 plug-in the data is
    MusE's own serialised map of the state's properties, where the kit is a
    byte array (its length in front) starting with the kit's magic."""
    with open(song_file, errors="replace") as f:
        found = re.search(r"<customData>(.*?)</customData>", f.read(), re.S)
    if found is None:
        return None
    data = zlib.decompress(base64.b64decode("".join(found.group(1).split()))[4:])
    if not LV2:
        return data
    start = data.find(b"ORVIK_01")
    if start < 4:
        return None
    (size,) = struct.unpack(">I", data[start - 4:start])
    return data[start:start + size]


class Muse:
    def __init__(self, r, desk, song):
        self.r, self.desk, self.song = r, desk, song
        self.child = self.main = self.editor = None

    def start(self, log):
        # MusE loads a song given by its full path only.
        self.child = self.r.start(["muse", "-j", self.song], log)
        self.main = self.desk.wait_window(MAIN, 60, "MusE's main window with the song")
        self.editor = self.desk.wait_window(EDITOR, 30, "ORVIK's editor opening with the song")
        deadline = rig.time.monotonic() + SETTLE_SECONDS
        while rig.time.monotonic() < deadline:
            for w, title in self.desk.windows().items():
                for pattern, key in QUESTIONS.items():
                    if re.search(pattern, title):
                        self.desk.keys(w, key)
            rig.time.sleep(0.3)

    def save(self):
        self.desk.keys(self.main, "ctrl+s")

    def quit(self):
        self.desk.keys(self.main, "alt+f", "q")
        try:
            self.child.wait(30)
        except rig.subprocess.TimeoutExpired:
            rig.fail(f"MusE did not quit (screen: {self.r.screenshot('quit')})")


def save_until(m, r, song, want, why):
    """Saves until the song's kit has `want` on pad 1 (the editor loads the
    answered sample on a later idle)."""
    for _ in range(10):
        m.save()
        rig.time.sleep(1)
        if rig.pad_one(r, saved_kit(song)) == want:
            return saved_kit(song)
    rig.fail(f"{why}: the saved song's pad 1 holds {rig.pad_one(r, saved_kit(song))}, not {want} "
             f"(screen: {r.screenshot('save')})")


def main():
    rig.require_programs("MusE", "muse", "jackd", "jack_wait", "jack_rec", "jack_lsp",
                         "jack_transport", "Xvfb", "xdotool", "sox")
    r = rig.Rig("muse")
    try:
        r.env["LXVST_PATH"] = r.vst  # read once, when MusE first fills in its plug-in paths
        if LV2:
            lv2rig.install(r)
            os.remove(os.path.join(r.vst, "ORVIK.so"))
        r.stand_in_dialog(SAMPLE)
        r.start_display()
        r.start_jack(RATE, BLOCK)
        desk = rig.Desktop(r)
        folder = r.path("song")
        os.makedirs(folder)
        song = os.path.join(folder, "orvik.med")
        seed = r.path("seed.ovk")
        rig.make_kit(seed, {2: os.path.join(rig.SAMPLES, "closed-hat.wav")})
        with open(song, "w") as f:
            f.write(song_text(seed))

        m = Muse(r, desk, song)
        m.start("muse-1.log")
        if desk.size(m.editor) != rig.EDITOR_SIZE:
            rig.fail(f"ORVIK's editor window is {desk.size(m.editor)}, not {rig.EDITOR_SIZE}")
        rig.note("scanned, instantiated; the editor opened")

        desk.click(m.editor, *rig.PAD1_LOAD)
        deadline = rig.time.monotonic() + 30
        while not any("--file-selection" in c for c in r.dialog_calls()):
            if rig.time.monotonic() > deadline:
                rig.fail("pad 1's L button did not open the file dialog")
            rig.time.sleep(0.2)
        rig.note("not checked in MusE: the modified flag (MusE marks a song modified from none "
                 "of a plug-in's calls)")
        kit = save_until(m, r, song, "clave", "a sample loaded from the editor, then saved")
        rig.note("a sample loaded from the editor; saved, the song's chunk holds it on pad 1")
        if LV2:
            # A kit file loaded in the editor changes values no port shows (the master volume
            # here); reopened, the kit's value must stand against the song's old port values.
            # (Its second pad also gives every note of the clip a sound: the LV2 song started
            # empty.)
            loaded = r.path("loaded.ovk")
            rig.make_kit(loaded, {1: SAMPLE, 2: os.path.join(rig.SAMPLES, "closed-hat.wav")})
            rig.subprocess.run([rig.TOOL, "kit", "set", loaded, "--set", "MasterVol=30%"],
                               check=True, capture_output=True, timeout=60)
            with open(loaded, "rb") as f:
                kit = f.read()
            r.stand_in_dialog(loaded)
            lv2rig.click_until_dialog(r, desk, m.editor, KIT_LOAD, "KIT L")
            for _ in range(10):
                m.save()
                rig.time.sleep(1)
                if saved_kit(song) == kit:
                    break
            else:
                rig.fail("the song saved after KIT L does not hold the loaded kit")
            rig.note("KIT L: the saved song holds the loaded kit")
        m.quit()

        m.start("muse-2.log")
        again = save_until(m, r, song, "clave", "reopened and saved again")
        if again != kit:
            rig.fail("reopened and saved again, ORVIK's chunk is not the saved kit")
        rig.note("reopened: ORVIK gave back the same kit")

        kit_file, clip, reference = r.path("kit.ovk"), r.path("clip.mid"), r.path("render.wav")
        with open(kit_file, "wb") as f:
            f.write(kit)
        rig.write_clip(clip)
        rig.render(kit_file, clip, reference, RATE)
        recorded = r.path("host.wav")
        # Recorded from before the transport starts, long enough for a slow start.
        recorder = r.record_jack(OUTPUTS, recorded, int(rig.CLIP_SECONDS) + 4)
        r.jack_transport("locate 0", "play")
        try:
            recorder.wait(30)
        except rig.subprocess.TimeoutExpired:
            rig.fail("jack_rec did not finish")
        r.jack_transport("stop")
        rig.compare_with_render(recorded, reference, BLOCK, aligned=True)
        rig.note("played the song's clip like the render of the saved kit")
        m.save()  # MusE asks to save a song on quitting after it played
        rig.time.sleep(1)
        m.quit()
    finally:
        r.close()
    shutil.rmtree(r.root, ignore_errors=True)


if __name__ == "__main__":
    main()
