// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "tools/orvik/common/ToolConstants.h"

#include <array>
#include <string>
#include <vector>

namespace orvik {

// The General MIDI percussion map and the sixteen pads (notes 36-51, which
// already are General MIDI's kick to ride): which drum a note is, which notes
// an instrument's name suggests, and where a note folds when the kit has no
// pad of its own for it, the pad whose instrument is nearest in kind (the
// acoustic bass drum (35) to the kick, the splash and Chinese cymbals to the
// crash, congas and bongos to toms).
class GmDrumMap {
public:
    // General MIDI's percussion notes, acoustic bass drum to open triangle.
    static constexpr int FIRST_NOTE = 35;
    static constexpr int LAST_NOTE = 81;

    // The pad note (36-51) for a General MIDI drum note (and the level 2 drums
    // 27-34 and 82-87), or -1 for a note that is no drum.
    static int padNoteFor(int note);

    // The General MIDI drum notes (35-81) an instrument name suggests, best
    // first ("Ride 2": 59, 51; "Hat Open": 46); empty when the name says nothing.
    static std::vector<int> notesForName(const std::string& name);

    // General MIDI's name of a drum note 35-81, "" for any other note.
    static const char* nameOf(int note);

    // --map gm for a kit: each drum note to the pad whose sample's root note
    // it is (a pad the import made for that drum; a note several pads share
    // counts only on a pad of its own note), else to padNoteFor; -1 for a
    // note left alone. rootNotes: each pad's root note, 0 for none.
    static std::array<int, MIDI_NOTE_COUNT> foldFor(const std::array<int, PAD_COUNT>& rootNotes);
};

} // namespace orvik
