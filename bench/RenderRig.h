// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

// An engine rendering blocks as the audio callback does (busy flag,
// parameter pass, render, float outputs), set up as one of the render
// benchmarks' scenes: held voices of one kind, a random kit, or the demo
// kit playing the demo groove. Shared by bench_render and the callgrind
// counter (bench/callgrind).

#include "engine/SoundEngine.h"
#include "files/FileConstants.h"
#include "params/BusyGuard.h"
#include "params/Kit.h"
#include "params/ParameterTemplates.h"
#include "tools/orvik/render/MidiSchedule.h"

#include "FloorLoops.h"

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace orvik::bench {

constexpr int RIG_RATE = 48000;
constexpr int RIG_BLOCK_MAX = 4096;
constexpr int RIG_SAMPLE_FRAMES = 1 << 20;
// Frames after which full voices and random kits restart their notes: 0.34 s,
// well inside the full voices' filter and pitch decays, so the envelopes
// move in every block.
constexpr int RIG_RESTART_FRAMES = 64 * FLOOR_BLOCK_FRAMES;

enum RenderKind { FRAME_RENDER = 0, BLOCK_RENDER = 1, BLOCK_SCALAR = 2, BLOCK_NARROW = 3 };
// The scenes: held voices (plain, filter on, filter and pitch envelopes
// moving), a kit with every pad parameter random, the demo groove.
enum SceneKind {
    SCENE_PLAIN = 0,
    SCENE_FILTER = 1,
    SCENE_FULL = 2,
    SCENE_RANDOM = 3,
    SCENE_GROOVE = 4
};

class RenderRig {
public:
    RenderRig(int render, int blockFrames)
        : kit(PROGRAM_COUNT, PARAM_COUNT, "ORVIK Kit", templates.table()),
          engine(std::make_unique<SoundEngine>(&kit)), mode(render), frames(blockFrames) {
        engine->init(RIG_RATE);
        engine->setSampleRate(RIG_RATE);
        engine->selectProgram(0);
        engine->applyParameterChanges(true);
        if (mode == BLOCK_SCALAR) {
            engine->blockRenderer.setLanes(0);
        } else if (mode == BLOCK_NARROW) {
            engine->blockRenderer.setLanes(LANES_NARROW);
        }
        channels.resize(static_cast<std::size_t>(FRAME_CHANNELS) * RIG_BLOCK_MAX);
        for (int k = 0; k < FRAME_CHANNELS; ++k) {
            outputs[k] = channels.data() + static_cast<std::size_t>(k) * RIG_BLOCK_MAX;
        }
    }

    void set(int index, float value) {
        ParameterDescriptor* d = kit.getProgramParams(0)[index];
        d->setValue(value);
        d->changed = 1;
    }

    // Held voices of one kind, or a random kit, on a long noise sample on
    // every pad. False when the voices did not start.
    bool setUpVoices(int scene, int voiceCount) {
        voices = voiceCount;
        const auto sample = floorNoise(RIG_SAMPLE_FRAMES, 7);
        std::mt19937 random(11);
        for (int p = 0; p < PAD_COUNT; ++p) {
            installBenchSample(*engine, p, sample);
            const int base = PARAMS_PER_PAD * p;
            if (scene == SCENE_RANDOM) {
                for (int k = 0; k < PARAMS_PER_PAD; ++k) {
                    set(base + k, static_cast<float>(random() % 1001) / 1000.0f);
                }
                set(base + KIND_MUTE, 0.0f);
                set(base + KIND_SOLO, 0.0f);
            } else {
                set(base + KIND_VSO_DET, 0.53f); // a step that is not a whole frame
            }
            set(base + KIND_POLY_MODE, 1.0f);
            if (scene == SCENE_FILTER || scene == SCENE_FULL) {
                set(base + KIND_VCF_CUT, 0.6f);
                set(base + KIND_VCF_Q, 0.3f);
            }
            if (scene == SCENE_FULL) {
                set(base + KIND_VCF_EG, 0.8f);
                set(base + KIND_VCF_DECY, 0.7f);
                set(base + KIND_VSO_EG, 0.7f);
                set(base + KIND_VSO_DECY, 0.7f);
            }
        }
        engine->applyParameterChanges(true);
        restartFrames = scene == SCENE_FULL || scene == SCENE_RANDOM ? RIG_RESTART_FRAMES : 0;
        startNotes();
        return scene == SCENE_RANDOM || sounding() == voices;
    }

    // The demo kit and groove. False when either is missing.
    bool setUpGroove(const std::string& examples) {
        if (engine->loadKitFile((examples + "/demo-kit.ovk").c_str()) != KIT_APPLIED) {
            return false;
        }
        const MidiSchedule groove = MidiSchedule::load(examples + "/demo-groove.mid");
        for (const MidiSchedule::Message& m : groove.messages()) {
            if (m.isNoteOn() || m.isNoteOff()) {
                events.push_back({groove.frameOf(m, RIG_RATE),
                                  m.isNoteOn() ? EVENT_NOTE_ON : EVENT_NOTE_OFF, m.bytes[1],
                                  m.bytes[2]});
            }
        }
        // Four bars and the last notes' tails, then again from the start.
        grooveLength = groove.lastNoteOffFrame(RIG_RATE) + RIG_RATE;
        return !events.empty();
    }

    // One block as the callback renders it, with the scene's notes.
    void block() {
        if (grooveLength > 0) {
            while (nextEvent < events.size() && events[nextEvent].frame < at + frames) {
                const Timed& e = events[nextEvent++];
                engine->queueEvent(e.type, e.note, e.velocity, static_cast<int>(e.frame - at));
            }
        }
        render();
        at += frames;
        if (grooveLength > 0 && at >= grooveLength) {
            at = 0;
            nextEvent = 0;
        } else if (voices > 0 && ((restartFrames > 0 && at >= restartFrames) ||
                                  (restartFrames == 0 && sounding() != voices))) {
            startNotes();
        }
    }

    int sounding() const {
        int n = 0;
        for (const VoiceList& list : engine->padLists) {
            n += list.size();
        }
        return n;
    }

    ParameterTemplates templates;
    Kit kit;
    std::unique_ptr<SoundEngine> engine;
    int mode;
    int frames;
    std::vector<float> channels;
    float* outputs[FRAME_CHANNELS] = {};
    // Frames rendered so far, those of the notes' starts included.
    std::int64_t rendered = 0;

private:
    struct Timed {
        std::int64_t frame;
        int type;
        int note;
        int velocity;
    };

    void render() {
        rendered += frames;
        const BusyGuard busy(kit, BusyGuard::Wait::Spinning);
        engine->applyParameterChanges(false);
        if (mode == FRAME_RENDER) {
            for (int i = 0; i < frames; ++i) {
                for (double& v : frame) {
                    v = 0.0;
                }
                engine->renderFrame(i, frame);
                for (int k = 0; k < FRAME_CHANNELS; ++k) {
                    outputs[k][i] = static_cast<float>(frame[k]);
                }
            }
        } else {
            engine->renderBlock(outputs, frames, false);
        }
    }

    void startNotes() {
        engine->resetVoicePool();
        for (int v = 0; v < voices; ++v) {
            engine->queueEvent(EVENT_NOTE_ON, FIRST_PAD_NOTE + v % PAD_COUNT, 100, 0);
        }
        // Past the 1 ms attack: held envelopes hold from here on.
        const int saved = frames;
        frames = FLOOR_BLOCK_FRAMES;
        render();
        render();
        frames = saved;
        at = 0;
    }

    double frame[FRAME_CHANNELS] = {};
    int voices = 0;
    int restartFrames = 0;
    std::int64_t at = 0;
    std::vector<Timed> events;
    std::size_t nextEvent = 0;
    std::int64_t grooveLength = 0;
};

} // namespace orvik::bench
