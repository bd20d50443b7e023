// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "tools/orvik/import/DrumKit.h"

#include <array>
#include <string>
#include <vector>

namespace orvik {

// Chooses which instrument of an imported kit plays on which pad: by the
// instrument's General MIDI note where the kit gives one, else by its name
// (kick, snare, hat ...), the rest in order on the pads still free.
class PadMapper {
public:
    enum class Reason { Override, Note, Name, Order };
    struct Choice {
        int instrument = -1; // index into the kit's instruments, -1 for an empty pad
        Reason reason = Reason::Order;
    };
    using Mapping = std::array<Choice, 16>;

    // overrides: "WHO=PAD" with WHO an instrument's number (1-based, as the
    // mapping is printed) or its name, PAD 1..16; throws ToolError.
    static Mapping map(const DrumKit& kit, const std::vector<std::string>& overrides);

    // The pad notes (36-51) an instrument name suggests, best first; empty
    // when the name says nothing.
    static std::vector<int> notesForName(const std::string& name);

    static const char* reasonText(Reason r);
};

} // namespace orvik
