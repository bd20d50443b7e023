// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "engine/EngineConstants.h"
#include "engine/Envelope.h"
#include "engine/FilterStage.h"
#include "engine/Rounding.h"
#include "engine/SamplePlayer.h"

#include <cstdint>

namespace orvik {

class Kit;
class SoundEngine;
struct ParameterDescriptor;
struct SampleSlot;

// One note of one pad: reads the pad's sample through its player, shapes it
// with the amplitude, filter and pitch envelopes and two filter sections, and
// adds its frame, scaled by level and pan, into its pad's accumulators. The
// engine owns 64 of them and hands them out through its voice pool; the voice
// retires itself through the engine when its sound has ended. Members are
// public: the pool and the parameter pass work on them directly.
class Voice final {
public:
    // Prepares the voice for a host rate from the filter tables the engine
    // has installed for it (it builds none): 0, 71 without an engine, 3 for a
    // rate the player cannot run at, 11 when a filter table cannot be had.
    int init(int rate, SoundEngine* owner, int voiceIndex);

    // Binds the voice to a pad: reads all of its parameters and its sample,
    // leaving the player stopped.
    void assignPad(int padIndex);
    // Starts a note of the pad (velocity 0..127). A voice that is still
    // sounding starts its new attack from its current loudness. True when
    // the voice sounds.
    bool noteOn(int noteVelocity, int padIndex);
    // Copies the pad's changed (or, forced, all) parameter values into the voice; padMarks
    // holds the pass's marks of the pad's parameters (null: only a forced copy).
    void applyParameters(bool force, const std::uint8_t* padMarks = nullptr);

    // Adds this voice's frame to a stereo pad's sums. Inline (below): the
    // engine's frame render calls it for every sounding voice.
    void renderStereo(double& left, double& right);
    // Adds this voice's frame to a mono output's sum (pan does not apply).
    void renderMono(double& out);

    std::int32_t sampleRate = 0; // host rate in whole Hz
    SamplePlayer player;
    FilterStage filterA;
    FilterStage filterB;
    Envelope ampEnv;
    Envelope filterEnv;
    Envelope pitchEnv;
    std::int32_t ampIndex = 0;
    double level = 0.0;
    double pan = 0.0;
    double gainLeft = 0.0;
    double gainRight = 0.0;
    double ampEnvOut = 0.0;
    std::uint8_t pitchEnvOn = 0;
    std::int32_t detune = 0;    // cents
    std::int32_t transpose = 0; // cents
    double rateFactor = 0.0;    // hostRate^2 / the sample's rate
    double pitchEnvOut = 0.0;
    std::int32_t pad = -1;
    std::int32_t noteOffMode = 0; // NOTE_OFF_IGNORE or NOTE_OFF_RELEASE
    const float* filterTable[2] = {nullptr, nullptr};
    std::uint8_t filterOn = 0;
    std::int32_t filterType = 0;
    std::int32_t cutoff = 0;    // step 0..496
    std::int32_t resonance = 0; // Q step
    double filterEnvOut = 0.0;
    double velocity = 0.0; // 0..1
    double pitchEnvDepth = 0.0;
    double filterEnvDepth = 0.0;
    double ampVelocity = 0.0;
    double filterVelocity = 0.0;
    double pitchVelocity = 0.0;
    const SampleSlot* const* padFormats = nullptr; // the engine's per-pad formats
    const float* gainCurve = nullptr;
    const float* pitchCurve = nullptr;
    SoundEngine* engine = nullptr;
    std::int32_t index = 0;
    std::uint8_t active = 0;
    std::int32_t programIndex = 0;
    ParameterDescriptor** params = nullptr;
    Kit* kit = nullptr;
    double monoSample = 0.0;

private:
    friend class BlockRenderer;

    // Envelope, velocity, pitch, playback, filter and loudness of one frame;
    // returns the gain-scaled sample and retires the voice when it has ended.
    [[gnu::always_inline]] double renderSample();
    // renderSample without the retirement: `ended` tells that the voice must
    // retire after this frame. The block render retires it later, in the
    // order the frame render would have.
    [[gnu::always_inline]] double computeSample(bool& ended);
    // Hands the voice back to the engine's pool (once per note, out of line).
    void retire();
    // Sets the player's playback rate and step for an offset in cents.
    void updatePitch(int cents);
    // The three velocity factors from velocity and the sensitivities.
    void updateVelocityFactors();
    // filterOn from the four filter settings: off only when fully open and unmodulated.
    void updateFilterOn();
    // Sets an envelope's decay from a decay parameter (the maximum means
    // Sustain) and its release, either fixed or following the decay.
    void applyDecay(Envelope& env, int samples, int fixedRelease);

