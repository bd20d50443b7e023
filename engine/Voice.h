// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "engine/EngineConstants.h"
#include "engine/Envelope.h"
#include "engine/FilterStage.h"
#include "engine/Rounding.h"
#include "engine/SamplePlayer.h"
#include "engine/VoiceOperations.h"

#include <cstdint>

namespace orvik {

class Kit;
class SoundEngine;
struct LaneGroup;
struct LaneSums;
struct MovingGroup;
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

    // renderSample without the retirement: `ended` tells that the voice must
    // retire after this frame. The block render retires it later, in the
    // order the frame render would have.
    [[gnu::always_inline]] double computeSample(bool& ended);
    // Hands the voice back to the engine's pool (once per note, out of line).
    void retire();

    // The voice in the block render (engine/VoiceLanes.cpp). Whether the
    // steady-lane and the moving-lane kernels can take the voice through a
    // whole piece.
    bool fitsSteadyLane(const float* fractions) const;
    bool fitsMovingLane(const float* fractions) const;
    // Frames from now until the one whose step reaches the chunk's end,
    // inclusive (RENDER_CHUNK_FRAMES + 1 when beyond a piece).
    int framesToChunkEnd() const {
        return orvik::framesToChunkEnd(player.position, static_cast<std::uint32_t>(player.step),
                                       player.chunkEnd, RENDER_CHUNK_FRAMES + 1);
    }
    // Lane j of a steady-lane record from the voice (the record's pad sum
    // pointers are the renderer's), and back; `mono` for a mono output.
    void loadLane(LaneGroup& g, int j, bool mono) const;
    void storeLane(const LaneGroup& g, int j, bool mono);
    // Lane j of the sums from the voice's pad sums (right null for a mono
    // output, whose right stays where it was) and its gains to them.
    void loadLaneSums(LaneSums& sums, int j, double* left, double* right) const;
    // A lane's step reached its chunk's end at `position`: the player moves on
    // and the lane's phase and chunk follow. False when the sample ended.
    bool crossLaneChunk(std::uint32_t& position, const std::int16_t*& source);
    // Lane j of a moving-lane record from the voice, and after `ran` frames
    // of the kernel back; frames its ramps may still run after `ran` before a
    // stage ends (RENDER_CHUNK_FRAMES + 1 when none ramps).
    void loadMovingLane(MovingGroup& m, int j) const;
    void storeMovingLane(const MovingGroup& m, int j, int ran);
    int rampFramesLeft(int ran) const;
    bool crossMovingChunk(MovingGroup& m, int j);
    // The moving kernel's calls: a new pitch step or cutoff step for lane j.
    void repitchLane(MovingGroup& m, int j, int cents);
    void recutLane(MovingGroup& m, int j, int step);
    // The voice alone through `frames` frames into left (and right, null for
    // a mono output). Returns how many frames it rendered; fewer than asked,
    // or `ended`, when its sound ended on the last of them. renderFrameRun is
    // for a voice that fits a steady lane and runs no filter: several of its
    // frames per vector (`wide`: four, with AVX2).
    int renderRun(int frames, double* left, double* right, bool& ended);
    int renderFrameRun(int frames, double* left, double* right, bool wide, bool& ended);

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
    // Envelope, velocity, pitch, playback, filter and loudness of one frame;
    // returns the gain-scaled sample and retires the voice when it has ended.
    [[gnu::always_inline]] double renderSample();
    // Frames n .. frames - 1 of a voice whose three envelopes are held and
    // whose player plays: playback, filter and gain with the state in
    // registers. Returns the frame after the last one rendered; `stopped`
    // when the player stopped on that one.
    template <bool FILTER, bool MONO>
    int renderSteady(int n, int frames, double* left, double* right, bool& stopped);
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
        const double g = voiceValue(steadyGain, s);
        // A held amplitude envelope is not idle.
        ended = player.playing != 1 && active == 1;
        return g;
    }
    // Values that come from held envelopes repeat in the next frame.
    const bool held = (ampEnv.hold & filterEnv.hold & pitchEnv.hold) == 1;
    // The three envelopes tick every frame, in this order, whatever they drive.
    ampEnvOut = envelopeOutput(ampEnv.tick(), ampVelocityFactor);
    filterEnvOut = envelopeOutput(filterEnv.tick(), filterVelocityFactor);
    pitchEnvOut = envelopeOutput(pitchEnv.tick(), pitchVelocityFactor);
    // Level, envelope and velocity are each within 0..1.
    ampIndex = loudnessIndex(level, ampEnvOut);

    if (pitchEnvOn == 1) {
        // The player keeps the total inside its curve.
        const int cents =
            transpose + detune + roundHalfEvenToIntFast(pitchBend(pitchEnvDepth, pitchEnvOut));
        if (cents != appliedCents) {
            updatePitch(cents);
        }
    }
    double s = player.tick();
    if (filterOn == 1) {
        const int step = cutoff + roundHalfEvenToIntFast(cutoffBend(filterEnvDepth, filterEnvOut,
                                                                    filterEnvDepth != 0.0));
        filterA.followCutoff(step);
        filterB.followCutoff(step);
        s = filterB.process(filterA.process(s));
    }
    steadyGain = gainAt<double>(gainCurve, ampIndex);
    steady = held ? 1 : 0;
    const double g = voiceValue(steadyGain, s);
    // This frame is still heard; the voice leaves its pad's list after it.
    ended = (ampEnv.stage == ENV_IDLE || player.playing != 1) && active == 1;
    return g;
}

inline void Voice::renderStereo(double& left, double& right) {
    const double g = renderSample();
    left += panned(g, gainLeft);
    right += panned(g, gainRight);
}

inline void Voice::renderMono(double& out) {
    monoSample = renderSample();
    out += panned(monoSample, SAMPLE_SCALE);
}

} // namespace orvik
