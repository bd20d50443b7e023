// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "engine/Voice.h"

#include "engine/EngineConstants.h"
#include "engine/FilterSpec.h"
#include "engine/Rounding.h"
#include "engine/SoundEngine.h"
#include "files/SampleSlot.h"
#include "params/ParamConstants.h"
#include "params/ParameterDescriptor.h"

#include <cstddef>

namespace orvik {

namespace {

// The decay count that the maximum decay parameter maps to: the envelope
// then holds full level instead of decaying.
int sustainDecaySamples(int rate) {
    return roundHalfEvenToInt(rate * MS_PER_HZ * MAX_TIME_MS);
}

// Gives the fixed release count that applyParameters hands to applyDecay for the amplitude
// envelope, so its release time does not follow the pad's decay parameter.
int ampReleaseSamples(int rate) {
    return roundHalfEvenToInt(rate * MS_PER_HZ * AMP_RELEASE_MS);
}

} // namespace

// Must return RESULT_OK before the voice is played. Each failure returns on the spot and leaves
// what follows undone: a missing filter table, for instance, stops before the envelopes are set up
// and before `pad` gets its "no pad" value.
int Voice::init(int rate, SoundEngine* owner, int voiceIndex) {
    sampleRate = rate;
    if (owner == nullptr) {
        return RESULT_NO_ENGINE;
    }
    index = voiceIndex;
    rateFactor = sampleRate;
    kit = owner->getKit();
    gainCurve = owner->getGainCurve();
    pitchCurve = owner->getPitchCurve();
    padFormats = owner->padSampleFormat;
    engine = owner;

    // A placeholder with no frames lets the player be set up now; assignPad supplies the real
    // sample for each note.
    SampleSource source;
    source.playbackRate = rate;
    source.length = 1;
    source.frames = nullptr;
    source.fractions = owner->getFractionTable();
    const int playerResult = player.setup(rate, source);
    if (playerResult != RESULT_OK) {
        return playerResult;
    }

    // Both filter sections share one specification and differ later only in their Q step.
    const FilterSpec spec = FilterSpec::voiceSpec();
    filterTable[FILTER_LOW_PASS] = owner->filterTableFor(FILTER_LOW_PASS);
    if (filterTable[FILTER_LOW_PASS] == nullptr) {
        return RESULT_FILTER_TABLE;
    }
    if (filterA.setup(rate, spec) != RESULT_OK ||
        filterA.setTable(filterTable[FILTER_LOW_PASS], CUTOFF_STEPS, 0) != RESULT_OK) {
        return RESULT_FILTER_TABLE;
    }
    filterA.reset();
    filterTable[FILTER_HIGH_PASS] = owner->filterTableFor(FILTER_HIGH_PASS);
    if (filterTable[FILTER_HIGH_PASS] == nullptr) {
        return RESULT_FILTER_TABLE;
    }
    // Both sections start on the low-pass table; the pad's type picks the table later.
    if (filterB.setup(rate, spec) != RESULT_OK ||
        filterB.setTable(filterTable[FILTER_LOW_PASS], CUTOFF_STEPS, 0) != RESULT_OK) {
        return RESULT_FILTER_TABLE;
    }
    filterB.reset();

    for (Envelope* env : {&ampEnv, &filterEnv, &pitchEnv}) {
        env->setup(ENV_INITIAL_TIME, ENV_INITIAL_TIME, ENV_INITIAL_SUSTAIN, ENV_INITIAL_TIME);
        env->setIdle();
    }

    // With no pad, applyParameters returns at its range check, so parameter changes do not reach
    // this voice until assignPad has run.
    pad = -1;
    noteOffMode = NOTE_OFF_IGNORE;
    detune = 0;
    transpose = 0;
    pitchEnvOn = 0;
    filterOn = 0;
    active = 0;
    programIndex = 0;
    level = 1.0;
    pan = 1.0;
    gainLeft = 1.0;
    gainRight = 1.0;
    // The player's rate comes from its set-up, not from the curve.
    appliedCents = NO_CENTS;
    steady = 0;
    updateVelocityFactors();
    return RESULT_OK;
}

// Binds the voice to a pad in a fixed order: clear the old pad's values, apply all of the new
// pad's parameters, fetch its sample, then work out the pitch. Clearing first matters because
// applyParameters skips a null descriptor, which would otherwise leave the previous pad's setting
// in force.
void Voice::assignPad(int padIndex) {
    steady = 0;
    pad = padIndex;
    ampIndex = 0;
    level = 0.0;
    pan = 0.0;
    gainLeft = 0.0;
    gainRight = 0.0;
    ampEnvOut = 0.0;
    pitchEnvOn = 0;
    detune = 0;
    transpose = 0;
    rateFactor = 0.0;
    pitchEnvOut = 0.0;
    filterOn = 0;
    filterType = 0;
    cutoff = 0;
    resonance = 0;
    filterEnvOut = 0.0;
    velocity = 0.0;
    pitchEnvDepth = 0.0;
    filterEnvDepth = 0.0;
    ampVelocity = 0.0;
    filterVelocity = 0.0;
    pitchVelocity = 0.0;
    monoSample = 0.0;

    // The pitch needs the sample's rate, known only below.
    assigning = true;
    applyParameters(true);
    assigning = false;

    // These defaults reach the player as they are when there is no engine or the pad has no format
    // entry, giving it null frames or a count and rate of 0.
    const std::int16_t* frames = nullptr;
    std::int32_t frameCount = 0;
    std::uint32_t sampleRateOfPad = 0;
    if (engine != nullptr) {
        frames = engine->getPadSampleData(pad);
    }
    if (padFormats != nullptr && pad >= 0 && pad < PAD_COUNT && padFormats[pad] != nullptr) {
        frameCount = padFormats[pad]->frameCount;
        sampleRateOfPad = padFormats[pad]->rate;
    }
    // This has to come before updatePitch, which passes rateFactor to the player as the base for
    // the cents.
    rateFactor = player.assignSample(frames, frameCount, sampleRateOfPad);
    updatePitch(transpose + detune);
    updateVelocityFactors();
}

// Starts a note and returns whether the voice is now sounding. The velocity is stored after
// assignPad because assignPad zeroes it, and the factors computed there used that zero, so they
// are computed again here.
bool Voice::noteOn(int noteVelocity, int padIndex) {
    assignPad(padIndex);
    velocity = noteVelocity * VELOCITY_SCALE;
    updateVelocityFactors();
    filterA.reset();
    filterB.reset();
    filterEnv.start();
    pitchEnv.start();
    player.restart();
    // Only the amplitude envelope looks at its old stage; the filter and pitch envelopes above
    // start afresh on every note.
    if (ampEnv.stage >= ENV_RELEASE) {
        ampEnv.start();
    } else {
        // Still sounding: the new attack rises from where the voice is now,
        // so a retrigger does not click.
        ampEnv.restartFromCurrent();
    }
    // Both the envelope and the player must be running, so a player that did not start leaves the
    // voice inactive even though its envelopes were started.
    active = (ampEnv.stage != ENV_IDLE && player.playing == 1) ? 1 : 0;
    return active == 1;
}

// Without a pitch curve nothing changes, and appliedCents keeps describing the pitch the player
// last received.
void Voice::updatePitch(int cents) {
    if (pitchCurve != nullptr) {
        player.setPitch(rateFactor, pitchCurve, cents);
        appliedCents = cents;
    }
}

namespace {

// Factor of an envelope value for a velocity sensitivity s: s = 1 follows
// the velocity fully, s = 0 (or below) ignores it, and multiplying by 1.0
// leaves the value exactly as it is.
double velocityFactor(double velocity, double sensitivity) {
    // At velocity 0.5 and sensitivity 0.25 this gives 0.5 * 0.25 + 0.75 = 0.875.
    if (sensitivity > 0.0) {
        return velocity * sensitivity + (1.0 - sensitivity);
    }
    return 1.0;
}

} // namespace

// The factors are cached, so this must run after every change to the velocity or to one of the
// three sensitivities.
void Voice::updateVelocityFactors() {
    ampVelocityFactor = velocityFactor(velocity, ampVelocity);
    filterVelocityFactor = velocityFactor(velocity, filterVelocity);
    pitchVelocityFactor = velocityFactor(velocity, pitchVelocity);
}

// Decides whether the filter can be bypassed. A low-pass at the top cutoff step or a high-pass at
// step 0, with no resonance, has nothing to remove; a non-zero envelope depth still keeps the
// filter on, since the envelope could move the cutoff away from that end.
void Voice::updateFilterOn() {
    const bool open =
        resonance == 0 && ((filterType == FILTER_LOW_PASS && cutoff == CUTOFF_STEPS) ||
                           (filterType == FILTER_HIGH_PASS && cutoff == 0));
    filterOn = (filterEnvDepth == 0.0 && open) ? 0 : 1;
}

// Sets decay, sustain and release from one decay count. A count of 600 with fixedRelease 0 gives
// decay 600, sustain 0.0 and release 600; the maximum count gives decay 1, sustain 1.0 and release
// 1. A positive fixedRelease replaces the release in both cases.
void Voice::applyDecay(Envelope& env, int samples, int fixedRelease) {
    // The match is exact, so `samples` must have been computed for this same sample rate and with
    // the same rounding, or the maximum setting would be taken for an ordinary long decay.
    const bool sustained = samples == sustainDecaySamples(sampleRate);
    const int decaySamples = sustained ? 1 : samples;
    env.setDecay(decaySamples);
    env.setSustain(sustained ? 1.0 : 0.0);
    env.setRelease(fixedRelease > 0 ? fixedRelease : decaySamples);
}

// Copies the pad's mapped parameter values into the voice: all of them when forced, otherwise just
// those whose entry in padMarks is non-zero. The marks are indexed by parameter kind within the
// pad and are left set. Without force and without marks nothing is applied.
void Voice::applyParameters(bool force, const std::uint8_t* padMarks) {
    if (pad < 0 || pad >= PAD_COUNT || params == nullptr) {
        return;
    }
    // The descriptors lie in one flat array, pad after pad, so pad 2 begins at entry 2 *
    // PARAMS_PER_PAD.
    ParameterDescriptor* const* padParams = params + std::ptrdiff_t{PARAMS_PER_PAD} * pad;
    // Derived values are refreshed once after the loop, so they never come from a half-applied
    // set, such as a new transpose with the old detune.
    bool pitchChanged = false;
    bool filterChanged = false;
    bool velocityChanged = false;
    for (int k = 0; k < PARAMS_PER_PAD; ++k) {
        const ParameterDescriptor* d = padParams[k];
        if (d == nullptr || (!force && (padMarks == nullptr || padMarks[k] == 0))) {
            continue;
        }
        steady = 0;
        const int iv = d->mappedInt;
        const double dv = d->mappedValue;
        switch (k) {
        case KIND_NOTE_OFF_MODE:
            noteOffMode = iv;
            break;
        case KIND_VSO_TRN:
            // Transpose and detune are both in cents and simply add up: 200 and -15 give 185.
            transpose = iv;
            pitchChanged = true;
            break;
        case KIND_VSO_DET:
            detune = iv;
            pitchChanged = true;
            break;
        case KIND_VSO_ATTK:
            pitchEnv.setAttack(iv);
            break;
        case KIND_VSO_DECY:
            applyDecay(pitchEnv, iv, 0);
            break;
        case KIND_VSO_VEL:
            pitchVelocity = dv;
            velocityChanged = true;
            break;
        case KIND_VSO_EG:
            pitchEnvDepth = dv;
            // Only a new note clears it: a depth set back to 0 simply bends nothing.
            if (dv != 0.0) {
                pitchEnvOn = 1;
            }
            break;
        case KIND_VCF_TYPE:
            // The filters are reset before the table changes, so state built up with one filter
            // type is not carried into the other. Passing each section its own current indices
            // keeps cutoff and Q where they were.
            filterA.reset();
            filterB.reset();
            if (iv >= 0 && iv < FILTER_TYPE_COUNT && filterTable[iv] != nullptr) {
                filterA.setTable(filterTable[iv], filterA.cutoffIndex, filterA.qIndex);
                filterB.setTable(filterTable[iv], filterB.cutoffIndex, filterB.qIndex);
            }
            filterType = iv;
            filterChanged = true;
            break;
        case KIND_VCF_CUT:
            // The cutoff is only stored here, whereas the resonance below goes straight to the
            // filter sections.
            cutoff = iv;
            filterChanged = true;
            break;
        case KIND_VCF_Q:
            resonance = iv;
            // The pad's resonance drives the second section alone; the first stays at a fixed Q
            // step.
            filterA.setQIndex(FIRST_FILTER_STAGE_Q_STEP);
            filterB.setQIndex(resonance);
            filterChanged = true;
            break;
        case KIND_VCF_ATTK:
            filterEnv.setAttack(iv);
            break;
        case KIND_VCF_DECY:
            applyDecay(filterEnv, iv, 0);
            break;
        case KIND_VCF_VEL:
            filterVelocity = dv;
            velocityChanged = true;
            break;
        case KIND_VCF_EG:
            filterEnvDepth = dv;
            filterChanged = true;
            break;
        case KIND_VCA_ATTK:
            ampEnv.setAttack(iv);
            break;
        case KIND_VCA_DECY:
            applyDecay(ampEnv, iv, ampReleaseSamples(sampleRate));
            break;
        case KIND_VCA_VEL:
            ampVelocity = dv;
            velocityChanged = true;
            break;
        case KIND_LEVEL:
            level = dv;
            break;
        case KIND_PAN:
            pan = dv;
            // Both gains are derived from the pan here, so they must be updated together with it.
            gainRight = panRightGain(dv);
            gainLeft = panLeftGain(dv);
            break;
        default:
            // Output, choke group, poly mode, crunch, drive, mute and solo act
            // on the engine, not on the voice.
            break;
        }
    }
    if (filterChanged) {
        updateFilterOn();
    }
    if (pitchChanged && !assigning) {
        updatePitch(transpose + detune);
    }
    if (velocityChanged) {
        updateVelocityFactors();
    }
}

// Hands the voice back through the engine, which returns its node to the free list, drops any
// choke claim and clears `active`. It needs the engine pointer set by init.
void Voice::retire() {
    steady = 0;
    engine->retireVoice(index);
}

} // namespace orvik
