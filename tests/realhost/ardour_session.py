# SPDX-License-Identifier: MIT
# Copyright (c) 2026 the ORVIK developers
"""ORVIK in Ardour 7, headless through its Lua session tool: the scanner
indexes it, a session gets a MIDI track with ORVIK on it and is saved; the
saved session is given a kit (as the plug-in's chunk) and a MIDI clip, and
reopened; Ardour exports the clip, which must match `orvik render`; saved
again, the session still holds the kit.

The editor and the session's modified flag are checked in Ardour's own
window by ardour_gui.py: the Lua tool opens no plug-in windows and exposes no
modified flag."""

import os
import shutil
import xml.etree.ElementTree as ET

import hostrig as rig

RATE = 48000
BLOCK = 1024
SCANNER = "/usr/lib/ardour7/ardour-vst-scanner"
LUA = "ardour7-lua"
TICKS_PER_BEAT = 1920  # Ardour's beat time
CLIP_BEATS = 8
# Ardour 7.3's Lua tool used to crash in many runs here (heap corruption at track
# creation or while it set an export up); since the new session waits for Ardour to
# route its track (below), none of some two hundred runs has crashed. Its results are
# deterministic, so a crashed run (a non-zero exit without a script error) is still
# repeated as often as time allows, and shown with its log in the test's output.
# The test ends its own runs well before CTest's timeout would end the test and
# leave them running.
ATTEMPTS = 20
LUA_SECONDS = 90  # for all runs of one script
CONNECT_MS = 20000  # for Ardour to route a new track to the master bus

CREATE = """
local backend = AudioEngine:set_backend("None (Dummy)", "", "")
assert(backend:set_buffer_size({block}) == 0)
assert(create_session("{folder}", "{name}", {rate}))
local midi = ARDOUR.ChanCount(ARDOUR.DataType("midi"), 1)
local audio = ARDOUR.ChanCount(ARDOUR.DataType("audio"), 2)
local tracks = Session:new_midi_track(midi, audio, true, ARDOUR.PluginInfo(), nil, nil, 1, "Drums",
    ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
for t in tracks:iter() do
  local p = ARDOUR.LuaAPI.new_plugin(Session, "{plugin}", ARDOUR.PluginType.{plugin_type}, "")
  assert(not p:isnil(), "ORVIK is not among Ardour's plug-ins")
  assert(t:add_processor_by_index(p, 0, nil, true) == 0)
  print("instantiated: " .. p:display_name())
  -- Ardour routes a new track to the master bus from a thread of its own; a session
  -- saved before that has happened holds a track that nothing hears.
  local function routed()
    local master = Session:master_out():input()
    for c = 0, 1 do
      if not t:output():audio(c):connected_to(master:audio(c):name()) then return false end
    end
    return true
  end
  local waited = 0
  while not routed() do
    assert(waited < {connect_ms}, "Ardour did not route the track to the master bus")
    ARDOUR.LuaAPI.usleep(10000)
    waited = waited + 10
  end
  print("routed to the master bus after " .. waited .. " ms")
end
Session:save_state("", false, false, false, false, false)
close_session()
"""

PLAY = """
local backend = AudioEngine:set_backend("None (Dummy)", "", "")
assert(backend:set_buffer_size({block}) == 0)
assert(load_session("{folder}", "{name}"))
for r in Session:get_routes():iter() do
  local t = r:to_track()
  if not t:isnil() then
    print("plug-in: " .. r:nth_plugin(0):display_name())
    for reg in t:playlist():region_list():iter() do print("region: " .. reg:name()) end
  end
end
local e = Session:simple_export()
e:set_name("host")
e:set_folder("{out}")
assert(e:set_preset("{preset}"))
assert(e:run_export())
Session:save_state("", false, false, false, false, false)
close_session()
"""

