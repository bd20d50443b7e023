// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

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

} // namespace orvik
