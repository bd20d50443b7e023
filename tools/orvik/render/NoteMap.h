// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include <array>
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
    static NoteMap parse(const std::vector<std::string>& texts);

    int operator()(int note) const { return to_[static_cast<std::size_t>(note & 0x7F)]; }
    const std::array<int, 128>& table() const { return to_; }

private:
    std::array<int, 128> to_{};
};

} // namespace orvik