# An export format of our own: 32-bit float, no dither, no normalisation.
FORMAT_ID = "6f0c3d2e-8a1b-4c5d-9e7f-0a1b2c3d4e5f"
PRESET_ID = "7a1d4e3f-9b2c-4d6e-8f01-1b2c3d4e5f60"
FORMAT = f"""<?xml version="1.0" encoding="UTF-8"?>
<ExportFormatSpecification name="ORVIK test float" id="{FORMAT_ID}" analyse="0">
  <Encoding id="F_WAV" type="T_Sndfile" extension="wav" name="WAV" has-sample-format="true" channel-limit="256"/>
  <SampleRate rate="SR_Session"/>
  <SRCQuality quality="SRC_SincBest"/>
  <EncodingOptions>
    <Option name="sample-format" value="SF_Float"/>
    <Option name="dithering" value="D_None"/>
    <Option name="tag-metadata" value="false"/>
    <Option name="tag-support" value="false"/>
    <Option name="broadcast-info" value="false"/>
  </EncodingOptions>
  <Processing>
    <Normalize enabled="false" loudness="no" dbfs="0" lufs="-23" dbtp="-1"/>
    <Silence>
      <Start><Trim enabled="false"/><Add enabled="false">
        <Duration format="Timecode" hours="0" minutes="0" seconds="0" frames="0"/></Add></Start>
      <End><Trim enabled="false"/><Add enabled="false">
        <Duration format="Timecode" hours="0" minutes="0" seconds="0" frames="0"/></Add></End>
    </Silence>
  </Processing>
</ExportFormatSpecification>
"""
PRESET = f"""<?xml version="1.0" encoding="UTF-8"?>
<ExportPreset id="{PRESET_ID}" name="ORVIK test">
  <ExportFormat id="{FORMAT_ID}"/>
  <ExportFilename><Folder relative="1" path="export"/><Field name="label" enabled="1"/></ExportFilename>
</ExportPreset>
"""


def lua(r, script, log, before=lambda: None):
    path = r.path(log + ".lua")
    with open(path, "w") as f:
        f.write(script + "\nquit()\n")
    deadline = rig.time.monotonic() + LUA_SECONDS
    tries = 0
    for attempt in range(ATTEMPTS):
        left = deadline - rig.time.monotonic()
        if left < 5:
            break
        tries += 1
        before()
        code = r.run([LUA, path], f"{log}-{attempt}.log", left)
        with open(r.path(f"{log}-{attempt}.log"), errors="replace") as f:
            text = f.read()
        if "Error:" in text:
            rig.fail(f"{LUA} {log}: {text[text.index('Error:'):][:400]}")
        if code == 0:
            return text
        # Shown, so a crash that comes often enough to matter is seen, not only survived.
        rig.note(f"{LUA} {log} exited with {code} (log: {r.path(f'{log}-{attempt}.log')}); "
                 f"its last lines:\n{text[-600:]}\ntrying again")
    rig.fail(f"{LUA} {log} failed {tries} times within {LUA_SECONDS} s (logs in {r.root})")


def give_kit_and_clip(session_file, folder, name, kit, clip):
    tree = ET.parse(session_file)
    root = tree.getroot()
    chunk = root.find(".//Processor[@type='lxvst']/lxvst/chunk")
    if chunk is None:
        rig.fail("the saved session holds no chunk for ORVIK")
    with open(kit, "rb") as f:
        chunk.text = rig.base64.b64encode(f.read()).decode()
    give_clip(root, folder, name, clip)
    tree.write(session_file, encoding="UTF-8", xml_declaration=True)


def give_clip(root, folder, name, clip):
    """The MIDI clip on the session's MIDI playlist, and a session range over it."""
    shutil.copy(clip, os.path.join(folder, "interchange", name, "midifiles", "clip.mid"))
    ids = int(root.get("id-counter"))
    root.set("id-counter", str(ids + 3))
    length = f"b{CLIP_BEATS * TICKS_PER_BEAT}@b0"
    ET.SubElement(root.find("Sources"), "Source", {
        "name": "clip.mid", "type": "midi", "flags": "", "id": str(ids + 1), "origin": ""})
    region = {"name": "clip", "start": "b0", "length": length, "sync-position": "b0",
              "ancestral-start": "b0", "ancestral-length": length, "stretch": "1", "shift": "1",
              "muted": "0", "opaque": "1", "layering-index": "0", "id": str(ids + 2), "type": "midi",
              "source-0": str(ids + 1), "master-source-0": str(ids + 1)}
    ET.SubElement(root.find("Playlists/Playlist[@type='midi']"), "Region", region)
    # The export covers the session range.
    ET.SubElement(root.find("Locations"), "Location", {
        "id": str(ids + 3), "name": "session", "start": "0", "end": str(int(rig.CLIP_SECONDS * RATE)),
        "flags": "IsSessionRange", "locked": "0", "timestamp": "0", "cue": "0"})


