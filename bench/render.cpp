// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
//
// The block render against the frame render, at 48000 Hz in blocks of 256
// frames, each block as the audio callback renders it (parameter pass,
// render, float outputs). The last argument picks the render: 0 frame by
// frame, 1 block (the kernels the processor runs best), 2 block with every
// voice alone (scalar), 3 block with two lanes (SSE2).
//   BM_Render/<kind>/<voices>/<render>: kind 0 plain (filter off, envelopes
//     held), 1 filter on (envelopes held), 2 full (filter, filter envelope
//     and pitch envelope moving, the notes restarted every 64 blocks);
//     counter ns_per_voice_frame, to compare
//     with BM_FloorPlain, BM_FloorBiquads and BM_FloorFull.
//   BM_Idle/<render>: no voice sounding; counter ns_per_frame.
//   BM_Groove/<render>: the demo kit playing the demo groove, looped;
//     counter ns_per_frame.

#include "engine/SoundEngine.h"
#include "files/FileConstants.h"
#include "files/SampleSlot.h"
#include "params/BusyGuard.h"
#include "params/Kit.h"
#include "params/ParameterTemplates.h"
#include "tools/orvik/render/MidiSchedule.h"

#include "FloorLoops.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace orvik;
using namespace orvik::bench;

namespace {

constexpr int RATE = 48000;
constexpr int BLOCK = FLOOR_BLOCK_FRAMES;
constexpr int SAMPLE_FRAMES = 1 << 20;
// Blocks after which full voices restart: 0.34 s, well inside their filter
// and pitch decays, so the envelopes move in every timed block.
constexpr int FULL_RESTART_BLOCKS = 64;

enum RenderKind { FRAME_RENDER = 0, BLOCK_RENDER = 1, BLOCK_SCALAR = 2, BLOCK_NARROW = 3 };

// An engine and the float outputs of one block.
class Rig {
public:
    explicit Rig(int render)
        : kit(PROGRAM_COUNT, PARAM_COUNT, "ORVIK Kit", templates.table()),
          engine(std::make_unique<SoundEngine>(&kit)), mode(render) {
        engine->init(RATE);
        engine->setSampleRate(RATE);
        engine->selectProgram(0);
        engine->applyParameterChanges(true);
        if (mode == BLOCK_SCALAR) {
            engine->blockRenderer.setLanes(0);
        } else if (mode == BLOCK_NARROW) {
            engine->blockRenderer.setLanes(LANES_NARROW);
        }
        for (int k = 0; k < FRAME_CHANNELS; ++k) {
            outputs[k] = channels[k];
        }
    }

    void set(int index, float value) {
        ParameterDescriptor* d = kit.getProgramParams(0)[index];
        d->setValue(value);
        d->changed = 1;
    }

