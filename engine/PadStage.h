// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

// A pad's output stage, crunch then drive, written once over the lane value
// type (engine/LaneValue.h): the frame render runs it on one double per
// frame, the block render on several frames of a pad at a time.

#include "engine/EngineConstants.h"
#include "engine/LaneValue.h"
#include "engine/Rounding.h"

namespace orvik {

// One pad's stage as the block render's mixing takes it.
struct PadStageSettings {
    double crunchScale = 0.0;
    double crunchInvScale = 0.0;
    double driveGain = 1.0;
    bool crunch = false;
    bool drive = false;
};

namespace {

// Bit reduction: the value rounded (half to even) to a multiple of
// invScale. At 32 bits the scale is 2^31, so a pad sum at or beyond +-1.0
// leaves the integer range: saturate first rather than wrap to the other end.
template <class V> [[gnu::always_inline]] inline V crunched(V v, double scale, double invScale) {
    V scaled = v * scale;
    scaled = pick(scaled > CRUNCH_INT_MAX, V{} + CRUNCH_INT_MAX, scaled);
    scaled = pick(scaled < CRUNCH_INT_MIN, V{} + CRUNCH_INT_MIN, scaled);
    return roundHalfEvenWhole(scaled) * invScale;
}

// Soft saturation: slope 2 at zero, flat at +-1.
template <class V> [[gnu::always_inline]] inline V driven(V v, double gain) {
    const V u = gain * v;
    const V soft = 2.0 * u - u * pick(u < 0.0, -u, u);
    return pick(u >= 1.0, V{} + 1.0, pick(u <= -1.0, V{} - 1.0, soft));
}

template <class V> [[gnu::always_inline]] inline V padStage(V v, const PadStageSettings& s) {
    if (s.crunch) {
        v = crunched(v, s.crunchScale, s.crunchInvScale);
    }
    if (s.drive) {
        v = driven(v, s.driveGain);
    }
    return v;
}

} // namespace

// out[n] += masterGain * stage(in[n]) for n < frames, two (SSE2) or four
// (AVX2) frames at a time.
void mixPadNarrow(double* out, const double* in, int frames, double masterGain,
                  const PadStageSettings& stage);
void mixPadWide(double* out, const double* in, int frames, double masterGain,
                const PadStageSettings& stage);

} // namespace orvik
