// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "tools/orvik/import/DrumKit.h"

#include <array>
#include <string>
#include <vector>

namespace orvik {

// Chooses which instrument of an imported kit plays on which pad: by the note
// the kit declares for it, else by the General MIDI drum its name says (kick,
// snare, hat, cowbell ...), the rest in order on the pads still free. A drum
// outside the pads' notes 36-51 folds onto the pad nearest in kind. No
// instrument goes onto a pad whose note General MIDI gives to another
// instrument of the kit: such an instrument is left out instead.
class PadMapper {
public:
    enum class Reason { Override, Note, Name, Order };
    struct Choice {
        int instrument = -1; // index into the kit's instruments, -1 for an empty pad
        Reason reason = Reason::Order;
        int drumNote = -1; // the General MIDI drum the instrument is, -1 when unknown
    };
    using Mapping = std::array<Choice, 16>;

    // overrides: "WHO=PAD" with WHO an instrument's number (1-based, as the
    // mapping is printed) or its name, PAD 1..16; throws ToolError.
    static Mapping map(const DrumKit& kit, const std::vector<std::string>& overrides);

    // The General MIDI drum an instrument is: the note the kit declares, else
    // the first its name suggests; -1 when neither says.
    static int drumNoteOf(const DrumKit::Instrument& instrument);

    static const char* reasonText(Reason r);
};

} // namespace orvik
