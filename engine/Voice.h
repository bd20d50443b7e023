// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "engine/EventProcessor.h"

#include <cstdint>

namespace orvik {

class SoundEngine;
struct ParameterDescriptor;

// STAND-IN for the voice: just the members and operations the engine frame
// and the parameter pass reach, so the frame renders silence. The real voice
// (player, envelopes, filter, note start) replaces this class.
class Voice final : public EventProcessor {
public:
    // 71 without an engine, 3 for a rate the voice cannot play at, else 0.
    virtual int init(int rate, SoundEngine* owner, int voiceIndex);
    bool handleEvent(const NoteEvent& event) override;

    void applyParameters(bool force);
    void renderStereo(double& left, double& right);
    void renderMono(double& out);

    std::int32_t pad = -1;
    SoundEngine* engine = nullptr;
    std::int32_t index = 0;
    std::uint8_t active = 0;
    std::int32_t programIndex = 0;
    ParameterDescriptor** params = nullptr;
};

} // namespace orvik
