// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "files/SampleFileReader.h"

#include "files/ByteOrder.h"
#include "files/ChunkReader.h"
#include "files/FileConstants.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>

namespace orvik {

namespace {

using ByteOrder = ChunkReader::ByteOrder;

// The loop fields of a file that carries no loop.
void setDefaultLoop(SampleSlot& slot) {
    slot.loopStart = 0;
    slot.loopEnd = slot.frameCount - 1;
    slot.loopMode = 0;
}

// A failed read leaves no frames and no half-read format behind.
void discard(SampleSlot& slot) {
    slot.clearSlot();
}

// Sizes come from the file, so they are checked in 64 bits against what the file still
// holds before anything is allocated: a header cannot make the reader ask for more memory
// than the file's own length, nor describe more frames than the buffer receives.
int allocateChecked(SampleSlot& slot, std::uint64_t claimedBytes, std::uint64_t frames,
                    std::uint64_t keptBytes, std::int64_t bytesLeft) {
    if (claimedBytes > static_cast<std::uint64_t>(bytesLeft) ||
        frames > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
        return READ_SHORT;
    }
    if (keptBytes > std::numeric_limits<std::size_t>::max() / 2 - SAMPLE_GUARD_BYTES) {
        return READ_NO_RESOURCES;
    }
    slot.frameCount = static_cast<std::int32_t>(frames);
    if (!slot.allocateFrames(static_cast<std::size_t>(keptBytes))) {
        return READ_NO_RESOURCES;
    }
    return READ_OK;
}

// 8-bit data is kept as the file's raw bytes; every other depth is read as 16-bit words in
// the file's byte order and stored as native 16-bit values, which for little-endian WAV data
// are its bytes unchanged. Only whole frames are read: a partial frame at the end of the data
// (for 16-bit mono, an odd last byte) is dropped, so the guard after them stays zero. Frames
// of an odd byte count (24-bit mono) end in one single byte.
int readFrames(SampleSlot& slot, ChunkReader& in, std::size_t dataBytes) {
    auto* bytes = reinterpret_cast<std::uint8_t*>(slot.frames);
    if (slot.bitsPerSample == 8) {
        for (std::size_t i = 0; i < dataBytes; ++i) {
            if (!in.readU8(bytes[i])) {
                return READ_SHORT;
            }
        }
        return READ_OK;
    }
    const std::size_t words = dataBytes / 2;
    for (std::size_t i = 0; i < words; ++i) {
        std::uint16_t word = 0;
        if (!in.readU16(word)) {
            return READ_SHORT;
        }
        slot.frames[i] = static_cast<std::int16_t>(word);
    }
    if (dataBytes % 2 != 0 && !in.readU8(bytes[dataBytes - 1])) {
        return READ_SHORT;
    }
    return READ_OK;
}

// "RIFF"/"FORM", an outer size that covers exactly the rest of the file, and the form type.
int readOuterHeader(ChunkReader& in, const char* outerId, const char* formType, int wrongType) {
    char id[4];
    if (!in.readId(id) || !sameId(id, outerId)) {
        return READ_BAD_FILE;
    }
    std::uint32_t outerSize = 0;
    if (!in.readU32(outerSize) ||
        static_cast<std::int64_t>(outerSize) != in.length() - OUTER_SIZE_BIAS) {
        return READ_BAD_FILE;
    }
    if (!in.readId(id) || !sameId(id, formType)) {
        return wrongType;
    }
    return READ_OK;
}

// smpl: the unity note and the first loop. The chunk must hold exactly the header and the
// loop records it announces.
int readSmpl(SampleSlot& slot, ChunkReader& in, std::uint32_t size) {
    const std::int64_t bytesLeft = in.remaining();
    std::uint32_t header[9];
    for (std::uint32_t& field : header) {
        if (!in.readU32(field)) {
            return READ_SHORT;
        }
    }
    const std::uint32_t unityNote = header[3];
    const std::uint32_t loops = header[7];
    slot.rootNote = static_cast<std::uint8_t>(unityNote & 0xffu);
    const std::uint64_t expected =
        SMPL_HEADER_SIZE + static_cast<std::uint64_t>(SMPL_LOOP_SIZE) * loops;
    if (expected != size || static_cast<std::int64_t>(size) > bytesLeft) {
        return READ_SHORT;
    }
    if (loops == 0) {
        return READ_OK;
    }
    // Cue point id, type, start, end, fraction, play count; later loops are ignored.
    std::uint32_t loop[6];
    for (std::uint32_t& field : loop) {
        if (!in.readU32(field)) {
            return READ_SHORT;
        }
    }
    slot.loopStart = static_cast<std::int32_t>(loop[2]);
    slot.loopEnd = static_cast<std::int32_t>(loop[3]);
    switch (loop[1]) {
    case 0:
        slot.loopMode = 1; // forward
        break;
    case 1:
        slot.loopMode = 3; // alternating
        break;
    case 2:
        slot.loopMode = 2; // backward
        break;
    default:
        break;
    }
    return READ_OK;
}

int readWave(SampleSlot& slot, ChunkReader& in) {
    if (const int result = readOuterHeader(in, "RIFF", "WAVE", READ_NOT_WAVE); result != READ_OK) {
        return result;
    }
    const std::int64_t start = FORM_HEADER_SIZE;
    const std::int64_t end = in.length();
    // Only the plain 16-byte format chunk; the format tag itself is never looked at.
    if (in.findChunk("fmt ", start, end) != WAV_FMT_SIZE) {
        return READ_BAD_FILE;
    }
    std::uint16_t formatTag = 0, channels = 0, blockAlign = 0, bits = 0;
    std::uint32_t rate = 0, byteRate = 0;
    if (!in.readU16(formatTag) || !in.readU16(channels) || !in.readU32(rate) ||
        !in.readU32(byteRate) || !in.readU16(blockAlign) || !in.readU16(bits)) {
        return READ_SHORT;
    }
    slot.rate = rate;
    slot.bitsPerSample = static_cast<std::uint8_t>(bits & 0xffu);
    slot.channels = static_cast<std::uint8_t>(channels & 0xffu);
    // A frame must be exactly the bytes the slot counts per frame, so frameCount never
    // describes more data than the buffer holds (and a block align of 0 is never divided by).
    const unsigned frameBytes = slot.channels * (slot.bitsPerSample / 8u);
    if (blockAlign == 0 || blockAlign != frameBytes) {
        return READ_BAD_FILE;
    }

    const std::uint32_t dataBytes = in.findChunk("data", start, end);
    if (dataBytes == 0) {
        return READ_BAD_FILE;
    }
    const std::uint32_t frames = dataBytes / blockAlign;
    const std::uint64_t wholeFrameBytes = static_cast<std::uint64_t>(frames) * blockAlign;
    if (const int result =
            allocateChecked(slot, dataBytes, frames, wholeFrameBytes, in.remaining());
        result != READ_OK) {
        return result;
    }
    if (const int result = readFrames(slot, in, static_cast<std::size_t>(wholeFrameBytes));
        result != READ_OK) {
        return result;
    }

    setDefaultLoop(slot);
    const std::uint32_t smplSize = in.findChunk("smpl", start, end);
    if (smplSize == 0) {
        return READ_OK;
    }
    return readSmpl(slot, in, smplSize);
}

// INST's sustain loop, resolved through the MARK chunk's marker positions.
int readInstrument(SampleSlot& slot, ChunkReader& in, std::uint32_t size, std::int64_t start,
                   std::int64_t end) {
    std::uint8_t baseNote = 0, detune = 0, lowNote = 0, highNote = 0, lowVelocity = 0,
                 highVelocity = 0;
    std::uint16_t gain = 0, sustainMode = 0, sustainBegin = 0, sustainEnd = 0, releaseMode = 0,
                  releaseBegin = 0, releaseEnd = 0;
    if (!in.readU8(baseNote) || !in.readU8(detune) || !in.readU8(lowNote) || !in.readU8(highNote) ||
        !in.readU8(lowVelocity) || !in.readU8(highVelocity) || !in.readU16(gain) ||
        !in.readU16(sustainMode) || !in.readU16(sustainBegin) || !in.readU16(sustainEnd) ||
        !in.readU16(releaseMode) || !in.readU16(releaseBegin) || !in.readU16(releaseEnd) ||
        size != AIFF_INST_SIZE) {
        return READ_SHORT;
    }
    slot.rootNote = baseNote;
    if (sustainMode == 0 || sustainBegin == 0 || sustainEnd == 0) {
        return READ_OK;
    }

    if (in.findChunk("MARK", start, end) == 0) {
        return READ_SHORT;
    }
    std::uint16_t count = 0;
    if (!in.readU16(count) || count < AIFF_MIN_MARKERS) {
        return READ_BAD_FILE;
    }
    int matches = 0;
    for (std::uint16_t i = 0; i < count; ++i) {
        std::uint16_t id = 0;
        std::uint32_t position = 0;
        if (!in.readU16(id) || !in.readU32(position)) {
            return READ_BAD_FILE;
        }
        // The name is a counted string padded to an even total length.
        std::uint8_t nameLength = 0;
        if (in.readU8(nameLength)) {
            const int pad = (nameLength + 1) % 2;
            in.skip(nameLength + pad);
        }
        if (matches < 2) {
            if (id == sustainBegin) {
                slot.loopStart = static_cast<std::int32_t>(position);
                ++matches;
            }
            if (id == sustainEnd) {
                slot.loopEnd = static_cast<std::int32_t>(position);
                ++matches;
            }
        }
    }
    if (sustainMode == 1) {
        slot.loopMode = 1; // forward
    } else if (sustainMode == 2) {
        slot.loopMode = 3; // forward and backward
    }
    return READ_OK;
}

int readAiff(SampleSlot& slot, ChunkReader& in) {
    if (const int result = readOuterHeader(in, "FORM", "AIFF", READ_BAD_AIFF); result != READ_OK) {
        return result;
    }
    const std::int64_t start = FORM_HEADER_SIZE;
    const std::int64_t end = in.length();
    // Only the plain 18-byte COMM; AIFF-C's longer one is refused.
    if (in.findChunk("COMM", start, end) != AIFF_COMM_SIZE) {
        return READ_BAD_AIFF;
    }
    std::uint16_t channels = 0, bits = 0;
    std::uint32_t frames = 0;
    std::uint8_t rate[AIFF_RATE_BYTES];
    if (!in.readU16(channels) || !in.readU32(frames) || !in.readU16(bits) ||
        !in.readBytes(rate, sizeof rate)) {
        return READ_SHORT;
    }
    // No channels would let a frame count stand for data that is not there.
    if (channels == 0 || channels > AIFF_MAX_CHANNELS || (bits != 8 && bits != 16)) {
        return READ_BAD_AIFF;
    }
    slot.rate = aiffSampleRate(rate);
    slot.bitsPerSample = static_cast<std::uint8_t>(bits);
    slot.channels = static_cast<std::uint8_t>(channels);

    if (in.findChunk("SSND", start, end) == 0) {
        return READ_BAD_FILE;
    }
    std::uint32_t offset = 0, blockSize = 0;
    if (!in.readU32(offset) || !in.readU32(blockSize)) {
        return READ_SHORT;
    }
    if (offset != 0 && !in.skip(offset)) {
        return READ_SHORT;
    }
    const std::uint64_t dataBytes = static_cast<std::uint64_t>(bits / 8) * channels * frames;
    if (const int result = allocateChecked(slot, dataBytes, frames, dataBytes, in.remaining());
        result != READ_OK) {
        return result;
    }
    if (const int result = readFrames(slot, in, static_cast<std::size_t>(dataBytes));
        result != READ_OK) {
        return result;
    }

    setDefaultLoop(slot);
    const std::uint32_t instSize = in.findChunk("INST", start, end);
    if (instSize == 0) {
        return READ_OK;
    }
    return readInstrument(slot, in, instSize, start, end);
}

} // namespace

std::uint32_t aiffSampleRate(const std::uint8_t bytes[10]) {
    const std::uint32_t mantissa = readBe32(bytes + 2);
    const unsigned shift = static_cast<unsigned>(AIFF_RATE_UNSHIFTED_EXPONENT - bytes[1]) & 0xffu;
    if (shift == 0) {
        return mantissa;
    }
    // Bits shifted beyond the 32-bit word are zeros, so large shifts give 0.
    const std::uint64_t wide = mantissa;
    const std::uint64_t value = shift < 64 ? wide >> shift : 0;
    const std::uint64_t lastOut = shift <= 32 ? (wide >> (shift - 1)) & 1u : 0;
    return static_cast<std::uint32_t>(value + lastOut);
}

int readSampleStream(SampleSlot& slot, std::FILE* file, int isWave) {
    if (file == nullptr) {
        return READ_CANNOT_OPEN;
    }
    ChunkReader in(file, isWave == 1 ? ByteOrder::Little : ByteOrder::Big);
    int result = READ_BAD_FILE; // an empty or unseekable stream
    if (in.measure() && in.length() > 0) {
        result = isWave == 1 ? readWave(slot, in) : readAiff(slot, in);
    }
    if (result != READ_OK) {
        discard(slot);
    }
    return result;
}

int readSampleFile(SampleSlot& slot, const char* path, int isWave) {
    if (path == nullptr) {
        return READ_CANNOT_OPEN;
    }
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        return READ_CANNOT_OPEN;
    }
    // The buffer must outlive the stream, so it is freed only after fclose.
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[SAMPLE_STREAM_BUFFER_SIZE]);
    if (!buffer || std::setvbuf(file, buffer.get(), _IOFBF, SAMPLE_STREAM_BUFFER_SIZE) != 0) {
        std::fclose(file);
        return READ_NO_RESOURCES;
    }
    const int result = readSampleStream(slot, file, isWave);
    std::fclose(file);
    return result;
}

} // namespace orvik
