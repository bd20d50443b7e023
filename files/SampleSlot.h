// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvik {

// Bytes of silence kept after every sample's data, so the player's
// interpolation partner after the last frame is always readable and zero.
constexpr std::size_t SAMPLE_GUARD_BYTES = 16;

// One pad's sample in memory: its format as read from the file, root note and
// first loop, and the owned frames (16-bit samples, or raw bytes for 8-bit
// data) followed by SAMPLE_GUARD_BYTES zero bytes.
struct SampleSlot {
    std::uint8_t prepared = 0;
    std::uint32_t rate = 0; // the file's rate in Hz (wider than 16 bits in memory)
    std::uint8_t bitsPerSample = 0;
    std::uint8_t channels = 0;
    std::int32_t frameCount = 0;
    std::uint8_t rootNote = 0;
    std::int32_t loopStart = 0;
    std::int32_t loopEnd = 0;
    std::int32_t loopMode = 0; // 0 none, 1 forward, 2 backward, 3 alternating
    std::int16_t* frames = nullptr;

    SampleSlot() = default;
    ~SampleSlot() { releaseSlot(); }
    SampleSlot(const SampleSlot&) = delete;
    SampleSlot& operator=(const SampleSlot&) = delete;

    // Frees any frames and zeroes the format and loop fields, also when the
    // slot had no frames (a failed read or restore leaves nothing behind);
    // `prepared` is kept.
    void clearSlot();
    // clearSlot for a slot that holds frames; one without keeps its fields.
    void releaseSlot();
    // Releases a slot that a load already prepared, then marks it prepared.
    void prepareSlot();
    // Replaces the frames with a zeroed buffer of dataBytes plus the guard;
    // false (and no frames) when the allocation fails.
    bool allocateFrames(std::size_t dataBytes);
    // Bytes of sample data: (bitsPerSample / 8) * channels * frameCount.
    std::size_t dataBytes() const;
    // Exchanges the frames, format and loop fields (not `prepared`) with other;
    // nothing is allocated or freed, so it fits a short critical section.
    void swapContent(SampleSlot& other);
};

} // namespace orvik
