// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

// Bare loops that set the floor for this kind of voice, one frame at a time
// over 64 voices: floorPlain (fixed-point phase, two 16-bit frames,
// interpolation, a gain, two sums), floorBiquads (the same through two
// cascaded biquads) and floorFull (the biquads with three linear ramps and a
// gain table lookup). Shared by the voice and the render benchmarks.

#include "engine/EngineConstants.h"
#include "engine/SoundEngine.h"
#include "files/FileConstants.h"
#include "files/SampleSlot.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace orvik::bench {

// These loops measure a reference cost for mixing voices, with none of the engine's own rendering
// involved. A Floor builds the noise, the lookup tables and the voices once, before timing starts.
// Each benchmark then renders one block per iteration, with frames in the outer loop and voices in
// the inner one, and rewinds the phases between blocks. The counter is set after the loop, when
// the iteration count is final.
constexpr int FLOOR_BLOCK_FRAMES = 256;
constexpr int FLOOR_SAMPLE_FRAMES = 1 << 20;
constexpr int FLOOR_VOICES = VOICE_COUNT; // the whole pool

// A given seed yields the same noise in every run, so timings compare like with like. Values span
// -20000 to 19999, which fits 16 bits.
inline std::vector<std::int16_t> floorNoise(int frames, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::int16_t> s(static_cast<std::size_t>(frames));
    for (auto& v : s) {
        v = static_cast<std::int16_t>(static_cast<int>(random() % 40000) - 20000);
    }
    return s;
}

// Puts a 16-bit mono 44100 Hz sample on pad p, as a loaded file would be.
inline void installBenchSample(SoundEngine& engine, int pad,
                               const std::vector<std::int16_t>& sample) {
    SampleSlot slot;
    slot.rate = 44100;
    slot.bitsPerSample = PAD_SAMPLE_BITS;
    slot.channels = 1;
    slot.frameCount = static_cast<std::int32_t>(sample.size());
    // The size is passed in bytes: 1048576 frames ask for 2097152.
    slot.allocateFrames(sample.size() * sizeof(std::int16_t));
    for (std::size_t i = 0; i < sample.size(); ++i) {
        slot.frames[i] = sample[i];
    }
    engine.swapPadSample(pad, slot);
}

