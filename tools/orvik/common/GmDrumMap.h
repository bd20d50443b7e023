// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

namespace orvik {

// The General MIDI drum notes folded onto the sixteen pads (notes 36-51, which
// already are General MIDI's kick to ride): each other drum goes to the pad
// whose instrument is nearest in kind, e.g. the acoustic bass drum (35) to the
// kick, the crash and splash cymbals to the crash, congas and bongos to toms.
class GmDrumMap {
public:
    // The pad note (36-51) for a General MIDI drum note, or -1 for a note that
    // is no drum.
    static int padNoteFor(int note);
};

} // namespace orvik