    // One block as the callback renders it.
    void block() {
        {
            const BusyGuard busy(kit, BusyGuard::Wait::Spinning);
            engine->applyParameterChanges(false);
            if (mode == FRAME_RENDER) {
                for (int i = 0; i < BLOCK; ++i) {
                    for (double& v : frame) {
                        v = 0.0;
                    }
                    engine->renderFrame(i, frame);
                    for (int k = 0; k < FRAME_CHANNELS; ++k) {
                        channels[k][i] = static_cast<float>(frame[k]);
                    }
                }
            } else {
                engine->renderBlock(outputs, BLOCK, false);
            }
        }
        benchmark::DoNotOptimize(channels);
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
    double frame[FRAME_CHANNELS] = {};
    float channels[FRAME_CHANNELS][BLOCK] = {};
    float* outputs[FRAME_CHANNELS] = {};
};

void BM_Render(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const int voices = static_cast<int>(state.range(1));
    Rig rig(static_cast<int>(state.range(2)));
    const auto sample = floorNoise(SAMPLE_FRAMES, 7);
    for (int p = 0; p < PAD_COUNT; ++p) {
        installBenchSample(*rig.engine, p, sample);
        const int base = PARAMS_PER_PAD * p;
        rig.set(base + KIND_POLY_MODE, 1.0f);
        rig.set(base + KIND_VSO_DET, 0.53f); // a step that is not a whole frame
        if (kind >= 1) {
            rig.set(base + KIND_VCF_CUT, 0.6f);
            rig.set(base + KIND_VCF_Q, 0.3f);
        }
        if (kind == 2) {
            rig.set(base + KIND_VCF_EG, 0.8f);
            rig.set(base + KIND_VCF_DECY, 0.7f);
            rig.set(base + KIND_VSO_EG, 0.7f);
            rig.set(base + KIND_VSO_DECY, 0.7f);
        }
    }
    rig.engine->applyParameterChanges(true);
    auto start = [&rig, voices] {
        rig.engine->resetVoicePool();
        for (int v = 0; v < voices; ++v) {
            rig.engine->queueEvent(EVENT_NOTE_ON, FIRST_PAD_NOTE + v % PAD_COUNT, 100, 0);
        }
        rig.block();
        // Past the 1 ms attack: held envelopes hold from here on.
        rig.block();
    };
    start();
    if (rig.sounding() != voices) {
        state.SkipWithError("voices did not start");
        return;
    }
    // Full voices start again now and then, while their envelopes still move.
    const int restartBlocks = kind == 2 ? FULL_RESTART_BLOCKS : 0;
    int blocks = 0;
    for (auto _ : state) {
        rig.block();
        if (rig.sounding() != voices || ++blocks == restartBlocks) {
            state.PauseTiming();
            start();
            blocks = 0;
            state.ResumeTiming();
        }
    }
    setVoiceFrameCounter(state, voices);
}

void setFrameCounter(benchmark::State& state) {
    state.counters["ns_per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * BLOCK,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Idle(benchmark::State& state) {
    Rig rig(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        rig.block();
    }
    setFrameCounter(state);
}

void BM_Groove(benchmark::State& state) {
    Rig rig(static_cast<int>(state.range(0)));
    const std::string examples = ORVIK_EXAMPLES_DIR;
    if (rig.engine->loadKitFile((examples + "/demo-kit.ovk").c_str()) != KIT_APPLIED) {
        state.SkipWithError("demo kit not loaded");
        return;
    }
    struct Timed {
        std::int64_t frame;
        int type;
        int note;
        int velocity;
    };
    std::vector<Timed> events;
    const MidiSchedule groove = MidiSchedule::load(examples + "/demo-groove.mid");
    for (const MidiSchedule::Message& m : groove.messages()) {
        if (m.isNoteOn() || m.isNoteOff()) {
            events.push_back({groove.frameOf(m, RATE),
                              m.isNoteOn() ? EVENT_NOTE_ON : EVENT_NOTE_OFF, m.bytes[1],
                              m.bytes[2]});
        }
    }
    // Four bars and the last notes' tails, then again from the start.
    const std::int64_t length = groove.lastNoteOffFrame(RATE) + RATE;
    std::int64_t at = 0;
    std::size_t next = 0;
    for (auto _ : state) {
        while (next < events.size() && events[next].frame < at + BLOCK) {
            const Timed& e = events[next++];
            rig.engine->queueEvent(e.type, e.note, e.velocity, static_cast<int>(e.frame - at));
        }
        rig.block();
        at += BLOCK;
        if (at >= length) {
            at = 0;
            next = 0;
        }
    }
    setFrameCounter(state);
}

} // namespace

BENCHMARK(BM_Render)
    ->ArgNames({"kind", "voices", "render"})
    ->ArgsProduct({{0, 1, 2},
                   {1, 16, 64},
                   {FRAME_RENDER, BLOCK_RENDER, BLOCK_SCALAR, BLOCK_NARROW}});
BENCHMARK(BM_Idle)->ArgName("render")->DenseRange(FRAME_RENDER, BLOCK_RENDER);
BENCHMARK(BM_Groove)->ArgName("render")->DenseRange(FRAME_RENDER, BLOCK_NARROW);
BENCHMARK(BM_FloorPlain);
BENCHMARK(BM_FloorBiquads);
BENCHMARK(BM_FloorFull);