def scanned_session(r, name):
    """Scans ORVIK and makes a session `name` with a MIDI track holding it;
    returns the session's folder and file."""
    r.env["LD_LIBRARY_PATH"] = "/usr/lib/ardour7"
    r.env["LXVST_PATH"] = r.vst
    # Ardour trusts a cache entry only when it is newer (in whole seconds)
    # than the binary.
    plugin = os.path.join(r.vst, "ORVIK.so")
    past = os.stat(plugin).st_mtime - 5
    os.utime(plugin, (past, past))
    if r.run([SCANNER, "-f", "-q", plugin], "scan.log", 60) != 0:
        rig.fail("Ardour's scanner refused ORVIK.so")
    del r.env["LD_LIBRARY_PATH"]
    found = created_session(r, name, "ORVIK", "LXVST")
    rig.note("scanned, instantiated and saved")
    return found


def created_session(r, name, plugin, plugin_type):
    """A session `name` with a MIDI track holding the plug-in Ardour knows by
    `plugin` (a name, or an LV2 plug-in's URI) of the type `plugin_type`;
    returns the session's folder and file."""
    folder = r.path(name)  # Ardour names its interchange folder after this
    # A crashed run may have left the folder, which a new session may not have.
    out = lua(r, CREATE.format(folder=folder, name=name, rate=RATE, block=BLOCK, plugin=plugin,
                               plugin_type=plugin_type, connect_ms=CONNECT_MS), "create",
              lambda: shutil.rmtree(folder, ignore_errors=True))
    if "instantiated: ORVIK" not in out:
        rig.fail(f"ORVIK was not instantiated as {plugin_type} {plugin}")
    rig.note(out[out.index("routed to the master bus"):].splitlines()[0])
    return folder, os.path.join(folder, name + ".ardour")


def main():
    rig.require_programs("Ardour", LUA, SCANNER, "sox")
    r = rig.Rig("ardour")
    try:
        export_dir = os.path.join(r.env["XDG_CONFIG_HOME"], "ardour7", "export")
        os.makedirs(export_dir)
        with open(os.path.join(export_dir, "orvik-test.format"), "w") as f:
            f.write(FORMAT)
        with open(os.path.join(export_dir, "orvik-test.preset"), "w") as f:
            f.write(PRESET)

        kit, clip, reference = r.path("kit.ovk"), r.path("clip.mid"), r.path("render.wav")
        rig.make_kit(kit, {1: os.path.join(rig.SAMPLES, "clave.wav"),
                           2: os.path.join(rig.SAMPLES, "closed-hat.wav")})
        rig.write_clip(clip)
        rig.render(kit, clip, reference, RATE)

        name = "orvik"
        folder, session_file = scanned_session(r, name)
        give_kit_and_clip(session_file, folder, name, kit, clip)
        exports = r.path("export")
        out = lua(r, PLAY.format(folder=folder, name=name, block=BLOCK, out=exports, preset=PRESET_ID),
                  "play", lambda: (shutil.rmtree(exports, ignore_errors=True), os.makedirs(exports)))
        if "plug-in: ORVIK" not in out or "region: clip" not in out:
            rig.fail("the reopened session lacks ORVIK or the clip:\n" + out[-2000:])
        exported = [f for f in os.listdir(exports) if f.endswith(".wav")]
        if len(exported) != 1:
            rig.fail(f"Ardour exported {exported}")
        rig.compare_with_render(os.path.join(exports, exported[0]), reference, BLOCK)

        saved = ET.parse(session_file).getroot().find(".//Processor[@type='lxvst']/lxvst/chunk")
        with open(kit, "rb") as f:
            if rig.chunk_bytes(saved.text) != f.read():
                rig.fail("saved again, the session's chunk is not the kit")
        rig.note("reopened with the kit, played the clip like the render, saved the kit again")
    finally:
        r.close()
    shutil.rmtree(r.root, ignore_errors=True)


if __name__ == "__main__":
    main()
