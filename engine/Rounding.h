// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "engine/LaneValue.h"

#include <cstdint>
#include <limits>

namespace orvik {

// Round to the nearest integer, halves to the even neighbour, in plain
// arithmetic: independent of the floating-point rounding mode and of libm, so
// it is safe on the audio path and gives the same result on every target.
constexpr double roundHalfEven(double x) {
    if (x != x) {
        return x; // NaN
    }
    // From 2^52 on every double is already whole.
    constexpr double WHOLE_FROM = 4503599627370496.0;
    if (x >= WHOLE_FROM || x <= -WHOLE_FROM) {
        return x;
    }
    const auto truncated = static_cast<std::int64_t>(x);
    const double whole = static_cast<double>(truncated);
    const double fraction = x - whole; // exact; same sign as x
    const bool odd = (truncated & 1) != 0;
    double result = whole;
    if (fraction > 0.5 || (fraction == 0.5 && odd)) {
        result = whole + 1.0;
    } else if (fraction < -0.5 || (fraction == -0.5 && odd)) {
        result = whole - 1.0;
    }
    if (result == 0.0) {
        return x < 0.0 ? -0.0 : 0.0; // keep the sign of zero, as the libm rounding does
    }
    return result;
}

// The same rounding into a 32-bit signed integer. Values beyond its range
// saturate instead of wrapping, and NaN gives 0.
constexpr std::int32_t roundHalfEvenToInt(double x) {
    const double r = roundHalfEven(x);
    if (r != r) {
        return 0;
    }
    if (r >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (r <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(r);
}

// Magnitude below which roundHalfEvenSmall applies.
constexpr double ROUND_SMALL_LIMIT = 1073741824.0; // 2^30

// The largest double below one half.
constexpr double JUST_BELOW_HALF = 0x1.fffffffffffffp-2;

// The same rounding for |x| < ROUND_SMALL_LIMIT (not NaN), the short way the
// audio path needs, lane by lane over any lane value type (engine/LaneValue.h):
// truncate toward zero, then step by the remainder, which is exact at these
// magnitudes. An odd whole part moves at a remainder of exactly one half, an
// even one only beyond it; since no double lies between JUST_BELOW_HALF and
// 0.5, "> JUST_BELOW_HALF" is ">= 0.5", and one compare per side decides
// without a branch.
namespace {

template <class V> [[gnu::always_inline]] constexpr V roundHalfThreshold(IntOf<V> whole) {
    return pick(oddLanes(whole), V{} + JUST_BELOW_HALF, V{} + 0.5);
}

template <class V> [[gnu::always_inline]] constexpr IntOf<V> roundHalfEvenSmall(V x) {
    const IntOf<V> whole = truncateToInt(x);
    const V fraction = x - toDouble(whole);
    const V threshold = roundHalfThreshold<V>(whole);
    return whole + countLanes(fraction > threshold) - countLanes(fraction < -threshold);
}

// roundHalfEvenSmall for 0 <= x < ROUND_SMALL_LIMIT: only the upward step.
template <class V> [[gnu::always_inline]] constexpr IntOf<V> roundHalfEvenSmallPositive(V x) {
    const IntOf<V> whole = truncateToInt(x);
    const V fraction = x - toDouble(whole);
    return whole + countLanes(fraction > roundHalfThreshold<V>(whole));
}

} // namespace

// roundHalfEvenToInt for any x, taking the short way when x is small.
constexpr std::int32_t roundHalfEvenToIntFast(double x) {
    if (x > -ROUND_SMALL_LIMIT && x < ROUND_SMALL_LIMIT) {
        return roundHalfEvenSmall(x);
    }
    return roundHalfEvenToInt(x);
}

namespace {

// roundHalfEvenToInt's value as a double, lane by lane, for x within the
// 32-bit range (NaN gives 0, as there).
[[gnu::always_inline]] constexpr double roundHalfEvenWhole(double x) {
    return roundHalfEvenToInt(x);
}
template <class V>
[[gnu::always_inline]] inline V roundHalfEvenWhole(V x) requires(LaneOf<V>::WIDTH > 1) {
#if defined(__AVX2__)
    if constexpr (LaneOf<V>::WIDTH == 4) {
        // The processor's rounding to nearest, ties to even (whatever the
        // rounding mode); then 0 for NaN and +0.0 for -0.0, as the integer gives.
        V r = (V)_mm256_round_pd((__m256d)x, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
        r = pick(r == r, r, V{});
        return pick(r == 0.0, V{}, r);
    }
#endif
    V r = x;
    for (int j = 0; j < LaneOf<V>::WIDTH; ++j) {
        r[j] = roundHalfEvenToInt(x[j]);
    }
    return r;
}

} // namespace

} // namespace orvik
