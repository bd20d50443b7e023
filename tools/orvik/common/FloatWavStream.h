// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include <cstdint>
#include <vector>

namespace orvik {

// Writes a 32-bit float WAV to an open file: the IEEE float format with the
// 18-byte fmt chunk (cbSize 0) that the format requires for non-PCM data, and
// a fact chunk. libsndfile writes a 16-byte one, on which sox warns at every
// read; its extensible form sox warns on too. Samples are gathered into
// blocks of WAV_WRITE_BLOCK_BYTES and written a block at a time.
class FloatWavStream {
public:
    // Writes the header with zero sizes; throws ToolError.
    FloatWavStream(int fd, int rate, int channels);

    // Interleaved frames; throws ToolError when the file cannot take them.
    void write(const float* interleaved, std::int64_t frames);
    // The same from separate channel buffers, one per channel.
    void writePlanar(const float* const* channels, std::int64_t frames);
    // Writes what is gathered and fills in the sizes; throws ToolError.
    void finish();

private:
    int fd_;
    int channels_;
    std::uint64_t dataBytes_ = 0;
    std::vector<float> block_; // samples gathered, not yet written
    std::size_t used_ = 0;

    void put(const std::uint8_t* bytes, std::size_t count, std::int64_t offset);
    void reserve(std::int64_t frames);
    void flush();
    // Puts frames into blocks: fill(out, first, count) writes frames
    // first..first+count-1, interleaved, from out on.
    template <typename Fill> void gather(std::int64_t frames, const Fill& fill);
};

} // namespace orvik
