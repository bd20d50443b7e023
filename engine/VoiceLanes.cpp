// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
//
// The voice in the block render: which kernel can take it through a piece,
// its lane of a lane-state record (loaded from the voice and stored back),
// and its own runs of frames when it renders alone. Every frame is the
// frame render's: the same operations (engine/VoiceOperations.h) in the
// same order, whatever the path.
#include "engine/FrameRun.h"
#include "engine/LaneGroup.h"
#include "engine/MovingGroup.h"
#include "engine/Voice.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace orvik {

namespace {

// A filter stage's state and coefficients in locals for a whole run.
struct Biquad {
    double c[FILTER_COEFFICIENTS];
    double x1, x2, y1, y2;

    // Takes a snapshot, so it is valid only while the stage's cutoff and resonance stand still:
    // coefficients changed on the stage during the run would not be seen here.
    explicit Biquad(const FilterStage& s)
        : c{s.coefficients()[0], s.coefficients()[1], s.coefficients()[2], s.coefficients()[3],
            s.coefficients()[4]},
          x1(s.x1), x2(s.x2), y1(s.y1), y2(s.y2) {}

    [[gnu::always_inline]] double run(double x) { return biquadStep(c, x, x1, x2, y1, y2); }

    // Hands the history back so that the next frame, on any path, continues the same filter. The
    // output is y1 because biquadStep leaves its result there; the coefficients were only read and
    // need no store.
    void store(FilterStage& s) const {
        s.x1 = x1;
        s.x2 = x2;
        s.y1 = y1;
        s.y2 = y2;
        s.output = y1;
    }
};

} // namespace

// Asks for the same held state as computeSample's short path, plus a playing, active voice. A
// stage without a table rules the voice out only when the filter is on.
bool Voice::fitsSteadyLane(const float* fractions) const {
    // The kernels share one fraction table (whose first entry, 0, the empty
    // lanes read) and the player's usual phase layout.
    return steady == 1 && ampEnv.hold == 1 && player.playing == 1 && active == 1 &&
           player.fractions == fractions && player.fractionMask == PLAYER_FRACTION_MASK &&
           (filterOn == 0 || (filterA.table != nullptr && filterB.table != nullptr));
}

// Takes a voice with at least one envelope still moving. A voice whose three envelopes are all
// held is refused even before steady is set, because its next full frame makes it steady.
bool Voice::fitsMovingLane(const float* fractions) const {
    if (active != 1 || player.playing != 1 || player.fractions != fractions ||
        player.fractionMask != PLAYER_FRACTION_MASK || ampEnv.stage == ENV_IDLE ||
        (steady == 1 && ampEnv.hold == 1) || (ampEnv.hold & filterEnv.hold & pitchEnv.hold) == 1 ||
        gainCurve == nullptr) {
        return false;
    }
    // Each envelope has to be held, idle or on a ramp with two or more samples left. Any other
    // unheld stage is refused: the lane record only knows ramps and constant levels.
    for (const Envelope* env : {&ampEnv, &filterEnv, &pitchEnv}) {
        const bool ramps =
            env->stage == ENV_ATTACK || env->stage == ENV_DECAY || env->stage == ENV_RELEASE;
        // A ramp must run at least one frame before its stage can end.
        if (env->hold != 1 && env->stage != ENV_IDLE && !(ramps && env->samplesLeft >= 2)) {
            return false;
        }
    }
    // The lane carries a single cutoffTop, taken from filterA, so a step clamped with it is right
    // for filterB only when both stages have the same number of cutoff steps.
    if (filterOn == 1 && (filterA.table == nullptr || filterB.table == nullptr ||
                          filterA.spec.cutoffSteps != filterB.spec.cutoffSteps)) {
        return false;
    }
    if (pitchEnvOn == 1 && pitchCurve == nullptr) {
        return false;
    }
    // The pitch and cutoff steps must stay in the short rounding's range for
    // the whole piece: bound each envelope's output over it, with room for
    // the bound's own rounding.
    auto reach = [](const Envelope& env, double factor) {
        // Taking absolute values covers rising and falling ramps alike, and adding the sustain
        // covers a held envelope. The sum may be larger than the real peak, which only sends a
        // voice to another path.
        const double ramp = std::fabs(env.level) + (RENDER_CHUNK_FRAMES + 1) * std::fabs(env.slope);
        return (ramp + std::fabs(env.sustain)) * std::fabs(factor);
    };
    // Only the envelope bends are bounded, since cutoff, transpose and detune are integers added
    // after the rounding.
    constexpr double SAFE = ROUND_SMALL_LIMIT / 2;
    const double filterReach =
        std::fabs(filterEnvDepth) * reach(filterEnv, filterVelocityFactor) * CUTOFF_STEPS;
    const double pitchReach =
        std::fabs(pitchEnvDepth) * reach(pitchEnv, pitchVelocityFactor) * PITCH_ENV_RANGE_CENTS;
    // A NaN reach compares false here, so such a voice is refused as well.
    return filterReach < SAFE && pitchReach < SAFE;
}

