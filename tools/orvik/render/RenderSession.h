// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "tools/orvik/common/ToolConstants.h"
#include "tools/orvik/render/MidiSchedule.h"
#include "tools/orvik/render/RenderSink.h"
#include "tools/orvik/wiring/PluginInstance.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace orvik {

// Plays a MIDI schedule into a plug-in offline, block by block, with every
// message delivered at its exact frame (delta frames inside its block), and
// hands the audio to a sink. Without a fixed length it renders past the last
// message until every output has been silent for SILENCE_TAIL_SECONDS, so the
// result does not depend on the block size.
class RenderSession {
public:
    struct Options {
        int sampleRate = DEFAULT_RENDER_RATE;
        int blockSize = DEFAULT_BLOCK_SIZE;
        double seconds = 0.0; // > 0: render exactly this long
    };

    struct Result {
        std::int64_t frames = 0;
        std::vector<float> peaks; // per output, absolute
        bool tailCapped = false;  // the plug-in never fell silent
        double wallSeconds = 0.0; // time spent rendering
    };

    // Called now and then with the fraction done (0..1).
    using Progress = std::function<void(double)>;

    RenderSession(PluginInstance& plugin, const MidiSchedule& schedule, const Options& options);

    // The most frames a render of the schedule can have: the fixed length, or
    // the last message and the longest tail after it.
    static std::int64_t longestFrames(const MidiSchedule& schedule, const Options& options);

    // Sets rate and block size, resumes the plug-in and, if given, hands it the
    // kit image; throws ToolError when the plug-in rejects the kit.
    void prepare(const std::vector<std::uint8_t>* kitImage);
    Result run(RenderSink& sink, const Progress& progress = {});

private:
    PluginInstance& plugin_;
    const MidiSchedule& schedule_;
    Options options_;
};

} // namespace orvik
