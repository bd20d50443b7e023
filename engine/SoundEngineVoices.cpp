// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
//
// The engine's MIDI intake and voice pool: note events in, voices chosen by
// the pad's poly, mono, choke-group and single-voice rules (stealing when
// none is free), note-off and all-notes-off, retirement of finished voices
// and the editor's pad auditions.

#include "engine/EditorLink.h"
#include "engine/SoundEngine.h"
#include "files/SampleSlot.h"
#include "params/BusyGuard.h"
#include "params/Kit.h"
#include "params/ParamConstants.h"

namespace orvik {

void SoundEngine::processEvents(const MidiEvent* events, int count) {
    if (events == nullptr) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        const MidiEvent& midi = events[i];
        const int status = midi.status;
        const int data1 = midi.data1 & MIDI_DATA_MASK;
        const int data2 = midi.data2 & MIDI_DATA_MASK;
        const int kind = status & MIDI_STATUS_KIND_MASK;

        if (kind == MIDI_NOTE_ON || kind == MIDI_NOTE_OFF) {
            const bool noteOn = kind == MIDI_NOTE_ON && data2 != 0;
            queueEvent(noteOn ? EVENT_NOTE_ON : EVENT_NOTE_OFF, data1, data2, midi.deltaFrames);
            if (editor != nullptr && data1 >= FIRST_PAD_NOTE &&
                data1 < FIRST_PAD_NOTE + PAD_COUNT && editor->isOpen()) {
                editor->setPadLight(data1, noteOn);
            }
        } else if (kind == MIDI_CONTROL_CHANGE) {
            const float x = static_cast<float>(data2) * MIDI_CONTROL_SCALE;
            if (data1 == CC_MASTER_VOLUME) {
                if (parameterWriter != nullptr) {
                    parameterWriter->setParameter(PARAM_MASTER_VOL, x);
                }
            } else if (data1 >= CC_FIRST_PAD_PARAMETER && data1 <= CC_LAST_PAD_PARAMETER) {
                // The channel chooses the pad, the controller one of its parameters.
                const int index =
                    PARAMS_PER_PAD * (status & MIDI_CHANNEL_MASK) + data1 - CC_FIRST_PAD_PARAMETER;
                if (parameterWriter != nullptr) {
                    parameterWriter->setParameter(index, x);
                }
            } else if (data1 == CC_ALL_NOTES_OFF) {
                // Acts at once, not at its frame. The lists are shared with
                // auditions and program changes on other threads, which hold
                // the busy flag while they rewrite them.
                const BusyGuard busy(kit, BusyGuard::Wait::Spinning);
                releaseAllNotes();
            }
        }
    }
}

bool SoundEngine::padHasSample(int pad) const {
    // Notes need voices set up for the current rate.
    return voicesUsable && pad >= 0 && pad < PAD_COUNT && sampleSlots &&
           sampleSlots[pad].frames != nullptr;
}

void SoundEngine::handleEvent(const NoteEvent& event) {
    const int pad = event.note - FIRST_PAD_NOTE;
    if (!padHasSample(pad)) {
        return;
    }
    if (event.type == EVENT_NOTE_ON) {
        const int v = allocateVoice(event.note, pad);
        if (v >= 0) {
            startVoice(v, event.velocity, pad);
        }
    } else if (event.type == EVENT_NOTE_OFF) {
        releaseNote(event.note);
    }
}

int SoundEngine::allocateVoice(int note, int pad) {
    return padPoly[pad] != 0 ? allocatePolyVoice(note, pad) : allocateMonoVoice(note, pad);
}

void SoundEngine::startVoice(int voice, int velocity, int pad) {
    Voice& v = voices[voice];
    v.programIndex = programIndex;
    v.params = params;
    v.noteOn(velocity, pad);
}

void SoundEngine::dropChokeClaims(int voice) {
    for (int& claimed : chokeGroupVoice) {
        if (claimed == voice) {
            claimed = -1;
        }
    }
}

int SoundEngine::takeOverVoice(VoiceNode& node, int note, int pad) {
    // Whatever the voice did before, no choke group may still count it as
    // its own: a stale claim would later take it from another pad's list, or
    // out of the free list, and break the lists.
    dropChokeClaims(node.voice);
    if (node.note != -1) {
        // A released voice's sound is left as it is.
        Voice& v = voices[node.voice];
        if (v.noteOffMode == NOTE_OFF_RELEASE) {
            // The new note then starts from silence; an Ignore voice carries on
            // from its current level instead.
            v.ampEnv.startRelease();
        }
        noteLists[node.note].remove(&node);
        node.note = -1;
    }
    if (node.pad != -1) {
        padLists[node.pad].remove(&node);
    } else {
        freeList.remove(&node);
    }
    padLists[pad].append(&node);
    noteLists[note].append(&node);
    node.pad = pad;
    node.note = note;
    return node.voice;
}

