// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/common/FloatWavStream.h"

#include "files/ByteOrder.h"
#include "tools/orvik/common/ToolConstants.h"
#include "tools/orvik/common/ToolError.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace orvik {

namespace {

// Float samples go to a descriptor as a WAV file whose size fields are known only at the end. The
// constructor appends a header with zeros in those fields, both write methods pass through gather,
// which fills a block and flushes it when no further frame fits, and finish flushes the rest and
// patches the three fields. The header must land at offset 0 of a seekable file, because the
// patches use absolute offsets. finish has to be the last call, or the sizes stay zero or out of
// date.
constexpr std::uint16_t WAVE_FORMAT_IEEE_FLOAT = 3;
constexpr std::uint32_t FMT_SIZE = 18;
constexpr std::uint32_t FACT_SIZE = 4;
constexpr std::uint32_t BYTES_PER_SAMPLE = 4;
// RIFF header 12, fmt 8 + 18, fact 8 + 4, data header 8.
constexpr std::int64_t RIFF_SIZE_OFFSET = 4;
// With the sizes above this is 46, the data size sits at 54 and samples start at 58. Adding or
// resizing a header chunk in the constructor means changing these sums too.
constexpr std::int64_t FACT_VALUE_OFFSET = 12 + 8 + FMT_SIZE + 8;
constexpr std::int64_t DATA_SIZE_OFFSET = FACT_VALUE_OFFSET + FACT_SIZE + 4;
constexpr std::int64_t HEADER_SIZE = DATA_SIZE_OFFSET + 4;

// Low byte first, and bits above 16 are dropped: 0x1234 becomes 34 12.
void putLe16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void putLe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    putLe16(out, v & 0xFFFF);
    putLe16(out, v >> 16);
}

// Takes exactly four characters, so the string's terminating zero stays out of the file.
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
    // Bytes per second, then bytes per frame: 48000 Hz stereo gives 384000 and 8.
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

// A negative offset appends at the file position; any other offset writes there with pwrite, which
// leaves the position alone. Returns only when all bytes are written, and a count of zero writes
// nothing.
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

void FloatWavStream::reserve(std::int64_t frames) {
    const std::uint64_t bytes = static_cast<std::uint64_t>(frames) *
                                static_cast<std::uint64_t>(channels_) * BYTES_PER_SAMPLE;
    // The RIFF size leaves out its own first 8 bytes, hence 50 plus the data. The check comes
    // before any frame of this call is gathered, so a refused call adds nothing to the block or
    // the count.
    if (HEADER_SIZE - 8 + dataBytes_ + bytes > MAX_RIFF_BYTES) {
        throw ToolError("the WAV file would pass 4 GiB, the most a WAV file holds",
                        ExitCode::Output);
    }
    // Counts samples as soon as they are accepted, including those still waiting in the block.
    dataBytes_ += bytes;
    if (block_.empty()) {
        block_.resize(WAV_WRITE_BLOCK_BYTES / BYTES_PER_SAMPLE);
    }
}

void FloatWavStream::flush() {
    // Appended after the header; the file offset follows the writes. On a
    // little-endian machine the floats' bytes are already in the file's order.
    if constexpr (std::endian::native == std::endian::little) {
        put(reinterpret_cast<const std::uint8_t*>(block_.data()), used_ * BYTES_PER_SAMPLE, -1);
    } else {
        std::vector<std::uint8_t> bytes(used_ * BYTES_PER_SAMPLE);
        for (std::size_t i = 0; i < used_; ++i) {
            std::uint32_t bits = 0;
            // Copies the float's bit pattern unchanged; a cast would convert its value to an
            // integer.
            std::memcpy(&bits, &block_[i], sizeof bits);
            writeLe32(bytes.data() + i * BYTES_PER_SAMPLE, bits);
        }
        put(bytes.data(), bytes.size(), -1);
    }
    used_ = 0;
}

template <typename Fill> void FloatWavStream::gather(std::int64_t frames, const Fill& fill) {
    reserve(frames);
    const auto channels = static_cast<std::size_t>(channels_);
    std::int64_t f = 0;
    while (f < frames) {
        // Frames are never split between blocks. With 3 channels, a block of 8 floats would take 2
        // frames and be flushed with 2 floats unused.
        if (block_.size() - used_ < channels) {
            flush();
        }
        const auto room = static_cast<std::int64_t>((block_.size() - used_) / channels);
        const std::int64_t count = std::min(room, frames - f);
        // The callback gets the position within this call's frames, not within the file, so it can
        // index the caller's buffers directly.
        fill(block_.data() + used_, f, count);
        used_ += static_cast<std::size_t>(count) * channels;
        f += count;
    }
}

void FloatWavStream::write(const float* interleaved, std::int64_t frames) {
    const auto channels = static_cast<std::int64_t>(channels_);
    gather(frames, [interleaved, channels](float* out, std::int64_t from, std::int64_t count) {
        std::copy(interleaved + from * channels, interleaved + (from + count) * channels, out);
    });
}

void FloatWavStream::writePlanar(const float* const* channels, std::int64_t frames) {
    const auto n = static_cast<std::int64_t>(channels_);
    // One channel at a time into its place in every frame.
    gather(frames, [channels, n](float* out, std::int64_t from, std::int64_t count) {
        for (std::int64_t c = 0; c < n; ++c) {
            const float* source = channels[c] + from;
            // Channel c starts at slot c and steps by the channel count: in stereo, channel 1
            // fills slots 1, 3, 5.
            float* target = out + c;
            for (std::int64_t i = 0; i < count; ++i) {
                target[i * n] = source[i];
            }
        }
    });
}

void FloatWavStream::finish() {
    // Goes first so that the samples are in the file before the sizes that describe them.
    flush();
    std::vector<std::uint8_t> v;
    // For 100 stereo frames the data is 800 bytes, so this field gets 850, the fact chunk 100 and
    // the data chunk 800. The narrowing casts rely on the limit kept by reserve.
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
