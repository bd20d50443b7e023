// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "engine/Envelope.h"

#include "engine/EngineConstants.h"

namespace orvik {

// Drives a linear attack, decay, sustain and release ramp as a small state machine. A stage runs
// on samplesLeft, slope and level, which the inline tick steps each frame; endStage moves on when
// samplesLeft runs out. The setters re-aim a running stage from its current level, using elapsed
// to find the time left. Values must pass setup or a setter before use, because the slopes divide
// by them.
int Envelope::setup(int attackSamples, int decaySamples, double sustainLevel, int releaseSamples) {
    if (attackSamples < 1) {
        return RESULT_BAD_ATTACK;
    }
    attack = attackSamples;
    attackSlope = 1.0 / attack;
    if (decaySamples < 1) {
        return RESULT_BAD_DECAY;
    }
    decay = decaySamples;
    // Written as a positive range test so that NaN is refused too.
    if (!(sustainLevel >= 0.0 && sustainLevel <= 1.0)) {
        return RESULT_BAD_SUSTAIN;
    }
    sustain = sustainLevel;
    // Assumes a fall from full level: sustain 0.25 over 100 samples gives -0.0075. endStage
    // recomputes it from the level actually reached.
    decaySlope = -(1.0 - sustain) / decay;
    if (releaseSamples < 1) {
        return RESULT_BAD_RELEASE;
    }
    release = releaseSamples;
    releaseSlope = -sustain / release;
    initialised = 1;
    return RESULT_OK;
}

void Envelope::setIdle() {
    hold = 0;
    level = 0.0;
    samplesLeft = 0;
    slope = 0.0;
    elapsed = 0;
    output = 0.0;
    stage = ENV_IDLE;
}

void Envelope::endStage() {
    // Relies on the numeric order of the ENV_ constants; a finished release becomes ENV_IDLE and
    // needs no branch below.
    ++stage;
    elapsed = 0;
    if (stage == ENV_DECAY) {
        samplesLeft = decay;
        if (decay > 0 && level > 0.0) {
            slope = decaySlope = -(level - sustain) / decay;
        } else {
            samplesLeft = 0;
        }
    } else if (stage == ENV_SUSTAIN) {
        hold = 1;
    }
}

void Envelope::start() {
    level = 0.0;
    elapsed = 0;
    stage = ENV_ATTACK;
    samplesLeft = attack;
    if (attack > 0) {
        slope = attackSlope = 1.0 / attack;
    } else {
        samplesLeft = 0;
    }
    hold = 0;
}

void Envelope::restartFromCurrent() {
    // tick may change the stage or hold, so its result is taken before those fields are
    // overwritten.
    level = tick();
    elapsed = 0;
    stage = ENV_ATTACK;
    samplesLeft = attack;
    slope = (1.0 - level) / attack;
    hold = 0;
}

void Envelope::startRelease() {
    // Covers ENV_IDLE too, so a finished envelope is not restarted.
    if (stage >= ENV_RELEASE) {
        return;
    }
    stage = ENV_RELEASE;
    hold = 0;
    elapsed = 0;
    samplesLeft = release;
    if (release > 0 && level > 0.0) {
        slope = releaseSlope = -level / release;
    } else {
        stage = ENV_IDLE;
    }
}

void Envelope::setAttack(int n) {
    if (n == attack || n < 1) {
        return;
    }
    attack = n;
    if (stage == ENV_ATTACK) {
        // With 40 of 100 samples done at level 0.4, a new attack of 70 leaves 30 samples and a
        // slope of 0.02.
        samplesLeft = attack - elapsed;
        if (samplesLeft > 0) {
            slope = attackSlope = (1.0 - level) / samplesLeft;
        } else {
            // The next tick that steps the ramp then ends the attack, and the decay starts from
            // whatever level was reached.
            samplesLeft = 0;
        }
    } else {
        attackSlope = 1.0 / attack;
    }
}

void Envelope::setDecay(int n) {
    if (n == decay || n < 1) {
        return;
    }
    decay = n;
    recomputeDecay();
}

void Envelope::setSustain(double s) {
    if (s == sustain || !(s >= 0.0 && s <= 1.0)) {
        return;
    }
    sustain = s;
    recomputeDecay();
}

void Envelope::recomputeDecay() {
    if (stage == ENV_DECAY) {
        samplesLeft = decay - elapsed;
        if (samplesLeft > 0 && level > 0.0) {
            slope = decaySlope = -(level - sustain) / samplesLeft;
        } else {
            samplesLeft = 0;
        }
    } else {
        decaySlope = -(1.0 - sustain) / decay;
    }
}

void Envelope::setRelease(int n) {
    if (n == release || n < 1) {
        return;
    }
    release = n;
    if (stage == ENV_RELEASE) {
        samplesLeft = release - elapsed;
        if (samplesLeft > 0 && level > 0.0) {
            slope = releaseSlope = -level / samplesLeft;
        } else {
            // The new time has already passed or the level is 0, so the release ends here without
            // waiting for a tick.
            stage = ENV_IDLE;
        }
    } else {
        releaseSlope = -sustain / release;
    }
}

} // namespace orvik
