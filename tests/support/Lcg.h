// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

// A small deterministic generator that gives the same numbers on every platform and
// compiler, so test material made from it is the same bit for bit in every build.

#include <cstdint>

namespace orvik::test {

struct Lcg {
    std::uint32_t state;
    std::uint32_t next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
    float unit() { return static_cast<float>(below(1001)) / 1000.0f; }
};

} // namespace orvik::test
