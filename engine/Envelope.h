// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "engine/EngineConstants.h"
#include "engine/VoiceOperations.h"

#include <cstdint>

namespace orvik {

// A linear attack / decay / sustain / release generator, one value per frame.
// Each voice has three: amplitude, filter and pitch. Times are in samples and
// may change while a stage runs; the stage then finishes in the new remaining
// time from the current level. The members are public because the voice
// restarts and inspects them directly.
class Envelope {
public:
    std::uint8_t initialised = 0;
    std::uint8_t hold = 0; // 1: output the sustain level until released
    std::int32_t attack = 1;
    std::int32_t decay = 1;
    double sustain = 0.0;
    std::int32_t release = 1;
    double attackSlope = 0.0;
    double decaySlope = 0.0;
    double releaseSlope = 0.0;
    std::int32_t samplesLeft = 0;
    double slope = 0.0;
    std::int32_t stage = 4; // ENV_ATTACK .. ENV_IDLE
    double level = 0.0;
    std::int32_t elapsed = 0;
    double output = 0.0;

    // Sets the four values and their slopes. Returns 0, or 12 (attack < 1),
    // 13 (decay < 1), 14 (sustain outside 0..1), 15 (release < 1); the
    // rejected value and those after it keep their old values.
    int setup(int attackSamples, int decaySamples, double sustainLevel, int releaseSamples);

    // Idle at level 0 with nothing left to run.
    void setIdle();

    // Advances one sample and returns the level from before the step. Inline:
    // every voice ticks three envelopes per frame.
    double tick() {
        if (hold == 1) {
            return sustain;
        }
        if (stage == ENV_IDLE) {
            return 0.0;
        }
        const double before = level;
        output = before;
        if (rampFaded(before, stage != ENV_ATTACK)) {
            stage = ENV_IDLE;
            return 0.0;
        }
        ++elapsed;
        level = rampStep(before, slope);
        --samplesLeft;
        if (samplesLeft > 0) {
            return before;
        }
        endStage();
        return before;
    }

    // Attack from zero.
    void start();
    // Attack from the current output: the envelope is advanced one step and
    // the new attack rises from that value to 1.0 in the attack time. Used to
    // retrigger a sounding amplitude envelope without a click.
    void restartFromCurrent();
    // Falls linearly from the current level to 0 in the release time; an
    // envelope already at 0 goes idle at once. Nothing happens once releasing.
    void startRelease();

    // Time changes. Each does nothing for an unchanged value or one below 1.
    void setAttack(int n);
    void setDecay(int n);
    void setRelease(int n);
    // Sustain level 0..1 (other values are ignored); a running decay is
    // re-aimed at the new level over its remaining time.
    void setSustain(double s);

private:
    // The stage that just ran out passes to the next one.
    void endStage();
    void recomputeDecay();
};

} // namespace orvik
