// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
// Arbitrary bytes through the sample reader, as WAV and as AIFF. Besides the sanitizers'
// checks, every result must leave the slot in a state its users can trust.
#include "files/SampleFileReader.h"
#include "files/SampleSlot.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void readAs(const std::uint8_t* data, std::size_t size, int isWave) {
    // fmemopen refuses an empty buffer; an empty file is read through /dev/null instead.
    std::FILE* file = size == 0 ? std::fopen("/dev/null", "rb")
                                : fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (file == nullptr) {
        return;
    }
    orvik::SampleSlot slot;
    slot.prepareSlot();
    const int result = orvik::readSampleStream(slot, file, isWave);
    std::fclose(file);
    if (result != 0) {
        if (slot.frames != nullptr || slot.frameCount != 0) {
            std::abort();
        }
        return;
    }
    if (slot.frames == nullptr || slot.frameCount < 0 || slot.dataBytes() > size) {
        std::abort();
    }
    // The frames the slot claims, and the zero guard after them, are all readable.
    const auto* bytes = reinterpret_cast<const volatile std::uint8_t*>(slot.frames);
    unsigned sum = 0;
    for (std::size_t i = 0; i < slot.dataBytes(); ++i) {
        sum += bytes[i];
    }
    for (std::size_t i = 0; i < orvik::SAMPLE_GUARD_BYTES; ++i) {
        if (bytes[slot.dataBytes() + i] != 0) {
            std::abort();
        }
    }
    (void)sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    readAs(data, size, 1);
    readAs(data, size, 0);
    return 0;
}
