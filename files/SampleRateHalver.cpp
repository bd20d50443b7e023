// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "files/SampleRateHalver.h"

#include "files/FileConstants.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace orvik {

namespace {

// Kaiser window shape for about 80 dB of rejection.
constexpr double KAISER_BETA = 7.857;
constexpr double PI = 3.14159265358979323846;
constexpr std::int32_t SAMPLE_MAX = 32767;
constexpr std::int32_t SAMPLE_MIN = -32768;

// The zeroth-order modified Bessel function of the first kind, by its series.
double besselI0(double x) {
    double sum = 1.0;
    double term = 1.0;
    const double quarter = x * x / 4.0;
    for (int k = 1; k < 64 && term > sum * 1e-17; ++k) {
        term *= quarter / (static_cast<double>(k) * k);
        sum += term;
    }
    return sum;
}

std::array<double, HALF_BAND_TAPS> buildTaps() {
    std::array<double, HALF_BAND_TAPS> taps{};
    constexpr int CENTRE = HALF_BAND_TAPS / 2;
    const double norm = besselI0(KAISER_BETA);
    double sum = 0.0;
    for (int i = 0; i < HALF_BAND_TAPS; ++i) {
        const int n = i - CENTRE;
        // Ideal low-pass at a quarter of the rate: sin(pi n / 2) / (pi n), 0.5 at the centre;
        // every even tap off the centre is zero.
        double ideal = 0.5;
        if (n != 0) {
            ideal = (n % 2 == 0) ? 0.0 : std::sin(PI * n / 2.0) / (PI * n);
        }
        const double r = static_cast<double>(n) / CENTRE;
        const double window = besselI0(KAISER_BETA * std::sqrt(1.0 - r * r)) / norm;
        taps[i] = ideal * window;
        sum += taps[i];
    }
    // Unity gain at DC, so a sample keeps its level.
    for (double& t : taps) {
        t /= sum;
    }
    return taps;
}

std::int16_t toSample(double v) {
    const double r = std::floor(v + 0.5);
    if (r > SAMPLE_MAX) {
        return static_cast<std::int16_t>(SAMPLE_MAX);
    }
    if (r < SAMPLE_MIN) {
        return static_cast<std::int16_t>(SAMPLE_MIN);
    }
    return static_cast<std::int16_t>(r);
}

} // namespace

const double* halfBandTaps() {
    static const std::array<double, HALF_BAND_TAPS> taps = buildTaps();
    return taps.data();
}

bool halveSampleRate(SampleSlot& slot) {
    const double* taps = halfBandTaps();
    const std::int64_t n = slot.frameCount > 0 ? slot.frameCount : 0;
    const std::int64_t kept = (n + 1) / 2;
    SampleSlot out;
    if (!out.allocateFrames(static_cast<std::size_t>(kept) * PAD_SAMPLE_BYTES)) {
        return false;
    }
    constexpr int CENTRE = HALF_BAND_TAPS / 2;
    const std::int16_t* in = slot.frames;
    for (std::int64_t k = 0; k < kept; ++k) {
        const std::int64_t at = 2 * k;
        double acc = 0.0;
        // Frames outside the sample count as silence.
        const std::int64_t first = at - CENTRE < 0 ? CENTRE - at : 0;
        const std::int64_t last =
            at + CENTRE >= n ? HALF_BAND_TAPS - 1 - (at + CENTRE - (n - 1)) : HALF_BAND_TAPS - 1;
        for (std::int64_t i = first; i <= last; ++i) {
            acc += taps[i] * in[at - CENTRE + i];
        }
        out.frames[k] = toSample(acc);
    }

    std::int16_t* frames = out.frames;
    out.frames = nullptr;
    delete[] slot.frames;
    slot.frames = frames;
    slot.frameCount = static_cast<std::int32_t>(kept);
    slot.rate /= 2;
    // Frame 2k becomes frame k.
    slot.loopStart /= 2;
    slot.loopEnd /= 2;
    return true;
}

bool fitSampleRate(SampleSlot& slot) {
    while (slot.rate > MAX_STORED_RATE) {
        if (!halveSampleRate(slot)) {
            return false;
        }
    }
    return true;
}

} // namespace orvik