// ns_per_voice_frame: nanoseconds per voice per output frame of 256-frame blocks.
inline void setVoiceFrameCounter(benchmark::State& state, int voices) {
    // A rate divides the count by the elapsed seconds, and inverting it gives seconds per voice
    // frame. For example, 1000 iterations with 64 voices make 16384000 voice frames; in 0.032768 s
    // that is 2e-9, which the console prints as 2n.
    state.counters["ns_per_voice_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * FLOOR_BLOCK_FRAMES * voices,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

struct FloorVoice {
    const std::int16_t* frames = nullptr;
    // Fixed point: the upper 20 bits are the sample frame, the lower 12 the fraction between two
    // frames.
    std::uint32_t phase = 0;
    std::uint32_t step = 0;
    double gainLeft = 0.0;
    double gainRight = 0.0;
    double gain = 0.9;
    // floorBiquads and floorFull
    double a[5] = {};
    double b[5] = {};
    double ax1 = 0, ax2 = 0, ay1 = 0, ay2 = 0;
    double bx1 = 0, bx2 = 0, by1 = 0, by2 = 0;
    double ramp[3] = {};
    double slope[3] = {};
};

// The voices point into this object's own sample, so it must not be resized while they play, and a
// copied Floor would still read the original's frames.
struct Floor {
    Floor() : sample(floorNoise(FLOOR_SAMPLE_FRAMES, 9)), fractions(4096), gains(4097) {
        for (int i = 0; i < 4096; ++i) {
            fractions[static_cast<std::size_t>(i)] = static_cast<float>(i / 4096.0);
        }
        // One entry more than the fractions, so that a gain of exactly 1.0, index 4096, has a
        // place.
        for (int i = 0; i <= 4096; ++i) {
            gains[static_cast<std::size_t>(i)] = static_cast<float>(i / 4096.0);
        }
        for (int v = 0; v < FLOOR_VOICES; ++v) {
            FloorVoice& fv = voice[v];
            fv.frames = sample.data();
            // Voice 0 steps exactly one frame and voice 1 steps 4133/4096, so the voices drift
            // apart and read different fractions.
            fv.step = 4096 + 37 * static_cast<std::uint32_t>(v);
            fv.gainLeft = 0.4 / 32768;
            fv.gainRight = 0.6 / 32768;
            // The feedback keeps the filter stable, and a constant input passes at unity: 0.08 /
            // (1 - 1.6 + 0.68) = 1.
            const double c[5] = {0.02, 0.04, 0.02, 1.6, -0.68};
            for (int k = 0; k < 5; ++k) {
                fv.a[k] = c[k];
                fv.b[k] = c[k] * 0.99;
            }
            for (int k = 0; k < 3; ++k) {
                fv.ramp[k] = 0.5;
                // Slopes this small keep the ramps near 0.5 while still costing an addition: 10000
                // blocks raise ramp[0] by only 0.00256.
                fv.slope[k] = 1e-9 * (k + 1);
            }
        }
    }
    // Phases wrap well before the end of the sample.
    void rewind() {
        for (FloorVoice& fv : voice) {
            // The check runs once per block, so the margin must cover a whole block. The fastest
            // of 64 voices steps 6427/4096 frames, about 402 per block, well under 1024, and the
            // read at + 1 stays inside the sample too.
            if ((fv.phase >> 12) > FLOOR_SAMPLE_FRAMES - 1024) {
                fv.phase = 0;
            }
        }
    }

    std::vector<std::int16_t> sample;
    std::vector<float> fractions;
    std::vector<float> gains;
    FloorVoice voice[FLOOR_VOICES];
};

inline void BM_FloorPlain(benchmark::State& state) {
    Floor f;
    for (auto _ : state) {
        double left = 0.0;
        double right = 0.0;
        for (int i = 0; i < FLOOR_BLOCK_FRAMES; ++i) {
            for (FloorVoice& v : f.voice) {
                // At phase 4133 this gives frame 1 and fraction 37/4096.
                const std::uint32_t at = v.phase >> 12;
                const double frac = f.fractions[v.phase & 4095];
                v.phase += v.step;
                const double s0 = v.frames[at];
                const double s1 = v.frames[at + 1];
                const double s = s0 * (1.0 - frac) + s1 * frac;
                left += s * v.gainLeft;
                right += s * v.gainRight;
            }
            // Forcing both sums out after every frame stops the compiler from dropping the work or
            // rendering voice by voice.
            benchmark::DoNotOptimize(left);
            benchmark::DoNotOptimize(right);
        }
        f.rewind();
    }
    setVoiceFrameCounter(state, FLOOR_VOICES);
}

// floorPlain with the two cascaded biquads of a filtered voice whose
// envelopes hold: what a filter-on voice cannot do with less.
inline void BM_FloorBiquads(benchmark::State& state) {
    Floor f;
    for (auto _ : state) {
        double left = 0.0;
        double right = 0.0;
        for (int i = 0; i < FLOOR_BLOCK_FRAMES; ++i) {
            for (FloorVoice& v : f.voice) {
                const std::uint32_t at = v.phase >> 12;
                const double frac = f.fractions[v.phase & 4095];
                v.phase += v.step;
                const double s0 = v.frames[at];
                const double s1 = v.frames[at + 1];
                const double s = s0 * (1.0 - frac) + s1 * frac;
                const double ya =
                    v.a[0] * s + v.a[1] * v.ax1 + v.a[2] * v.ax2 + v.a[3] * v.ay1 + v.a[4] * v.ay2;
                // The older value moves first; the other way round both would hold the newest
                // input.
                v.ax2 = v.ax1;
                v.ax1 = s;
                v.ay2 = v.ay1;
                v.ay1 = ya;
                // The second biquad takes the first one's output, so it cannot start before ya is
                // ready.
                const double yb =
                    v.b[0] * ya + v.b[1] * v.bx1 + v.b[2] * v.bx2 + v.b[3] * v.by1 + v.b[4] * v.by2;
                v.bx2 = v.bx1;
                v.bx1 = ya;
                v.by2 = v.by1;
                v.by1 = yb;
                const double g = yb * v.gain;
                left += g * v.gainLeft;
                right += g * v.gainRight;
            }
            benchmark::DoNotOptimize(left);
            benchmark::DoNotOptimize(right);
        }
        // Only phases are reset; the filter histories carry on from block to block.
        f.rewind();
    }
    setVoiceFrameCounter(state, FLOOR_VOICES);
}

inline void BM_FloorFull(benchmark::State& state) {
    Floor f;
    for (auto _ : state) {
        double left = 0.0;
        double right = 0.0;
        for (int i = 0; i < FLOOR_BLOCK_FRAMES; ++i) {
            for (FloorVoice& v : f.voice) {
                // The ramps advance before they are used, once per voice and frame.
                for (int k = 0; k < 3; ++k) {
                    v.ramp[k] += v.slope[k];
                }
                const std::uint32_t at = v.phase >> 12;
                const double frac = f.fractions[v.phase & 4095];
                v.phase += v.step;
                const double s0 = v.frames[at];
                const double s1 = v.frames[at + 1];
                double s = s0 * (1.0 - frac) + s1 * frac;
                const double ya =
                    v.a[0] * s + v.a[1] * v.ax1 + v.a[2] * v.ax2 + v.a[3] * v.ay1 + v.a[4] * v.ay2;
                v.ax2 = v.ax1;
                v.ax1 = s;
                v.ay2 = v.ay1;
                v.ay1 = ya;
                const double yb =
                    v.b[0] * ya + v.b[1] * v.bx1 + v.b[2] * v.bx2 + v.b[3] * v.by1 + v.b[4] * v.by2;
                v.bx2 = v.bx1;
                v.bx1 = ya;
                v.by2 = v.by1;
                v.by1 = yb;
                // Truncates to a table index: two ramps at 0.5 give 1024, whose gain is 0.25. The
                // product must stay within 0 to 1 to index the table.
                const int gi = static_cast<int>(v.ramp[0] * v.ramp[1] * 4096.0);
                s = yb * f.gains[static_cast<std::size_t>(gi)] * v.ramp[2];
                left += s * v.gainLeft;
                right += s * v.gainRight;
            }
            benchmark::DoNotOptimize(left);
            benchmark::DoNotOptimize(right);
        }
        f.rewind();
    }
    setVoiceFrameCounter(state, FLOOR_VOICES);
}

} // namespace orvik::bench