// Without a filter, the lane's filtered mask, coefficients and state keep what the record already
// holds, so the caller has to supply a record prepared for that.
void Voice::loadLane(LaneGroup& g, int j, bool mono) const {
    g.gain[j] = steadyGain;
    g.played[j] = player.output;
    // Loaded so that storing the lane back after no frames leaves monoSample unchanged.
    if (mono) {
        g.value[j] = monoSample;
    }
    if (filterOn == 1) {
        g.filtered[j] = -1;
        filterA.loadLane(g.coeffA, g.stateA, j);
        filterB.loadLane(g.coeffB, g.stateB, j);
    }
    g.source[j] = player.chunkStart();
    g.position[j] = player.position;
    g.step[j] = static_cast<std::uint32_t>(player.step);
}

// Gain, step and coefficients are constant in a steady lane and are not read back. Chunk changes
// have already reached the player through crossLaneChunk, so only the phase and last output are
// missing there.
void Voice::storeLane(const LaneGroup& g, int j, bool mono) {
    player.position = g.position[j];
    player.output = g.played[j];
    if (filterOn == 1) {
        filterA.storeLane(g.stateA, j);
        filterB.storeLane(g.stateB, j);
    }
    if (mono) {
        monoSample = g.value[j];
    }
}

// For mono the right gain of 0 makes the lane's right contribution zero, and SAMPLE_SCALE replaces
// the pan gain, as in renderMono.
void Voice::loadLaneSums(LaneSums& sums, int j, double* left, double* right) const {
    sums.left[j] = left;
    if (right == nullptr) {
        sums.gainLeft[j] = SAMPLE_SCALE;
        sums.gainRight[j] = 0.0;
    } else {
        sums.gainLeft[j] = gainLeft;
        sums.gainRight[j] = gainRight;
        sums.right[j] = right;
    }
}

// The phase goes into the player first because crossChunk works on the player's own members. Both
// references are then refreshed together: a position is only meaningful relative to its chunk's
// start.
bool Voice::crossLaneChunk(std::uint32_t& position, const std::int16_t*& source) {
    player.position = position;
    const bool playing = player.crossChunk();
    position = player.position;
    source = player.chunkStart();
    return playing;
}

