// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "engine/SamplePlayer.h"

#include "engine/EngineConstants.h"

#include <cstdint>

namespace orvik {

namespace {

// Stands in for a sample that cannot be played: one zero frame and its zero
// interpolation partner.
const std::int16_t SILENT_FRAMES[2] = {0, 0};
constexpr std::int32_t SILENT_LENGTH = 1;

// Largest step kept: a position below a chunk's end plus the step stays
// inside 32 bits.
constexpr double MAX_STEP = 2147483647.0 - PLAYER_CHUNK_SPAN;

std::int32_t truncatedStep(std::int32_t hostRate, double playbackRate) {
    const double exact = hostRate / playbackRate * PLAYER_FRACTION_ONE;
    if (!(exact < MAX_STEP)) {
        return static_cast<std::int32_t>(MAX_STEP);
    }
    return static_cast<std::int32_t>(exact); // toward zero, never rounded
}

} // namespace

int SamplePlayer::setup(int rate, const SampleSource& source) {
    initialised = 0;
    playing = 0;
    lastChunk = 1;
    if (!isSupportedRate(rate)) {
        return RESULT_BAD_RATE;
    }
    hostRate = rate;
    chunkFrames = PLAYER_CHUNK_FRAMES;
    chunkSpan = PLAYER_CHUNK_SPAN;
    fractionMask = PLAYER_FRACTION_MASK;
    const int result = configure(source);
    if (result == RESULT_OK) {
        initialised = 1;
    }
    return result;
}

int SamplePlayer::configure(const SampleSource& source) {
    // Nothing is taken from a rejected source: new frames with an old length
    // (or the reverse) could send reads outside the data. The range tests are
    // written positively so that NaN is refused too.
    if (!(source.playbackRate > 0.0)) {
        return RESULT_BAD_PLAYBACK_RATE;
    }
    if (source.length <= 0) {
        return RESULT_BAD_LENGTH;
    }
    if (source.fractions == nullptr) {
        return RESULT_NO_FRACTIONS;
    }
    playbackRate = source.playbackRate;
    if (source.length != length) {
        playing = 0;
    }
    length = source.length;
    frames = source.frames;
    fractions = source.fractions;
    step = truncatedStep(hostRate, playbackRate);
    setUpFirstChunk();
    return RESULT_OK;
}

double SamplePlayer::assignSample(const std::int16_t* sampleFrames, std::int32_t frameCount,
                                  std::uint32_t sampleRate) {
    double rateFactor = hostRate;
    if (sampleFrames == nullptr || frameCount <= 0 || sampleRate == 0) {
        sampleFrames = SILENT_FRAMES;
        frameCount = SILENT_LENGTH;
    } else {
        rateFactor = hostRate * (static_cast<double>(hostRate) / sampleRate);
    }
    frames = sampleFrames;
    length = frameCount;
    setUpFirstChunk();
    playing = 0;
    return rateFactor;
}

void SamplePlayer::setPitch(double rateFactor, const float* pitchCurve, int cents) {
    int k = PITCH_CURVE_CENTRE + cents;
    if (k < 0) {
        k = 0;
    }
    if (k >= PITCH_CURVE_SIZE) {
        k = PITCH_CURVE_SIZE - 1;
    }
    playbackRate = rateFactor * pitchCurve[k];
    step = truncatedStep(hostRate, playbackRate);
}

void SamplePlayer::restart() {
    playing = 0;
    if (frames == nullptr || length <= 0) {
        // Never bound to a sample: play the silent frame instead of reading nothing.
        frames = SILENT_FRAMES;
        length = SILENT_LENGTH;
    }
    setUpFirstChunk();
    chunkBase = 0;
    position = 0;
    // Without setup (no chunk size) or a fraction table there is nothing to
    // play with.
    playing = (fractions != nullptr && chunkFrames > 0) ? 1 : 0;
}

void SamplePlayer::setUpFirstChunk() {
    if (chunkFrames < length) {
        chunkEnd = static_cast<std::uint32_t>(chunkSpan);
        lastChunk = 0;
    } else {
        chunkEnd = static_cast<std::uint32_t>(length) * PLAYER_FRACTION_ONE;
        lastChunk = 1;
    }
}

bool SamplePlayer::crossChunk() {
    if (lastChunk != 1) {
        nextChunk();
        if (playing == 1) {
            return true;
        }
    }
    playing = 0;
    return false;
}

void SamplePlayer::nextChunk() {
    // A step longer than a chunk may carry the phase over several chunks, and
    // a short last chunk may already lie behind it. The sample then ends here:
    // reading on would leave the data and the zero frame after it.
    for (;;) {
        position -= static_cast<std::uint32_t>(chunkSpan);
        chunkBase += chunkFrames;
        const std::int32_t left = length - chunkBase;
        if (left > chunkFrames) {
            chunkEnd = static_cast<std::uint32_t>(chunkSpan);
            lastChunk = 0;
        } else {
            chunkEnd = static_cast<std::uint32_t>(left) * PLAYER_FRACTION_ONE;
            lastChunk = 1;
        }
        if (position < chunkEnd) {
            return;
        }
        if (lastChunk == 1) {
            playing = 0;
            return;
        }
    }
}

} // namespace orvik
