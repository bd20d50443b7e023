# SPDX-License-Identifier: MIT
# Copyright (c) 2026 the ORVIK developers
"""ORVIK's LV2 build in Ardour 7, headless through its Lua session tool:
Ardour finds the bundle in ~/.lv2 by itself, a session gets a MIDI track with
ORVIK instantiated by its URI and is saved; the plug-in's saved state is given
a kit and the session a MIDI clip that also turns the master volume down by
controller 7, and the session is reopened; Ardour exports the clip, which must
match `orvik render`; saved again, the session's state for ORVIK holds the
kit, samples included, with the controller's volume, while the session's own
value for that port is still the old one. Reopened once more with the notes
alone, the export matches the render of the saved kit: the stale port value
did not undo what the controller set."""

import os
import shutil
import xml.etree.ElementTree as ET

import ardour_session as ardour
import hostrig as rig
import lv2rig


def state_file(folder, session_file):
    """The state.ttl of ORVIK's processor as the session file names it."""
    root = ET.parse(session_file).getroot()
    processor = root.find(f".//Processor[@type='lv2'][@unique-id='{lv2rig.URI}']")
    if processor is None:
        rig.fail("the saved session holds no LV2 processor for ORVIK")
    node = processor.find("lv2")
    state_dir = node.get("state-dir") if node is not None else None
    if not state_dir:
        rig.fail("Ardour saved no state folder for ORVIK")
    return os.path.join(folder, "plugins", processor.get("id"), state_dir, "state.ttl")


# Controller 7 at the clip's start: the master volume, a parameter ORVIK changes itself.
MASTER_VOLUME_CC = 40


def write_clip_with_volume(path):
    rig.write_clip(path)
    clip = rig.mido.MidiFile(path)
    clip.tracks[0].insert(1, rig.mido.Message("control_change", control=7, value=MASTER_VOLUME_CC,
                                              time=0))
    clip.save(path)


def export(r, folder, name, exports):
    out = ardour.lua(r, ardour.PLAY.format(folder=folder, name=name, block=ardour.BLOCK,
                                           out=exports, preset=ardour.PRESET_ID),
                     "play", lambda: (shutil.rmtree(exports, ignore_errors=True),
                                      os.makedirs(exports)))
    if "plug-in: ORVIK" not in out or "region: clip" not in out:
        rig.fail("the reopened session lacks ORVIK or the clip:\n" + out[-2000:])
    exported = [f for f in os.listdir(exports) if f.endswith(".wav")]
    if len(exported) != 1:
        rig.fail(f"Ardour exported {exported}")
    return os.path.join(exports, exported[0])


def main():
    rig.require_programs("Ardour", ardour.LUA, "sox")
    r = rig.Rig("ardour-lv2")
    try:
        lv2rig.install(r)
        export_dir = os.path.join(r.env["XDG_CONFIG_HOME"], "ardour7", "export")
        os.makedirs(export_dir)
        with open(os.path.join(export_dir, "orvik-test.format"), "w") as f:
            f.write(ardour.FORMAT)
        with open(os.path.join(export_dir, "orvik-test.preset"), "w") as f:
            f.write(ardour.PRESET)

        kit, clip, reference = r.path("kit.ovk"), r.path("clip.mid"), r.path("render.wav")
        rig.make_kit(kit, {1: os.path.join(rig.SAMPLES, "clave.wav"),
                           2: os.path.join(rig.SAMPLES, "closed-hat.wav")})
        with open(kit, "rb") as f:
            kit_bytes = f.read()
        write_clip_with_volume(clip)
        rig.render(kit, clip, reference, ardour.RATE)

        name = "orvik"
        folder, session_file = ardour.created_session(r, name, lv2rig.URI, "LV2")

        state = state_file(folder, session_file)
        with open(state) as f:
            text = f.read()
        if lv2rig.kit_in_turtle(text) is None:
            rig.fail(f"Ardour's saved state {state} holds no kit")
        with open(state, "w") as f:
            f.write(lv2rig.with_kit(text, kit_bytes))
        tree = ET.parse(session_file)
        ardour.give_clip(tree.getroot(), folder, name, clip)
        tree.write(session_file, encoding="UTF-8", xml_declaration=True)
        rig.note("instantiated by URI and saved; the saved state given the kit")

        exports = r.path("export")
        rig.compare_with_render(export(r, folder, name, exports), reference, ardour.BLOCK)
        with open(state_file(folder, session_file)) as f:
            saved = lv2rig.kit_in_turtle(f.read())
        if saved is None or rig.pad_one(r, saved) != "clave" or saved == kit_bytes:
            rig.fail("saved again, the session's state for ORVIK is not the kit with the "
                     "controller's volume")
        stale = ET.parse(session_file).getroot().find(
            f".//Processor[@unique-id='{lv2rig.URI}']/lv2/Port[@symbol='master_volume']")
        rig.note(f"reopened with the kit, played the clip like the render, saved the kit again; "
                 f"the session's master_volume port value: "
                 f"{stale.get('value') if stale is not None else None}")

        # The notes alone: what sounds is the saved kit's volume, whatever the port says.
        saved_kit, plain, again = r.path("saved.ovk"), r.path("plain.mid"), r.path("again.wav")
        with open(saved_kit, "wb") as f:
            f.write(saved)
        rig.write_clip(plain)
        shutil.copy(plain, os.path.join(folder, "interchange", name, "midifiles", "clip.mid"))
        rig.render(saved_kit, plain, again, ardour.RATE)
        rig.compare_with_render(export(r, folder, name, exports), again, ardour.BLOCK)
        rig.note("reopened again: the controller's volume stood, the stale port value did not "
                 "undo it")
    except SystemExit:
        r.close()
        raise
    r.close()
    shutil.rmtree(r.root, ignore_errors=True)


if __name__ == "__main__":
    main()