void Voice::loadMovingLane(MovingGroup& m, int j) const {
    const Envelope* envs[VOICE_ENVELOPES] = {&ampEnv, &filterEnv, &pitchEnv};
    const double factors[VOICE_ENVELOPES] = {ampVelocityFactor, filterVelocityFactor,
                                             pitchVelocityFactor};
    const double outs[VOICE_ENVELOPES] = {ampEnvOut, filterEnvOut, pitchEnvOut};
    // Index 0 is amplitude, 1 filter, 2 pitch; storeMovingLane relies on the same order.
    for (int e = 0; e < VOICE_ENVELOPES; ++e) {
        const Envelope& env = *envs[e];
        const bool ramps = env.hold != 1 && env.stage != ENV_IDLE;
        m.envRamp[e][j] = ramps ? -1 : 0;
        // Marks the ramps that rampFaded may idle at zero. An attack is left out, since it can
        // start from level 0.
        m.envDecaying[e][j] = ramps && env.stage != ENV_ATTACK ? -1 : 0;
        // A held envelope outputs its sustain, an idle one 0.
        m.envLevel[e][j] = ramps ? env.level : env.hold == 1 ? env.sustain : 0.0;
        // With slope 0, rampStep leaves a held or idle level where it is, so all lanes can take
        // the same addition.
        m.envSlope[e][j] = ramps ? env.slope : 0.0;
        m.envFactor[e][j] = factors[e];
        m.envBefore[e][j] = env.output;
        m.envOut[e][j] = outs[e];
    }
    m.level[j] = level;
    m.filterDepth[j] = filterEnvDepth;
    m.filterDepthOn[j] = filterEnvDepth != 0.0 ? -1 : 0;
    m.pitchDepth[j] = pitchEnvDepth;
    m.pitchOn[j] = pitchEnvOn == 1 ? -1 : 0;
    m.filtered[j] = filterOn == 1 ? -1 : 0;
    // A lane without a filter runs it on zero coefficients (see the kernel).
    if (filterOn == 1) {
        filterA.loadLane(m.coeffA, m.stateA, j);
        filterB.loadLane(m.coeffB, m.stateB, j);
    }
    m.played[j] = player.output;
    m.gain[j] = steadyGain;
    m.ampIndex[j] = ampIndex;
    m.cutoff[j] = cutoff;
    // The highest valid step: a table of 497 steps gives 496.
    m.cutoffTop[j] = filterA.spec.cutoffSteps - 1;
    m.cutoffA[j] = filterA.cutoffIndex;
    m.cutoffB[j] = filterB.cutoffIndex;
    // The part of the pitch that does not move. With transpose 1200 and detune -15 the base is
    // 1185; a bend of 24.5 cents rounds half to even to 24, giving 1209.
    m.baseCents[j] = transpose + detune;
    m.appliedCents[j] = appliedCents;
    m.source[j] = player.chunkStart();
    m.position[j] = player.position;
    m.step[j] = static_cast<std::uint32_t>(player.step);
    m.chunkEnd[j] = player.chunkEnd;
    m.chunkReached[j] = 0;
}

// The envelopes' own counters stand still while the kernel runs, so `ran` is subtracted here. With
// 40 and 12 samples left on two ramps and ran = 5, the result is 7, if the cap is not lower.
int Voice::rampFramesLeft(int ran) const {
    int left = RENDER_CHUNK_FRAMES + 1;
    for (const Envelope* env : {&ampEnv, &filterEnv, &pitchEnv}) {
        if (env->hold != 1 && env->stage != ENV_IDLE && env->samplesLeft - ran < left) {
            left = env->samplesLeft - ran;
        }
    }
    return left;
}

// `ran` counts the frames since loadMovingLane, and must be passed once per load, as it is
// subtracted from the counters. Stages are not changed here; held and idle envelopes are skipped
// because nothing in them advanced.
void Voice::storeMovingLane(const MovingGroup& m, int j, int ran) {
    Envelope* envs[VOICE_ENVELOPES] = {&ampEnv, &filterEnv, &pitchEnv};
    for (int e = 0; e < VOICE_ENVELOPES; ++e) {
        if (m.envRamp[e][j] != 0) {
            Envelope& env = *envs[e];
            env.level = m.envLevel[e][j];
            env.output = m.envBefore[e][j];
            env.elapsed += ran;
            env.samplesLeft -= ran;
        }
    }
    // The scaled outputs are stored for all three envelopes, held ones included, as computeSample
    // would have left them.
    ampEnvOut = m.envOut[0][j];
    filterEnvOut = m.envOut[1][j];
    pitchEnvOut = m.envOut[2][j];
    ampIndex = m.ampIndex[j];
    steadyGain = m.gain[j];
    // fitsMovingLane admitted the voice with an envelope still moving, so the next computeSample
    // has to take its full path.
    steady = 0;
    player.output = m.played[j];
    player.position = m.position[j];
    if (filterOn == 1) {
        filterA.storeLane(m.stateA, j);
        filterB.storeLane(m.stateB, j);
    }
}

bool Voice::crossMovingChunk(MovingGroup& m, int j) {
    const bool playing = player.crossChunk();
    m.position[j] = player.position;
    m.source[j] = player.chunkStart();
    m.chunkEnd[j] = player.chunkEnd;
    return playing;
}

