// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "engine/EngineConstants.h"

#include <cstdint>

namespace orvik {

// What an empty lane plays: one zero frame and its partner, forever.
extern const std::int16_t SILENT_LANE_FRAMES[2];
// Lane j of a record's two filter stages back to zero coefficients and state.
inline void clearFilterLane(int j, double (*coeffA)[LANE_COUNT_MAX],
                            double (*coeffB)[LANE_COUNT_MAX], double (*stateA)[LANE_COUNT_MAX],
                            double (*stateB)[LANE_COUNT_MAX]) {
    for (int k = 0; k < FILTER_COEFFICIENTS; ++k) {
        coeffA[k][j] = 0.0;
        coeffB[k][j] = 0.0;
    }
    for (int k = 0; k < BIQUAD_STATE; ++k) {
        stateA[k][j] = 0.0;
        stateB[k][j] = 0.0;
    }
}

// Steady voices rendered side by side, one voice per lane, each lane doing
// exactly the scalar operations of the voice's frame in the same order;
// only the sums into the pads' buffers are scalar, lane after lane, so they
// keep the voices' list order. The renderer fills and empties it; the
// kernels run frames between two of its checks (chunk ends, stops).
struct LaneGroup {
    alignas(32) double gain[LANE_COUNT_MAX] = {};
    alignas(32) double coeffA[FILTER_COEFFICIENTS][LANE_COUNT_MAX] = {};
    alignas(32) double coeffB[FILTER_COEFFICIENTS][LANE_COUNT_MAX] = {};
    alignas(32) double stateA[BIQUAD_STATE][LANE_COUNT_MAX] = {};
    alignas(32) double stateB[BIQUAD_STATE][LANE_COUNT_MAX] = {};
    // All ones in a lane whose voice runs its filter.
    alignas(32) std::int64_t filtered[LANE_COUNT_MAX] = {};
    // The last frame's played sample and gain-scaled value of each lane.
    alignas(32) double played[LANE_COUNT_MAX] = {};
    alignas(32) double value[LANE_COUNT_MAX] = {};
    const std::int16_t* source[LANE_COUNT_MAX] = {}; // the chunk's first frame
    const float* fractions = nullptr;                // every lane's fraction table (i / 4096)
    std::uint32_t position[LANE_COUNT_MAX] = {};
    std::uint32_t step[LANE_COUNT_MAX] = {};
    // Frame n's gain-scaled values, lane by lane.
    double (*values)[LANE_COUNT_MAX] = nullptr;

    // Lane j empty: it plays silence.
    void clearLane(int j);
};

// Where each lane's values go: its pad's two sums (for a mono pad, or a
// lane without a voice, the discard) and the gains to them.
struct LaneSums {
    alignas(32) double gainLeft[LANE_COUNT_MAX] = {};
    alignas(32) double gainRight[LANE_COUNT_MAX] = {};
    double* left[LANE_COUNT_MAX] = {};
    double* right[LANE_COUNT_MAX] = {};
};

inline void LaneGroup::clearLane(int j) {
    gain[j] = 0.0;
    played[j] = 0.0;
    value[j] = 0.0;
    filtered[j] = 0;
    clearFilterLane(j, coeffA, coeffB, stateA, stateB);
    source[j] = SILENT_LANE_FRAMES;
    position[j] = 0;
    step[j] = 0;
}

// How a lane group's run of frames ended.
constexpr int LANES_RAN = 0;     // at the end asked for
constexpr int LANES_HALTED = 1;  // before a frame that needs the scalar voice
constexpr int LANES_CHUNKED = 2; // after a frame whose step reached a chunk's end

// Frames n .. end - 1 of every lane (the first LANES_NARROW or LANES_WIDE),
// with no chunk or end check: the caller stops at each. `filter`: some lane
// runs its filter.
void runLanesNarrow(LaneGroup& group, int n, int end, bool filter);
void runLanesWide(LaneGroup& group, int n, int end, bool filter);
// Frames from .. to - 1 of every lane's values (the first LANES_NARROW or
// LANES_WIDE) into their pads' sums, lane after lane, so that each sum
// receives its terms in list order: a few frames at a time, turned about.
void sumLanesNarrow(const double (*values)[LANE_COUNT_MAX], int from, int to, const LaneSums& sums);
void sumLanesWide(const double (*values)[LANE_COUNT_MAX], int from, int to, const LaneSums& sums);

} // namespace orvik
