#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 the ORVIK developers
#
# Renders every instrument of a Hydrogen drum kit at velocities 127, 90 and 40
# with Hydrogen's own command-line renderer (h2cli, Debian's hydrogen) and
# prints each note's peak: the reference the kit import test compares ORVIK's
# render of the imported kit against. h2cli renders in real time, so the
# figures are kept in this folder; re-make them with
#
#     tests/tools/data/make-hydrogen-peaks.py /usr/share/hydrogen/data/drumkits/GMRockKit \
#         > tests/tools/data/hydrogen-peaks-GMRockKit.txt
#     tests/tools/data/make-hydrogen-peaks.py "/usr/share/hydrogen/data/drumkits/The Black Pearl 1.0" \
#         > tests/tools/data/hydrogen-peaks-BlackPearl.txt
#
# The song has one note per bar, SPACING seconds apart, no humanising and
# Hydrogen's default pan law; a note's peak is the largest sample on either
# channel in the first half second of its bar.
import array
import copy
import math
import os
import subprocess
import sys
import tempfile
import wave
import xml.etree.ElementTree as ET

VELOCITIES = (127, 90, 40)
SPACING = 4.0  # seconds per note: a cymbal has died down by the next
WINDOW = 0.5
RATE = 44100


def sub(parent, tag, text=None):
    e = ET.SubElement(parent, tag)
    if text is not None:
        e.text = str(text)
    return e


def song_for(kit_dir):
    root = ET.parse(os.path.join(kit_dir, 'drumkit.xml')).getroot()
    for e in root.iter():
        e.tag = e.tag.split('}', 1)[-1]
    song = ET.Element('song')
    for tag, value in [('version', '1.2.0'), ('bpm', 60.0 * 4 / SPACING), ('volume', 0.5),
                       ('metronomeVolume', 0.5), ('name', 'peaks'), ('author', ''), ('notes', ''),
                       ('license', ''), ('loopEnabled', 'false'), ('patternModeMode', 'true'),
                       ('playbackTrackFilename', ''), ('playbackTrackEnabled', 'false'),
                       ('playbackTrackVolume', 0), ('action_mode', 0), ('mode', 'song'),
                       ('pan_law_type', 'RATIO_STRAIGHT_POLYGONAL'), ('pan_law_k_norm', 1.33333),
                       ('humanize_time', 0), ('humanize_velocity', 0), ('swing_factor', 0)]:
        sub(song, tag, value)
    components = sub(song, 'componentList')
    c = sub(components, 'drumkitComponent')
    sub(c, 'id', 0), sub(c, 'name', 'Main'), sub(c, 'volume', 1)
    instruments = sub(song, 'instrumentList')
    names = []
    for n, source in enumerate(root.find('instrumentList').findall('instrument')):
        i = copy.deepcopy(source)
        i.find('id').text = str(n)
        # Older kits keep their layers (or one file) in the instrument itself.
        if i.find('instrumentComponent') is None:
            component = ET.Element('instrumentComponent')
            sub(component, 'component_id', 0), sub(component, 'gain', 1)
            for layer in i.findall('layer'):
                i.remove(layer)
                component.append(layer)
            if i.find('filename') is not None and not component.findall('layer'):
                layer = sub(component, 'layer')
                sub(layer, 'filename', i.find('filename').text)
                sub(layer, 'min', 0), sub(layer, 'max', 1), sub(layer, 'gain', 1), sub(layer, 'pitch', 0)
            i.append(component)
        if i.find('pan') is None:
            pan = float(i.findtext('pan_R', '1')) - float(i.findtext('pan_L', '1'))
            sub(i, 'pan', max(-1.0, min(1.0, pan)))
        for f in i.iter('filename'):
            if f.text:
                f.text = os.path.join(os.path.abspath(kit_dir), f.text)
        if not [l for l in i.iter('layer') if l.findtext('filename')]:
            continue
        instruments.append(i)
        names.append(i.findtext('name'))
    patterns = sub(song, 'patternList')
    sequence = sub(song, 'patternSequence')
    for n, _ in enumerate(names):
        for v in VELOCITIES:
            name = 'p%d_%d' % (n, v)
            p = sub(patterns, 'pattern')
            for tag, value in [('name', name), ('category', ''), ('size', 192), ('denominator', 4),
                               ('info', '')]:
                sub(p, tag, value)
            note = sub(sub(p, 'noteList'), 'note')
            for tag, value in [('position', 0), ('leadlag', 0), ('velocity', v / 127.0), ('pan', 0),
                               ('pitch', 0), ('probability', 1), ('key', 'C0'), ('length', -1),
                               ('instrument', n), ('note_off', 'false')]:
                sub(note, tag, value)
            sub(sub(sequence, 'group'), 'patternID', name)
    return ET.ElementTree(song), names


def main():
    kit_dir = sys.argv[1]
    song, names = song_for(kit_dir)
    with tempfile.TemporaryDirectory() as scratch:
        song_path = os.path.join(scratch, 'peaks.h2song')
        wav_path = os.path.join(scratch, 'peaks.wav')
        song.write(song_path, xml_declaration=True, encoding='UTF-8')
        subprocess.run(['h2cli', '-s', song_path, '-o', wav_path, '-r', str(RATE), '-b', '16',
                        '-d', 'auto'], check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        w = wave.open(wav_path)
        channels = w.getnchannels()
        data = array.array('h', w.readframes(w.getnframes()))
    version = subprocess.run(['dpkg-query', '-W', '-f', '${Version}', 'hydrogen'],
                             capture_output=True, text=True).stdout
    print('# Peaks of h2cli (hydrogen %s) rendering %s: one note per instrument'
          % (version, os.path.basename(os.path.normpath(kit_dir))))
    print('# and velocity, made by make-hydrogen-peaks.py. instrument<TAB>velocity<TAB>peak dBFS')
    note = 0
    for name in names:
        for v in VELOCITIES:
            start = int(note * SPACING * RATE) * channels
            window = data[start:start + int(WINDOW * RATE) * channels]
            peak = max((abs(x) for x in window), default=0) / 32768.0
            print('%s\t%d\t%.2f' % (name, v, 20 * math.log10(peak) if peak > 0 else -120.0))
            note += 1


if __name__ == '__main__':
    main()
