// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

// The lane kernels' bodies, compiled once per instruction set: included only
// by LaneKernelsSse2.cpp and LaneKernelsAvx2.cpp. It lives in an
// unnamed namespace so that no copy built for AVX2 can stand in for the
// other at link time.

#include "engine/EngineConstants.h"
#include "engine/FrameRun.h"
#include "engine/LaneGroup.h"
#include "engine/LaneValue.h"
#include "engine/MovingGroup.h"
#include "engine/PadStage.h"
#include "engine/VoiceOperations.h"

#include <cstdint>

namespace orvik {
namespace {

// The two neighbouring 16-bit frames at s as one 32-bit word: the first in
// the low half, as the little-endian targets this builds for store them.
[[gnu::always_inline]] inline std::int32_t framePair(const std::int16_t* s) {
    std::int32_t pair;
    __builtin_memcpy(&pair, s, sizeof pair);
    return pair;
}

// Every lane's sample at its phase: the player's interpolation, with the
// fraction computed from the phase (exactly the table's value) and each
// lane's pair of frames read one lane at a time (a gather measured slower).
template <int W>
[[gnu::always_inline]] inline typename Lanes<W>::Double playAt(typename Lanes<W>::Phase position,
                                                               const std::int16_t* const* source) {
    using L = Lanes<W>;
    using V = typename L::Double;
    using I = typename L::Int;
    const typename L::Phase frame = position >> PLAYER_FRACTION_BITS;
    std::int32_t pair[W];
#pragma GCC unroll 4
    for (int j = 0; j < W; ++j) {
        pair[j] = framePair(source[j] + frame[j]);
    }
    I p;
    if constexpr (W == LANES_WIDE) {
        p = I{pair[0], pair[1], pair[2], pair[3]};
    } else {
        p = I{pair[0], pair[1]};
    }
    const V f = fractionValue<V>((I)(position & PLAYER_FRACTION_MASK));
    return interpolate(toDouble((p << 16) >> 16), toDouble(p >> 16), f);
}

// Lane vectors in and out of a lane-state record's arrays.
template <class T> [[gnu::always_inline]] inline T loadLanes(const void* from) {
    T t;
    __builtin_memcpy(&t, from, sizeof t);
    return t;
}
template <class T> [[gnu::always_inline]] inline void storeLanes(void* to, const T& t) {
    __builtin_memcpy(to, &t, sizeof t);
}

// Every lane does the scalar frame of a steady voice: interpolation, two
// biquads (where its filter runs) and the steady gain, with the voice's
// operations (engine/VoiceOperations.h) in their order; sumLanes then adds
// the values into the pads.
template <int W, bool FILTER>
[[gnu::always_inline]] inline void runLanes(LaneGroup& g, int n, int end) {
    using V = typename Lanes<W>::Double;
    using B = typename Lanes<W>::Mask;
    static_assert(sizeof(V) == W * sizeof(double) && sizeof(B) == sizeof(V));
    const V gain = loadLanes<V>(g.gain);
    V ca[FILTER_COEFFICIENTS];
    V cb[FILTER_COEFFICIENTS];
    V sa[BIQUAD_STATE];
    V sb[BIQUAD_STATE];
    B filtered;
    if constexpr (FILTER) {
        for (int k = 0; k < FILTER_COEFFICIENTS; ++k) {
            ca[k] = loadLanes<V>(g.coeffA[k]);
            cb[k] = loadLanes<V>(g.coeffB[k]);
        }
        for (int k = 0; k < BIQUAD_STATE; ++k) {
            sa[k] = loadLanes<V>(g.stateA[k]);
            sb[k] = loadLanes<V>(g.stateB[k]);
        }
        filtered = loadLanes<B>(g.filtered);
    }
    V played = loadLanes<V>(g.played);
    V value = loadLanes<V>(g.value);
    using U = typename Lanes<W>::Phase;
    U position = loadLanes<U>(g.position);
    const U step = loadLanes<U>(g.step);
    const std::int16_t* source[W];
#pragma GCC unroll 4
    for (int j = 0; j < W; ++j) {
        source[j] = g.source[j];
    }
    double(*const values)[LANE_COUNT_MAX] = g.values;
    for (; n < end; ++n) {
        played = playAt<W>(position, source);
        position += step;
        V s = played;
        if constexpr (FILTER) {
            const V y = biquadStep(ca, s, sa[0], sa[1], sa[2], sa[3]);
            const V z = biquadStep(cb, y, sb[0], sb[1], sb[2], sb[3]);
            s = pick(filtered, z, played);
        }
        value = voiceValue(gain, s);
        storeLanes(values[n], value);
    }
    storeLanes(g.position, position);
    storeLanes(g.played, played);
    storeLanes(g.value, value);
    if constexpr (FILTER) {
        for (int k = 0; k < BIQUAD_STATE; ++k) {
            storeLanes(g.stateA[k], sa[k]);
            storeLanes(g.stateB[k], sb[k]);
        }
    }
}

// Lane j's frames n .. n + W - 1 (byLane[j]) times its gain into the sums at
// pad[j], lane after lane; a lane that `joins` the one before adds to the
// same sum in a register.
template <int W>
[[gnu::always_inline]] inline void addToPads(double* const* pad, const bool* joins,
                                             const typename Lanes<W>::Double* gains,
                                             const typename Lanes<W>::Double* byLane, int n) {
    using V = typename Lanes<W>::Double;
    V sum = loadLanes<V>(pad[0] + n) + panned(byLane[0], gains[0]);
#pragma GCC unroll 4
    for (int j = 1; j < W; ++j) {
        if (joins[j]) {
            sum += panned(byLane[j], gains[j]);
        } else {
            storeLanes(pad[j - 1] + n, sum);
            sum = loadLanes<V>(pad[j] + n) + panned(byLane[j], gains[j]);
        }
    }
    storeLanes(pad[W - 1] + n, sum);
}

// Frames from .. to - 1 of the lanes' values into their pads' sums: W
// frames at a time, turned about so that each lane's frames scale and add
// as one vector, lane after lane; a lane of the same pad as the one before
// adds to the same sum in a register. Every sum receives its terms in lane
// (list) order, each the frame render's product.
template <int W>
[[gnu::always_inline]] inline void sumLanes(const double (*values)[LANE_COUNT_MAX], int from,
                                            int to, const LaneSums& sums) {
    using V = typename Lanes<W>::Double;
    bool joinsLeft[W];
    bool joinsRight[W];
    V gainLeft[W];
    V gainRight[W];
#pragma GCC unroll 4
    for (int j = 0; j < W; ++j) {
        joinsLeft[j] = j > 0 && sums.left[j] == sums.left[j - 1];
        joinsRight[j] = j > 0 && sums.right[j] == sums.right[j - 1];
        gainLeft[j] = V{} + sums.gainLeft[j];
        gainRight[j] = V{} + sums.gainRight[j];
    }
    int n = from;
    for (; n + W <= to; n += W) {
        V rows[W];
#pragma GCC unroll 4
        for (int k = 0; k < W; ++k) {
            rows[k] = loadLanes<V>(values[n + k]);
        }
        V byLane[W];
        transposeLanes(rows, byLane);
        addToPads<W>(sums.left, joinsLeft, gainLeft, byLane, n);
        addToPads<W>(sums.right, joinsRight, gainRight, byLane, n);
    }
    for (; n < to; ++n) {
        for (int j = 0; j < W; ++j) {
            sums.left[j][n] += panned(values[n][j], sums.gainLeft[j]);
            sums.right[j][n] += panned(values[n][j], sums.gainRight[j]);
        }
    }
}

// W frames of one voice per vector; the scalar frame for the rest.
template <int W, bool MONO>
[[gnu::always_inline]] inline void runFrames(FrameRun& r, int n, int end) {
    using V = typename Lanes<W>::Double;
    using U = typename Lanes<W>::Phase;
    const std::int16_t* const source = r.source;
    const std::uint32_t step = r.step;
    std::uint32_t position = r.position;
    const std::int16_t* sources[W];
    U phase;
#pragma GCC unroll 4
    for (int j = 0; j < W; ++j) {
        sources[j] = source;
        phase[j] = position + static_cast<std::uint32_t>(j) * step;
    }
    const U advance = U{} + static_cast<std::uint32_t>(W) * step;
    double* const left = r.left;
    double* const right = r.right;
    const V gain = V{} + r.gain;
    const V gainLeft = V{} + r.gainLeft;
    const V gainRight = V{} + r.gainRight;
    double played = r.played;
    double value = r.value;
    for (; n + W <= end; n += W) {
        const V p = playAt<W>(phase, sources);
        phase += advance;
        const V g = voiceValue(gain, p);
        V sum = loadLanes<V>(left + n);
        sum += panned(g, gainLeft);
        storeLanes(left + n, sum);
        if constexpr (!MONO) {
            sum = loadLanes<V>(right + n);
            sum += panned(g, gainRight);
            storeLanes(right + n, sum);
        }
        played = p[W - 1];
        value = g[W - 1];
    }
    position = phase[0];
    for (; n < end; ++n) {
        const double f = fractionValue<double>(
            static_cast<std::int32_t>(phaseFraction(position, PLAYER_FRACTION_MASK)));
        const std::int16_t* s = source + phaseFrame(position);
        const double s0 = s[0];
        const double s1 = s[1];
        position += step;
        played = interpolate(s0, s1, f);
        value = voiceValue(r.gain, played);
        left[n] += panned(value, r.gainLeft);
        if constexpr (!MONO) {
            right[n] += panned(value, r.gainRight);
        }
    }
    r.position = position;
    r.played = played;
    r.value = value;
}

// The moving voices' state in registers for one run of frames; see
// MovingGroup. Each frame is stepEnvelopes (which tells whether the frame
// needs the scalar voice before anything changes), then the steps, playback,
// filters and gain.
template <int W> struct MovingLanes {
    using V = typename Lanes<W>::Double;
    using B = typename Lanes<W>::Mask;
    using I = typename Lanes<W>::Int;
    static constexpr int E = VOICE_ENVELOPES;

    V envLevel[E];
    V envSlope[E];
    V envFactor[E];
    B envDecaying[E];
    V envBefore[E];
    V level;
    V filterDepth;
    B filterDepthOn;
    V pitchDepth;
    B pitchOn;
    B filtered;
    V played;
    V ca[FILTER_COEFFICIENTS];
    V cb[FILTER_COEFFICIENTS];
    V sa[BIQUAD_STATE];
    V sb[BIQUAD_STATE];
    I ampIndex;
    I cutoff;
    I cutoffTop;
    I cutoffA;
    I cutoffB;
    I baseCents;
    I appliedCents;
    I pitchOnLanes;
    I filteredLanes;
    using U = typename Lanes<W>::Phase;
    U position;
    U step;
    U chunkEnd;
    const std::int16_t* source[W];
    // A local, so that the stores of the values make nothing reload.
    const float* gainCurve;

    [[gnu::always_inline]] void loadCoefficients(const MovingGroup& g) {
#pragma GCC unroll 5
        for (int k = 0; k < FILTER_COEFFICIENTS; ++k) {
            ca[k] = loadLanes<V>(g.coeffA[k]);
            cb[k] = loadLanes<V>(g.coeffB[k]);
        }
    }

    [[gnu::always_inline]] void load(MovingGroup& g) {
#pragma GCC unroll 3
        for (int e = 0; e < E; ++e) {
            envLevel[e] = loadLanes<V>(g.envLevel[e]);
            envSlope[e] = loadLanes<V>(g.envSlope[e]);
            envFactor[e] = loadLanes<V>(g.envFactor[e]);
            envDecaying[e] = loadLanes<B>(g.envDecaying[e]);
            envBefore[e] = loadLanes<V>(g.envBefore[e]);
        }
        level = loadLanes<V>(g.level);
        filterDepth = loadLanes<V>(g.filterDepth);
        filterDepthOn = loadLanes<B>(g.filterDepthOn);
        pitchDepth = loadLanes<V>(g.pitchDepth);
        pitchOn = loadLanes<B>(g.pitchOn);
        filtered = loadLanes<B>(g.filtered);
        played = loadLanes<V>(g.played);
        loadCoefficients(g);
#pragma GCC unroll 4
        for (int k = 0; k < BIQUAD_STATE; ++k) {
            sa[k] = loadLanes<V>(g.stateA[k]);
            sb[k] = loadLanes<V>(g.stateB[k]);
        }
        ampIndex = loadLanes<I>(g.ampIndex);
        cutoff = loadLanes<I>(g.cutoff);
        cutoffTop = loadLanes<I>(g.cutoffTop);
        cutoffA = loadLanes<I>(g.cutoffA);
        cutoffB = loadLanes<I>(g.cutoffB);
        baseCents = loadLanes<I>(g.baseCents);
        appliedCents = loadLanes<I>(g.appliedCents);
        pitchOnLanes = __builtin_convertvector(pitchOn, I);
        filteredLanes = __builtin_convertvector(filtered, I);
        gainCurve = g.gainCurve;
        position = loadLanes<U>(g.position);
        step = loadLanes<U>(g.step);
        chunkEnd = loadLanes<U>(g.chunkEnd);
        for (int j = 0; j < W; ++j) {
            source[j] = g.source[j];
            g.chunkReached[j] = 0;
        }
    }

    // `ran`: some frame ran since load.
    [[gnu::always_inline]] void store(MovingGroup& g, bool ran) const {
#pragma GCC unroll 3
        for (int e = 0; e < E; ++e) {
            storeLanes(g.envLevel[e], envLevel[e]);
            storeLanes(g.envBefore[e], envBefore[e]);
            if (ran) {
                // The last frame's outputs, as envelopeOutputs gave them.
                storeLanes(g.envOut[e], envelopeOutput(envBefore[e], envFactor[e]));
            }
        }
        storeLanes(g.played, played);
        if (ran) {
            // The last frame's gain, as filterAndGain looked it up.
            storeLanes(g.gain, gainAt<V>(gainCurve, ampIndex));
        }
        storeLanes(g.ampIndex, ampIndex);
        storeLanes(g.appliedCents, appliedCents);
#pragma GCC unroll 4
        for (int k = 0; k < BIQUAD_STATE; ++k) {
            storeLanes(g.stateA[k], sa[k]);
            storeLanes(g.stateB[k], sb[k]);
        }
        storeLanes(g.position, position);
    }

    // The envelopes' outputs of this frame into out; false when some lane's
    // falling ramp reached zero, which the scalar voice handles (nothing has
    // changed then).
    [[gnu::always_inline]] bool envelopeOutputs(V* out) const {
        B halt = B{};
#pragma GCC unroll 3
        for (int e = 0; e < E; ++e) {
            // A lane that does not ramp holds its level (the sustain, or 0
            // idle) with slope 0.
            out[e] = envelopeOutput(envLevel[e], envFactor[e]);
            halt |= rampFaded(envLevel[e], envDecaying[e]);
        }
        return !anyLane(halt);
    }

    [[gnu::always_inline]] void stepEnvelopes() {
#pragma GCC unroll 3
        for (int e = 0; e < E; ++e) {
            // A lane that does not ramp has slope 0; only ramps store these back.
            envBefore[e] = envLevel[e];
            envLevel[e] = rampStep(envLevel[e], envSlope[e]);
        }
    }

    // A new pitch step moves this frame's phase already.
    [[gnu::always_inline]] void followPitch(MovingGroup& g, V bend) {
        const I cents = baseCents + roundHalfEvenSmall(bend);
        const I repitched = pitchOnLanes & (cents != appliedCents);
        if (anyLane(repitched)) [[unlikely]] {
            for (int j = 0; j < W; ++j) {
                if (repitched[j] != 0) {
                    g.repitch(g.owner, j, cents[j]);
                    appliedCents[j] = cents[j];
                }
            }
            step = loadLanes<U>(g.step);
        }
    }

    // Every lane's sample; true when some lane's step reached its chunk's end.
    [[gnu::always_inline]] bool play(MovingGroup& g) {
        played = playAt<W>(position, source);
        position += step;
        const auto reached = position >= chunkEnd;
        if (anyLane(reached)) [[unlikely]] {
            for (int j = 0; j < W; ++j) {
                g.chunkReached[j] = reached[j] != 0 ? 1 : 0;
            }
            return true;
        }
        return false;
    }

    // A changed cutoff step (after the stages' own clamp) loads new coefficients.
    [[gnu::always_inline]] void followCutoff(MovingGroup& g, V bend) {
        const I wanted = cutoff + roundHalfEvenSmall(bend);
        const I clamped = clampCutoff(wanted, cutoffTop);
        const I recut = filteredLanes & ((clamped != cutoffA) | (clamped != cutoffB));
        if (anyLane(recut)) [[unlikely]] {
            for (int j = 0; j < W; ++j) {
                if (recut[j] != 0) {
                    g.recut(g.owner, j, wanted[j]);
                    cutoffA[j] = g.cutoffA[j];
                    cutoffB[j] = g.cutoffB[j];
                }
            }
            loadCoefficients(g);
        }
    }

    // Both stages (lanes without a filter run them on zero coefficients and
    // never store their state back), then the gain.
    [[gnu::always_inline]] V filterAndGain() {
        const V y = biquadStep(ca, played, sa[0], sa[1], sa[2], sa[3]);
        const V z = biquadStep(cb, y, sb[0], sb[1], sb[2], sb[3]);
        const V s = pick(filtered, z, played);
        return voiceValue(gainAt<V>(gainCurve, ampIndex), s);
    }
};

template <int W>
[[gnu::always_inline]] inline int runMoving(MovingGroup& g, int n, int end, int& how) {
    using V = typename Lanes<W>::Double;
    MovingLanes<W> m; // NOLINT(cppcoreguidelines-pro-type-member-init): load sets every member
    m.load(g);
    const int first = n;
    how = LANES_RAN;
    for (; n < end; ++n) {
        // Everything that sends this frame to the scalar voice is known
        // before any of its state changes.
        V out[VOICE_ENVELOPES];
        const bool runs = m.envelopeOutputs(out);
        const V filterX = pick(m.filtered, cutoffBend(m.filterDepth, out[1], m.filterDepthOn), V{});
        const V pitchX = pick(m.pitchOn, pitchBend(m.pitchDepth, out[2]), V{});
        if (!runs) [[unlikely]] {
            how = LANES_HALTED;
            break;
        }
        m.stepEnvelopes();
        m.ampIndex = loudnessIndex(m.level, out[0]);
        m.followPitch(g, pitchX);
        const bool reached = m.play(g);
        m.followCutoff(g, filterX);
        const V value = m.filterAndGain();
        storeLanes(g.values[n], value);
        if (reached) [[unlikely]] {
            ++n;
            how = LANES_CHUNKED;
            break;
        }
    }
    m.store(g, n > first);
    return n;
}

// A pad's sums through its output stage into an output, W frames at a time.
template <int W>
[[gnu::always_inline]] inline void mixPad(double* out, const double* in, int frames,
                                          double masterGain, const PadStageSettings& stage) {
    using V = typename Lanes<W>::Double;
    const V gain = V{} + masterGain;
    int n = 0;
    for (; n + W <= frames; n += W) {
        V o = loadLanes<V>(out + n);
        o += gain * padStage(loadLanes<V>(in + n), stage);
        storeLanes(out + n, o);
    }
    for (; n < frames; ++n) {
        out[n] += masterGain * padStage(in[n], stage);
    }
}

} // namespace
} // namespace orvik
