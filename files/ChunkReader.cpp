// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "files/ChunkReader.h"

#include "files/ByteOrder.h"

#include <cstring>

namespace orvik {

namespace {

// 64-bit stream positions, so sizes near 4 GB neither wrap nor fail on 32-bit longs.
int seek64(std::FILE* file, std::int64_t offset, int whence) {
#if defined(_WIN32)
    return _fseeki64(file, offset, whence);
#else
    return fseeko(file, static_cast<off_t>(offset), whence);
#endif
}

std::int64_t tell64(std::FILE* file) {
#if defined(_WIN32)
    return _ftelli64(file);
#else
    return static_cast<std::int64_t>(ftello(file));
#endif
}

} // namespace

// Compares exactly four bytes because `id` has no terminator. `expected` must supply all four, so
// a shorter name carries its padding, as in "fmt ".
bool sameId(const char id[4], const char* expected) {
    return std::memcmp(id, expected, 4) == 0;
}

ChunkReader::ChunkReader(std::FILE* stream, ByteOrder byteOrder) : file(stream), order(byteOrder) {}

// Must succeed before remaining() is useful: until then fileLength is 0 and remaining() reports 0
// at every position.
bool ChunkReader::measure() {
    if (seek64(file, 0, SEEK_END) != 0) {
        return false;
    }
    fileLength = tell64(file);
    return fileLength >= 0 && seek64(file, 0, SEEK_SET) == 0;
}

std::int64_t ChunkReader::position() const {
    return tell64(file);
}

std::int64_t ChunkReader::remaining() const {
    const std::int64_t here = position();
    if (here < 0 || here >= fileLength) {
        return 0;
    }
    return fileLength - here;
}

bool ChunkReader::seekTo(std::int64_t offset) {
    return offset >= 0 && seek64(file, offset, SEEK_SET) == 0;
}

bool ChunkReader::skip(std::int64_t bytes) {
    const std::int64_t here = position();
    // Going through seekTo refuses a negative count that would land before the start. The target
    // is not compared with fileLength, so overrunning the end shows up in a later read.
    return here >= 0 && seekTo(here + bytes);
}

bool ChunkReader::readId(char id[4]) {
    return std::fread(id, 1, 4, file) == 4;
}

bool ChunkReader::readU8(std::uint8_t& value) {
    const int c = std::fgetc(file);
    // The result stays an int until this test, because EOF is negative and a 0xFF byte (255) must
    // remain distinct from it.
    if (c == EOF) {
        return false;
    }
    value = static_cast<std::uint8_t>(c);
    return true;
}

bool ChunkReader::readU16(std::uint16_t& value) {
    std::uint8_t b[2];
    if (std::fread(b, 1, 2, file) != 2) {
        return false;
    }
    value = order == ByteOrder::Little ? readLe16(b) : readBe16(b);
    return true;
}

bool ChunkReader::readU32(std::uint32_t& value) {
    std::uint8_t b[4];
    if (std::fread(b, 1, 4, file) != 4) {
        return false;
    }
    value = order == ByteOrder::Little ? readLe32(b) : readBe32(b);
    return true;
}

bool ChunkReader::readBytes(std::uint8_t* bytes, std::size_t count) {
    return std::fread(bytes, 1, count, file) == count;
}

std::uint32_t ChunkReader::findChunk(const char* id, std::int64_t start, std::int64_t end) {
    if (!seekTo(start)) {
        return 0;
    }
    for (;;) {
        char chunkId[4];
        std::uint32_t size = 0;
        // Running out of bytes inside a header counts as not found, the same result as reaching
        // `end`.
        if (!readId(chunkId) || !readU32(size)) {
            return 0;
        }
        if (sameId(chunkId, id)) {
            // This is the size the file claims, without the pad byte and not compared with
            // remaining().
            return size;
        }
        // The position is now just past the 8-byte header. The sum below is done in 64 bits, so a
        // size near 4 GB cannot wrap. A header at 12 with size 5 gives here = 20 and next = 20 + 5
        // + 1 = 26.
        const std::int64_t here = position();
        if (here < 0) {
            return 0;
        }
        // Chunks are padded to an even length; every step moves at least one header forward.
        const std::int64_t next = here + size + (size & 1u);
        if (next >= end || !seekTo(next)) {
            return 0;
        }
    }
}

} // namespace orvik
