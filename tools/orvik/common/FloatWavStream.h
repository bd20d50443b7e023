// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include <cstdint>
#include <vector>

namespace orvik {

// Writes a 32-bit float WAV to an open file: the IEEE float format with the
// 18-byte fmt chunk (cbSize 0) that the format requires for non-PCM data, and
// a fact chunk. libsndfile writes a 16-byte one, on which sox warns at every
// read; its extensible form sox warns on too.
class FloatWavStream {
public:
    // Writes the header with zero sizes; throws ToolError.
    FloatWavStream(int fd, int rate, int channels);

    // Interleaved frames; throws ToolError when the file cannot take them.
    void write(const float* interleaved, std::int64_t frames);
    // Fills in the sizes; throws ToolError.
    void finish();

private:
    int fd_;
    int channels_;
    std::uint64_t dataBytes_ = 0;
    std::vector<std::uint8_t> buffer_;

    void put(const std::uint8_t* bytes, std::size_t count, std::int64_t offset);
};

} // namespace orvik
