// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/common/FloatWavStream.h"

#include "tools/orvik/common/ToolConstants.h"
#include "tools/orvik/common/ToolError.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace orvik {

namespace {

constexpr std::uint16_t WAVE_FORMAT_IEEE_FLOAT = 3;
constexpr std::uint32_t FMT_SIZE = 18;
constexpr std::uint32_t FACT_SIZE = 4;
constexpr std::uint32_t BYTES_PER_SAMPLE = 4;
// RIFF header 12, fmt 8 + 18, fact 8 + 4, data header 8.
constexpr std::int64_t RIFF_SIZE_OFFSET = 4;
constexpr std::int64_t FACT_VALUE_OFFSET = 12 + 8 + FMT_SIZE + 8;
constexpr std::int64_t DATA_SIZE_OFFSET = FACT_VALUE_OFFSET + FACT_SIZE + 4;
constexpr std::int64_t HEADER_SIZE = DATA_SIZE_OFFSET + 4;

void putLe16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void putLe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    putLe16(out, v & 0xFFFF);
    putLe16(out, v >> 16);
}

void putTag(std::vector<std::uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

} // namespace

FloatWavStream::FloatWavStream(int fd, int rate, int channels) : fd_(fd), channels_(channels) {
    std::vector<std::uint8_t> h;
    const auto ch = static_cast<std::uint32_t>(channels);
    const auto sr = static_cast<std::uint32_t>(rate);
    putTag(h, "RIFF");
    putLe32(h, 0);
    putTag(h, "WAVE");
    putTag(h, "fmt ");
    putLe32(h, FMT_SIZE);
    putLe16(h, WAVE_FORMAT_IEEE_FLOAT);
    putLe16(h, ch);
    putLe32(h, sr);
    putLe32(h, sr * ch * BYTES_PER_SAMPLE);
    putLe16(h, ch * BYTES_PER_SAMPLE);
    putLe16(h, BYTES_PER_SAMPLE * 8);
    putLe16(h, 0); // cbSize: no extra format bytes
    putTag(h, "fact");
    putLe32(h, FACT_SIZE);
    putLe32(h, 0);
    putTag(h, "data");
    putLe32(h, 0);
    put(h.data(), h.size(), -1);
}

void FloatWavStream::put(const std::uint8_t* bytes, std::size_t count, std::int64_t offset) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = offset < 0 ? ::write(fd_, bytes + done, count - done)
                                     : ::pwrite(fd_, bytes + done, count - done,
                                                offset + static_cast<std::int64_t>(done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            throw ToolError(std::string("cannot write the WAV file: ") + std::strerror(errno),
                            ExitCode::Output);
        }
        done += static_cast<std::size_t>(n);
    }
}

void FloatWavStream::write(const float* interleaved, std::int64_t frames) {
    const std::uint64_t bytes = static_cast<std::uint64_t>(frames) *
                                static_cast<std::uint64_t>(channels_) * BYTES_PER_SAMPLE;
    if (HEADER_SIZE - 8 + dataBytes_ + bytes > MAX_RIFF_BYTES) {
        throw ToolError("the WAV file would pass 4 GiB, the most a WAV file holds",
                        ExitCode::Output);
    }
    buffer_.clear();
    const std::size_t samples =
        static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels_);
    for (std::size_t i = 0; i < samples; ++i) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &interleaved[i], sizeof bits);
        putLe32(buffer_, bits);
    }
    // Appended after the header; the file offset follows the writes.
    put(buffer_.data(), buffer_.size(), -1);
    dataBytes_ += bytes;
}

void FloatWavStream::finish() {
    std::vector<std::uint8_t> v;
    putLe32(v, static_cast<std::uint32_t>(HEADER_SIZE - 8 + dataBytes_));
    put(v.data(), 4, RIFF_SIZE_OFFSET);
    v.clear();
    putLe32(v, static_cast<std::uint32_t>(dataBytes_ / BYTES_PER_SAMPLE /
                                          static_cast<std::uint64_t>(channels_)));
    put(v.data(), 4, FACT_VALUE_OFFSET);
    v.clear();
    putLe32(v, static_cast<std::uint32_t>(dataBytes_));
    put(v.data(), 4, DATA_SIZE_OFFSET);
}

} // namespace orvik
