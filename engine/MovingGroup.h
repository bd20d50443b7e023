// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "engine/EngineConstants.h"
#include "engine/LaneGroup.h"

#include <cstdint>

namespace orvik {

// Voices whose envelopes move, side by side as in LaneGroup: per lane the
// envelope ramps, the loudness index and its half-even rounding, the pitch
// and cutoff steps the envelopes ask for, playback, filter and gain, each
// with the scalar frame's operations in their order. What a frame does only
// now and then is left to the renderer: a pitch or cutoff step that changes
// (through the two calls below, between the lane's operations), and at the
// frame boundaries a stage that ends, a level that reaches zero and a chunk
// that ends. The renderer takes on only lanes whose pitch and cutoff steps
// stay within the short rounding's range for a whole piece.
struct MovingGroup {
    // Envelope e of each lane: every lane outputs its level and adds its
    // slope; a lane that does not ramp holds its output (the sustain level,
    // or 0 idle) with slope 0, and only ramps (envRamp) are stored back.
    alignas(32) double envLevel[VOICE_ENVELOPES][LANE_COUNT_MAX] = {};
    alignas(32) double envSlope[VOICE_ENVELOPES][LANE_COUNT_MAX] = {};
    alignas(32) double envFactor[VOICE_ENVELOPES][LANE_COUNT_MAX] = {}; // velocity
    alignas(32) std::int64_t envRamp[VOICE_ENVELOPES][LANE_COUNT_MAX] = {};
    // Ramping and not in attack: a level at or below zero idles the envelope.
    alignas(32) std::int64_t envDecaying[VOICE_ENVELOPES][LANE_COUNT_MAX] = {};
    // The last frame's level before its step, and its envelope outputs.
    alignas(32) double envBefore[VOICE_ENVELOPES][LANE_COUNT_MAX] = {};
    alignas(32) double envOut[VOICE_ENVELOPES][LANE_COUNT_MAX] = {};
    alignas(32) double level[LANE_COUNT_MAX] = {};
    alignas(32) double filterDepth[LANE_COUNT_MAX] = {};
    alignas(32) std::int64_t filterDepthOn[LANE_COUNT_MAX] = {};
    alignas(32) double pitchDepth[LANE_COUNT_MAX] = {};
    alignas(32) std::int64_t pitchOn[LANE_COUNT_MAX] = {};
    alignas(32) std::int64_t filtered[LANE_COUNT_MAX] = {};
    alignas(32) double coeffA[FILTER_COEFFICIENTS][LANE_COUNT_MAX] = {};
    alignas(32) double coeffB[FILTER_COEFFICIENTS][LANE_COUNT_MAX] = {};
    alignas(32) double stateA[BIQUAD_STATE][LANE_COUNT_MAX] = {};
    alignas(32) double stateB[BIQUAD_STATE][LANE_COUNT_MAX] = {};
    alignas(32) double played[LANE_COUNT_MAX] = {};
    alignas(32) double gain[LANE_COUNT_MAX] = {}; // gainCurve[ampIndex]
    std::int32_t ampIndex[LANE_COUNT_MAX] = {};
    std::int32_t cutoff[LANE_COUNT_MAX] = {};
    std::int32_t cutoffTop[LANE_COUNT_MAX] = {};
    std::int32_t cutoffA[LANE_COUNT_MAX] = {};
    std::int32_t cutoffB[LANE_COUNT_MAX] = {};
    std::int32_t baseCents[LANE_COUNT_MAX] = {}; // transpose + detune
    std::int32_t appliedCents[LANE_COUNT_MAX] = {};
    const std::int16_t* source[LANE_COUNT_MAX] = {};
    std::uint32_t position[LANE_COUNT_MAX] = {};
    std::uint32_t step[LANE_COUNT_MAX] = {};
    std::uint32_t chunkEnd[LANE_COUNT_MAX] = {};
    // Set by the kernel: the lane's last step reached its chunk's end.
    std::uint8_t chunkReached[LANE_COUNT_MAX] = {};
    const float* fractions = nullptr;
    const float* gainCurve = nullptr;
    // Frame n's gain-scaled values, lane by lane.
    double (*values)[LANE_COUNT_MAX] = nullptr;
    // Sets lane j's pitch for a new cent offset (its step and appliedCents).
    void (*repitch)(void* owner, int lane, int cents) = nullptr;
    // Moves lane j's filters to a new cutoff step (coefficients and cutoffA/B).
    void (*recut)(void* owner, int lane, int step) = nullptr;
    void* owner = nullptr;

    // Lane j empty: silence, no ramp, no filter, no chunk end.
    void clearLane(int j);
};

// Frames n .. end - 1 of four lanes (fewer when it halts), with AVX2;
// returns the frame it stopped at and sets `how`. (With two lanes the
// kernel's fixed work per frame costs more than the scalar voices.)
int runMovingWide(MovingGroup& group, int n, int end, int& how);

} // namespace orvik
