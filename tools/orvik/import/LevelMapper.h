// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "tools/orvik/common/ToolConstants.h"

#include <array>
#include <vector>

namespace orvik {

// Puts an imported instrument's loudness at every velocity onto a pad: the
// pad's Level and velocity depth (VCA Vel) are fitted on the plug-in's own
// loudness curve, so that its peaks follow the kit's from soft to hard. All
// pads of a kit share one headroom below the kit's own levels (the curve fits
// a linear velocity response better a little below full level, and a kit may
// ask for more than full level); MasterVol gives that headroom back.
class LevelMapper {
public:
    // The wanted peak in dB at each MIDI velocity 1..127 (entry 0 unused),
    // relative to the pad's sample played at full level without velocity.
    using Response = std::array<double, MIDI_TOP_VELOCITY + 1>;
    struct Fit {
        float level = 1.0f;
        float depth = 0.0f;   // VCA Vel
        double worstDb = 0.0; // the largest miss over the fitted velocities
    };
    struct Result {
        std::vector<Fit> fits;   // one per response
        double headroomDb = 0.0; // every pad sits this much below the kit
        float masterVolume = 0.0f;
        double unreturnedDb = 0.0; // headroom MasterVol cannot give back
    };

    // Reads the loudness curve of the plug-in's own engine; throws ToolError.
    LevelMapper();

    Result fit(const std::vector<Response>& responses) const;

    // A gain in dB; silence (and anything below it) is FIT_SILENCE_DB.
    static double decibels(double gain);

    // The engine's loudness in dB at a normalised amplitude 0..1.
    double loudnessDb(double amplitude) const;

private:
    std::vector<double> curveDb_;
    std::vector<int> velocities_; // the velocities fitted

    Fit fitDepth(const Response& wanted, double headroomDb, double depth) const;
    Fit fitOne(const Response& wanted, double headroomDb) const;
};

} // namespace orvik
