// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include <string>
#include <vector>

namespace orvik {

// A drum kit of another program (or a folder of samples) as import reads it:
// instruments with their velocity layers and the settings that carry over.
struct DrumKit {
    struct Layer {
        std::string path;         // the sample file
        double minVelocity = 0.0; // 0..1
        double maxVelocity = 1.0;
        double gain = 1.0;
    };
    struct Instrument {
        std::string name;
        int note = -1;             // General MIDI note, -1 when the kit gives none
        double gain = 1.0;         // volume times the instrument's gain
        bool applyVelocity = true; // false: every velocity plays at the same gain
        double pan = 0.0;          // -1 left .. +1 right
        int muteGroup = -1;
        bool muted = false;
        std::vector<Layer> layers;
    };

    std::string name;
    std::string xmlPath; // the drumkit.xml read; empty for a folder of samples
    std::vector<Instrument> instruments;
    // A Hydrogen kit: its gains, pans and layers say how loud each instrument
    // plays at each velocity (a folder of samples says nothing of it).
    bool carriesLevels = false;
};

} // namespace orvik
