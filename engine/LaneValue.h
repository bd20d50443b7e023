// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

// The lane value types the voice's arithmetic is written over: one double
// (the scalar voice), two doubles side by side (SSE2) or four (AVX2), one
// voice per lane. Each width has a double type, a mask type of the same
// width (all ones in a lane where a comparison holds; a bool for one lane)
// and a 32-bit integer type. The arithmetic operators come with the types;
// what the types do not share is written here once per width: picking per
// lane, magnitudes, the conversions. Every voice operation is then written
// once over the value type (engine/VoiceOperations.h).
//
// Everything is inline in an unnamed namespace: the four-lane code is
// compiled for AVX2 in its own file, and no copy of it may stand in for an
// SSE2 one at link time.

#include "engine/EngineConstants.h"

#include <cmath>
#include <cstdint>
#if defined(__AVX2__)
#include <immintrin.h>
#endif

namespace orvik {

namespace {

template <int W> struct Lanes;
template <> struct Lanes<1> {
    using Double = double;
    using Mask = bool;
    using Int = std::int32_t;
    using IntMask = bool;
    using Float = float;
    using Phase = std::uint32_t;
};
template <> struct Lanes<LANES_NARROW> {
    typedef double Double __attribute__((vector_size(16)));
    typedef std::int64_t Mask __attribute__((vector_size(16)));
    typedef std::int32_t Int __attribute__((vector_size(8)));
    typedef std::int32_t IntMask __attribute__((vector_size(8)));
    typedef float Float __attribute__((vector_size(8)));
    typedef std::uint32_t Phase __attribute__((vector_size(8)));
};
template <> struct Lanes<LANES_WIDE> {
    typedef double Double __attribute__((vector_size(32)));
    typedef std::int64_t Mask __attribute__((vector_size(32)));
    typedef std::int32_t Int __attribute__((vector_size(16)));
    typedef std::int32_t IntMask __attribute__((vector_size(16)));
    typedef float Float __attribute__((vector_size(16)));
    typedef std::uint32_t Phase __attribute__((vector_size(16)));
};

// The width of a double lane type, and its other types.
template <class V> struct LaneOf;
template <> struct LaneOf<double> : Lanes<1> { static constexpr int WIDTH = 1; };
template <> struct LaneOf<Lanes<LANES_NARROW>::Double> : Lanes<LANES_NARROW> {
    static constexpr int WIDTH = LANES_NARROW;
};
template <> struct LaneOf<Lanes<LANES_WIDE>::Double> : Lanes<LANES_WIDE> {
    static constexpr int WIDTH = LANES_WIDE;
};
template <class V> using MaskOf = typename LaneOf<V>::Mask;
template <class V> using IntOf = typename LaneOf<V>::Int;
template <class V> using IntMaskOf = typename LaneOf<V>::IntMask;

// a where the mask is set, else b.
[[gnu::always_inline]] constexpr double pick(bool m, double a, double b) {
    return m ? a : b;
}
[[gnu::always_inline]] constexpr std::int32_t pick(bool m, std::int32_t a, std::int32_t b) {
    return m ? a : b;
}
template <class V>
[[gnu::always_inline]] inline V pick(MaskOf<V> m, V a, V b) requires(LaneOf<V>::WIDTH > 1) {
#if defined(__AVX2__)
    if constexpr (LaneOf<V>::WIDTH == 4) {
        // One blend (a mask lane is 0 or all ones, so its top bit decides).
        return (V)_mm256_blendv_pd((__m256d)b, (__m256d)a, (__m256d)m);
    }
#endif
    using M = MaskOf<V>;
    return (V)(((M)a & m) | ((M)b & ~m));
}
[[gnu::always_inline]] inline Lanes<LANES_NARROW>::Int
pick(Lanes<LANES_NARROW>::IntMask m, Lanes<LANES_NARROW>::Int a, Lanes<LANES_NARROW>::Int b) {
    return (a & m) | (b & ~m);
}
[[gnu::always_inline]] inline Lanes<LANES_WIDE>::Int
pick(Lanes<LANES_WIDE>::IntMask m, Lanes<LANES_WIDE>::Int a, Lanes<LANES_WIDE>::Int b) {
    return (a & m) | (b & ~m);
}

// |x|.
[[gnu::always_inline]] inline double magnitude(double x) {
    return std::fabs(x);
}
template <class V> [[gnu::always_inline]] inline V magnitude(V x) requires(LaneOf<V>::WIDTH > 1) {
    using M = MaskOf<V>;
    return (V)((M)x & (M{} + INT64_MAX));
}

// Toward zero into 32 bits (the value must fit), and back, exactly.
[[gnu::always_inline]] constexpr std::int32_t truncateToInt(double x) {
    return static_cast<std::int32_t>(x);
}
template <class V>
[[gnu::always_inline]] inline IntOf<V> truncateToInt(V x) requires(LaneOf<V>::WIDTH > 1) {
    return __builtin_convertvector(x, IntOf<V>);
}
[[gnu::always_inline]] constexpr double toDouble(std::int32_t i) {
    return static_cast<double>(i);
}
template <class I>
[[gnu::always_inline]] inline auto toDouble(I i) requires(sizeof(I) > sizeof(std::int32_t)) {
    using V = typename Lanes<sizeof(I) / sizeof(std::int32_t)>::Double;
#if defined(__AVX2__)
    if constexpr (sizeof(I) == 4 * sizeof(std::int32_t)) {
        // One instruction; the generic conversion takes the halves apart.
        return (V)_mm256_cvtepi32_pd((__m128i)i);
    }
#endif
    return __builtin_convertvector(i, V);
}

// The double-width mask of the lanes whose integer is odd.
[[gnu::always_inline]] constexpr bool oddLanes(std::int32_t i) {
    return (i & 1) != 0;
}
template <class I>
[[gnu::always_inline]] inline auto oddLanes(I i) requires(sizeof(I) > sizeof(std::int32_t)) {
    using M = typename Lanes<sizeof(I) / sizeof(std::int32_t)>::Mask;
#if defined(__AVX2__)
    if constexpr (sizeof(I) == 4 * sizeof(std::int32_t)) {
        // All ones from the low bit, then widened: three instructions.
        return (M)_mm256_cvtepi32_epi64((__m128i)((i << 31) >> 31));
    }
#endif
    return __builtin_convertvector(-(i & 1), M);
}

// 1 in each lane where the mask is set, else 0.
[[gnu::always_inline]] constexpr std::int32_t countLanes(bool m) {
    return static_cast<std::int32_t>(m);
}
template <class M>
[[gnu::always_inline]] inline auto countLanes(M m) requires(sizeof(M) > sizeof(bool) &&
                                                            sizeof(m[0]) == sizeof(std::int64_t)) {
    using I = typename Lanes<sizeof(M) / sizeof(std::int64_t)>::Int;
#if defined(__AVX2__)
    if constexpr (sizeof(M) == 4 * sizeof(std::int64_t)) {
        // The low halves of the four lanes side by side (a mask lane is 0
        // or all ones), negated.
        const __m256 f = (__m256)m;
        const __m128 low = _mm256_castps256_ps128(f);
        const __m128 high = _mm256_extractf128_ps(f, 1);
        return -(I)_mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0));
    }
#endif
    return -__builtin_convertvector(m, I);
}

