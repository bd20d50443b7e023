// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "engine/EngineConstants.h"
#include "engine/LaneGroup.h"
#include "engine/MovingGroup.h"

#include <cstdint>

namespace orvik {

class SoundEngine;
class Voice;

// Renders runs of frames with exactly the doubles the frame-by-frame render
// gives, voice by voice instead of frame by frame. The run is cut at every
// frame where an event may be handled; inside a piece no event, parameter or
// list change happens, so each pad's voices render all their frames into the
// pad's buffers in list order, then the pad's output stage adds the pad into
// the outputs frame by frame, pad after pad. Every sum thus receives its
// terms in the frame render's order. A voice that ends inside a piece leaves
// the pool at the piece's end, in the order the frame render retires
// (frame, then pad, then list position), so the free list comes out the same.
class BlockRenderer {
public:
    // The kernels the processor runs best: four lanes with AVX2, else two (SSE2).
    BlockRenderer();

    // Voices side by side in vector lanes: 0 (every voice alone, scalar), 2
    // (SSE2) or 4 (AVX2, where the processor has it; else 2). Every choice
    // gives the same doubles; tests compare them.
    void setLanes(int lanes);
    int getLanes() const { return lanes; }

    // out[k][0 .. frames - 1] receive output k of frames firstFrame onwards.
    void render(SoundEngine& engine, int firstFrame, int frames, double* const* out);
    // The same from frame 0, written (or added) as floats into outputs[k].
    void renderToOutputs(SoundEngine& engine, float* const* outputs, int frames, bool accumulate);

private:
    struct Retirement {
        std::int32_t frame;
        std::int32_t order; // position in the walk of pads and lists
        std::int32_t voice;
    };
    // A voice waiting in the lane group.
    struct Lane {
        Voice* voice;
        std::int32_t pad;
        std::int32_t order;
    };

    // One piece without events: frames <= RENDER_CHUNK_FRAMES, out[k] its start.
    void renderPiece(SoundEngine& engine, int frames, double* const* out);
    // Renders voice v's frames into left (and right for a stereo pad). Returns
    // how many frames it rendered; fewer than asked, or `ended`, when its
    // sound ended on the last of them.
    int renderVoice(Voice& v, int frames, double* left, double* right, bool& ended);
    // Retires the voices that ended in the piece, earliest frame first.
    void retireEnded(SoundEngine& engine);
    // A voice that the lane kernels can render for the whole piece.
    static bool fitsLane(const Voice& v, const float* fractions);
    // renderVoice for a voice that fits a lane and runs no filter: several
    // of its frames per vector.
    int renderFrameRun(Voice& v, int frames, double* left, double* right, bool& ended);
    // Renders the voices waiting in the lane group through the piece and
    // empties the group.
    void renderLanes(int frames);
    // Copies lane j's state back into its voice.
    void storeLane(int j);
    // Lane j of a group's filter arrays from the voice's two stages, and
    // the filter state back.
    using LaneArray = double[LANE_COUNT_MAX];
    static void loadFilterLane(const Voice& v, int j, LaneArray* coeffA, LaneArray* coeffB,
                               LaneArray* stateA, LaneArray* stateB);
    static void storeFilterLane(Voice& v, int j, const LaneArray* stateA, const LaneArray* stateB);
    // Lane j of the two stages back to zero coefficients and state (an unused lane).
    static void clearFilterLane(int j, LaneArray* coeffA, LaneArray* coeffB, LaneArray* stateA,
                                LaneArray* stateB);
    // A lone waiting voice, rendered as the scalar voice.
    void renderAlone(const Lane& lane, int frames);
    // A voice whose envelopes move that the moving kernel can take on.
    static bool fitsMoving(const Voice& v, const float* fractions);
    // Renders the voices waiting in the moving group through the piece and
    // empties the group.
    void renderMoving(int frames);
    // Moving lane j: an empty lane, the voice's state into the lane, the
    // lane's frames so far back into the voice.
    void clearMoving(int j);
    void loadMoving(int j);
    void storeMoving(int j);
    // The kernel's calls for a lane whose pitch or cutoff step changes.
    static void repitchLane(void* owner, int lane, int cents);
    static void recutLane(void* owner, int lane, int step);
    // Frames n .. frames - 1 of a voice whose three envelopes are held and
    // whose player plays: playback, filter and gain with the state in
    // registers. Returns the frame after the last one rendered; `stopped`
    // when the player stopped on that one.
    template <bool FILTER, bool MONO>
    static int renderSteady(Voice& v, int n, int frames, double* left, double* right,
                            bool& stopped);

    std::int32_t lanes = 0;
    bool wide = false; // lanes == 4 runs the AVX2 kernel
    // Per output: nothing was added to it in the last render, so it holds +0.0.
    std::uint8_t silent[FRAME_CHANNELS] = {};
    std::int32_t retirementCount = 0;
    Retirement retirements[VOICE_COUNT] = {};
    std::int32_t laneCount = 0;
    Lane waiting[LANE_COUNT_MAX] = {};
    LaneGroup group;
    std::int32_t movingCount = 0;
    Lane movingWaiting[LANE_COUNT_MAX] = {};
    MovingGroup moving;
    // Per moving lane: frames until each ramp's stage ends, frames run since
    // the lane was last stored.
    std::int32_t movingRemaining[VOICE_ENVELOPES][LANE_COUNT_MAX] = {};
    std::int32_t movingRan[LANE_COUNT_MAX] = {};
    alignas(64) double movingValues[RENDER_CHUNK_FRAMES][LANE_COUNT_MAX] = {};
    // A lane that left the kernel for the scalar voice: its frames from scalarFrom on.
    std::int32_t scalarFrom[LANE_COUNT_MAX] = {};
    alignas(64) double scalarValues[LANE_COUNT_MAX][RENDER_CHUNK_FRAMES] = {};
    // Frames each pad's voices rendered in the piece (the longest of them).
    std::int32_t padSounding[PAD_COUNT] = {};
    std::uint8_t padMono[PAD_COUNT] = {};
    alignas(64) double padSums[PAD_COUNT][STEREO_CHANNELS][RENDER_CHUNK_FRAMES] = {};
    // Where the lanes without a voice, and mono lanes' right channel, add to.
    alignas(64) double discard[RENDER_CHUNK_FRAMES] = {};
    alignas(64) double chunk[FRAME_CHANNELS][RENDER_CHUNK_FRAMES] = {};
};

} // namespace orvik
