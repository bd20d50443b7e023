# SPDX-License-Identifier: MIT
# Copyright (c) 2026 the ORVIK developers
"""ORVIK in Qtractor under Xvfb with a JACK dummy server, driven through its
keyboard like a user: a MIDI track gets ORVIK (which the scan found; with the
argument "lv2", ORVIK's LV2 bundle in ~/.lv2 instead of the VST 2 binary), whose
editor opens; the session is saved, then pad 1's L button loads a sample
through a stand-in dialog program and the title must show the session
modified; saved again, the session holds the kit; reopened and saved under a
new name (which asks ORVIK for its chunk again), it still does.

Qtractor starts its engine only with the ALSA sequencer; without it (no
/dev/snd/seq) it reports an error, keeps the session inactive and plays
nothing, so playing the clip is skipped there."""

import base64
import os
import re
import shutil
import zlib

import hostrig as rig

# "lv2": ORVIK's LV2 bundle instead of the VST 2 binary.
LV2 = len(rig.sys.argv) > 1 and rig.sys.argv[1] == "lv2"

RATE = 48000
BLOCK = 512
SAMPLE = os.path.join(rig.SAMPLES, "clave.wav")
TITLE = r" — Qtractor$"
MODIFIED = r"\[modified\]|\*"
ENGINE_ERROR = r"^Error — Qtractor$"
SEQUENCER = "/dev/snd/seq"
PAD1_MUTE = (100 + 8, 371 + 11)  # the middle of pad 1's M button in ORVIK's editor
KIT_LOAD = (542, 63)  # the middle of the KIT L button

CONFIG = """[Logging]
MessagesLog=true
MessagesLogPath={log}

[Plugins]
Vst2Paths={vst}
Lv2Paths={lv2}
OpenEditor=true

[Default]
PluginType=0
PluginSearch=ORVIK
"""


def saved_state(session_file):
    """The plug-in's saved state as Qtractor keeps it (compressed, the length
    in front, as base64): a VST 2 chunk, or for an LV2 plug-in lilv's Turtle
    text of its port values and properties."""
    with open(session_file, errors="replace") as f:
        text = f.read()
    pattern = (r'<plugin type="LV2">.*?<config [^>]*key="urn:qtractor:state#key"[^>]*>(.*?)</config>'
               if LV2 else r'<plugin type="VST2">.*?<config key="chunk">(.*?)</config>')
    found = re.search(pattern, text, re.S)
    if found is None:
        rig.fail(f"{session_file} holds no state for ORVIK")
    packed = base64.b64decode("".join(found.group(1).split()))
    return zlib.decompress(packed[4:])


def saved_kit(session_file):
    """The kit in the plug-in's saved state."""
    state = saved_state(session_file)
    if not LV2:
        return state
    import lv2rig
    kit = lv2rig.kit_in_turtle(state.decode(errors="replace"))
    if kit is None:
        rig.fail(f"{session_file}: ORVIK's LV2 state holds no kit")
    return kit


def kit_pad_names(r, kit_bytes, name):
    path = r.path(name)
    with open(path, "wb") as f:
        f.write(kit_bytes)
    shown = rig.subprocess.run([rig.TOOL, "kit", "show", path], capture_output=True, text=True,
                               timeout=60)
    if shown.returncode != 0:
        rig.fail(f"the saved chunk is no kit: {shown.stderr.strip()}")
    return shown.stdout


