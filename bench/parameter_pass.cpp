// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
//
// Cost of the parameter pass that runs at the start of every audio block.

#include "engine/SoundEngine.h"
#include "params/Kit.h"
#include "params/ParameterTemplates.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace orvik;

namespace {

struct Setup {
    ParameterTemplates templates;
    Kit kit{PROGRAM_COUNT, PARAM_COUNT, "ORVIK Kit", templates.table()};
    std::unique_ptr<SoundEngine> engine = std::make_unique<SoundEngine>(&kit);

    Setup() {
        engine->init(44100);
        engine->setSampleRate(44100);
        engine->selectProgram(0);
        engine->applyParameterChanges(true);
    }
    ParameterDescriptor& param(int index) { return *kit.getProgramParams(0)[index]; }
};

void BM_NothingPending(benchmark::State& state) {
    Setup s;
    for (auto _ : state) {
        s.engine->applyParameterChanges(false);
    }
}
BENCHMARK(BM_NothingPending);

// One knob moving: a real-valued kind with a formatted text.
void BM_OneChange(benchmark::State& state) {
    Setup s;
    ParameterDescriptor& cut = s.param(PARAMS_PER_PAD * 7 + KIND_VCF_CUT);
    float value = 0.0f;
    for (auto _ : state) {
        value = value < 1.0f ? value + 0.001f : 0.0f;
        cut.setValue(value);
        cut.mark();
        s.engine->applyParameterChanges(false);
    }
}
BENCHMARK(BM_OneChange);

void BM_AllForced(benchmark::State& state) {
    Setup s;
    for (auto _ : state) {
        s.engine->applyParameterChanges(true);
    }
}
BENCHMARK(BM_AllForced);

} // namespace