// Both masks set.
[[gnu::always_inline]] constexpr bool both(bool a, bool b) {
    return a && b;
}
template <class M>
[[gnu::always_inline]] inline M both(M a, M b) requires(sizeof(M) > sizeof(bool)) {
    return a & b;
}

// Some lane's mask is set.
[[gnu::always_inline]] constexpr bool anyLane(bool m) {
    return m;
}
template <class M>
[[gnu::always_inline]] inline bool anyLane(M m) requires(sizeof(M) > sizeof(bool)) {
#if defined(__AVX2__)
    // The lanes' top bits in one instruction.
    if constexpr (sizeof(M) == 32) {
        return _mm256_movemask_pd((__m256d)m) != 0;
    } else if constexpr (sizeof(M) == 16) {
        return _mm_movemask_ps((__m128)m) != 0;
    }
#endif
    constexpr int W = sizeof(M) / sizeof(m[0]);
    bool any = false;
#pragma GCC unroll 4
    for (int j = 0; j < W; ++j) {
        any = any || m[j] != 0;
    }
    return any;
}

// W vectors of W lanes turned about: out[j][k] = in[k][j].
template <class V>
[[gnu::always_inline]] inline void transposeLanes(const V* in,
                                                  V* out) requires(LaneOf<V>::WIDTH > 1) {
    if constexpr (LaneOf<V>::WIDTH == 4) {
        const V t0 = __builtin_shufflevector(in[0], in[1], 0, 4, 2, 6);
        const V t1 = __builtin_shufflevector(in[0], in[1], 1, 5, 3, 7);
        const V t2 = __builtin_shufflevector(in[2], in[3], 0, 4, 2, 6);
        const V t3 = __builtin_shufflevector(in[2], in[3], 1, 5, 3, 7);
        out[0] = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
        out[1] = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
        out[2] = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
        out[3] = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
    } else {
        out[0] = __builtin_shufflevector(in[0], in[1], 0, 2);
        out[1] = __builtin_shufflevector(in[0], in[1], 1, 3);
    }
}

} // namespace
} // namespace orvik
