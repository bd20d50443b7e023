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
//   BM_RandomKit/<render>: 64 notes on a kit whose every pad parameter is
//     random, restarted every 64 blocks; counter ns_per_frame.
// bench/callgrind/voice-counts.sh counts the same scenes' instructions.

#include "RenderRig.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace orvik;
using namespace orvik::bench;

namespace {

void setFrameCounter(benchmark::State& state) {
    state.counters["ns_per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * FLOOR_BLOCK_FRAMES,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Render(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(1));
    RenderRig rig(static_cast<int>(state.range(2)), FLOOR_BLOCK_FRAMES);
    if (!rig.setUpVoices(static_cast<int>(state.range(0)), voices)) {
        state.SkipWithError("voices did not start");
        return;
    }
    for (auto _ : state) {
        rig.block();
        benchmark::DoNotOptimize(rig.channels.data());
    }
    setVoiceFrameCounter(state, voices);
}

void BM_Idle(benchmark::State& state) {
    RenderRig rig(static_cast<int>(state.range(0)), FLOOR_BLOCK_FRAMES);
    for (auto _ : state) {
        rig.block();
        benchmark::DoNotOptimize(rig.channels.data());
    }
    setFrameCounter(state);
}

void BM_Groove(benchmark::State& state) {
    RenderRig rig(static_cast<int>(state.range(0)), FLOOR_BLOCK_FRAMES);
    if (!rig.setUpGroove(ORVIK_EXAMPLES_DIR)) {
        state.SkipWithError("demo kit or groove not loaded");
        return;
    }
    for (auto _ : state) {
        rig.block();
        benchmark::DoNotOptimize(rig.channels.data());
    }
    setFrameCounter(state);
}

void BM_RandomKit(benchmark::State& state) {
    RenderRig rig(static_cast<int>(state.range(0)), FLOOR_BLOCK_FRAMES);
    rig.setUpVoices(SCENE_RANDOM, VOICE_COUNT);
    for (auto _ : state) {
        rig.block();
        benchmark::DoNotOptimize(rig.channels.data());
    }
    setFrameCounter(state);
}

} // namespace

BENCHMARK(BM_Render)
    ->ArgNames({"kind", "voices", "render"})
    ->ArgsProduct({{SCENE_PLAIN, SCENE_FILTER, SCENE_FULL},
                   {1, 16, 64},
                   {FRAME_RENDER, BLOCK_RENDER, BLOCK_SCALAR, BLOCK_NARROW}});
BENCHMARK(BM_Idle)->ArgName("render")->DenseRange(FRAME_RENDER, BLOCK_RENDER);
BENCHMARK(BM_Groove)->ArgName("render")->DenseRange(FRAME_RENDER, BLOCK_NARROW);
BENCHMARK(BM_RandomKit)->ArgName("render")->DenseRange(FRAME_RENDER, BLOCK_NARROW);
BENCHMARK(BM_FloorPlain);
BENCHMARK(BM_FloorBiquads);
BENCHMARK(BM_FloorFull);
