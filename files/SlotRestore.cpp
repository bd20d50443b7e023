// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "files/SlotRestore.h"

#include "files/ByteOrder.h"
#include "files/FileConstants.h"

#include <cstring>

namespace orvik {

namespace {

// A rejected record leaves no trace: with no frames every field reads zero, so a later
// kit image writes the pad as empty.
int reject(SampleSlot& slot) {
    slot.clearSlot();
    return RESTORE_REJECTED;
}

} // namespace

int restoreSlot(SampleSlot& slot, const std::uint8_t* record, std::int64_t length) {
    if (record == nullptr || length < SLOT_MIN_RECORD) {
        return RESTORE_REJECTED;
    }
    if (slot.prepared == 1) {
        slot.releaseSlot();
    }
    slot.rate = readLe16(record);
    slot.bitsPerSample = record[2];
    slot.channels = record[3];
    slot.frameCount = static_cast<std::int32_t>(readLe32(record + 4));
    slot.rootNote = record[8];
    slot.loopStart = static_cast<std::int32_t>(readLe32(record + 9));
    slot.loopEnd = static_cast<std::int32_t>(readLe32(record + 13));
    const std::int32_t mode = static_cast<std::int32_t>(readLe32(record + 17));
    if (mode >= 0 && mode <= 3) {
        slot.loopMode = mode;
    }

    // The player reads every pad as 16-bit mono, so nothing else may reach it; the size is
    // checked in 64 bits so that no frame count can wrap into a matching length.
    if (slot.bitsPerSample != PAD_SAMPLE_BITS || slot.channels != PAD_SAMPLE_CHANNELS ||
        slot.frameCount <= 0) {
        return reject(slot);
    }
    const std::int64_t dataBytes = std::int64_t{PAD_SAMPLE_BYTES} * slot.frameCount;
    if (SLOT_HEADER_SIZE + dataBytes != length) {
        return reject(slot);
    }
    if (!slot.allocateFrames(static_cast<std::size_t>(dataBytes))) {
        return reject(slot);
    }
    std::memcpy(slot.frames, record + SLOT_HEADER_SIZE, static_cast<std::size_t>(dataBytes));
    return RESTORE_OK;
}

} // namespace orvik
