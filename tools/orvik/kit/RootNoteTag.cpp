// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/kit/RootNoteTag.h"

#include "tools/orvik/common/FileBytes.h"
#include "tools/orvik/common/ToolConstants.h"
#include "tools/orvik/common/ToolError.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace orvik {

namespace {

constexpr std::size_t RIFF_HEADER_BYTES = 12; // "RIFF", size, "WAVE"
constexpr std::size_t RIFF_SIZE_OFFSET = 4;
constexpr std::size_t RIFF_SIZE_BIAS = 8; // the id and the size field itself
// smpl: manufacturer, product, sample period, unity note, pitch fraction,
// SMPTE format and offset, loop count, sampler data; no loops follow.
constexpr std::size_t SMPL_FIELDS = 9;
constexpr std::size_t SMPL_UNITY_NOTE_FIELD = 3;
constexpr std::uint64_t MAX_TAGGED_BYTES = std::uint64_t{1} << 31;

void putU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

void appendU32(std::vector<std::uint8_t>& bytes, std::uint32_t v) {
    bytes.resize(bytes.size() + 4);
    putU32(bytes, bytes.size() - 4, v);
}

} // namespace

void RootNoteTag::write(const std::string& path, int note) {
    if (note < 0 || note >= MIDI_NOTE_COUNT) {
        throw ToolError("root note " + std::to_string(note) + " is outside 0-127");
    }
    std::vector<std::uint8_t> bytes = FileBytes::read(path, "converted sample", MAX_TAGGED_BYTES);
    if (bytes.size() < RIFF_HEADER_BYTES || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        throw ToolError("'" + path + "' is not a RIFF/WAVE file");
    }
    // RIFF chunks start on even offsets.
    if (bytes.size() % 2 != 0) {
        bytes.push_back(0);
    }
    const char id[] = {'s', 'm', 'p', 'l'};
    bytes.insert(bytes.end(), std::begin(id), std::end(id));
    appendU32(bytes, static_cast<std::uint32_t>(SMPL_FIELDS * 4));
    for (std::size_t field = 0; field < SMPL_FIELDS; ++field) {
        appendU32(bytes, field == SMPL_UNITY_NOTE_FIELD ? static_cast<std::uint32_t>(note) : 0u);
    }
    putU32(bytes, RIFF_SIZE_OFFSET, static_cast<std::uint32_t>(bytes.size() - RIFF_SIZE_BIAS));
    FileBytes::writeAtomically(path, bytes);
}

} // namespace orvik