// Only the step is copied to the lane; its phase stays, so playback goes on from the same point at
// the new speed.
void Voice::repitchLane(MovingGroup& m, int j, int cents) {
    updatePitch(cents);
    m.step[j] = static_cast<std::uint32_t>(player.step);
}

// Both stages follow the same step, then only their coefficients are reloaded. The lane's filter
// history stays in the record, which is newer than the one in the stages.
void Voice::recutLane(MovingGroup& m, int j, int step) {
    filterA.followCutoff(step);
    filterB.followCutoff(step);
    filterA.loadCoefficientsLane(m.coeffA, j);
    filterB.loadCoefficientsLane(m.coeffB, j);
    m.cutoffA[j] = filterA.cutoffIndex;
    m.cutoffB[j] = filterB.cutoffIndex;
}

// The caller guarantees a steady voice with a playing player and, for FILTER, tables in both
// stages. With MONO, right is never touched and may be null. `n` indexes the output buffers
// directly, so a run can begin in the middle of a piece.
template <bool FILTER, bool MONO>
int Voice::renderSteady(int n, int frames, double* left, double* right, bool& stopped) {
    SamplePlayer& p = player;
    std::uint32_t position = p.position;
    std::int32_t chunkBase = p.chunkBase;
    std::uint32_t chunkEnd = p.chunkEnd;
    const std::uint32_t step = static_cast<std::uint32_t>(p.step);
    const std::uint32_t mask = static_cast<std::uint32_t>(p.fractionMask);
    const std::int16_t* const sampleFrames = p.frames;
    const float* const fractions = p.fractions;
    const double gain = steadyGain;
    const double toLeft = gainLeft;
    const double toRight = gainRight;
    Biquad a(filterA);
    Biquad b(filterB);
    double played = p.output;
    // Becomes monoSample at the end of a mono run, so the caller must pass n < frames; otherwise
    // the last sample would be replaced by 0.
    double g = 0.0;
    stopped = false;
    for (; n < frames; ++n) {
        // The phase counts from the chunk's start, hence chunkBase. With 12 fraction bits,
        // position 10000 is frame 2 and fraction 1808, so f is 1808 / 4096 = 0.44140625. The frame
        // after it is read too and must exist.
        const std::int32_t i = chunkBase + static_cast<std::int32_t>(phaseFrame(position));
        const double f = fractions[phaseFraction(position, mask)];
        const double s0 = sampleFrames[i];
        const double s1 = sampleFrames[i + 1];
        // The phase advances after the reads, so a chunk crossing below affects the next frame,
        // not this one.
        position += step;
        played = interpolate(s0, s1, f);
        if (reachesChunkEnd(position, chunkEnd)) [[unlikely]] {
            // crossChunk reads and changes the player's members, so the local copies are written
            // out before it and fetched again after it.
            p.position = position;
            p.chunkBase = chunkBase;
            stopped = !p.crossChunk();
            position = p.position;
            chunkBase = p.chunkBase;
            chunkEnd = p.chunkEnd;
        }
        double s = played;
        if constexpr (FILTER) {
            s = b.run(a.run(s));
        }
        g = voiceValue(gain, s);
        if constexpr (MONO) {
            left[n] += panned(g, SAMPLE_SCALE);
        } else {
            left[n] += panned(g, toLeft);
            right[n] += panned(g, toRight);
        }
        // The frame on which the player stopped has been added above and counts: stopping at index
        // 5 returns 6.
        if (stopped) [[unlikely]] {
            ++n;
            break;
        }
    }
    p.position = position;
    p.chunkBase = chunkBase;
    p.chunkEnd = chunkEnd;
    // The player's output is the interpolated sample before filter and gain.
    p.output = played;
    if constexpr (FILTER) {
        a.store(filterA);
        b.store(filterB);
    }
    if constexpr (MONO) {
        monoSample = g;
    }
    return n;
}

