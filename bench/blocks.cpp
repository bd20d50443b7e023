// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
// Per-frame cost of the voice's building blocks: one envelope tick, one
// sample through both filter stages, one sample player tick.
#include "engine/EngineConstants.h"
#include "engine/Envelope.h"
#include "engine/FilterSpec.h"
#include "engine/FilterStage.h"
#include "engine/FilterTableBuilder.h"
#include "engine/SamplePlayer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

using namespace orvik;

namespace {

void envelopeTick(benchmark::State& state) {
    Envelope e;
    e.setup(441, 220500, 0.0, 441);
    e.start();
    for (auto _ : state) {
        // Keeps the envelope in its attack and decay stages.
        if (e.stage != ENV_ATTACK && e.stage != ENV_DECAY) {
            e.start();
        }
        benchmark::DoNotOptimize(e.tick());
    }
}
BENCHMARK(envelopeTick);

void twoStageFilter(benchmark::State& state) {
    const FilterSpec spec = FilterSpec::voiceSpec();
    std::vector<float> table(filterTableFloatCount(spec));
    fillFilterTable(table.data(), FILTER_LOW_PASS, spec, 44100);
    FilterStage a;
    FilterStage b;
    for (FilterStage* s : {&a, &b}) {
        s->setup(44100, spec);
        s->setTable(table.data(), 300, 0);
        s->reset();
    }
    a.setQIndex(FIRST_FILTER_STAGE_Q_STEP);
    b.setQIndex(64);
    // A signal in the passband: a decaying input would leave the stages
    // working on subnormal numbers, which measures the processor instead.
    std::vector<double> input(1024);
    for (std::size_t i = 0; i < input.size(); ++i) {
        input[i] = std::lround(20000.0 * std::sin(i * 2.0 * 3.14159265358979 * 5.0 / 1024.0));
    }
    std::size_t n = 0;
    const int step = 300;
    for (auto _ : state) {
        // The voice sets the cutoff of both stages in every filtered frame.
        a.setCutoff(step);
        b.setCutoff(step);
        benchmark::DoNotOptimize(b.process(a.process(input[n])));
        n = (n + 1) & 1023;
    }
}
BENCHMARK(twoStageFilter);

// A silent tail: the state decays toward 0 and must not linger in the
// subnormal range.
void twoStageFilterSilentTail(benchmark::State& state) {
    const FilterSpec spec = FilterSpec::voiceSpec();
    std::vector<float> table(filterTableFloatCount(spec));
    fillFilterTable(table.data(), FILTER_LOW_PASS, spec, 44100);
    FilterStage a;
    FilterStage b;
    for (FilterStage* s : {&a, &b}) {
        s->setup(44100, spec);
        s->setTable(table.data(), 300, 0);
        s->reset();
    }
    a.process(30000.0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(b.process(a.process(0.0)));
    }
}
BENCHMARK(twoStageFilterSilentTail);

void playerTick(benchmark::State& state) {
    std::vector<float> fractions(FRACTION_TABLE_SIZE);
    for (int i = 0; i < FRACTION_TABLE_SIZE; ++i) {
        fractions[i] = static_cast<float>(i / 4096.0);
    }
    const int frameCount = 1 << 20;
    std::vector<std::int16_t> frames(frameCount + 8);
    for (int i = 0; i < frameCount; ++i) {
        frames[i] = static_cast<std::int16_t>(std::lround(20000.0 * std::sin(i * 0.01)));
    }
    SamplePlayer p;
    SampleSource source;
    source.playbackRate = 44100.0 * 4096.0 / 3001.0; // an uneven step, so fractions vary
    source.length = frameCount;
    source.frames = frames.data();
    source.fractions = fractions.data();
    p.setup(44100, source);
    p.restart();
    for (auto _ : state) {
        if (p.playing != 1) {
            p.restart();
        }
        benchmark::DoNotOptimize(p.tick());
    }
}
BENCHMARK(playerTick);

} // namespace
