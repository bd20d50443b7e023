// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "engine/VoiceOperations.h"

#include <cstdint>

namespace orvik {

// What configure() takes: the step divisor and the sample to read.
struct SampleSource {
    double playbackRate = 0.0;
    std::int32_t length = 0;
    const std::int16_t* frames = nullptr;
    const float* fractions = nullptr; // i / 4096 for i = 0..4095
};

// Plays a 16-bit mono sample once, from its first frame to its last, with a
// fixed-point phase and linear interpolation. The phase is a chunk base (a
// frame index) plus a position with 12 fractional bits inside a chunk of 4096
// frames, so the 32-bit position never overflows however long the sample.
// The frames must be followed by at least one readable zero frame: the last
// frame interpolates toward it. Members are public: the voice reads
// `playing` and writes the pitch.
class SamplePlayer {
public:
    std::uint8_t initialised = 0;
    double playbackRate = 0.0; // step = hostRate / playbackRate * 4096
    std::int32_t length = 0;
    const std::int16_t* frames = nullptr;
    const float* fractions = nullptr;
    std::int32_t hostRate = 0;
    std::int32_t chunkFrames = 0;
    std::int32_t chunkSpan = 0;
    std::int32_t fractionMask = 0;
    std::uint8_t playing = 0;
    std::uint8_t lastChunk = 1;
    std::uint32_t position = 0; // phase inside the chunk, 1/4096 frame
    std::int32_t step = 0;      // phase increment per output frame
    std::uint32_t chunkEnd = 0; // phase at which the chunk ends
    std::int32_t chunkBase = 0; // first frame of the chunk
    double output = 0.0;

    // 0, or 3 when rate is not a supported host rate, or configure's code.
    int setup(int rate, const SampleSource& source);

    // Takes a new playback rate, length, frames and fraction table and
    // recomputes the step. 0, or 32 (playback rate not positive), 33 (length
    // not positive), 34 (no fraction table); a rejected source changes
    // nothing. A new length stops playback.
    int configure(const SampleSource& source);

    // Binds the player to a pad's sample, not playing, and returns the rate
    // factor hostRate * (hostRate / sampleRate) that setPitch needs. A sample
    // without frames or length, or with a rate of 0, is replaced by one
    // silent frame played at the host rate, so the note ends at once.
    double assignSample(const std::int16_t* sampleFrames, std::int32_t frameCount,
                        std::uint32_t sampleRate);

    // playbackRate = rateFactor * pitchCurve[19200 + cents], and the step
    // truncated from it. cents is kept inside the curve.
    void setPitch(double rateFactor, const float* pitchCurve, int cents);

    // Plays from the first frame (a player never bound to a sample plays the
    // silent frame; one never set up or without a fraction table stays
    // stopped).
    void restart();

    // One output frame in sample units; 0.0 once stopped.
    double tick() {
        if (playing != 1) {
            return 0.0;
        }
        const std::int32_t i = chunkBase + static_cast<std::int32_t>(phaseFrame(position));
        const double f =
            fractions[phaseFraction(position, static_cast<std::uint32_t>(fractionMask))];
        const double s0 = frames[i];
        const double s1 = frames[i + 1];
        position += static_cast<std::uint32_t>(step);
        output = interpolate(s0, s1, f);
        if (!reachesChunkEnd(position, chunkEnd)) {
            return output;
        }
        crossChunk();
        return output;
    }

    // After a step reached the chunk's end: on to the next chunk. False, and
    // stopped, when the sample has ended there.
    bool crossChunk();
    // The current chunk's first frame.
    const std::int16_t* chunkStart() const { return frames + chunkBase; }

private:
    void setUpFirstChunk();
    void nextChunk();
};

} // namespace orvik