// Alternates between renderSteady and single frames through computeSample as the voice becomes
// steady. `frames` must not exceed RENDER_CHUNK_FRAMES, the size of the local buffer. The voice is
// not retired here; `ended` leaves that to the caller.
int Voice::renderRun(int frames, double* left, double* right, bool& ended) {
    const bool mono = right == nullptr;
    ended = false;
    int n = 0;
    while (n < frames) {
        if (steady == 1 && ampEnv.hold == 1 && player.playing == 1) {
            bool stopped = false;
            const bool filter = filterOn == 1;
            if (filter && (filterA.table == nullptr || filterB.table == nullptr)) {
                // A stage without a table passes its input: not worth a loop of its own.
            } else {
                if (filter) {
                    n = mono ? renderSteady<true, true>(n, frames, left, right, stopped)
                             : renderSteady<true, false>(n, frames, left, right, stopped);
                } else {
                    n = mono ? renderSteady<false, true>(n, frames, left, right, stopped)
                             : renderSteady<false, false>(n, frames, left, right, stopped);
                }
                // An inactive voice does not report an end, just as in computeSample; the loop
                // then goes on with single frames.
                if (stopped && active == 1) {
                    ended = true;
                    return n;
                }
                continue;
            }
        }
        // Frames up to the next steady one, into a buffer of this frame's own:
        // stores to the pad's buffers could alias the voice's members and
        // would make every frame reload them.
        double played[RENDER_CHUNK_FRAMES];
        const int first = n;
        bool last = false;
        // Runs at least once, so played[count - 1] below exists. A steady voice that came here for
        // a missing filter table leaves after one frame and returns through the outer loop.
        do {
            played[n - first] = computeSample(last);
            ++n;
        } while (n < frames && !last && !(steady == 1 && ampEnv.hold == 1));
        const int count = n - first;
        if (mono) {
            for (int i = 0; i < count; ++i) {
                left[first + i] += panned(played[i], SAMPLE_SCALE);
            }
            monoSample = played[count - 1];
        } else {
            const double toLeft = gainLeft;
            const double toRight = gainRight;
            for (int i = 0; i < count; ++i) {
                left[first + i] += panned(played[i], toLeft);
                right[first + i] += panned(played[i], toRight);
            }
        }
        // The ending frame is already in the sums, so the count returned includes it.
        if (last) {
            ended = true;
            return n;
        }
    }
    return n;
}

// Cuts the run at chunk ends so that the kernels never have to test for one. Loudness, pitch and
// pan are read once, which holds because the voice is steady throughout.
int Voice::renderFrameRun(int frames, double* left, double* right, bool wide, bool& ended) {
    SamplePlayer& p = player;
    FrameRun run;
    run.source = p.chunkStart();
    run.fractions = p.fractions;
    run.position = p.position;
    run.step = static_cast<std::uint32_t>(p.step);
    run.gain = steadyGain;
    run.gainLeft = right == nullptr ? SAMPLE_SCALE : gainLeft;
    run.gainRight = gainRight;
    run.left = left;
    run.right = right;
    run.played = p.output;
    run.value = monoSample;
    ended = false;
    int n = 0;
    while (n < frames) {
        // With position 1000, step 4096 and chunk end 10000 the phases are 5096, 9192 and 13288,
        // so the third frame reaches the end: (9000 + 4095) / 4096 = 3.
        const int toEnd =
            orvik::framesToChunkEnd(run.position, run.step, p.chunkEnd, RENDER_CHUNK_FRAMES + 1);
        const bool reaches = toEnd <= frames - n;
        const int stop = reaches ? n + toEnd : frames;
        if (wide) {
            runFramesWide(run, n, stop);
        } else {
            runFramesNarrow(run, n, stop);
        }
        n = stop;
        if (!reaches) {
            break;
        }
        // The step of frame n - 1 reached the chunk's end.
        if (!crossLaneChunk(run.position, run.source)) {
            // No check of active is needed, as fitsSteadyLane requires it. Frame n - 1 has been
            // rendered and is part of the returned count.
            ended = true;
            break;
        }
    }
    // The chunk's bounds need no store, since crossLaneChunk moved the player itself.
    p.position = run.position;
    p.output = run.played;
    if (right == nullptr) {
        monoSample = run.value;
    }
    return n;
}

} // namespace orvik
