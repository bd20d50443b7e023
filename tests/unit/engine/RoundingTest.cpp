// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "engine/Rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

using namespace orvik;

// The short roundings of the audio path must give exactly what the general
// one gives, halves and the doubles right beside them included.
TEST(Rounding, ShortRoundingsAgreeWithTheGeneralOne) {
    // The doubles directly beside a half are where adding 0.5 and flooring fails: belowHalf is
    // 0.49999999999999994, and adding 0.5 to it already rounds up to 1.0, although the right
    // answer is 0.
    const double belowHalf = std::nextafter(0.5, 0.0);
    const double aboveHalf = std::nextafter(0.5, 1.0);
    const double values[] = {0.0,
                             -0.0,
                             0.5,
                             belowHalf,
                             aboveHalf,
                             1.5,
                             std::nextafter(1.5, 1.0),
                             std::nextafter(1.5, 2.0),
                             2.5,
                             std::nextafter(2.5, 2.0),
                             std::nextafter(2.5, 3.0),
                             4095.5,
                             4096.5,
                             2047.5,
                             -0.5,
                             -belowHalf,
                             -1.5,
                             -2.5,
                             -std::nextafter(2.5, 3.0),
                             -2400.5,
                             -2399.5,
                             1e-300,
                             -1e-300,
                             std::numeric_limits<double>::denorm_min(),
                             1073741823.5,
                             -1073741823.5,
                             1073741824.0,
                             3e9,
                             -3e9,
                             std::nan("")};
    for (const double x : values) {
        // The fast rounding gets the whole table, so it has to match the general one on NaN and on
        // values beyond the 32-bit range such as 3e9 as well.
        EXPECT_EQ(roundHalfEvenToIntFast(x), roundHalfEvenToInt(x)) << x;
        // NaN fails this comparison, so the small roundings are not asked about it, nor about the
        // large magnitudes.
        if (std::fabs(x) < ROUND_SMALL_LIMIT) {
            EXPECT_EQ(roundHalfEvenSmall(x), roundHalfEvenToInt(x)) << x;
            // Negative zero passes this test too, since -0.0 >= 0.0 holds.
            if (x >= 0.0) {
                EXPECT_EQ(roundHalfEvenSmallPositive(x), roundHalfEvenToInt(x)) << x;
            }
        }
    }

    // Values as the render produces them: products of doubles, halves among them.
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> spread(-5000.0, 5000.0);
    for (int i = 0; i < 200000; ++i) {
        double x = spread(random);
        // A random draw would hardly ever land on a tie, so every fourth one is moved onto a half:
        // -3.2 becomes -4 + 0.5 = -3.5. The result stays within the spread.
        if (i % 4 == 0) {
            x = std::floor(x) + 0.5;
        }
        ASSERT_EQ(roundHalfEvenSmall(x), roundHalfEvenToInt(x)) << x;
        ASSERT_EQ(roundHalfEvenSmallPositive(std::fabs(x)), roundHalfEvenToInt(std::fabs(x))) << x;
    }
}
