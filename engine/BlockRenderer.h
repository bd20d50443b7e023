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
// gives, voice by voice instead of frame by frame. It only schedules; the
// voice's arithmetic is in engine/VoiceOperations.h, its lane form in the
// voice's own files. How one voice goes through a block:
//  1. The run is cut at every frame where an event may be handled; inside a
//     piece no event, parameter or list change happens.
//  2. Walking the pads and each pad's list in order, pathOf picks the
//     voice's path: a lane of the steady or the moving group, a frame run,
//     or the scalar voice alone. A pad's voices add in list order: a voice
//     joins a group, or renders now, only after the other group has
//     rendered the pad's earlier voices.
//  3. In a group the voice loads its own lane of the group's record; one
//     driver for every group runs the group's kernel (a row of
//     GROUP_DRIVERS names the group's kind: record, loads, stores, kernel)
//     between chunk ends, stage ends and stops, and the voice stores its
//     lane back.
//  4. The group's values add into the pad's sums lane after lane; the frame
//     run and the scalar voice add straight into them. Every sum thus
//     receives its terms in the frame render's order.
//  5. Each pad's output stage adds the pad into the outputs, pad after pad.
//  6. A voice that ends inside a piece leaves the pool at the piece's end,
//     in the order the frame render retires (frame, then pad, then list
//     position), so the free list comes out the same.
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
    // A voice waiting in a lane group.
    struct Lane {
        Voice* voice;
        std::int32_t pad;
        std::int32_t order;
    };
    // The ways a voice goes through a piece; pathOf picks one.
    enum Path : std::uint8_t {
        PATH_ALONE,     // the scalar voice
        PATH_FRAME_RUN, // steady without a filter: several of its frames per vector
        PATH_STEADY,    // steady with a filter: one lane of the steady-lane group
        PATH_MOVING,    // envelopes moving: one lane of the moving-lane group (AVX2)
    };
    static constexpr int GROUPS = 2; // PATH_STEADY and PATH_MOVING wait in groups
    struct Waiting {
        std::int32_t count = 0;
        Lane lanes[LANE_COUNT_MAX] = {};
    };

    // One piece without events: frames <= RENDER_CHUNK_FRAMES, out[k] its start.
    void renderPiece(SoundEngine& engine, int frames, double* const* out);
    Path pathOf(const Voice& v, const float* fractions) const;
    // Renders the voices waiting for the group of `path` through the piece
    // and empties it, through the group's row of GROUP_DRIVERS.
    void renderGroup(int path, int frames);
    // One run of a lane group through a piece: which lanes still run and
    // how many frames each rendered.
    struct GroupRun {
        const Waiting* w = nullptr;
        std::int32_t count = 0;
        std::int32_t alive = 0;
        std::int32_t rendered[LANE_COUNT_MAX] = {};
        bool live[LANE_COUNT_MAX] = {};
    };
    // The group kinds: each names its path, its record's lane loads and
    // stores, its kernel entry and what its runs stop for.
    struct SteadyKind;
    struct MovingKind;
    // The lane driver for every group: the group's kernel runs between
    // chunk ends, stops and (where the kind has them) frames that need the
    // scalar voice, lane by lane.
    template <class Kind> void driveGroup(int frames);
    // Lane j of the run ends (or leaves the kernel) after frame n.
    template <class Kind> void endLane(Kind& kind, GroupRun& run, int j, int n, bool ended);
    static void (*const GROUP_DRIVERS[GROUPS])(BlockRenderer&, int);
    // The group's values of frames below each lane's rendered count into the pads' sums.
    void addLaneSums(const Waiting& w, int count, const int* rendered);
    // A lone waiting voice, rendered as the scalar voice.
    void renderAlone(const Lane& lane, int frames);
    // The moving kernel's calls for a lane whose pitch or cutoff step changes.
    static void repitchLane(void* owner, int lane, int cents);
    static void recutLane(void* owner, int lane, int step);
    // Adds the pads' sums into the outputs through each pad's output stage.
    void mixPads(SoundEngine& engine, double* const* out);
    // Retires the voices that ended in the piece, earliest frame first.
    void retireEnded(SoundEngine& engine);

    std::int32_t lanes = 0;
    bool wide = false; // lanes == 4 runs the AVX2 kernel
    // Per output: nothing was added to it in the last render, so it holds +0.0.
    std::uint8_t silent[FRAME_CHANNELS] = {};
    std::int32_t retirementCount = 0;
    Retirement retirements[VOICE_COUNT] = {};
    Waiting waiting[GROUPS];
    LaneGroup group;
    MovingGroup moving;
    // The lane groups' values, frame by frame, before they add into the pads.
    alignas(64) double laneValues[RENDER_CHUNK_FRAMES][LANE_COUNT_MAX] = {};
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
