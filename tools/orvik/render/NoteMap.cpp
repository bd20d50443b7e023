// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/render/NoteMap.h"

#include "tools/orvik/common/GmDrumMap.h"
#include "tools/orvik/common/ToolConstants.h"
#include "tools/orvik/common/ToolError.h"
#include "tools/orvik/wiring/KitContents.h"
#include "tools/orvik/wiring/Wiring.h"

#include <algorithm>

namespace orvik {

namespace {

// Builds a 128-entry note table from the --map texts, starting from a table that leaves notes
// unchanged. parse() lays the drum map over it first, using the root notes read from the kit, and
// then writes the FROM=TO entries on top. Both sides of an entry go through this function, which
// gives -1 for anything but one to three digits below 128; the length limit keeps stoi from
// overflowing.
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

// Each pad's root note as the plug-in reads the kit; none for an image it rejects (the
// render then reports it).
std::array<int, PAD_COUNT> rootNotesOf(const std::vector<std::uint8_t>& kitImage) {
    std::array<int, PAD_COUNT> roots{};
    KitContents contents;
    if (kitImage.empty() || Wiring::makeKitInspector()->read(kitImage, contents) != 0) {
        return roots;
    }
    // Pads that are empty, or that the kit does not list, keep root note 0.
    for (std::size_t p = 0; p < roots.size() && p < contents.pads.size(); ++p) {
        roots[p] = contents.pads[p].loaded ? contents.pads[p].rootNote : 0;
    }
    return roots;
}

NoteMap NoteMap::parse(const std::vector<std::string>& texts,
                       const std::vector<std::uint8_t>& kitImage) {
    NoteMap m;
    for (const std::string& t : texts) {
        if (t == "gm" || t == "GM") {
            const std::array<int, MIDI_NOTE_COUNT> fold = GmDrumMap::foldFor(rootNotesOf(kitImage));
            for (int n = 0; n < MIDI_NOTE_COUNT; ++n) {
                // A negative entry means the drum map has no place for the note, so it stays
                // unchanged.
                if (fold[static_cast<std::size_t>(n)] >= 0) {
                    m.to_[static_cast<std::size_t>(n)] = fold[static_cast<std::size_t>(n)];
                }
            }
            // One "gm" is enough; repeats would give the same result.
            break;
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
        // Entries do not chain: with 35=36 and 36=38, note 35 goes to 36, not 38. For a repeated
        // FROM the last entry wins.
        m.to_[static_cast<std::size_t>(from)] = to;
    }
    return m;
}

} // namespace orvik
