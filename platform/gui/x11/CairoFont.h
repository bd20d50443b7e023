// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include <string>

// Finds, once per face name, an installed family to draw it with. "Arial"
// is drawn with Arial itself when installed, else with Liberation Sans (the
// same metrics), else DejaVu Sans.

namespace orvik {

class CairoFont {
public:
    static std::string familyFor(const char* face);
};

} // namespace orvik