class Qtractor:
    def __init__(self, r, desk):
        self.r, self.desk = r, desk
        self.child = None
        self.main = None

    def start(self, log, *args):
        self.child = self.r.start(["qtractor", *args], log)
        self.main = self.desk.wait_window(TITLE, 60, "Qtractor's main window")
        if not os.path.exists(SEQUENCER):
            # The engine's error box comes up before any session is loaded.
            error = self.desk.wait_window(ENGINE_ERROR, 30, "the engine's error box")
            self.desk.keys(error, "Return")

    def menu(self, *keys):
        self.desk.keys(self.main, *keys)

    def save_as(self, path):
        dialog = self.desk.wait_window(r"^Save Session — Qtractor$", 30, "the save dialog")
        self.desk.keys(dialog, "ctrl+a")
        self.desk.type(dialog, path)
        self.desk.keys(dialog, "Return")
        self.wait_saved(path, "saving " + path)

    def wait_saved(self, path, why):
        """Waits for the title to name `path` unmodified. Qtractor also marks
        its session modified when JACK reports changed connections, which on
        a busy machine can arrive just after a save: then it saves again."""
        clean = "^" + re.escape(path) + TITLE
        for attempt in range(3):
            if attempt:
                rig.note(f"Qtractor marked the session modified after saving ({why}); saving again")
                self.menu("ctrl+s")
            deadline = rig.time.monotonic() + 15
            while rig.time.monotonic() < deadline:
                if re.search(clean, self.desk.title(self.main)):
                    return
                rig.time.sleep(0.2)
        rig.fail(f"the title '{self.desk.title(self.main)}' did not become /{clean}/ ({why}); "
                 f"screen: {self.r.screenshot('save')}")

    def quit(self):
        self.menu("alt+f", "x")
        try:
            self.child.wait(30)
        except rig.subprocess.TimeoutExpired:
            rig.fail(f"Qtractor did not quit (screen: {self.r.screenshot('quit')})")


def add_orvik_track(q, desk, r):
    """Track > Add Track: a MIDI track with ORVIK from the plug-in list."""
    q.menu("shift+Insert")
    track = desk.wait_window(r"^Track — Qtractor$", 30, "the track dialog")
    desk.keys(track, "alt+m", "ctrl+Tab", "alt+a")
    plugins = desk.wait_window(r"^Plugins — Qtractor$", 30, "the plug-in list")
    cache = os.path.join(r.env["XDG_CACHE_HOME"], "Qtractor", "qtractor_vst2_scan.cache")
    deadline = rig.time.monotonic() + 60
    while not LV2 and rig.time.monotonic() < deadline:
        if os.path.exists(cache) and "|ORVIK|" in open(cache, errors="replace").read():
            break
        rig.time.sleep(0.5)
    else:
        if not LV2:
            rig.fail("Qtractor's scan did not list ORVIK (scan cache: " + cache + ")")
    rig.time.sleep(1)
    # The list holds only ORVIK (the search says so): past the type box into
    # the list, select the row, accept.
    desk.keys(plugins, "Tab", "Tab", "Down", "space", "Return")
    editor = desk.wait_window(r"^ORVIK - Track 1", 30, "ORVIK's editor opening on insertion")
    desk.keys(track, "Return")
    return editor