int SoundEngine::stealVoice(int note, int pad) {
    for (int p = PAD_COUNT - 1; p >= 0; --p) {
        if (VoiceNode* node = padLists[p].head) {
            return takeOverVoice(*node, note, pad);
        }
    }
    return -1;
}

int SoundEngine::allocatePolyVoice(int note, int pad) {
    // A free voice first; else the pad's own oldest voice makes room for its
    // newest note.
    VoiceNode* node = freeList.head != nullptr ? freeList.head : padLists[pad].head;
    return node != nullptr ? takeOverVoice(*node, note, pad) : stealVoice(note, pad);
}

int SoundEngine::allocateMonoVoice(int note, int pad) {
    if (voiceLimit == 1) {
        // One voice for everything, whatever it is doing.
        return takeOverVoice(voiceNodes[0], note, pad);
    }

    const int group = padChokeGroup[pad];
    if (group < 0 || group >= CHOKE_GROUP_COUNT) {
        // A mono pad retriggers its own voice even when others are free.
        VoiceNode* node = padLists[pad].head != nullptr ? padLists[pad].head : freeList.head;
        return node != nullptr ? takeOverVoice(*node, note, pad) : stealVoice(note, pad);
    }

    const int claimed = chokeGroupVoice[group];
    int v = -1;
    if (claimed >= 0 && claimed < VOICE_COUNT) {
        // The group's sounding voice moves to this pad at once, with no fade.
        v = takeOverVoice(voiceNodes[claimed], note, pad);
    } else if (VoiceNode* node = freeList.head) {
        v = takeOverVoice(*node, note, pad);
    } else {
        v = stealVoice(note, pad);
    }
    chokeGroupVoice[group] = v;
    return v;
}

void SoundEngine::releaseHeldVoice(VoiceNode& node) {
    noteLists[node.note].remove(&node);
    node.note = -1;
    Voice& v = voices[node.voice];
    if (v.noteOffMode == NOTE_OFF_RELEASE && v.ampEnv.stage < ENV_RELEASE) {
        v.ampEnv.startRelease();
    }
}

void SoundEngine::releaseNote(int note) {
    if (note < 0 || note >= MIDI_NOTE_COUNT) {
        return;
    }
    if (VoiceNode* node = noteLists[note].head) {
        releaseHeldVoice(*node);
    }
}

void SoundEngine::releaseAllNotes() {
    for (VoiceList& list : padLists) {
        for (VoiceNode* node = list.head; node != nullptr; node = node->next[list.link]) {
            if (node->note != -1) {
                releaseHeldVoice(*node);
            }
        }
    }
}

void SoundEngine::retireVoice(int voice) {
    if (voice < 0 || voice >= VOICE_COUNT) {
        return;
    }
    VoiceNode& node = voiceNodes[voice];
    Voice& v = voices[voice];
    // A voice dropped by a pool reset is in no pad list; it only goes quiet.
    if (node.pad != -1) {
        padLists[node.pad].remove(&node);
        if (node.note != -1) {
            noteLists[node.note].remove(&node);
            node.note = -1;
        }
        freeList.append(&node);
        dropChokeClaims(voice);
        node.pad = -1;
    }
    v.active = 0;
    v.ampEnv.startRelease();
    v.filterEnv.startRelease();
    v.pitchEnv.startRelease();
}

void SoundEngine::auditionPad(int pad) {
    if (kit == nullptr) {
        return;
    }
    const BusyGuard busy(kit, BusyGuard::Wait::Yielding);
    if (padHasSample(pad)) {
        const int v = allocateVoice(FIRST_PAD_NOTE + pad, pad);
        if (v >= 0) {
            startVoice(v, AUDITION_VELOCITY, pad);
        }
    }
}

void SoundEngine::releasePad(int pad) {
    if (kit == nullptr) {
        return;
    }
    const BusyGuard busy(kit, BusyGuard::Wait::Yielding);
    if (padHasSample(pad)) {
        releaseNote(FIRST_PAD_NOTE + pad);
    }
}

} // namespace orvik
