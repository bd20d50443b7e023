// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "engine/EngineConstants.h"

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
    // out[k][0 .. frames - 1] receive output k of frames firstFrame onwards.
    void render(SoundEngine& engine, int firstFrame, int frames, double* const* out);
    // The same from frame 0, written (or added) as floats into outputs[k].
    void renderToOutputs(SoundEngine& engine, float* const* outputs, int frames, bool accumulate);

private:
    struct Retirement {
        std::int32_t frame;
        std::int32_t voice;
    };

    // One piece without events: frames <= RENDER_CHUNK_FRAMES, out[k] its start.
    void renderPiece(SoundEngine& engine, int frames, double* const* out);
    // Renders voice v's frames into left (and right for a stereo pad). Returns
    // how many frames it rendered; fewer than asked, or `ended`, when its
    // sound ended on the last of them.
    int renderVoice(Voice& v, int frames, double* left, double* right, bool& ended);
    // Retires the voices that ended in the piece, earliest frame first.
    void retireEnded(SoundEngine& engine);
    // Frames n .. frames - 1 of a voice whose three envelopes are held and
    // whose player plays: playback, filter and gain with the state in
    // registers. Returns the frame after the last one rendered; `stopped`
    // when the player stopped on that one.
    template <bool FILTER, bool MONO>
    static int renderSteady(Voice& v, int n, int frames, double* left, double* right,
                            bool& stopped);

    // Per output: nothing was added to it in the last render, so it holds +0.0.
    std::uint8_t silent[FRAME_CHANNELS] = {};
    std::int32_t retirementCount = 0;
    Retirement retirements[VOICE_COUNT] = {};
    alignas(64) double padLeft[RENDER_CHUNK_FRAMES] = {};
    alignas(64) double padRight[RENDER_CHUNK_FRAMES] = {};
    alignas(64) double chunk[FRAME_CHANNELS][RENDER_CHUNK_FRAMES] = {};
};

} // namespace orvik
