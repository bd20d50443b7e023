# SPDX-License-Identifier: MIT
# Copyright (c) 2026 the ORVIK developers
"""ORVIK's LV2 build in jalv (its GTK 3 window with ORVIK's editor embedded,
under Xvfb) on a JACK dummy server: jalv loads a state folder holding a kit,
and ORVIK plays the notes a JACK MIDI sequencer sends (recorded from its
outputs); an instance started without that state stays silent; jalv saves the
state from its own Save State dialog, and a second jalv opened from that
folder plays the same kit."""

import os

import hostrig as rig
import lv2rig

RATE = 48000
BLOCK = 512
JALV = "jalv.gtk3"
# One bar of two pads, looped by jack_midiseq: (frame, note, length in frames).
LOOP_FRAMES = RATE
NOTES = [(0, 36, 2000), (RATE // 2, 37, 2000)]
RECORD_SECONDS = 3


def start_jalv(r, name, state=None):
    loading = ["-l", state] if state else []
    child = r.start([JALV, "--jack-name", name, "-x", *loading, lv2rig.URI], f"{name}.log")
    lv2rig.wait_ports(r, [f"{name}:midi_in", f"{name}:mix_left", f"{name}:mix_right"])
    return child


def played(r, name, sequencer, out):
    """Records the instance's stereo mix while the sequencer plays into it;
    the recording's onsets (at least one a loop) and its peak."""
    lv2rig.connect(r, f"{sequencer}:out", f"{name}:midi_in")
    recorder = r.record_jack([f"{name}:mix_left", f"{name}:mix_right"], out, RECORD_SECONDS)
    recorder.wait(RECORD_SECONDS + 20)
    frames, rate = rig.read_mix(out)
    found = rig.onsets(frames, rate, gap_seconds=0.2)
    peak = rig.peak_db(frames)
    rig.note(f"{name}: {len(found)} onsets, peak {peak:.1f} dBFS")
    if len(found) < RECORD_SECONDS or peak < -40:
        rig.fail(f"{name} did not play the kit: onsets {found}, peak {peak:.1f} dBFS")


def main():
    rig.require_programs("jalv", JALV, "jackd", "jack_midiseq", "jack_rec", "jack_connect", "Xvfb",
                         "xdotool", "sox")
    r = rig.Rig("jalv")
    try:
        lv2rig.install(r)
        r.start_display()
        r.start_jack(RATE, BLOCK)
        kit = r.path("kit.ovk")
        rig.make_kit(kit, {1: os.path.join(rig.SAMPLES, "clave.wav"),
                           2: os.path.join(rig.SAMPLES, "closed-hat.wav")})
        with open(kit, "rb") as f:
            kit_bytes = f.read()
        lv2rig.write_state(r.path("given"), kit_bytes)

        sequence = []
        for frame, key, length in NOTES:
            sequence += [str(frame), str(key), str(length)]
        r.start(["jack_midiseq", "seq", str(LOOP_FRAMES), *sequence], "midiseq.log")
        lv2rig.wait_ports(r, ["seq:out"])

        start_jalv(r, "first", r.path("given"))
        desktop = rig.Desktop(r)
        window = desktop.wait_window(r"ORVIK", why="jalv's window")
        played(r, "first", "seq", r.path("first.wav"))

        # jalv's own Save State dialog: the name typed is the folder it saves into.
        saved = r.path("saved")
        desktop.keys(window, "ctrl+s")
        dialog = desktop.wait_window(r"^Save State$", why="jalv's Save State dialog")
        rig.time.sleep(1)  # the dialog takes no keys until its entry is ready
        desktop.type(dialog, saved)
        rig.time.sleep(1)
        desktop.keys(dialog, "Return")
        deadline = rig.time.monotonic() + 30
        while lv2rig.kit_in_state(saved) is None and rig.time.monotonic() < deadline:
            rig.time.sleep(0.3)
        if lv2rig.kit_in_state(saved) != kit_bytes:
            rig.fail(f"jalv's saved state in {saved} does not hold the kit")
        rig.note("jalv saved the kit, samples included, in its state folder")

        start_jalv(r, "second", saved)
        played(r, "second", "seq", r.path("second.wav"))
        rig.note("a second jalv loaded the saved state and played the kit")

        # Without the state the kit is empty: what the others played came from it.
        start_jalv(r, "empty")
        lv2rig.connect(r, "seq:out", "empty:midi_in")
        recorder = r.record_jack(["empty:mix_left", "empty:mix_right"], r.path("empty.wav"), 2)
        recorder.wait(22)
        frames, _ = rig.read_mix(r.path("empty.wav"))
        if rig.peak_db(frames) > -120:
            rig.fail("an instance without the kit's state played something")
    except SystemExit:
        r.close()
        raise
    r.close()
    rig.shutil.rmtree(r.root, ignore_errors=True)


if __name__ == "__main__":
    main()
