# SPDX-License-Identifier: MIT
# Copyright (c) 2026 the ORVIK developers
"""ORVIK in Ardour 7's own window, under Xvfb with Ardour's dummy backend:
the session the Lua tool made opens; a double click on ORVIK in the mixer
strip opens its editor; pad 1's L button loads a sample through a stand-in
dialog program, and Ardour marks the session modified (a '*' before the
session's name in the title); saved with Ctrl+S, the mark goes and the
session's chunk holds the sample on pad 1."""

import os
import re
import shutil
import xml.etree.ElementTree as ET

import ardour_lv2_session
import ardour_session as session
import hostrig as rig
import lv2rig

# "lv2": ORVIK's LV2 bundle in ~/.lv2 instead of the VST 2 binary.
LV2 = len(rig.sys.argv) > 1 and rig.sys.argv[1] == "lv2"

SAMPLE = os.path.join(rig.SAMPLES, "clave.wav")
NAME = "orvik"
MAIN = rf"^{NAME} - Ardour$"
MODIFIED = rf"^\*{NAME} - Ardour$"
PLUGIN_WINDOW = r"^Drums: ORVIK .*\[LV2\]$" if LV2 else r"^Drums: ORVIK .*\[VST\]$"
ORVIK_IN_STRIP = (329, 187)  # ORVIK's entry in the Drums strip of the mixer, in the main window
# The Dummy backend is hidden from Ardour's window unless asked for; with
# it as the remembered engine, Ardour starts it without asking.
CONFIG = """<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="try-autostart-engine" value="1"/>
    <Option name="hide-dummy-backend" value="0"/>
  </Config>
  <Extra>
    <AudioMIDISetup>
      <EngineStates>
        <State backend="None (Dummy)" driver="Normal Speed" device="Silence" input-device="Silence"
          output-device="Silence" sample-rate="{rate}" buffer-size="{block}" n-periods="0"
          input-latency="0" output-latency="0" input-channels="0" output-channels="0" active="1"
          use-buffered-io="0" midi-option="" lru="0"><MIDIDevices/></State>
      </EngineStates>
    </AudioMIDISetup>
  </Extra>
</Ardour>
"""


def open_session(r, desk, folder):
    """Starts Ardour on the session; returns its main window. A box without a
    title (the engine's device differs from the one the session names) is
    answered with its OK button."""
    r.start(["ardour", "-a", "-n", folder], "ardour.log", ARDOUR_TRY_AUTOSTART_ENGINE="1")
    deadline = rig.time.monotonic() + 90
    while rig.time.monotonic() < deadline:
        for w, title in desk.windows().items():
            if re.search(MAIN, title):
                return w
        for w in desk.xdo("search", "--onlyvisible", "--class", "Ardour").split():
            width, height = desk.size(w)
            if desk.title(w) == "" and width < 600 and height < 250:
                rig.note("answered a box without a title with its OK button")
                desk.click(w, width - 50, height - 25)
        rig.time.sleep(0.5)
    rig.fail(f"Ardour's main window did not open (windows: {list(desk.windows().values())}; "
             f"screen: {r.screenshot('open')})")


def editor_inside(r, window):
    """ORVIK's own window inside Ardour's plug-in window."""
    tree = rig.subprocess.run(["xwininfo", "-tree", "-id", window], env=r.env, capture_output=True,
                              text=True, timeout=30).stdout
    size = "x".join(map(str, rig.EDITOR_SIZE))
    found = re.search(rf"^\s*(0x[0-9a-f]+) .*\b{size}\+", tree, re.M)
    if found is None:
        rig.fail(f"no {size} window inside Ardour's plug-in window:\n{tree}")
    return str(int(found.group(1), 16))


def saved_pad_one(r, folder, session_file):
    if LV2:
        with open(ardour_lv2_session.state_file(folder, session_file)) as f:
            return rig.pad_one(r, lv2rig.kit_in_turtle(f.read()))
    chunk = ET.parse(session_file).getroot().find(".//Processor[@type='lxvst']/lxvst/chunk")
    return rig.pad_one(r, None if chunk is None else rig.chunk_bytes(chunk.text))


def main():
    rig.require_programs("Ardour", "ardour", session.LUA, session.SCANNER, "Xvfb", "xdotool",
                         "xwininfo")
    r = rig.Rig("ardour-gui")
    try:
        if LV2:
            lv2rig.install(r)
            folder, session_file = session.created_session(r, NAME, lv2rig.URI, "LV2")
        else:
            folder, session_file = session.scanned_session(r, NAME)
        config = os.path.join(r.env["XDG_CONFIG_HOME"], "ardour7")
        open(os.path.join(config, ".a7"), "w").close()  # no first-run wizard
        with open(os.path.join(config, "config"), "w") as f:
            f.write(CONFIG.format(rate=session.RATE, block=session.BLOCK))
        r.stand_in_dialog(SAMPLE)
        r.start_display()
        desk = rig.Desktop(r)

        main_window = open_session(r, desk, folder)
        rig.time.sleep(2)
        desk.keys(main_window, "alt+m")  # the mixer
        rig.time.sleep(2)
        desk.xdo("mousemove", "--window", main_window, *map(str, ORVIK_IN_STRIP))
        rig.time.sleep(0.3)
        desk.xdo("click", "--repeat", "2", "--delay", "80", "1")
        plugin = desk.wait_window(PLUGIN_WINDOW, 30, "ORVIK's editor after a double click in the strip")
        editor = editor_inside(r, plugin)
        rig.note("the session opened in Ardour's window; ORVIK's editor opened from the mixer")

        title = desk.title(main_window)
        if not re.search(MAIN, title):
            rig.fail(f"the session is marked modified before any change: '{title}'")
        desk.click(editor, *rig.PAD1_LOAD)
        deadline = rig.time.monotonic() + 30
        while not any("--file-selection" in c for c in r.dialog_calls()):
            if rig.time.monotonic() > deadline:
                rig.fail(f"pad 1's L button did not open the file dialog (screen: {r.screenshot('load')})")
            rig.time.sleep(0.2)
        desk.wait_title(main_window, MODIFIED, 30, "the session marked modified after the load")
        rig.note("a sample loaded from the editor; Ardour marks the session modified")

        desk.keys(main_window, "ctrl+s")
        desk.wait_title(main_window, MAIN, 30, "the mark gone after saving")
        if saved_pad_one(r, folder, session_file) != "clave":
            rig.fail(f"saved, the session's pad 1 holds {saved_pad_one(r, folder, session_file)}, "
                     "not clave")
        rig.note("saved: the session's chunk holds the sample on pad 1")
    finally:
        r.close()
    shutil.rmtree(r.root, ignore_errors=True)


if __name__ == "__main__":
    main()
