// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace orvik {

// Which note the plug-in receives for each note of a MIDI file: unchanged,
// folded by the General MIDI drum map ("gm"), or moved by "FROM=TO" entries,
// which win over the drum map whatever their order.
class NoteMap {
public:
    NoteMap();

    // Builds a map from --map texts; throws ToolError for a malformed one.
    // "gm" follows the kit: a drum goes to the pad whose sample's root note it
    // is (an imported pad), else it folds onto the pad nearest in kind.
    static NoteMap parse(const std::vector<std::string>& texts,
                         const std::vector<std::uint8_t>& kitImage = {});

    int operator()(int note) const { return to_[static_cast<std::size_t>(note & 0x7F)]; }
    const std::array<int, 128>& table() const { return to_; }

private:
    std::array<int, 128> to_{};
};

} // namespace orvik
