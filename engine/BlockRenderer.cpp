// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "engine/BlockRenderer.h"

#include "engine/FrameRun.h"
#include "engine/MovingGroup.h"
#include "engine/SoundEngine.h"
#include "engine/Voice.h"

#include <cmath>
#include <cstdint>

namespace orvik {

namespace {

static_assert(FILTER_COEFFICIENTS == 5);

// A filter stage's state and coefficients in locals for a whole run.
struct Biquad {
    double c[FILTER_COEFFICIENTS];
    double x1, x2, y1, y2;

    explicit Biquad(const FilterStage& s, const double* entry)
        : c{entry[0], entry[1], entry[2], entry[3], entry[4]}, x1(s.x1), x2(s.x2), y1(s.y1),
          y2(s.y2) {}

    [[gnu::always_inline]] double run(double x) { return FilterStage::step(c, x, x1, x2, y1, y2); }

    void store(FilterStage& s) const {
        s.x1 = x1;
        s.x2 = x2;
        s.y1 = y1;
        s.y2 = y2;
        s.output = y1;
    }
};

} // namespace

template <bool FILTER, bool MONO>
int BlockRenderer::renderSteady(Voice& v, int n, int frames, double* left, double* right,
                                bool& stopped) {
    SamplePlayer& p = v.player;
    std::uint32_t position = p.position;
    std::int32_t chunkBase = p.chunkBase;
    std::uint32_t chunkEnd = p.chunkEnd;
    const std::uint32_t step = static_cast<std::uint32_t>(p.step);
    const std::uint32_t mask = static_cast<std::uint32_t>(p.fractionMask);
    const std::int16_t* const sampleFrames = p.frames;
    const float* const fractions = p.fractions;
    const double gain = v.steadyGain;
    const double gainLeft = v.gainLeft;
    const double gainRight = v.gainRight;
    Biquad a(v.filterA, v.filterA.entry);
    Biquad b(v.filterB, v.filterB.entry);
    double played = p.output;
    double g = 0.0;
    stopped = false;
    for (; n < frames; ++n) {
        const std::int32_t i = chunkBase + static_cast<std::int32_t>(position >> 12);
        const double f = fractions[position & mask];
        const double s0 = sampleFrames[i];
        const double s1 = sampleFrames[i + 1];
        position += step;
        played = s0 * (1.0 - f) + s1 * f;
        if (position >= chunkEnd) [[unlikely]] {
            if (p.lastChunk == 1) {
                stopped = true;
            } else {
                p.position = position;
                p.chunkBase = chunkBase;
                p.nextChunk();
                position = p.position;
                chunkBase = p.chunkBase;
                chunkEnd = p.chunkEnd;
                stopped = p.playing != 1;
            }
        }
        double s = played;
        if constexpr (FILTER) {
            s = b.run(a.run(s));
        }
        g = gain * s;
        if constexpr (MONO) {
            left[n] += g * SAMPLE_SCALE;
        } else {
            left[n] += g * gainLeft;
            right[n] += g * gainRight;
        }
        if (stopped) [[unlikely]] {
            p.playing = 0;
            ++n;
            break;
        }
    }
    p.position = position;
    p.chunkBase = chunkBase;
    p.chunkEnd = chunkEnd;
    p.output = played;
    if constexpr (FILTER) {
        a.store(v.filterA);
        b.store(v.filterB);
    }
    if constexpr (MONO) {
        v.monoSample = g;
    }
    return n;
}

int BlockRenderer::renderVoice(Voice& v, int frames, double* left, double* right, bool& ended) {
    const bool mono = right == nullptr;
    ended = false;
    int n = 0;
    while (n < frames) {
        if (v.steady == 1 && v.ampEnv.hold == 1 && v.player.playing == 1) {
            bool stopped = false;
            const bool filter = v.filterOn == 1;
            if (filter && (v.filterA.table == nullptr || v.filterB.table == nullptr)) {
                // A stage without a table passes its input: not worth a loop of its own.
            } else {
                if (filter) {
                    n = mono ? renderSteady<true, true>(v, n, frames, left, right, stopped)
                             : renderSteady<true, false>(v, n, frames, left, right, stopped);
                } else {
                    n = mono ? renderSteady<false, true>(v, n, frames, left, right, stopped)
                             : renderSteady<false, false>(v, n, frames, left, right, stopped);
                }
                if (stopped && v.active == 1) {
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
        do {
            played[n - first] = v.computeSample(last);
            ++n;
        } while (n < frames && !last && !(v.steady == 1 && v.ampEnv.hold == 1));
        const int count = n - first;
        if (mono) {
            for (int i = 0; i < count; ++i) {
                left[first + i] += played[i] * SAMPLE_SCALE;
            }
            v.monoSample = played[count - 1];
        } else {
            const double gainLeft = v.gainLeft;
            const double gainRight = v.gainRight;
            for (int i = 0; i < count; ++i) {
                left[first + i] += played[i] * gainLeft;
                right[first + i] += played[i] * gainRight;
            }
        }
        if (last) {
            ended = true;
            return n;
        }
    }
    return n;
}

void BlockRenderer::retireEnded(SoundEngine& engine) {
    // Insertion sort by frame, then walk order (pad, then list position).
    auto before = [](const Retirement& a, const Retirement& b) {
        return a.frame < b.frame || (a.frame == b.frame && a.order < b.order);
    };
    for (int i = 1; i < retirementCount; ++i) {
        const Retirement r = retirements[i];
        int j = i;
        while (j > 0 && before(r, retirements[j - 1])) {
            retirements[j] = retirements[j - 1];
            --j;
        }
        retirements[j] = r;
    }
    for (int i = 0; i < retirementCount; ++i) {
        engine.voices[retirements[i].voice].retire();
    }
    retirementCount = 0;
}

BlockRenderer::BlockRenderer() {
    setLanes(LANES_WIDE);
}

void BlockRenderer::setLanes(int count) {
    wide = count == LANES_WIDE && wideLanesSupported();
    if (wide) {
        lanes = LANES_WIDE;
    } else if (count >= LANES_NARROW) {
        lanes = LANES_NARROW;
    } else {
        lanes = 0;
    }
}

bool BlockRenderer::fitsLane(const Voice& v, const float* fractions) {
    // The kernels share one fraction table (whose first entry, 0, the empty
    // lanes read) and the player's usual phase layout.
    return v.steady == 1 && v.ampEnv.hold == 1 && v.player.playing == 1 && v.active == 1 &&
           v.player.fractions == fractions && v.player.fractionMask == PLAYER_FRACTION_MASK &&
           (v.filterOn == 0 || (v.filterA.table != nullptr && v.filterB.table != nullptr));
}

namespace {

// Two doubles (SSE2, which every build has) for the loops over frames that
// the compiler leaves scalar; each element gets the scalar operations.
typedef double Pair __attribute__((vector_size(16)));
typedef float FloatPair __attribute__((vector_size(8)));

// o[n] += gain * in[n].
void addScaled(double* __restrict o, const double* __restrict in, double gain, int count) {
    const Pair g = Pair{} + gain;
    int n = 0;
    for (; n + 2 <= count; n += 2) {
        Pair a;
        Pair b;
        __builtin_memcpy(&a, o + n, sizeof a);
        __builtin_memcpy(&b, in + n, sizeof b);
        a += g * b;
        __builtin_memcpy(o + n, &a, sizeof a);
    }
    for (; n < count; ++n) {
        o[n] += gain * in[n];
    }
}

// o[i] = float(c[i]), or o[i] + float(c[i]).
void convertToFloats(float* __restrict o, const double* __restrict c, int count, bool accumulate) {
    int i = 0;
    for (; i + 2 <= count; i += 2) {
        Pair d;
        __builtin_memcpy(&d, c + i, sizeof d);
        FloatPair f = __builtin_convertvector(d, FloatPair);
        if (accumulate) {
            FloatPair before;
            __builtin_memcpy(&before, o + i, sizeof before);
            f = before + f;
        }
        __builtin_memcpy(o + i, &f, sizeof f);
    }
    for (; i < count; ++i) {
        o[i] = accumulate ? o[i] + static_cast<float>(c[i]) : static_cast<float>(c[i]);
    }
}

// What an empty lane plays: one zero frame and its partner, forever.
const std::int16_t ZERO_FRAMES[2] = {0, 0};

// Frames from n until the one whose step reaches the chunk's end, inclusive.
int framesToChunkEnd(std::uint32_t position, std::uint32_t step, std::uint32_t chunkEnd) {
    if (step == 0) {
        return RENDER_CHUNK_FRAMES + 1;
    }
    const std::uint32_t frames = (chunkEnd - position + step - 1) / step;
    return frames > RENDER_CHUNK_FRAMES ? RENDER_CHUNK_FRAMES + 1 : static_cast<int>(frames);
}

} // namespace

void BlockRenderer::loadFilterLane(const Voice& v, int j, LaneArray* coeffA, LaneArray* coeffB,
                                   LaneArray* stateA, LaneArray* stateB) {
    const FilterStage* stages[2] = {&v.filterA, &v.filterB};
    LaneArray* coeffs[2] = {coeffA, coeffB};
    LaneArray* states[2] = {stateA, stateB};
    for (int k = 0; k < 2; ++k) {
        for (int c = 0; c < FILTER_COEFFICIENTS; ++c) {
            coeffs[k][c][j] = stages[k]->entry[c];
        }
        states[k][0][j] = stages[k]->x1;
        states[k][1][j] = stages[k]->x2;
        states[k][2][j] = stages[k]->y1;
        states[k][3][j] = stages[k]->y2;
    }
}

void BlockRenderer::clearFilterLane(int j, LaneArray* coeffA, LaneArray* coeffB, LaneArray* stateA,
                                    LaneArray* stateB) {
    for (int k = 0; k < FILTER_COEFFICIENTS; ++k) {
        coeffA[k][j] = 0.0;
        coeffB[k][j] = 0.0;
    }
    for (int k = 0; k < BIQUAD_STATE; ++k) {
        stateA[k][j] = 0.0;
        stateB[k][j] = 0.0;
    }
}

void BlockRenderer::storeFilterLane(Voice& v, int j, const LaneArray* stateA,
                                    const LaneArray* stateB) {
    FilterStage* stages[2] = {&v.filterA, &v.filterB};
    const LaneArray* states[2] = {stateA, stateB};
    for (int k = 0; k < 2; ++k) {
        stages[k]->x1 = states[k][0][j];
        stages[k]->x2 = states[k][1][j];
        stages[k]->y1 = states[k][2][j];
        stages[k]->y2 = states[k][3][j];
        stages[k]->output = states[k][2][j];
    }
}

void BlockRenderer::storeLane(int j) {
    Voice& v = *waiting[j].voice;
    SamplePlayer& p = v.player;
    p.position = group.position[j];
    p.output = group.played[j];
    if (v.filterOn == 1) {
        storeFilterLane(v, j, group.stateA, group.stateB);
    }
    if (group.right[j] == discard) {
        v.monoSample = group.value[j];
    }
}

void BlockRenderer::renderAlone(const Lane& lane, int frames) {
    double* right = padMono[lane.pad] != 0 ? nullptr : padSums[lane.pad][1];
    bool ended = false;
    const int rendered = renderVoice(*lane.voice, frames, padSums[lane.pad][0], right, ended);
    if (ended) {
        retirements[retirementCount++] = {rendered - 1, lane.order, lane.voice->index};
    }
    if (rendered > padSounding[lane.pad]) {
        padSounding[lane.pad] = rendered;
    }
}

void BlockRenderer::renderLanes(int frames) {
    const int count = laneCount;
    laneCount = 0;
    if (count == 1) {
        // Alone, the voice is as fast in the scalar loop, which runs no
        // empty lanes beside it.
        renderAlone(waiting[0], frames);
        return;
    }
    bool filter = false;
    int end[LANE_COUNT_MAX] = {};
    for (int j = 0; j < lanes; ++j) {
        end[j] = RENDER_CHUNK_FRAMES + 1;
        group.gain[j] = 0.0;
        group.gainLeft[j] = 0.0;
        group.gainRight[j] = 0.0;
        group.played[j] = 0.0;
        group.value[j] = 0.0;
        group.filtered[j] = 0;
        clearFilterLane(j, group.coeffA, group.coeffB, group.stateA, group.stateB);
        group.source[j] = ZERO_FRAMES;
        group.position[j] = 0;
        group.step[j] = 0;
        group.left[j] = discard;
        group.right[j] = discard;
        if (j >= count) {
            continue;
        }
        const Voice& v = *waiting[j].voice;
        const SamplePlayer& p = v.player;
        group.gain[j] = v.steadyGain;
        group.played[j] = p.output;
        double* sums = padSums[waiting[j].pad][0];
        group.left[j] = sums;
        if (padMono[waiting[j].pad] != 0) {
            group.gainLeft[j] = SAMPLE_SCALE;
            group.value[j] = v.monoSample;
        } else {
            group.gainLeft[j] = v.gainLeft;
            group.gainRight[j] = v.gainRight;
            group.right[j] = padSums[waiting[j].pad][1];
        }
        if (v.filterOn == 1) {
            filter = true;
            group.filtered[j] = -1;
            loadFilterLane(v, j, group.coeffA, group.coeffB, group.stateA, group.stateB);
        }
        group.source[j] = p.frames + p.chunkBase;
        group.position[j] = p.position;
        group.step[j] = static_cast<std::uint32_t>(p.step);
        end[j] = framesToChunkEnd(p.position, group.step[j], p.chunkEnd);
    }
    int rendered[LANE_COUNT_MAX] = {};
    bool live[LANE_COUNT_MAX] = {};
    int alive = count;
    for (int j = 0; j < count; ++j) {
        live[j] = true;
        rendered[j] = frames;
    }
    int n = 0;
    while (n < frames && alive > 0) {
        int stop = frames;
        for (int j = 0; j < count; ++j) {
            if (live[j] && end[j] < stop - n) {
                stop = n + end[j];
            }
        }
        // Two voices fill the narrow kernel, which does less per frame.
        if (wide && count > LANES_NARROW) {
            runLanesWide(group, n, stop, filter);
        } else {
            runLanesNarrow(group, n, stop, filter);
        }
        for (int j = 0; j < count; ++j) {
            if (!live[j]) {
                continue;
            }
            end[j] -= stop - n;
            if (end[j] != 0) {
                continue;
            }
            // The step of frame stop - 1 reached the chunk's end: as the
            // player's own tick goes on from there.
            Voice& v = *waiting[j].voice;
            SamplePlayer& p = v.player;
            bool stopped = true;
            if (p.lastChunk != 1) {
                p.position = group.position[j];
                p.nextChunk();
                group.position[j] = p.position;
                group.source[j] = p.frames + p.chunkBase;
                stopped = p.playing != 1;
            }
            if (stopped) {
                p.playing = 0;
                storeLane(j);
                rendered[j] = stop;
                retirements[retirementCount++] = {stop - 1, waiting[j].order, v.index};
                live[j] = false;
                --alive;
                // Its lane goes on silently.
                group.source[j] = ZERO_FRAMES;
                group.position[j] = 0;
                group.step[j] = 0;
                group.left[j] = discard;
                group.right[j] = discard;
                end[j] = RENDER_CHUNK_FRAMES + 1;
            } else {
                end[j] = framesToChunkEnd(p.position, group.step[j], p.chunkEnd);
            }
        }
        n = stop;
    }
    for (int j = 0; j < count; ++j) {
        if (live[j]) {
            storeLane(j);
        }
        const int pad = waiting[j].pad;
        if (rendered[j] > padSounding[pad]) {
            padSounding[pad] = rendered[j];
        }
    }
}

bool BlockRenderer::fitsMoving(const Voice& v, const float* fractions) {
    if (v.active != 1 || v.player.playing != 1 || v.player.fractions != fractions ||
        v.player.fractionMask != PLAYER_FRACTION_MASK || v.ampEnv.stage == ENV_IDLE ||
        (v.steady == 1 && v.ampEnv.hold == 1) ||
        (v.ampEnv.hold & v.filterEnv.hold & v.pitchEnv.hold) == 1 || v.gainCurve == nullptr) {
        return false;
    }
    for (const Envelope* env : {&v.ampEnv, &v.filterEnv, &v.pitchEnv}) {
        const bool ramps =
            env->stage == ENV_ATTACK || env->stage == ENV_DECAY || env->stage == ENV_RELEASE;
        // A ramp must run at least one frame before its stage can end.
        if (env->hold != 1 && env->stage != ENV_IDLE && !(ramps && env->samplesLeft >= 2)) {
            return false;
        }
    }
    if (v.filterOn == 1 && (v.filterA.table == nullptr || v.filterB.table == nullptr ||
                            v.filterA.spec.cutoffSteps != v.filterB.spec.cutoffSteps)) {
        return false;
    }
    if (v.pitchEnvOn == 1 && v.pitchCurve == nullptr) {
        return false;
    }
    // The pitch and cutoff steps must stay in the short rounding's range for
    // the whole piece: bound each envelope's output over it, with room for
    // the bound's own rounding.
    auto reach = [](const Envelope& env, double factor) {
        const double ramp = std::fabs(env.level) + (RENDER_CHUNK_FRAMES + 1) * std::fabs(env.slope);
        return (ramp + std::fabs(env.sustain)) * std::fabs(factor);
    };
    constexpr double SAFE = ROUND_SMALL_LIMIT / 2;
    const double filterReach =
        std::fabs(v.filterEnvDepth) * reach(v.filterEnv, v.filterVelocityFactor) * CUTOFF_STEPS;
    const double pitchReach = std::fabs(v.pitchEnvDepth) *
                              reach(v.pitchEnv, v.pitchVelocityFactor) * PITCH_ENV_RANGE_CENTS;
    return filterReach < SAFE && pitchReach < SAFE;
}

void BlockRenderer::repitchLane(void* owner, int lane, int cents) {
    BlockRenderer& r = *static_cast<BlockRenderer*>(owner);
    Voice& v = *r.movingWaiting[lane].voice;
    v.updatePitch(cents);
    r.moving.step[lane] = static_cast<std::uint32_t>(v.player.step);
}

void BlockRenderer::recutLane(void* owner, int lane, int step) {
    BlockRenderer& r = *static_cast<BlockRenderer*>(owner);
    Voice& v = *r.movingWaiting[lane].voice;
    v.filterA.followCutoff(step);
    v.filterB.followCutoff(step);
    for (int c = 0; c < FILTER_COEFFICIENTS; ++c) {
        r.moving.coeffA[c][lane] = v.filterA.entry[c];
        r.moving.coeffB[c][lane] = v.filterB.entry[c];
    }
    r.moving.cutoffA[lane] = v.filterA.cutoffIndex;
    r.moving.cutoffB[lane] = v.filterB.cutoffIndex;
}

void BlockRenderer::clearMoving(int j) {
    MovingGroup& m = moving;
    for (int e = 0; e < VOICE_ENVELOPES; ++e) {
        m.envLevel[e][j] = 0.0;
        m.envSlope[e][j] = 0.0;
        m.envFixed[e][j] = 0.0;
        m.envFactor[e][j] = 0.0;
        m.envRamp[e][j] = 0;
        m.envDecaying[e][j] = 0;
        m.envBefore[e][j] = 0.0;
        m.envOut[e][j] = 0.0;
        movingRemaining[e][j] = 0;
    }
    m.level[j] = 0.0;
    m.filterDepth[j] = 0.0;
    m.filterDepthOn[j] = 0;
    m.pitchDepth[j] = 0.0;
    m.pitchOn[j] = 0;
    m.filtered[j] = 0;
    clearFilterLane(j, m.coeffA, m.coeffB, m.stateA, m.stateB);
    m.played[j] = 0.0;
    m.gain[j] = 0.0;
    m.ampIndex[j] = 0;
    m.cutoff[j] = 0;
    m.cutoffTop[j] = 0;
    m.cutoffA[j] = 0;
    m.cutoffB[j] = 0;
    m.baseCents[j] = 0;
    m.appliedCents[j] = 0;
    m.source[j] = ZERO_FRAMES;
    m.position[j] = 0;
    m.step[j] = 0;
    m.chunkEnd[j] = UINT32_MAX;
    m.chunkReached[j] = 0;
    movingRan[j] = 0;
}

void BlockRenderer::loadMoving(int j) {
    MovingGroup& m = moving;
    const Voice& v = *movingWaiting[j].voice;
    const Envelope* envs[VOICE_ENVELOPES] = {&v.ampEnv, &v.filterEnv, &v.pitchEnv};
    const double factors[VOICE_ENVELOPES] = {v.ampVelocityFactor, v.filterVelocityFactor,
                                             v.pitchVelocityFactor};
    const double outs[VOICE_ENVELOPES] = {v.ampEnvOut, v.filterEnvOut, v.pitchEnvOut};
    for (int e = 0; e < VOICE_ENVELOPES; ++e) {
        const Envelope& env = *envs[e];
        const bool ramps = env.hold != 1 && env.stage != ENV_IDLE;
        m.envRamp[e][j] = ramps ? -1 : 0;
        m.envDecaying[e][j] = ramps && env.stage != ENV_ATTACK ? -1 : 0;
        m.envFixed[e][j] = env.hold == 1 ? env.sustain : 0.0;
        m.envLevel[e][j] = env.level;
        m.envSlope[e][j] = ramps ? env.slope : 0.0;
        m.envFactor[e][j] = factors[e];
        m.envBefore[e][j] = env.output;
        m.envOut[e][j] = outs[e];
        movingRemaining[e][j] = ramps ? env.samplesLeft : RENDER_CHUNK_FRAMES + 1;
    }
    m.level[j] = v.level;
    m.filterDepth[j] = v.filterEnvDepth;
    m.filterDepthOn[j] = v.filterEnvDepth != 0.0 ? -1 : 0;
    m.pitchDepth[j] = v.pitchEnvDepth;
    m.pitchOn[j] = v.pitchEnvOn == 1 ? -1 : 0;
    m.filtered[j] = v.filterOn == 1 ? -1 : 0;
    // A lane without a filter runs it on zero coefficients (see the kernel).
    if (v.filterOn == 1) {
        loadFilterLane(v, j, m.coeffA, m.coeffB, m.stateA, m.stateB);
    }
    const SamplePlayer& p = v.player;
    m.played[j] = p.output;
    m.gain[j] = v.steadyGain;
    m.ampIndex[j] = v.ampIndex;
    m.cutoff[j] = v.cutoff;
    m.cutoffTop[j] = v.filterA.spec.cutoffSteps - 1;
    m.cutoffA[j] = v.filterA.cutoffIndex;
    m.cutoffB[j] = v.filterB.cutoffIndex;
    m.baseCents[j] = v.transpose + v.detune;
    m.appliedCents[j] = v.appliedCents;
    m.source[j] = p.frames + p.chunkBase;
    m.position[j] = p.position;
    m.step[j] = static_cast<std::uint32_t>(p.step);
    m.chunkEnd[j] = p.chunkEnd;
    m.chunkReached[j] = 0;
    movingRan[j] = 0;
}

void BlockRenderer::storeMoving(int j) {
    const MovingGroup& m = moving;
    Voice& v = *movingWaiting[j].voice;
    const int ran = movingRan[j];
    movingRan[j] = 0;
    if (ran == 0) {
        return;
    }
    Envelope* envs[VOICE_ENVELOPES] = {&v.ampEnv, &v.filterEnv, &v.pitchEnv};
    for (int e = 0; e < VOICE_ENVELOPES; ++e) {
        if (m.envRamp[e][j] != 0) {
            Envelope& env = *envs[e];
            env.level = m.envLevel[e][j];
            env.output = m.envBefore[e][j];
            env.elapsed += ran;
            env.samplesLeft -= ran;
            movingRemaining[e][j] -= ran;
        }
    }
    v.ampEnvOut = m.envOut[0][j];
    v.filterEnvOut = m.envOut[1][j];
    v.pitchEnvOut = m.envOut[2][j];
    v.ampIndex = m.ampIndex[j];
    v.steadyGain = m.gain[j];
    v.steady = 0;
    v.player.output = m.played[j];
    v.player.position = m.position[j];
    if (v.filterOn == 1) {
        storeFilterLane(v, j, m.stateA, m.stateB);
    }
}

void BlockRenderer::renderMoving(int frames) {
    const int count = movingCount;
    movingCount = 0;
    if (count == 1) {
        renderAlone(movingWaiting[0], frames);
        return;
    }
    moving.fractions = group.fractions;
    moving.gainCurve = movingWaiting[0].voice->gainCurve;
    moving.values = movingValues;
    moving.repitch = &BlockRenderer::repitchLane;
    moving.recut = &BlockRenderer::recutLane;
    moving.owner = this;
    int rendered[LANE_COUNT_MAX] = {};
    bool live[LANE_COUNT_MAX] = {};
    int alive = count;
    for (int j = 0; j < lanes; ++j) {
        scalarFrom[j] = frames;
        clearMoving(j);
        if (j < count) {
            loadMoving(j);
            live[j] = true;
        }
    }
    // Lane j ends (or leaves the kernel for the scalar voice) after frame n.
    auto finish = [&](int j, int n, bool ended) {
        rendered[j] = n + 1;
        if (ended) {
            retirements[retirementCount++] = {n, movingWaiting[j].order,
                                              movingWaiting[j].voice->index};
        }
        live[j] = false;
        --alive;
        clearMoving(j);
    };
    int n = 0;
    while (n < frames && alive > 0) {
        int limit = frames;
        for (int j = 0; j < count; ++j) {
            if (!live[j]) {
                continue;
            }
            for (int e = 0; e < VOICE_ENVELOPES; ++e) {
                const int left = movingRemaining[e][j] - movingRan[j];
                if (moving.envRamp[e][j] != 0 && n + left - 1 < limit) {
                    limit = n + left - 1;
                }
            }
        }
        int how = MOVING_RAN;
        int m = n;
        if (limit > n) {
            m = runMovingWide(moving, n, limit, how);
        }
        for (int j = 0; j < count; ++j) {
            if (live[j]) {
                movingRan[j] += m - n;
            }
        }
        n = m;
        if (how == MOVING_CHUNKED) {
            for (int j = 0; j < count; ++j) {
                if (!live[j] || moving.chunkReached[j] == 0) {
                    continue;
                }
                storeMoving(j);
                SamplePlayer& p = movingWaiting[j].voice->player;
                bool stopped = true;
                if (p.lastChunk != 1) {
                    p.nextChunk();
                    moving.position[j] = p.position;
                    moving.source[j] = p.frames + p.chunkBase;
                    moving.chunkEnd[j] = p.chunkEnd;
                    stopped = p.playing != 1;
                }
                if (stopped) {
                    p.playing = 0;
                    finish(j, n - 1, true);
                }
            }
            continue;
        }
        if (n >= frames) {
            break;
        }
        // Frame n needs the scalar voice: a stage ends, a level reached zero
        // or a step left the short rounding's range.
        for (int j = 0; j < count; ++j) {
            if (!live[j]) {
                continue;
            }
            storeMoving(j);
            Voice& v = *movingWaiting[j].voice;
            bool ended = false;
            movingValues[n][j] = v.computeSample(ended);
            if (ended) {
                finish(j, n, true);
            } else if (fitsMoving(v, group.fractions)) {
                loadMoving(j);
            } else {
                // The rest of the piece as the scalar voice, into a buffer
                // of its own: the kernel goes on writing every lane's values.
                int k = n + 1;
                scalarFrom[j] = k;
                for (; k < frames && !ended; ++k) {
                    scalarValues[j][k] = v.computeSample(ended);
                }
                finish(j, k - 1, ended);
            }
        }
        ++n;
    }
    for (int j = 0; j < count; ++j) {
        if (live[j]) {
            storeMoving(j);
            rendered[j] = frames;
        }
    }
    // The sums, lane after lane: list order within each pad.
    for (int j = 0; j < count; ++j) {
        const Lane& lane = movingWaiting[j];
        const Voice& v = *lane.voice;
        double* left = padSums[lane.pad][0];
        const int r = rendered[j];
        const int from = scalarFrom[j] < r ? scalarFrom[j] : r;
        for (int k = from; k < r; ++k) {
            movingValues[k][j] = scalarValues[j][k];
        }
        if (padMono[lane.pad] != 0) {
            for (int k = 0; k < r; ++k) {
                left[k] += movingValues[k][j] * SAMPLE_SCALE;
            }
            lane.voice->monoSample = movingValues[r - 1][j];
        } else {
            double* right = padSums[lane.pad][1];
            const double gainLeft = v.gainLeft;
            const double gainRight = v.gainRight;
            for (int k = 0; k < r; ++k) {
                left[k] += movingValues[k][j] * gainLeft;
                right[k] += movingValues[k][j] * gainRight;
            }
        }
        if (r > padSounding[lane.pad]) {
            padSounding[lane.pad] = r;
        }
    }
}

int BlockRenderer::renderFrameRun(Voice& v, int frames, double* left, double* right, bool& ended) {
    SamplePlayer& p = v.player;
    FrameRun run;
    run.source = p.frames + p.chunkBase;
    run.fractions = p.fractions;
    run.position = p.position;
    run.step = static_cast<std::uint32_t>(p.step);
    run.gain = v.steadyGain;
    run.gainLeft = right == nullptr ? SAMPLE_SCALE : v.gainLeft;
    run.gainRight = v.gainRight;
    run.left = left;
    run.right = right;
    run.played = p.output;
    run.value = v.monoSample;
    ended = false;
    int n = 0;
    while (n < frames) {
        const int toEnd = framesToChunkEnd(run.position, run.step, p.chunkEnd);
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
        bool stopped = true;
        if (p.lastChunk != 1) {
            p.position = run.position;
            p.nextChunk();
            run.position = p.position;
            run.source = p.frames + p.chunkBase;
            stopped = p.playing != 1;
        }
        if (stopped) {
            p.playing = 0;
            ended = true;
            break;
        }
    }
    p.position = run.position;
    p.output = run.played;
    if (right == nullptr) {
        v.monoSample = run.value;
    }
    return n;
}

void BlockRenderer::renderPiece(SoundEngine& e, int frames, double* const* out) {
    for (int k = 0; k < FRAME_CHANNELS; ++k) {
        for (int n = 0; n < frames; ++n) {
            out[k][n] = 0.0;
        }
    }
    retirementCount = 0;
    laneCount = 0;
    movingCount = 0;
    group.fractions = e.getFractionTable();
    int order = 0;
    for (int p = 0; p < PAD_COUNT; ++p) {
        const VoiceList& list = e.padLists[p];
        if (list.isEmpty()) {
            continue;
        }
        const bool mono = e.padOutput[p] != 0;
        padMono[p] = mono ? 1 : 0;
        double* left = padSums[p][0];
        double* right = mono ? nullptr : padSums[p][1];
        for (int n = 0; n < frames; ++n) {
            left[n] = 0.0;
        }
        if (!mono) {
            for (int n = 0; n < frames; ++n) {
                right[n] = 0.0;
            }
        }
        // Frames in which the pad's list still held a voice when they began.
        padSounding[p] = 0;
        for (const VoiceNode* node = list.head; node != nullptr; node = node->next[list.link]) {
            Voice& v = e.voices[node->voice];
            const bool fits = lanes != 0 && fitsLane(v, group.fractions);
            // A pad's voices add in list order: a voice joins one group, or
            // renders now, only after the other group has rendered the
            // pad's earlier voices.
            if (fits && v.filterOn == 1) {
                if (movingCount > 0 && movingWaiting[movingCount - 1].pad == p) {
                    renderMoving(frames);
                }
                waiting[laneCount++] = {&v, p, order++};
                if (laneCount == lanes) {
                    renderLanes(frames);
                }
                continue;
            }
            if (laneCount > 0 && waiting[laneCount - 1].pad == p) {
                renderLanes(frames);
            }
            if (!fits && wide && fitsMoving(v, group.fractions)) {
                movingWaiting[movingCount++] = {&v, p, order++};
                if (movingCount == lanes) {
                    renderMoving(frames);
                }
                continue;
            }
            if (movingCount > 0 && movingWaiting[movingCount - 1].pad == p) {
                renderMoving(frames);
            }
            bool ended = false;
            const int rendered = fits ? renderFrameRun(v, frames, left, right, ended)
                                      : renderVoice(v, frames, left, right, ended);
            if (ended) {
                retirements[retirementCount++] = {rendered - 1, order, node->voice};
            }
            ++order;
            if (rendered > padSounding[p]) {
                padSounding[p] = rendered;
            }
        }
    }
    if (laneCount > 0) {
        renderLanes(frames);
    }
    if (movingCount > 0) {
        renderMoving(frames);
    }
    // The frame render leaves the last sounding pad's sums of its last
    // sounding frame in mixLeft and mixRight.
    int mixFrame = -1;
    double mixLeft = 0.0;
    double mixRight = 0.0;
    const double masterGain = e.masterGain;
    for (int p = 0; p < PAD_COUNT; ++p) {
        if (e.padLists[p].isEmpty()) {
            continue;
        }
        const double* padLeft = padSums[p][0];
        const double* padRight = padSums[p][1];
        const bool mono = padMono[p] != 0;
        const int sounding = padSounding[p];
        if (sounding - 1 >= mixFrame) {
            mixFrame = sounding - 1;
            mixLeft = padLeft[mixFrame];
            mixRight = mono ? 0.0 : padRight[mixFrame];
        }
        if (e.padMute[p] != 0) {
            continue; // the voices have still advanced
        }
        const bool identity = e.padCrunchOn[p] == 0 && e.padDriveOn[p] == 0;
        if (mono) {
            const int output = e.padOutput[p];
            silent[output] = 0;
            double* o = out[output];
            if (identity) {
                addScaled(o, padLeft, masterGain, sounding);
            } else {
                for (int n = 0; n < sounding; ++n) {
                    o[n] += masterGain * e.padOutputStage(p, padLeft[n]);
                }
            }
        } else {
            silent[0] = 0;
            silent[1] = 0;
            double* l = out[0];
            double* r = out[1];
            if (identity) {
                addScaled(l, padLeft, masterGain, sounding);
                addScaled(r, padRight, masterGain, sounding);
            } else {
                for (int n = 0; n < sounding; ++n) {
                    l[n] += masterGain * e.padOutputStage(p, padLeft[n]);
                    r[n] += masterGain * e.padOutputStage(p, padRight[n]);
                }
            }
        }
    }
    if (mixFrame >= 0) {
        e.mixLeft = mixLeft;
        e.mixRight = mixRight;
    }
    retireEnded(e);
}

void BlockRenderer::render(SoundEngine& engine, int firstFrame, int frames, double* const* out) {
    for (std::uint8_t& s : silent) {
        s = 1;
    }
    const int last = firstFrame + frames;
    int frame = firstFrame;
    while (frame < last) {
        engine.handleDueEvents(frame);
        int end = engine.nextEventFrame(frame, last);
        if (end - frame > RENDER_CHUNK_FRAMES) {
            end = frame + RENDER_CHUNK_FRAMES;
        }
        double* piece[FRAME_CHANNELS];
        for (int k = 0; k < FRAME_CHANNELS; ++k) {
            piece[k] = out[k] + (frame - firstFrame);
        }
        renderPiece(engine, end - frame, piece);
        frame = end;
    }
}

void BlockRenderer::renderToOutputs(SoundEngine& engine, float* const* outputs, int frames,
                                    bool accumulate) {
    double* buffers[FRAME_CHANNELS];
    for (int k = 0; k < FRAME_CHANNELS; ++k) {
        buffers[k] = chunk[k];
    }
    for (int start = 0; start < frames; start += RENDER_CHUNK_FRAMES) {
        const int n = frames - start < RENDER_CHUNK_FRAMES ? frames - start : RENDER_CHUNK_FRAMES;
        render(engine, start, n, buffers);
        for (int k = 0; k < FRAME_CHANNELS; ++k) {
            float* __restrict o = outputs[k] + start;
            const double* __restrict c = chunk[k];
            if (silent[k] != 0) {
                // Every double is +0.0, which converts to +0.0f.
                if (accumulate) {
                    for (int i = 0; i < n; ++i) {
                        o[i] = o[i] + 0.0f;
                    }
                } else {
                    for (int i = 0; i < n; ++i) {
                        o[i] = 0.0f;
                    }
                }
            } else {
                convertToFloats(o, c, n, accumulate);
            }
        }
    }
}

} // namespace orvik
