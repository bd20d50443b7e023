// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

// The engine the engine tests drive: the kit with its default parameters at
// a chosen rate with program 0 applied, a stand-in for the editor (closed
// unless a test opens it), samples swapped into pads as a checked file is, parameter
// writes as the host makes them, MIDI through the intake, blocks rendered as
// the audio callback renders them (busy flag, parameter pass, frames), and
// the kit image as bytes.

#include "engine/EditorLink.h"
#include "engine/SoundEngine.h"
#include "files/SampleSlot.h"
#include "params/BusyGuard.h"
#include "params/Kit.h"
#include "params/ParameterTemplates.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

namespace orvik::test {

// Small deterministic generator, the same on every platform.
struct Lcg {
    std::uint32_t state;
    std::uint32_t next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
    float unit() { return static_cast<float>(below(1001)) / 1000.0f; }
};

using Frame = std::array<double, FRAME_CHANNELS>;

struct Midi {
    int status;
    int data1;
    int data2;
    int deltaFrames = 0;
};

// The loudness curve, computed here from its definition.
inline double expectedGain(int i) {
    if (i == 0) {
        return 0.0;
    }
    const double shape = std::pow(101.0, (4096 - i) / 4096.0);
    return static_cast<float>(std::pow(10.0, (1.0 - shape) * 0.05));
}

// Normalised values of a few settings.
constexpr float POLY = 1.0f;
constexpr float NOTE_OFF_MODE = 1.0f;
inline float chokeGroupValue(int group) {
    return (group + 1) / 5.0f;
} // group 0..4
inline float maxVoicesValue(int n) {
    return (n - 1) / 63.0f;
}

// The engine's view of an editor whose window is closed or open, recording what reaches it.
class FakeEditor : public EditorLink {
public:
    bool open = false;
    char names[PAD_COUNT][PAD_NAME_SIZE] = {};
    int selected = 0;
    int shown = 0;
    int refreshes = 0;

    bool isOpen() const override { return open; }
    char* padName(int pad) override { return names[pad]; }
    void showPadName(int, const char*) override { ++shown; }
    void setSelectedPad(int pad) override { selected = pad; }
    void refreshSelectedPad(int) override { ++refreshes; }
    void refreshPadStrips() override { ++refreshes; }
    void refreshGlobals() override { ++refreshes; }
    void setPadLight(int, bool) override {}
};

class EngineRig {
public:
    explicit EngineRig(int rate = 44100)
        : kit(PROGRAM_COUNT, PARAM_COUNT, "ORVIK Kit", templates.table()),
          engine(std::make_unique<SoundEngine>(&kit)) {
        EXPECT_EQ(engine->init(rate), RESULT_OK);
        EXPECT_EQ(engine->setSampleRate(rate), RESULT_OK);
        engine->selectProgram(0);
        engine->applyParameterChanges(true);
        engine->editor = &editor;
    }

    ParameterDescriptor& param(int index) { return *engine->params[index]; }

    void set(int index, float value) {
        ParameterDescriptor* d = kit.getProgramParams(0)[index];
        d->setValue(value);
        d->changed = 1;
    }
    void setPad(int pad, int kind, float value) { set(PARAMS_PER_PAD * pad + kind, value); }

    // Puts a 16-bit mono sample into pad p the way a load does once the file is read (any
    // rate: no file reader halves it); the voices stop.
    void load(int pad, const std::vector<std::int16_t>& frames, std::uint32_t rate = 44100) {
        SampleSlot slot;
        slot.rate = rate;
        slot.bitsPerSample = 16;
        slot.channels = 1;
        slot.frameCount = static_cast<std::int32_t>(frames.size());
        EXPECT_TRUE(slot.allocateFrames(frames.size() * sizeof(std::int16_t)));
        for (std::size_t i = 0; i < frames.size(); ++i) {
            slot.frames[i] = frames[i];
        }
        engine->swapPadSample(pad, slot);
    }

    void note(int note, int velocity = 100, int delta = 0) {
        engine->queueEvent(EVENT_NOTE_ON, note, velocity, delta);
    }
    void noteOff(int note, int delta = 0) { engine->queueEvent(EVENT_NOTE_OFF, note, 0, delta); }

    void midi(const std::vector<Midi>& messages) {
        std::vector<MidiEvent> events(messages.size());
        for (std::size_t i = 0; i < messages.size(); ++i) {
            events[i].deltaFrames = messages[i].deltaFrames;
            events[i].status = static_cast<std::uint8_t>(messages[i].status);
            events[i].data1 = static_cast<std::uint8_t>(messages[i].data1);
            events[i].data2 = static_cast<std::uint8_t>(messages[i].data2);
        }
        engine->processEvents(events.data(), static_cast<int>(events.size()));
    }

