#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 the ORVIK developers
#
# Writes demo-groove.mid: four bars of drums that play all sixteen pads
# (notes 36-51 on MIDI channel 10), 100 BPM for two bars, then 108 BPM, and a
# closing kick and crash on the first beat of bar five. Standard MIDI File
# format 1 (tempo track + drum track), 480 ticks per quarter note, note-offs
# written as note-on with velocity 0. Needs Debian's python3-mido.
#
#     /usr/bin/python3 examples/make-groove.py [OUT.mid]

import os
import sys

import mido

PPQ = 480
STEP = PPQ // 4  # a sixteenth
BAR = 16 * STEP
GATE = 90  # ticks a note is held
CHANNEL = 9  # MIDI channel 10

KICK, RIM, SNARE, CLAP, TAMBOURINE, LOW_TOM, CLOSED_HAT, MID_TOM = range(36, 44)
SHAKER, HIGH_TOM, OPEN_HAT, CONGA, COWBELL, CRASH, CLAVE, RIDE = range(44, 52)


def steps(pattern):
    """Sixteen characters, one per sixteenth: '.' rest, 'x' normal, 'X' accent, 'o' soft."""
    assert len(pattern) == 16, pattern
    return [(i, {'x': 90, 'X': 118, 'o': 50}[c]) for i, c in enumerate(pattern) if c != '.']


# One dictionary per bar: note -> pattern.
BARS = [
    {  # 1: straight beat, crash on one
        CRASH: 'X...............',
        KICK: 'X.....x.X.......',
        SNARE: '....X.......X...',
        CLOSED_HAT: 'x.x.x.x.x.x.x...',
        OPEN_HAT: '..............x.',
        SHAKER: 'oooooooooooooooo',
        RIM: '...............o',
    },
    {  # 2: clap and tambourine join
        KICK: 'X.....x.X..x....',
        SNARE: '....X.......X...',
        CLAP: '....x.......x...',
        CLOSED_HAT: 'x.x.x.x.x.x.x.x.',
        TAMBOURINE: '....x.......x..x',
        SHAKER: 'oooooooooooooooo',
        CONGA: '..........x.x...',
    },
    {  # 3: new tempo, ride and cowbell, crash on one
        CRASH: 'X...............',
        KICK: 'X.....x.X.....x.',
        SNARE: '....X.......X...',
        RIDE: 'x.x.x.x.x.x.x.x.',
        COWBELL: 'X...x...X...x.x.',
        CONGA: '...x..x....x..x.',
        CLAVE: 'x..x..x...x.x...',
    },
    {  # 4: ride, then a tom fill over the last beat
        KICK: 'X.....x.X.......',
        SNARE: '....X.....o.....',
        RIDE: 'x.x.x.x.x.x.....',
        CLAVE: 'x..x..x.........',
        HIGH_TOM: '............Xx..',
        MID_TOM: '..............x.',
        LOW_TOM: '...............X',
    },
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, 'demo-groove.mid')

    events = []  # (tick, order, message); note-offs sort before note-ons at one tick
    for bar, parts in enumerate(BARS):
        for note, pattern in parts.items():
            for step, velocity in steps(pattern):
                start = bar * BAR + step * STEP
                events.append((start, 1, note, velocity))
                events.append((start + GATE, 0, note, 0))
    end = len(BARS) * BAR
    for note in (KICK, CRASH):
        events.append((end, 1, note, 118))
        events.append((end + GATE, 0, note, 0))
    events.sort()

    drums = mido.MidiTrack()
    drums.append(mido.MetaMessage('track_name', name='ORVIK demo drums', time=0))
    now = 0
    for tick, _, note, velocity in events:
        drums.append(mido.Message('note_on', channel=CHANNEL, note=note, velocity=velocity,
                                  time=tick - now))
        now = tick

    tempo = mido.MidiTrack()
    tempo.append(mido.MetaMessage('track_name', name='ORVIK demo groove', time=0))
    tempo.append(mido.MetaMessage('time_signature', numerator=4, denominator=4, time=0))
    tempo.append(mido.MetaMessage('set_tempo', tempo=mido.bpm2tempo(100), time=0))
    tempo.append(mido.MetaMessage('set_tempo', tempo=mido.bpm2tempo(108), time=2 * BAR))

    mid = mido.MidiFile(type=1, ticks_per_beat=PPQ)
    mid.tracks.append(tempo)
    mid.tracks.append(drums)
    mid.save(out)

    played = sorted({note for _, _, note, _ in events})
    assert played == list(range(36, 52)), played
    print('wrote', out)


if __name__ == '__main__':
    main()
