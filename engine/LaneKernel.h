// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

// The lane kernel's body, compiled once per instruction set: included only
// by LaneGroup.cpp (SSE2) and LaneGroupWide.cpp (AVX2). It lives in an
// unnamed namespace so that no copy built for AVX2 can stand in for the
// other at link time.

#include "engine/EngineConstants.h"
#include "engine/FrameRun.h"
#include "engine/LaneGroup.h"
#include "engine/MovingGroup.h"
#include "engine/Rounding.h"

#include <cstdint>

namespace orvik {
namespace {

// Renders 16-bit sample frames in vectors of W doubles: runLanes plays W steady voices side by
// side, runFrames plays W successive frames of one steady voice, and runMoving plays W voices
// whose envelopes move loudness, pitch and cutoff. Each loop copies state from its record into
// locals, renders from frame n up and writes the changed parts back at the end, so parts of the
// record are stale meanwhile. The first two add straight into the output buffers. runMoving leaves
// gain-scaled values in a table, one row per frame, and may stop early, telling the caller why.
template <int W> struct LaneVector;
// Pairs and Floats are half as wide as Double so that all four types have the same number of
// lanes, which __builtin_convertvector requires.
template <> struct LaneVector<LANES_NARROW> {
    typedef double Double __attribute__((vector_size(16)));
    typedef std::int64_t Bits __attribute__((vector_size(16)));
    typedef std::int32_t Pairs __attribute__((vector_size(8)));
    typedef float Floats __attribute__((vector_size(8)));
};
template <> struct LaneVector<LANES_WIDE> {
    typedef double Double __attribute__((vector_size(32)));
    typedef std::int64_t Bits __attribute__((vector_size(32)));
    typedef std::int32_t Pairs __attribute__((vector_size(16)));
    typedef float Floats __attribute__((vector_size(16)));
};

// The two neighbouring 16-bit frames at s as one 32-bit word: the first in
// the low half, as the little-endian targets this builds for store them.
[[gnu::always_inline]] inline std::int32_t framePair(const std::int16_t* s) {
    std::int32_t pair;
    // A copy instead of a pointer cast, since s may start at an odd frame, where a 32-bit read
    // would be misaligned. Frames -2 and 3 give 0x0003FFFE.
    __builtin_memcpy(&pair, s, sizeof pair);
    return pair;
}

// Every lane does the scalar frame of a steady voice: interpolation, two
// biquads (where its filter runs), the steady gain and the pan gains, with
// the same operations in the same order and no fused multiply-add.
template <int W, bool FILTER>
[[gnu::always_inline]] inline void runLanes(LaneGroup& g, int n, int end) {
    using V = typename LaneVector<W>::Double;
    using B = typename LaneVector<W>::Bits;
    using P = typename LaneVector<W>::Pairs;
    using F = typename LaneVector<W>::Floats;
    static_assert(sizeof(V) == W * sizeof(double) && sizeof(B) == sizeof(V));
    V gain;
    V gainLeft;
    V gainRight;
    __builtin_memcpy(&gain, g.gain, sizeof gain);
    __builtin_memcpy(&gainLeft, g.gainLeft, sizeof gainLeft);
    __builtin_memcpy(&gainRight, g.gainRight, sizeof gainRight);
    V ca[FILTER_COEFFICIENTS];
    V cb[FILTER_COEFFICIENTS];
    // State order is x1, x2, y1, y2, so coefficients 1 to 4 multiply sa[0] to sa[3] in turn.
    V sa[BIQUAD_STATE];
    V sb[BIQUAD_STATE];
    B filtered;
    if constexpr (FILTER) {
        for (int k = 0; k < FILTER_COEFFICIENTS; ++k) {
            __builtin_memcpy(&ca[k], g.coeffA[k], sizeof ca[k]);
            __builtin_memcpy(&cb[k], g.coeffB[k], sizeof cb[k]);
        }
        for (int k = 0; k < BIQUAD_STATE; ++k) {
            __builtin_memcpy(&sa[k], g.stateA[k], sizeof sa[k]);
            __builtin_memcpy(&sb[k], g.stateB[k], sizeof sb[k]);
        }
        __builtin_memcpy(&filtered, g.filtered, sizeof filtered);
    }
    const V one = V{} + 1.0;
    const V silence = V{} + FILTER_SILENCE_FLOOR;
    const B magnitude = B{} + INT64_MAX;
    V played;
    V value;
    __builtin_memcpy(&played, g.played, sizeof played);
    __builtin_memcpy(&value, g.value, sizeof value);
    // Locals, so that the stores into the pads' buffers make nothing reload.
    const float* const fractions = g.fractions;
    std::uint32_t position[W];
    std::uint32_t step[W];
    const std::int16_t* source[W];
    double* left[W];
    double* right[W];
    bool joinsLeft[W];
    bool joinsRight[W];
#pragma GCC unroll 4
    for (int j = 0; j < W; ++j) {
        // True when the lane feeds the same buffer as the lane before it. Only neighbours are
        // compared; equal buffers further apart take the store and reload path below.
        joinsLeft[j] = j > 0 && g.left[j] == g.left[j - 1];
        joinsRight[j] = j > 0 && g.right[j] == g.right[j - 1];
        position[j] = g.position[j];
        step[j] = g.step[j];
        source[j] = g.source[j];
        left[j] = g.left[j];
        right[j] = g.right[j];
    }
    for (; n < end; ++n) {
        float fraction[W];
        std::int32_t pair[W];
#pragma GCC unroll 4
        for (int j = 0; j < W; ++j) {
            const std::uint32_t p = position[j];
            // The phase is fixed point: the low bits select the fraction, the high bits the frame.
            // With 4096 fractions to a frame, 6144 means frame 1 and fraction 0.5, so neighbours
            // 100 and 200 give 150. The step is added after the read and counts from the next
            // frame on.
            fraction[j] = fractions[p & PLAYER_FRACTION_MASK];
            pair[j] = framePair(source[j] + (p >> PLAYER_FRACTION_BITS));
            position[j] = p + step[j];
        }
        F fractionLanes;
        P pairLanes;
        if constexpr (W == LANES_WIDE) {
            fractionLanes = F{fraction[0], fraction[1], fraction[2], fraction[3]};
            pairLanes = P{pair[0], pair[1], pair[2], pair[3]};
        } else {
            fractionLanes = F{fraction[0], fraction[1]};
            pairLanes = P{pair[0], pair[1]};
        }
        // Every conversion here is exact, as the scalar ones are.
        const V f = __builtin_convertvector(fractionLanes, V);
        // Shifting left and then right sign-extends the low half, the first frame; the right shift
        // alone does so for the high half. 0x0003FFFE gives -2 and 3 again.
        const V s0 = __builtin_convertvector((pairLanes << 16) >> 16, V);
        const V s1 = __builtin_convertvector(pairLanes >> 16, V);
        played = s0 * (one - f) + s1 * f;
        V s = played;
        if constexpr (FILTER) {
            V y = ca[0] * s + ca[1] * sa[0] + ca[2] * sa[1] + ca[3] * sa[2] + ca[4] * sa[3];
            // A comparison gives all ones or all zeros per lane, so the mask turns a value below
            // the floor into exactly 0. This happens before y becomes state, so the feedback takes
            // up the zero and not the tiny value.
            B quiet = (V)((B)y & magnitude) < silence;
            y = (V)((B)y & ~quiet);
            // The older values move first: writing sa[2] or sa[0] before its neighbour is shifted
            // would lose the previous sample.
            sa[3] = sa[2];
            sa[2] = y;
            sa[1] = sa[0];
            sa[0] = s;
            V z = cb[0] * y + cb[1] * sb[0] + cb[2] * sb[1] + cb[3] * sb[2] + cb[4] * sb[3];
            quiet = (V)((B)z & magnitude) < silence;
            z = (V)((B)z & ~quiet);
            sb[3] = sb[2];
            sb[2] = z;
            sb[1] = sb[0];
            sb[0] = y;
            // All lanes have gone through both biquads; one whose mask is clear takes the
            // unfiltered sample instead.
            s = (V)(((B)z & filtered) | ((B)played & ~filtered));
        }
        value = gain * s;
        const V toLeft = value * gainLeft;
        const V toRight = value * gainRight;
        // Lane order is list order within a pad. Lanes of one pad add in a
        // register: a chain of loads and stores of the same sum would wait
        // on itself.
        double sumLeft = left[0][n] + toLeft[0];
        double sumRight = right[0][n] + toRight[0];
#pragma GCC unroll 4
        for (int j = 1; j < W; ++j) {
            if (joinsLeft[j]) {
                sumLeft += toLeft[j];
            } else {
                // The finished sum is stored before the next one is loaded. With lanes on pads A,
                // B, A, lane 2 thus reloads a sum for A that already contains lane 0.
                left[j - 1][n] = sumLeft;
                sumLeft = left[j][n] + toLeft[j];
            }
            if (joinsRight[j]) {
                sumRight += toRight[j];
            } else {
                right[j - 1][n] = sumRight;
                sumRight = right[j][n] + toRight[j];
            }
        }
        left[W - 1][n] = sumLeft;
        right[W - 1][n] = sumRight;
    }
#pragma GCC unroll 4
    for (int j = 0; j < W; ++j) {
        g.position[j] = position[j];
    }
    __builtin_memcpy(g.played, &played, sizeof played);
    __builtin_memcpy(g.value, &value, sizeof value);
    if constexpr (FILTER) {
        for (int k = 0; k < BIQUAD_STATE; ++k) {
            __builtin_memcpy(g.stateA[k], &sa[k], sizeof sa[k]);
            __builtin_memcpy(g.stateB[k], &sb[k], sizeof sb[k]);
        }
    }
}

// W frames of one voice per vector; the scalar frame for the rest.
template <int W, bool MONO>
[[gnu::always_inline]] inline void runFrames(FrameRun& r, int n, int end) {
    using V = typename LaneVector<W>::Double;
    using P = typename LaneVector<W>::Pairs;
    using F = typename LaneVector<W>::Floats;
    const float* const fractions = r.fractions;
    const std::int16_t* const source = r.source;
    const std::uint32_t step = r.step;
    std::uint32_t position = r.position;
    double* const left = r.left;
    double* const right = r.right;
    const V one = V{} + 1.0;
    const V gain = V{} + r.gain;
    const V gainLeft = V{} + r.gainLeft;
    const V gainRight = V{} + r.gainRight;
    double played = r.played;
    double value = r.value;
    // Full vectors only: for frames 0 to 9 with four lanes they start at 0 and 4, and the scalar
    // loop below does 8 and 9.
    for (; n + W <= end; n += W) {
        float fraction[W];
        std::int32_t pair[W];
#pragma GCC unroll 4
        for (int j = 0; j < W; ++j) {
            fraction[j] = fractions[position & PLAYER_FRACTION_MASK];
            pair[j] = framePair(source + (position >> PLAYER_FRACTION_BITS));
            // One running position serves all lanes, so lane j gets the phase j steps after lane
            // 0.
            position += step;
        }
        F fractionLanes;
        P pairLanes;
        if constexpr (W == LANES_WIDE) {
            fractionLanes = F{fraction[0], fraction[1], fraction[2], fraction[3]};
            pairLanes = P{pair[0], pair[1], pair[2], pair[3]};
        } else {
            fractionLanes = F{fraction[0], fraction[1]};
            pairLanes = P{pair[0], pair[1]};
        }
        const V f = __builtin_convertvector(fractionLanes, V);
        const V s0 = __builtin_convertvector((pairLanes << 16) >> 16, V);
        const V s1 = __builtin_convertvector(pairLanes >> 16, V);
        const V p = s0 * (one - f) + s1 * f;
        const V g = gain * p;
        V sum;
        // left + n need not be aligned to a vector, so the sums go through memcpy.
        __builtin_memcpy(&sum, left + n, sizeof sum);
        sum += g * gainLeft;
        __builtin_memcpy(left + n, &sum, sizeof sum);
        if constexpr (!MONO) {
            __builtin_memcpy(&sum, right + n, sizeof sum);
            sum += g * gainRight;
            __builtin_memcpy(right + n, &sum, sizeof sum);
        }
        // The last lane is the latest frame. If no full vector fits, played and value keep the
        // record's contents until the scalar loop sets them.
        played = p[W - 1];
        value = g[W - 1];
    }
    for (; n < end; ++n) {
        const double f = fractions[position & PLAYER_FRACTION_MASK];
        const std::int16_t* s = source + (position >> PLAYER_FRACTION_BITS);
        const double s0 = s[0];
        const double s1 = s[1];
        position += step;
        played = s0 * (1.0 - f) + s1 * f;
        value = r.gain * played;
        left[n] += value * r.gainLeft;
        if constexpr (!MONO) {
            right[n] += value * r.gainRight;
        }
    }
    r.position = position;
    r.played = played;
    r.value = value;
}

// The moving voices' frames; see MovingGroup.
template <int W>
[[gnu::always_inline]] inline int runMoving(MovingGroup& g, int n, int end, int& how) {
    using V = typename LaneVector<W>::Double;
    using B = typename LaneVector<W>::Bits;
    using I = typename LaneVector<W>::Pairs;
    using F = typename LaneVector<W>::Floats;
    // Envelope 0 drives loudness, 1 the cutoff and 2 the pitch; the fixed indices into out below
    // depend on that order.
    constexpr int E = VOICE_ENVELOPES;
    V envLevel[E];
    V envSlope[E];
    V envFixed[E];
    V envFactor[E];
    B envRamp[E];
    B envDecaying[E];
    V envBefore[E];
    V envOut[E];
#pragma GCC unroll 3
    for (int e = 0; e < E; ++e) {
        __builtin_memcpy(&envLevel[e], g.envLevel[e], sizeof(V));
        __builtin_memcpy(&envSlope[e], g.envSlope[e], sizeof(V));
        __builtin_memcpy(&envFixed[e], g.envFixed[e], sizeof(V));
        __builtin_memcpy(&envFactor[e], g.envFactor[e], sizeof(V));
        __builtin_memcpy(&envRamp[e], g.envRamp[e], sizeof(B));
        __builtin_memcpy(&envDecaying[e], g.envDecaying[e], sizeof(B));
        __builtin_memcpy(&envBefore[e], g.envBefore[e], sizeof(V));
        __builtin_memcpy(&envOut[e], g.envOut[e], sizeof(V));
    }
    V level;
    V filterDepth;
    B filterDepthOn;
    V pitchDepth;
    B pitchOn;
    B filtered;
    V played;
    V gain;
    __builtin_memcpy(&level, g.level, sizeof(V));
    __builtin_memcpy(&filterDepth, g.filterDepth, sizeof(V));
    __builtin_memcpy(&filterDepthOn, g.filterDepthOn, sizeof(B));
    __builtin_memcpy(&pitchDepth, g.pitchDepth, sizeof(V));
    __builtin_memcpy(&pitchOn, g.pitchOn, sizeof(B));
    __builtin_memcpy(&filtered, g.filtered, sizeof(B));
    __builtin_memcpy(&played, g.played, sizeof(V));
    __builtin_memcpy(&gain, g.gain, sizeof(V));
    V ca[FILTER_COEFFICIENTS];
    V cb[FILTER_COEFFICIENTS];
    V sa[BIQUAD_STATE];
    V sb[BIQUAD_STATE];
#pragma GCC unroll 5
    for (int k = 0; k < FILTER_COEFFICIENTS; ++k) {
        __builtin_memcpy(&ca[k], g.coeffA[k], sizeof(V));
        __builtin_memcpy(&cb[k], g.coeffB[k], sizeof(V));
    }
#pragma GCC unroll 4
    for (int k = 0; k < BIQUAD_STATE; ++k) {
        __builtin_memcpy(&sa[k], g.stateA[k], sizeof(V));
        __builtin_memcpy(&sb[k], g.stateB[k], sizeof(V));
    }
    I ampIndex;
    I cutoff;
    I cutoffTop;
    I cutoffA;
    I cutoffB;
    I baseCents;
    I appliedCents;
    __builtin_memcpy(&ampIndex, g.ampIndex, sizeof(I));
    __builtin_memcpy(&cutoff, g.cutoff, sizeof(I));
    __builtin_memcpy(&cutoffTop, g.cutoffTop, sizeof(I));
    __builtin_memcpy(&cutoffA, g.cutoffA, sizeof(I));
    __builtin_memcpy(&cutoffB, g.cutoffB, sizeof(I));
    __builtin_memcpy(&baseCents, g.baseCents, sizeof(I));
    __builtin_memcpy(&appliedCents, g.appliedCents, sizeof(I));
    // Lane by lane: a where the mask is set, else b.
    auto pick = [](B mask, V a, V b) -> V { return (V)(((B)a & mask) | ((B)b & ~mask)); };
    auto anyBits = [](B mask) {
        bool any = false;
#pragma GCC unroll 4
        for (int j = 0; j < W; ++j) {
            any = any || mask[j] != 0;
        }
        return any;
    };
    auto anyInt = [](I mask) {
        bool any = false;
#pragma GCC unroll 4
        for (int j = 0; j < W; ++j) {
            any = any || mask[j] != 0;
        }
        return any;
    };
    const I pitchOnLanes = __builtin_convertvector(pitchOn, I);
    const I filteredLanes = __builtin_convertvector(filtered, I);
    const V zero = V{};
    const V one = zero + 1.0;
    const V half = zero + ROUND_HALF_THRESHOLDS[0];
    const V belowHalf = zero + ROUND_HALF_THRESHOLDS[1];
    const V gainTop = zero + GAIN_CURVE_TOP;
    const V cutoffSteps = zero + CUTOFF_STEPS;
    const V pitchRange = zero + PITCH_ENV_RANGE_CENTS;
    const V silence = zero + FILTER_SILENCE_FLOOR;
    const B magnitude = B{} + INT64_MAX;
    // roundHalfEvenSmall lane by lane.
    auto roundSmall = [&](V x) {
        // The conversion cuts towards zero, so x must fit in 32 bits, and fraction has the sign of
        // x. An odd whole part gets the threshold just under a half, so a tie moves on to the even
        // neighbour; an even one stays. 2.5 gives 2, 3.5 gives 4 and -3.5 gives -4.
        const I whole = __builtin_convertvector(x, I);
        const V fraction = x - __builtin_convertvector(whole, V);
        const V threshold = pick(__builtin_convertvector(-(whole & 1), B), belowHalf, half);
        const I up = __builtin_convertvector(fraction > threshold, I);
        const I down = __builtin_convertvector(fraction < -threshold, I);
        // A true comparison is -1, so subtracting up adds one and adding down takes one away.
        return whole - up + down;
    };
    const float* const fractions = g.fractions;
    const float* const gainCurve = g.gainCurve;
    std::uint32_t position[W];
    std::uint32_t chunkEnd[W];
    const std::int16_t* source[W];
    for (int j = 0; j < W; ++j) {
        // The local position is the live one and overwrites g.position at the end. The step is
        // deliberately not copied: repitch can change it in mid-run, so the loop reads it from the
        // record in each frame.
        position[j] = g.position[j];
        chunkEnd[j] = g.chunkEnd[j];
        source[j] = g.source[j];
        g.chunkReached[j] = 0;
    }
    how = MOVING_RAN;
    for (; n < end; ++n) {
        // Everything that sends this frame to the scalar voice is known
        // before any of its state changes.
        V before[E];
        V out[E];
        B halt = B{};
#pragma GCC unroll 3
        for (int e = 0; e < E; ++e) {
            before[e] = envLevel[e];
            // A ramping lane uses its level from before this frame's slope is added, the others
            // their fixed value; either is multiplied by the lane's factor.
            out[e] = pick(envRamp[e], before[e], envFixed[e]) * envFactor[e];
            // One such lane stops the whole group, because all lanes share the frame counter n.
            halt |= envDecaying[e] & (before[e] <= zero);
        }
        // Masking a switched-off depth gives exactly 0, so the wanted cutoff stays at its base;
        // the outer mask does the same for lanes without a filter.
        const V filterX =
            (V)((B)((V)((B)(filterDepth * out[1]) & filterDepthOn) * cutoffSteps) & filtered);
        const V pitchX = (V)((B)(pitchDepth * out[2] * pitchRange) & pitchOn);
        if (anyBits(halt)) [[unlikely]] {
            // Nothing of frame n has been stored yet, so n is returned as it stands and the scalar
            // voice can render this frame from the state before it.
            how = MOVING_HALTED;
            break;
        }
#pragma GCC unroll 3
        for (int e = 0; e < E; ++e) {
            // A lane that does not ramp has slope 0; only ramps store these back.
            envLevel[e] = before[e] + envSlope[e];
            envBefore[e] = before[e];
            envOut[e] = out[e];
        }
        // Loudness index: clamped, then rounded half to even.
        V amp = level * out[0] * gainTop;
        // The comparison is false for negative values and for NaN, so both become 0 and the curve
        // index cannot fall below the table's start.
        amp = (V)((B)amp & (amp > zero));
        amp = pick(amp > gainTop, gainTop, amp);
        {
            // amp is not negative here, so only the upward half of roundSmall is needed: 3.5 and
            // 4.5 both give 4.
            const I whole = __builtin_convertvector(amp, I);
            const V fraction = amp - __builtin_convertvector(whole, V);
            const V threshold = pick(__builtin_convertvector(-(whole & 1), B), belowHalf, half);
            ampIndex = whole - __builtin_convertvector(fraction > threshold, I);
        }
        // Pitch before playback: a new step already moves this frame's phase.
        const I cents = baseCents + roundSmall(pitchX);
        // Compared with the cents last applied, so repitch is called only when the rounded pitch
        // changes, and only for lanes with pitchOn set.
        const I repitched = pitchOnLanes & (cents != appliedCents);
        if (anyInt(repitched)) [[unlikely]] {
            for (int j = 0; j < W; ++j) {
                if (repitched[j] != 0) {
                    g.repitch(g.owner, j, cents[j]);
                    appliedCents[j] = cents[j];
                }
            }
        }
        float fraction[W];
        std::int32_t pair[W];
        bool reached = false;
#pragma GCC unroll 4
        for (int j = 0; j < W; ++j) {
            const std::uint32_t p = position[j];
            fraction[j] = fractions[p & PLAYER_FRACTION_MASK];
            pair[j] = framePair(source[j] + (p >> PLAYER_FRACTION_BITS));
            position[j] = p + g.step[j];
            // The old position supplied this frame's samples, so the frame is still completed for
            // all lanes before the loop ends. Several lanes may be flagged in the same frame.
            if (position[j] >= chunkEnd[j]) [[unlikely]] {
                g.chunkReached[j] = 1;
                reached = true;
            }
        }
        F fractionLanes;
        I pairLanes;
        if constexpr (W == LANES_WIDE) {
            fractionLanes = F{fraction[0], fraction[1], fraction[2], fraction[3]};
            pairLanes = I{pair[0], pair[1], pair[2], pair[3]};
        } else {
            fractionLanes = F{fraction[0], fraction[1]};
            pairLanes = I{pair[0], pair[1]};
        }
        const V f = __builtin_convertvector(fractionLanes, V);
        const V s0 = __builtin_convertvector((pairLanes << 16) >> 16, V);
        const V s1 = __builtin_convertvector(pairLanes >> 16, V);
        played = s0 * (one - f) + s1 * f;
        // Cutoff step: a change (after the stages' own clamp) loads new coefficients.
        const I wanted = cutoff + roundSmall(filterX);
        // Upper limit first, then zero, so the result is not negative even with a top below 0.
        // With a top of 496, a wanted step of 510 gives 496 and -5 gives 0.
        const I high = wanted >= cutoffTop;
        I clamped = (cutoffTop & high) | (wanted & ~high);
        clamped &= ~(clamped <= 0);
        // The clamped step is compared, so an envelope pushing beyond the limit does not cause a
        // reload in every frame. Both stages are checked, since either may sit at another step.
        const I recut = filteredLanes & ((clamped != cutoffA) | (clamped != cutoffB));
        if (anyInt(recut)) [[unlikely]] {
            for (int j = 0; j < W; ++j) {
                if (recut[j] != 0) {
                    // recut receives the unclamped step; the indices and then the coefficients are
                    // read back from the record. The filter state is not, so sa and sb run on
                    // across the change and anything recut wrote to the record's state would be
                    // overwritten.
                    g.recut(g.owner, j, wanted[j]);
                    cutoffA[j] = g.cutoffA[j];
                    cutoffB[j] = g.cutoffB[j];
                }
            }
#pragma GCC unroll 5
            for (int k = 0; k < FILTER_COEFFICIENTS; ++k) {
                __builtin_memcpy(&ca[k], g.coeffA[k], sizeof(V));
                __builtin_memcpy(&cb[k], g.coeffB[k], sizeof(V));
            }
        }
        V y = ca[0] * played + ca[1] * sa[0] + ca[2] * sa[1] + ca[3] * sa[2] + ca[4] * sa[3];
        y = (V)((B)y & ~((V)((B)y & magnitude) < silence));
        V z = cb[0] * y + cb[1] * sb[0] + cb[2] * sb[1] + cb[3] * sb[2] + cb[4] * sb[3];
        z = (V)((B)z & ~((V)((B)z & magnitude) < silence));
        // Lanes without a filter run it on zero coefficients; their state is
        // never stored back.
        sa[3] = sa[2];
        sa[2] = y;
        sa[1] = sa[0];
        sa[0] = played;
        sb[3] = sb[2];
        sb[2] = z;
        sb[1] = sb[0];
        sb[0] = y;
        const V s = pick(filtered, z, played);
        double curve[W];
#pragma GCC unroll 4
        for (int j = 0; j < W; ++j) {
            // The index can equal GAIN_CURVE_TOP, so the curve needs an entry there too.
            curve[j] = gainCurve[ampIndex[j]];
        }
        if constexpr (W == LANES_WIDE) {
            gain = V{curve[0], curve[1], curve[2], curve[3]};
        } else {
            gain = V{curve[0], curve[1]};
        }
        const V value = gain * s;
        // Row n receives W values without any left or right gain; adding them to the pads' sums is
        // a separate pass over these rows.
        __builtin_memcpy(g.values[n], &value, sizeof(V));
        if (reached) [[unlikely]] {
            // This frame is complete, so n moves past it, unlike after a halt. A caller that
            // resumes at the returned n neither repeats nor skips a frame.
            ++n;
            how = MOVING_CHUNKED;
            break;
        }
    }
#pragma GCC unroll 3
    // Slopes, factors and masks have not changed, and the cutoff indices and coefficients were
    // taken from the record itself, so none of them is stored.
    for (int e = 0; e < E; ++e) {
        __builtin_memcpy(g.envLevel[e], &envLevel[e], sizeof(V));
        __builtin_memcpy(g.envBefore[e], &envBefore[e], sizeof(V));
        __builtin_memcpy(g.envOut[e], &envOut[e], sizeof(V));
    }
    __builtin_memcpy(g.played, &played, sizeof(V));
    __builtin_memcpy(g.gain, &gain, sizeof(V));
    __builtin_memcpy(g.ampIndex, &ampIndex, sizeof(I));
    __builtin_memcpy(g.appliedCents, &appliedCents, sizeof(I));
#pragma GCC unroll 4
    for (int k = 0; k < BIQUAD_STATE; ++k) {
        __builtin_memcpy(g.stateA[k], &sa[k], sizeof(V));
        __builtin_memcpy(g.stateB[k], &sb[k], sizeof(V));
    }
    for (int j = 0; j < W; ++j) {
        g.position[j] = position[j];
    }
    // The first frame not rendered: end after a full run, the halted frame itself, or the one
    // after the frame that reached a chunk's end.
    return n;
}

} // namespace
} // namespace orvik