    // One audio block as the callback renders it (with the block render, or
    // frame by frame with the reference render).
    std::vector<Frame> block(int frames, bool frameByFrame = false) {
        std::vector<Frame> out(static_cast<std::size_t>(frames));
        const BusyGuard busy(kit, BusyGuard::Wait::Spinning);
        engine->applyParameterChanges(false);
        if (frameByFrame) {
            for (int i = 0; i < frames; ++i) {
                out[static_cast<std::size_t>(i)].fill(0.0);
                engine->renderFrame(i, out[static_cast<std::size_t>(i)].data());
            }
        } else {
            std::vector<double> channels(static_cast<std::size_t>(frames) * FRAME_CHANNELS);
            double* lanes[FRAME_CHANNELS];
            for (int k = 0; k < FRAME_CHANNELS; ++k) {
                lanes[k] = channels.data() + static_cast<std::size_t>(k) * frames;
            }
            engine->renderFrames(0, frames, lanes);
            for (int i = 0; i < frames; ++i) {
                for (int k = 0; k < FRAME_CHANNELS; ++k) {
                    out[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)] = lanes[k][i];
                }
            }
        }
        return out;
    }

    // Indices of the voices in pad p's list, oldest first.
    std::vector<int> padVoices(int pad) const { return voicesOf(engine->padLists[pad]); }
    std::vector<int> noteVoices(int note) const { return voicesOf(engine->noteLists[note]); }
    Voice& voice(int v) { return engine->voices[v]; }

    static std::vector<int> voicesOf(const VoiceList& list) {
        std::vector<int> v;
        for (const VoiceNode* n = list.head; n != nullptr; n = n->next[list.link]) {
            v.push_back(n->voice);
        }
        return v;
    }

    // serializeKit's image as bytes.
    std::vector<std::uint8_t> image() {
        std::int32_t size = 0;
        const std::uint8_t* p = engine->serializeKit(&size);
        return p ? std::vector<std::uint8_t>(p, p + size) : std::vector<std::uint8_t>();
    }
    // The pad's sample data bytes, empty when the pad has none.
    std::vector<std::uint8_t> padData(int pad) {
        const SampleSlot& s = engine->sampleSlots[pad];
        if (engine->padSampleData[pad] == nullptr) {
            return {};
        }
        EXPECT_EQ(engine->padSampleData[pad], s.frames);
        EXPECT_EQ(engine->padSampleFormat[pad], &s);
        const auto* b = reinterpret_cast<const std::uint8_t*>(s.frames);
        return std::vector<std::uint8_t>(b, b + s.dataBytes());
    }

    ParameterTemplates templates;
    Kit kit;
    FakeEditor editor;
    std::unique_ptr<SoundEngine> engine;
};

// The pool's invariants: the links of every list agree, every voice below
// the limit is in the free list or in exactly one pad list, a voice is in at
// most one note list and only while in a pad list, the nodes name the lists
// that hold them, and a choke group only claims a voice of its own pads.
inline ::testing::AssertionResult poolIsConsistent(const SoundEngine& e) {
    std::ostringstream why;
    int seen[VOICE_COUNT] = {};
    int noteSeen[VOICE_COUNT] = {};
    auto walk = [&](const VoiceList& list, const char* name, int id, int expectPad,
                    int expectNote) {
        const VoiceNode* prev = nullptr;
        int steps = 0;
        for (const VoiceNode* n = list.head; n != nullptr; n = n->next[list.link]) {
            if (++steps > VOICE_COUNT) {
                why << name << " " << id << " loops; ";
                return;
            }
            if (n->prev[list.link] != prev) {
                why << name << " " << id << " back link wrong at voice " << n->voice << "; ";
            }
            if (expectNote < 0) {
                ++seen[n->voice];
                if (n->pad != expectPad) {
                    why << "voice " << n->voice << " in " << name << " " << id << " names pad "
                        << n->pad << "; ";
                }
            } else {
                ++noteSeen[n->voice];
                if (n->note != expectNote) {
                    why << "voice " << n->voice << " in note list " << id << " names note "
                        << n->note << "; ";
                }
            }
            prev = n;
        }
        if (list.tail != prev) {
            why << name << " " << id << " tail wrong; ";
        }
    };
    walk(e.freeList, "free list", 0, -1, -1);
    for (int p = 0; p < PAD_COUNT; ++p) {
        walk(e.padLists[p], "pad list", p, p, -1);
    }
    for (int n = 0; n < MIDI_NOTE_COUNT; ++n) {
        walk(e.noteLists[n], "note list", n, -1, n);
    }
    for (int v = 0; v < VOICE_COUNT; ++v) {
        const VoiceNode& node = e.voiceNodes[v];
        const int expected = v < e.voiceLimit ? 1 : 0;
        if (seen[v] != expected) {
            why << "voice " << v << " is in " << seen[v] << " pool lists; ";
        }
        if (noteSeen[v] != (node.note != -1 ? 1 : 0)) {
            why << "voice " << v << " note " << node.note << " but in " << noteSeen[v]
                << " note lists; ";
        }
        if (node.note != -1 && node.pad == -1) {
            why << "voice " << v << " held by a note without a pad; ";
        }
    }
    for (int g = 0; g < CHOKE_GROUP_COUNT; ++g) {
        const int v = e.chokeGroupVoice[g];
        if (v == -1) {
            continue;
        }
        const int pad = e.voiceNodes[v].pad;
        if (pad == -1 || e.padChokeGroup[pad] != g) {
            why << "choke group " << g << " claims voice " << v << " of pad " << pad << "; ";
        }
    }
    const std::string text = why.str();
    if (text.empty()) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << text;
}

} // namespace orvik::test
