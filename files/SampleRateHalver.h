// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

// Brings a 16-bit mono sample recorded faster than the 16-bit rate fields allow down to a rate
// that fits: each step low-pass filters it with a half-band filter and keeps every second frame,
// halving the rate, so it plays at its pitch and kit images hold it exactly.

#include "files/SampleSlot.h"

#include <cstdint>

namespace orvik {

// Taps of the half-band low-pass filter (odd count, symmetric, centre tap 0.5); about 80 dB of
// stop-band rejection above 0.275 of the input rate, flat to 0.225 of it.
constexpr int HALF_BAND_TAPS = 127;

// The filter's taps, built on first use.
const double* halfBandTaps();

// One step: filters the slot's 16-bit mono frames, keeps frames 0, 2, 4, ..., halves the rate
// (rounding down) and maps the loop points to the kept frames. False when memory runs out; the
// slot is then unchanged.
bool halveSampleRate(SampleSlot& slot);

// Halves a 16-bit mono slot until its rate is at most 65535 Hz. False when memory runs out (the
// slot then holds the last step reached).
bool fitSampleRate(SampleSlot& slot);

} // namespace orvik
