// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "engine/Voice.h"

#include "engine/EngineConstants.h"

namespace orvik {

int Voice::init(int rate, SoundEngine* owner, int voiceIndex) {
    sampleRate = rate;
    if (owner == nullptr) {
        return RESULT_NO_ENGINE;
    }
    index = voiceIndex;
    engine = owner;
    if (!isSupportedRate(rate)) {
        return RESULT_BAD_RATE;
    }
    pad = -1;
    active = 0;
    programIndex = 0;
    return RESULT_OK;
}

bool Voice::handleEvent(const NoteEvent&) {
    return true;
}

void Voice::applyParameters(bool) {}

void Voice::renderStereo(double&, double&) {}

void Voice::renderMono(double&) {}

} // namespace orvik
