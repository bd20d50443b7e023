// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

// PLACEHOLDER: the foundation engineer replaces this file with the full set of
// VST 2 records, opcodes and flags. Only what the editor base needs is here.

#include <cstdint>

namespace orvik {

struct ERect {
    std::int16_t top;
    std::int16_t left;
    std::int16_t bottom;
    std::int16_t right;
};

struct VstKeyCode {
    std::int32_t character;
    unsigned char virt;
    unsigned char modifier;
};

} // namespace orvik
