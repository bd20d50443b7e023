// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

// The voice's arithmetic, each operation written once over the lane value
// type (engine/LaneValue.h): the scalar voice (Voice, SamplePlayer,
// Envelope, FilterStage) runs it on doubles, the block render's kernels on
// two or four voices at a time, so both do the same operations in the same
// order by construction. Nothing here fuses a multiply and an add, and no
// caller may reorder what a function does: every output double of the block
// render must be the frame render's. The short half-even rounding the steps
// use is in engine/Rounding.h.

#include "engine/EngineConstants.h"
#include "engine/LaneValue.h"
#include "engine/Rounding.h"

#include <cstdint>

namespace orvik {
namespace {

// The player's phase: a frame index in the chunk and a 12-bit fraction.
[[gnu::always_inline]] constexpr std::uint32_t phaseFrame(std::uint32_t position) {
    return position >> PLAYER_FRACTION_BITS;
}
[[gnu::always_inline]] constexpr std::uint32_t phaseFraction(std::uint32_t position,
                                                             std::uint32_t mask) {
    return position & mask;
}
// The phase after one step reached the chunk's end: the player moves on to
// its next chunk (or stops at the last one's end).
[[gnu::always_inline]] constexpr bool reachesChunkEnd(std::uint32_t position,
                                                      std::uint32_t chunkEnd) {
    return position >= chunkEnd;
}
// Frames from one at `position` until the one whose step reaches the
// chunk's end, inclusive; `beyond` when that is further away.
[[gnu::always_inline]] constexpr int framesToChunkEnd(std::uint32_t position, std::uint32_t step,
                                                      std::uint32_t chunkEnd, int beyond) {
    if (step == 0) {
        return beyond;
    }
    const std::uint32_t frames = (chunkEnd - position + step - 1) / step;
    return frames >= static_cast<std::uint32_t>(beyond) ? beyond : static_cast<int>(frames);
}

// The interpolation fraction of a phase's fraction bits: exactly i / 4096,
// what the player's fraction table holds (and is built from), so that the
// kernels compute it instead of reading it.
static_assert(FRACTION_TABLE_SIZE == PLAYER_FRACTION_ONE);
template <class V> [[gnu::always_inline]] constexpr V fractionValue(IntOf<V> bits) {
    return toDouble(bits) * (1.0 / PLAYER_FRACTION_ONE);
}

// Linear interpolation between two neighbouring frames at fraction f.
template <class V> [[gnu::always_inline]] constexpr V interpolate(V s0, V s1, V f) {
    return s0 * (1.0 - f) + s1 * f;
}

// One biquad step (direct form I) on any copy of a stage's state; outputs
// below FILTER_SILENCE_FLOOR come out as exactly 0: a silent tail would
// otherwise decay into subnormal numbers, which cost the processor tens of
// times more per operation.
template <class V>
[[gnu::always_inline]] inline V biquadStep(const V* c, V x, V& x1, V& x2, V& y1, V& y2) {
    V y = c[0] * x + c[1] * x1 + c[2] * x2 + c[3] * y1 + c[4] * y2;
    y = pick(magnitude(y) < FILTER_SILENCE_FLOOR, V{}, y);
    y2 = y1;
    y1 = y;
    x2 = x1;
    x1 = x;
    return y;
}

// An envelope ramp: the level after one frame, and whether a falling ramp
// (any stage but the attack) has reached zero, which idles the envelope.
template <class V> [[gnu::always_inline]] constexpr V rampStep(V level, V slope) {
    return level + slope;
}
template <class V> [[gnu::always_inline]] constexpr MaskOf<V> rampFaded(V level, MaskOf<V> falls) {
    return both(falls, (MaskOf<V>)(level <= 0.0));
}
// An envelope's output scaled by the note's velocity factor.
template <class V> [[gnu::always_inline]] constexpr V envelopeOutput(V value, V velocityFactor) {
    return value * velocityFactor;
}

// The loudness index into the gain curve: level times the amplitude
// envelope's output, clamped into 0 .. GAIN_CURVE_TOP (NaN to 0; the clamp
// only guards the table against values from elsewhere), rounded half to even.
template <class V> [[gnu::always_inline]] inline IntOf<V> loudnessIndex(V level, V envOut) {
    V amp = level * envOut * GAIN_CURVE_TOP;
    amp = pick(amp > 0.0, amp, V{});
    amp = pick(amp > GAIN_CURVE_TOP, V{} + GAIN_CURVE_TOP, amp);
    return roundHalfEvenSmallPositive(amp);
}

// The pitch envelope's bend in cents (before its rounding): depth and
// envelope each within +-1, so at most two octaves.
template <class V> [[gnu::always_inline]] constexpr V pitchBend(V depth, V envOut) {
    return depth * envOut * PITCH_ENV_RANGE_CENTS;
}
// The filter envelope's bend in cutoff steps (before its rounding); a depth
// of 0 bends nothing, whatever the envelope.
template <class V>
[[gnu::always_inline]] inline V cutoffBend(V depth, V envOut, MaskOf<V> depthOn) {
    return pick(depthOn, depth * envOut, V{}) * CUTOFF_STEPS;
}
// A cutoff step clamped into 0 .. top.
template <class I> [[gnu::always_inline]] inline I clampCutoff(I step, I top) {
    step = pick(step >= top, top, step);
    return pick(step <= 0, I{}, step);
}

// The gain curve's value at a loudness index, lane by lane.
template <class V> [[gnu::always_inline]] inline V gainAt(const float* curve, IntOf<V> index) {
    constexpr int W = LaneOf<V>::WIDTH;
    if constexpr (W == 1) {
        return curve[index];
    } else {
        double g[W];
#pragma GCC unroll 4
        for (int j = 0; j < W; ++j) {
            g[j] = curve[index[j]];
        }
        if constexpr (W == LANES_WIDE) {
            return V{g[0], g[1], g[2], g[3]};
        } else {
            return V{g[0], g[1]};
        }
    }
}

// The two output gains of a pan position 0 (left) .. 1 (right).
constexpr double panLeftGain(double pan) {
    return (1.0 - pan) * SAMPLE_SCALE;
}
constexpr double panRightGain(double pan) {
    return pan * SAMPLE_SCALE;
}

// A voice's frame: its gain times its (filtered) sample; then what it adds
// to one output, the pan gain (or SAMPLE_SCALE for a mono output) times that.
template <class V> [[gnu::always_inline]] constexpr V voiceValue(V gain, V sample) {
    return gain * sample;
}
template <class V> [[gnu::always_inline]] constexpr V panned(V value, V outputGain) {
    return value * outputGain;
}

} // namespace
} // namespace orvik
