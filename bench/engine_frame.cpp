// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
//
// Cost of the engine frame around the voices: a 64-frame block of
// renderFrame with no voice sounding and no event waiting.

#include "engine/SoundEngine.h"
#include "params/Kit.h"
#include "params/ParameterTemplates.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace orvik;

namespace {

constexpr int BLOCK_FRAMES = 64;

void BM_EmptyBlock(benchmark::State& state) {
    ParameterTemplates templates;
    Kit kit(PROGRAM_COUNT, PARAM_COUNT, "ORVIK Kit", templates.table());
    auto engine = std::make_unique<SoundEngine>(&kit);
    engine->init(44100);
    engine->setSampleRate(44100);
    engine->selectProgram(0);
    engine->applyParameterChanges(true);
    double frame[FRAME_CHANNELS];
    for (auto _ : state) {
        for (int i = 0; i < BLOCK_FRAMES; ++i) {
            for (double& v : frame) {
                v = 0.0;
            }
            engine->renderFrame(i, frame);
            benchmark::DoNotOptimize(frame);
        }
    }
    state.SetItemsProcessed(state.iterations() * BLOCK_FRAMES);
}
BENCHMARK(BM_EmptyBlock);

} // namespace
