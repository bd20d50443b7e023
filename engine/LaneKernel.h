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

#include <cstdint>

namespace orvik {
namespace {

template <int W> struct LaneVector;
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
        const V s0 = __builtin_convertvector((pairLanes << 16) >> 16, V);
        const V s1 = __builtin_convertvector(pairLanes >> 16, V);
        played = s0 * (one - f) + s1 * f;
        V s = played;
        if constexpr (FILTER) {
            V y = ca[0] * s + ca[1] * sa[0] + ca[2] * sa[1] + ca[3] * sa[2] + ca[4] * sa[3];
            B quiet = (V)((B)y & magnitude) < silence;
            y = (V)((B)y & ~quiet);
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
    for (; n + W <= end; n += W) {
        float fraction[W];
        std::int32_t pair[W];
#pragma GCC unroll 4
        for (int j = 0; j < W; ++j) {
            fraction[j] = fractions[position & PLAYER_FRACTION_MASK];
            pair[j] = framePair(source + (position >> PLAYER_FRACTION_BITS));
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
        __builtin_memcpy(&sum, left + n, sizeof sum);
        sum += g * gainLeft;
        __builtin_memcpy(left + n, &sum, sizeof sum);
        if constexpr (!MONO) {
            __builtin_memcpy(&sum, right + n, sizeof sum);
            sum += g * gainRight;
            __builtin_memcpy(right + n, &sum, sizeof sum);
        }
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

} // namespace
} // namespace orvik