    bool assigning = false; // inside assignPad: the pitch is set afterwards

    // Envelope scaling by velocity, velocity * s + (1 - s) for a sensitivity
    // s > 0 and 1.0 otherwise, fixed for a note: updated whenever velocity
    // or a sensitivity changes.
    double ampVelocityFactor = 1.0;
    double filterVelocityFactor = 1.0;
    double pitchVelocityFactor = 1.0;
    // The cents the player's rate and step were last computed for; while the
    // pitch envelope rests on one value the division is not repeated.
    std::int32_t appliedCents = NO_CENTS;
    static constexpr std::int32_t NO_CENTS = -2147483647 - 1;

    // 1 when the last frame was rendered with all three envelopes held: the
    // envelope values, ampIndex, the pitch and the cutoff step are then the
    // same in the next frame, and only playback, filter and gain run. Cleared
    // by every parameter applied, by a new note and by set-up; a release
    // ends the amplitude envelope's hold, which every frame checks.
    std::uint8_t steady = 0;
    double steadyGain = 0.0; // gainCurve[ampIndex] while steady
};

inline double Voice::renderSample() {
    bool ended = false;
    const double g = computeSample(ended);
    if (ended) [[unlikely]] {
        retire();
    }
    return g;
}

inline double Voice::computeSample(bool& ended) {
    // The filter and pitch envelopes are released from outside only with
    // the amplitude envelope, when the voice leaves its pad's list; the
    // amplitude envelope's hold therefore covers all three.
    if (steady == 1 && ampEnv.hold == 1) [[likely]] {
        double s = player.tick();
        if (filterOn == 1) {
            s = filterB.process(filterA.process(s));
        }
        const double g = steadyGain * s;
        // A held amplitude envelope is not idle.
        ended = player.playing != 1 && active == 1;
        return g;
    }
    // Values that come from held envelopes repeat in the next frame.
    const bool held = (ampEnv.hold & filterEnv.hold & pitchEnv.hold) == 1;
    // The three envelopes tick every frame, in this order, whatever they drive.
    ampEnvOut = ampEnv.tick() * ampVelocityFactor;
    filterEnvOut = filterEnv.tick() * filterVelocityFactor;
    pitchEnvOut = pitchEnv.tick() * pitchVelocityFactor;
    // Level, envelope and velocity are each within 0..1; the clamp (NaN
    // included) only guards the table against values from elsewhere.
    double amp = level * ampEnvOut * GAIN_CURVE_TOP;
    if (!(amp > 0.0)) {
        amp = 0.0;
    } else if (amp > GAIN_CURVE_TOP) {
        amp = GAIN_CURVE_TOP;
    }
    ampIndex = roundHalfEvenSmallPositive(amp);

    if (pitchEnvOn == 1) {
        // Depth and envelope stay within +-1 each, so the bend stays within
        // two octaves; the player keeps the total inside its curve.
        const int cents =
            transpose + detune +
            roundHalfEvenToIntFast(pitchEnvDepth * pitchEnvOut * PITCH_ENV_RANGE_CENTS);
        if (cents != appliedCents) {
            updatePitch(cents);
        }
    }
    double s = player.tick();
    if (filterOn == 1) {
        const double d = filterEnvDepth != 0.0 ? filterEnvDepth * filterEnvOut : 0.0;
        const int step = cutoff + roundHalfEvenToIntFast(d * CUTOFF_STEPS);
        filterA.followCutoff(step);
        filterB.followCutoff(step);
        s = filterB.process(filterA.process(s));
    }
    steadyGain = gainCurve[ampIndex];
    steady = held ? 1 : 0;
    const double g = steadyGain * s;
    // This frame is still heard; the voice leaves its pad's list after it.
    ended = (ampEnv.stage == ENV_IDLE || player.playing != 1) && active == 1;
    return g;
}

inline void Voice::renderStereo(double& left, double& right) {
    const double g = renderSample();
    left += g * gainLeft;
    right += g * gainRight;
}

inline void Voice::renderMono(double& out) {
    monoSample = renderSample();
    out += monoSample * SAMPLE_SCALE;
}

} // namespace orvik
