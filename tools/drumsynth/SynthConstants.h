// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include <cstdint>

// Fixed settings of the demo drum synthesiser.

namespace orvik {

constexpr int SYNTH_RATE = 44100;
constexpr std::uint64_t SYNTH_NOISE_SEED = 0x0D5E'ED00'2026'0001ULL;
constexpr double SYNTH_PEAK = 0.89;          // about -1 dBFS after normalising
constexpr double SYNTH_FADE_SECONDS = 0.005; // fade at the very end, so no sound ends in a click
constexpr double PI = 3.14159265358979323846;

} // namespace orvik
