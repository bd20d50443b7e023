// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvik {

// The demo kit's sixteen drum sounds, synthesised from oscillators, pitch
// sweeps, filtered noise and decays. Everything is computed from fixed
// numbers and a fixed noise seed, so every run gives the same samples.
class DrumSynth {
public:
    struct Sound {
        int pad = 0;          // 1..16, played by MIDI note 35 + pad
        std::string file;     // file name; .aif is written as AIFF, the rest as WAV
        double seconds = 0.0; // length
    };

    // The sixteen sounds in pad order.
    static const std::vector<Sound>& sounds();

    // 16-bit mono frames at SYNTH_RATE for the sound of a pad (1..16).
    static std::vector<std::int16_t> render(int pad);
};

} // namespace orvik
