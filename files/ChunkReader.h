// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

// Reads the numbers, ids and chunk headers of one RIFF or IFF file from an open stream,
// in the file's byte order, with 64-bit positions. It never interprets file bytes as
// structures: every number is assembled from its bytes.

#include <cstdint>
#include <cstdio>

namespace orvik {

class ChunkReader {
public:
    enum class ByteOrder { Little, Big };

    // The stream stays owned by the caller.
    ChunkReader(std::FILE* file, ByteOrder order);

    // Learns the stream's length and returns to its start; false when it cannot seek.
    bool measure();
    std::int64_t length() const { return fileLength; }
    // Current position, or -1 when the stream cannot tell.
    std::int64_t position() const;
    // Bytes between the current position and the end (0 when past the end).
    std::int64_t remaining() const;
    bool seekTo(std::int64_t offset);
    bool skip(std::int64_t bytes);

    // Each read returns false when the stream delivers fewer bytes than asked for.
    bool readId(char id[4]);
    bool readU8(std::uint8_t& value);
    bool readU16(std::uint16_t& value);
    bool readU32(std::uint32_t& value);
    bool readBytes(std::uint8_t* bytes, std::size_t count);

    // Walks the chunks from `start` (absolute) while their positions stay below `end`,
    // skipping each chunk's data and its pad byte. Returns the size of the first chunk
    // called `id` and leaves the stream at its data, or 0 when there is none (so an
    // empty chunk counts as missing).
    std::uint32_t findChunk(const char* id, std::int64_t start, std::int64_t end);

private:
    std::FILE* file;
    ByteOrder order;
    std::int64_t fileLength = 0;
};

// Whether a 4-byte id read from a file equals the four characters of `expected`.
bool sameId(const char id[4], const char* expected);

} // namespace orvik