def main():
    rig.require_programs("Qtractor", "qtractor", "jackd", "jack_wait", "Xvfb", "xdotool")
    r = rig.Rig("qtractor")
    try:
        config = os.path.join(r.env["XDG_CONFIG_HOME"], "rncbc.org")
        os.makedirs(config)
        with open(os.path.join(config, "Qtractor.conf"), "w") as f:
            lv2 = ""
            if LV2:
                import lv2rig
                lv2 = os.path.dirname(lv2rig.install(r))
                os.remove(os.path.join(r.vst, "ORVIK.so"))
            f.write(CONFIG.format(log=r.path("qtractor-messages.log"), vst=r.vst, lv2=lv2))
        r.stand_in_dialog(SAMPLE)
        r.start_display()
        r.start_jack(RATE, BLOCK)
        desk = rig.Desktop(r)

        q = Qtractor(r, desk)
        q.start("qtractor-1.log")
        editor = add_orvik_track(q, desk, r)
        if desk.size(editor) != rig.EDITOR_SIZE:
            rig.fail(f"ORVIK's editor window is {desk.size(editor)}, not {rig.EDITOR_SIZE}")
        rig.note("scanned, instantiated; the editor opened")

        # A first save names the session: its properties, then the file.
        folder = r.path("orvik")
        session_file = os.path.join(folder, "orvik.qtr")
        q.menu("ctrl+s")
        props = desk.wait_window(r"^Session — Qtractor$", 30, "the session properties")
        desk.type(props, "orvik")
        desk.keys(props, "Return")
        ask = desk.wait_window(r"^(Warning|Save Session) — Qtractor$", 30, "creating the folder")
        if desk.title(ask).startswith("Warning"):
            desk.keys(ask, "Return")  # create the session folder
        q.save_as(session_file)

        desk.click(editor, *rig.PAD1_LOAD)
        title = desk.wait_title(q.main, MODIFIED, 30, "the sample load marking the session")
        if not any("--file-selection" in c for c in r.dialog_calls()):
            rig.fail("pad 1's L button did not open the file dialog")
        rig.note(f"a sample loaded from the editor; Qtractor shows '{title}'")

        q.menu("ctrl+s")
        q.wait_saved(session_file, "saving again")
        kit = saved_kit(session_file)
        pads = kit_pad_names(r, kit, "saved.ovk")
        if not re.search(r"^\s*1\s+clave\s", pads, re.M):
            rig.fail("the saved kit lacks the sample on pad 1:\n" + pads)
        rig.note("saved: the session's chunk holds the kit with the sample on pad 1")
        if LV2:
            # A switch in the editor reaches the host as a write of its port, which Qtractor
            # records (and so marks the session).
            desk.click(editor, *PAD1_MUTE)
            desk.wait_title(q.main, MODIFIED, 30, "pad 1's mute marking the session")
            q.menu("ctrl+s")
            q.wait_saved(session_file, "saving the mute")
            state = saved_state(session_file).decode(errors="replace")
            if not re.search(r'lv2:symbol "pad1_mute" ;\s*pset:value 1\.0', state):
                rig.fail("the saved session's pad1_mute port is not on")
            rig.note("pad 1's mute from the editor: Qtractor recorded the port write")

            # A kit file loaded in the editor changes values no port shows (the master volume
            # here): saved, the session holds the kit's value in the kit and the old one for
            # the port; reopened, the kit's value must stand.
            loaded = r.path("loaded.ovk")
            rig.make_kit(loaded, {1: os.path.join(rig.SAMPLES, "closed-hat.wav")})
            rig.subprocess.run([rig.TOOL, "kit", "set", loaded, "--set", "MasterVol=30%"],
                               check=True, capture_output=True, timeout=60)
            with open(loaded, "rb") as f:
                loaded_bytes = f.read()
            r.stand_in_dialog(loaded)
            lv2rig.click_until_dialog(r, desk, editor, KIT_LOAD, "KIT L")
            deadline = rig.time.monotonic() + 30
            while rig.time.monotonic() < deadline:
                q.menu("ctrl+s")
                rig.time.sleep(1)
                if saved_kit(session_file) == loaded_bytes:
                    break
            else:
                rig.fail("the session saved after KIT L does not hold the loaded kit")
            q.wait_saved(session_file, "saving the loaded kit")
            state = saved_state(session_file).decode(errors="replace")
            if not re.search(r'lv2:symbol "master_volume" ;\s*pset:value 0\.5', state):
                rig.fail("the session's master_volume port is not the old value")
            rig.note("KIT L: the session holds the loaded kit, its master_volume port the old "
                     "value")
            kit = loaded_bytes
        q.quit()

        q.start("qtractor-2.log", session_file)
        desk.wait_title(q.main, "^" + re.escape(session_file) + TITLE, 60, "reopening")
        again = os.path.join(folder, "again.qtr")
        q.menu("alt+f", "a")
        q.save_as(again)
        if saved_kit(again) != kit:
            rig.fail("reopened and saved again, ORVIK's chunk is not the saved kit")
        rig.note("reopened: ORVIK gave back the same kit")
        q.quit()

        if not os.path.exists(SEQUENCER):
            rig.note(f"not checked in Qtractor: playing the MIDI clip; Qtractor's engine needs "
                     f"the ALSA sequencer ({SEQUENCER}), which this machine lacks")
        else:
            rig.note("not checked in Qtractor: playing the MIDI clip (the test drives no "
                     "export in Qtractor)")
    finally:
        r.close()
    shutil.rmtree(r.root, ignore_errors=True)


if __name__ == "__main__":
    main()
