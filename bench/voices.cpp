// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
//
// Cost of the voices, as nanoseconds per voice per frame (the counter
// ns_per_voice_frame), for 1, 16 and 64 sounding voices with the filter and
// the pitch envelope off and on, at 44100 and 96000 Hz. Beside them three bare
// loops set the floor for this kind of voice, one frame at a time over 64
// voices (bench/FloorLoops.h). Compare
//   BM_Voices/<n>/0/0/<rate> with BM_FloorPlain (target at most 2.0x) and
//   BM_Voices/<n>/1/1/<rate> with BM_FloorFull  (target at most 1.5x).

#include "engine/SoundEngine.h"
#include "files/FileConstants.h"
#include "files/SampleSlot.h"
#include "params/BusyGuard.h"
#include "params/Kit.h"
#include "params/ParameterTemplates.h"

#include "FloorLoops.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

using namespace orvik;
using namespace orvik::bench;

namespace {

constexpr int BLOCK_FRAMES = 256;
constexpr int SAMPLE_FRAMES = 1 << 20; // about 24 s at 44100 Hz

// An engine with a long sample on every pad and `voices` voices sounding,
// spread evenly over the pads.
class PlayingEngine {
public:
    PlayingEngine(int rate, int voices, bool filter, bool pitchEnvelope)
        : kit(PROGRAM_COUNT, PARAM_COUNT, "ORVIK Kit", templates.table()),
          engine(std::make_unique<SoundEngine>(&kit)), voiceCount(voices) {
        engine->init(rate);
        engine->setSampleRate(rate);
        engine->selectProgram(0);
        const auto sample = floorNoise(SAMPLE_FRAMES, 7);
        for (int p = 0; p < PAD_COUNT; ++p) {
            installBenchSample(*engine, p, sample);
            set(p, KIND_POLY_MODE, 1.0f);
            set(p, KIND_VSO_DET, 0.53f); // a step that is not a whole frame
            if (filter) {
                set(p, KIND_VCF_CUT, 0.6f);
                set(p, KIND_VCF_Q, 0.3f);
                set(p, KIND_VCF_EG, 0.8f);
                set(p, KIND_VCF_DECY, 0.7f);
            }
            if (pitchEnvelope) {
                set(p, KIND_VSO_EG, 0.7f);
                set(p, KIND_VSO_DECY, 0.7f);
            }
        }
        engine->applyParameterChanges(true);
        engine->resetVoicePool();
        start();
    }

    void set(int pad, int kind, float value) {
        ParameterDescriptor* d = kit.getProgramParams(0)[PARAMS_PER_PAD * pad + kind];
        d->setValue(value);
        d->changed = 1;
    }

    void start() {
        engine->resetVoicePool();
        for (int v = 0; v < voiceCount; ++v) {
            engine->queueEvent(EVENT_NOTE_ON, FIRST_PAD_NOTE + v % PAD_COUNT, 100, 0);
        }
        double out[FRAME_CHANNELS] = {};
        engine->renderFrame(0, out);
    }

    int sounding() const {
        int n = 0;
        for (const VoiceList& list : engine->padLists) {
            n += list.size();
        }
        return n;
    }

    // One audio block as the callback renders it.
    void block(double* sink) {
        const BusyGuard busy(kit, BusyGuard::Wait::Spinning);
        engine->applyParameterChanges(false);
        for (int i = 0; i < BLOCK_FRAMES; ++i) {
            double out[FRAME_CHANNELS] = {};
            engine->renderFrame(i, out);
            sink[0] += out[0];
            sink[1] += out[1];
        }
    }

    ParameterTemplates templates;
    Kit kit;
    std::unique_ptr<SoundEngine> engine;
    int voiceCount;
};

void BM_Voices(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    const bool filter = state.range(1) != 0;
    const bool pitchEnvelope = state.range(2) != 0;
    const int rate = static_cast<int>(state.range(3));
    PlayingEngine rig(rate, voices, filter, pitchEnvelope);
    if (rig.sounding() != voices) {
        state.SkipWithError("voices did not start");
        return;
    }
    double sink[2] = {};
    for (auto _ : state) {
        rig.block(sink);
        benchmark::DoNotOptimize(sink);
        if (rig.sounding() != voices) {
            state.PauseTiming();
            rig.start();
            state.ResumeTiming();
        }
    }
    state.counters["ns_per_voice_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * BLOCK_FRAMES * voices,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_Voices)
    ->ArgNames({"voices", "filter", "pitchEnv", "rate"})
    ->ArgsProduct({{1, 16, 64}, {0, 1}, {0, 1}, {44100, 96000}});
BENCHMARK(BM_FloorPlain);
BENCHMARK(BM_FloorBiquads);
BENCHMARK(BM_FloorFull);
