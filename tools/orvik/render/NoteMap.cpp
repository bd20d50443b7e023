// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/render/NoteMap.h"

#include "tools/orvik/common/GmDrumMap.h"
#include "tools/orvik/common/ToolConstants.h"
#include "tools/orvik/common/ToolError.h"

#include <algorithm>

namespace orvik {

namespace {

int noteNumber(const std::string& text) {
    const bool digits =
        !text.empty() && text.size() <= 3 &&
        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    const int n = digits ? std::stoi(text) : -1;
    return n < MIDI_NOTE_COUNT ? n : -1;
}

} // namespace

NoteMap::NoteMap() {
    for (int n = 0; n < MIDI_NOTE_COUNT; ++n) {
        to_[static_cast<std::size_t>(n)] = n;
    }
}

NoteMap NoteMap::parse(const std::vector<std::string>& texts) {
    NoteMap m;
    for (const std::string& t : texts) {
        if (t == "gm" || t == "GM") {
            for (int n = 0; n < MIDI_NOTE_COUNT; ++n) {
                const int pad = GmDrumMap::padNoteFor(n);
                if (pad >= 0) {
                    m.to_[static_cast<std::size_t>(n)] = pad;
                }
            }
        }
    }
    for (const std::string& t : texts) {
        if (t == "gm" || t == "GM") {
            continue;
        }
        const auto eq = t.find('=');
        const int from = eq == std::string::npos ? -1 : noteNumber(t.substr(0, eq));
        const int to = eq == std::string::npos ? -1 : noteNumber(t.substr(eq + 1));
        if (from < 0 || to < 0) {
            throw ToolError("--map \"" + t +
                                "\": expected FROM=TO with notes 0-127 (e.g. 35=36), or gm",
                            ExitCode::Usage);
        }
        m.to_[static_cast<std::size_t>(from)] = to;
    }
    return m;
}

} // namespace orvik
