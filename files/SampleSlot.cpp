// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "files/SampleSlot.h"

#include <new>
#include <utility>

namespace orvik {

void SampleSlot::releaseSlot() {
    // A slot without frames keeps its fields.
    if (frames != nullptr) {
        clearSlot();
    }
}

void SampleSlot::clearSlot() {
    delete[] frames;
    frames = nullptr;
    rate = 0;
    bitsPerSample = 0;
    channels = 0;
    frameCount = 0;
    rootNote = 0;
    loopStart = 0;
    loopEnd = 0;
    loopMode = 0;
}

void SampleSlot::prepareSlot() {
    if (prepared == 1) {
        releaseSlot();
    }
    prepared = 1;
}

bool SampleSlot::allocateFrames(std::size_t bytes) {
    delete[] frames;
    // Whole 16-bit words, so an odd byte count still ends in a full guard.
    const std::size_t words = (bytes + SAMPLE_GUARD_BYTES + 1) / 2;
    frames = new (std::nothrow) std::int16_t[words]();
    return frames != nullptr;
}

std::size_t SampleSlot::dataBytes() const {
    if (frameCount <= 0) {
        return 0;
    }
    return static_cast<std::size_t>(bitsPerSample / 8) * channels *
           static_cast<std::size_t>(frameCount);
}

void SampleSlot::swapContent(SampleSlot& other) {
    std::swap(frames, other.frames);
    std::swap(rate, other.rate);
    std::swap(bitsPerSample, other.bitsPerSample);
    std::swap(channels, other.channels);
    std::swap(frameCount, other.frameCount);
    std::swap(rootNote, other.rootNote);
    std::swap(loopStart, other.loopStart);
    std::swap(loopEnd, other.loopEnd);
    std::swap(loopMode, other.loopMode);
}

} // namespace orvik
