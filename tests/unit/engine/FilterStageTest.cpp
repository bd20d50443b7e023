// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "engine/FilterStage.h"
#include "engine/EngineConstants.h"
#include "engine/FilterSpec.h"
#include "engine/FilterTableBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace orvik;

namespace {

const double kPi = 3.14159265358979323846;

// A refused build is recorded as a non-fatal failure and the table comes back anyway, still
// zero-filled, so the coefficient checks of the calling test fail as well.
std::vector<float> buildTable(int type, int rate) {
    const FilterSpec spec = FilterSpec::voiceSpec();
    std::vector<float> table(filterTableFloatCount(spec));
    EXPECT_TRUE(fillFilterTable(table.data(), type, spec, rate));
    return table;
}

// Computes the expected frequency of cutoff row k independently of the table builder. The step is
// the 497th root of the range, about 1.0145, so row 0 is 16.35 Hz, row 300 about 1234 Hz, and the
// full 21096 Hz would need row 497, one past the last.
double cutoffFrequency(int k) {
    const double ratio = std::pow(21096.1636424237 / 16.3515978312874, 1.0 / 497.0);
    return 16.3515978312874 * std::pow(ratio, k);
}

double qOfStep(int q) {
    return 0.707106781 + (800.0 - 0.707106781) * std::pow(q / 128.0, 3.0);
}

// The five coefficients of the cookbook low-pass or high-pass biquad, with
// alpha = sin(w) / Q and normalised by a0, in the table's order.
void cookbook(int type, double f, double q, int rate, double c[5]) {
    const double w = 2.0 * kPi * f / rate;
    const double alpha = std::sin(w) / q;
    const double a0 = 1.0 + alpha;
    const double cs = std::cos(w);
    const double b0 = type == FILTER_LOW_PASS ? (1.0 - cs) / 2.0 : (1.0 + cs) / 2.0;
    const double b1 = type == FILTER_LOW_PASS ? 1.0 - cs : -(1.0 + cs);
    c[0] = b0 / a0;
    c[1] = b1 / a0;
    c[2] = b0 / a0;
    // The two feedback coefficients are stored already negated, so the difference equation adds
    // all five products and subtracts none.
    c[3] = 2.0 * cs / a0;
    c[4] = -(1.0 - alpha) / a0;
}

// Rows run by cutoff, with the Q steps side by side inside each row. Entry (300, 64) starts at
// float (300 * 129 + 64) * 5 = 193820. The result points into the caller's vector and is valid
// only as long as that vector is.
const float* entry(const std::vector<float>& table, int k, int q) {
    return table.data() + (k * VOICE_FILTER_Q_STEPS + q) * FILTER_COEFFICIENTS;
}

// The two stages a voice runs: the first at Q step 3, the second at qB.
struct TwoStage {
    FilterStage a, b;
    TwoStage(const std::vector<float>& table, int cutoff, int qB) {
        const FilterSpec spec = FilterSpec::voiceSpec();
        // Each stage is set up before it gets its table, and the steps are chosen last. The stages
        // keep the bare table pointer, so the vector passed in must outlive this object.
        for (FilterStage* s : {&a, &b}) {
            EXPECT_EQ(s->setup(44100, spec), 0);
            EXPECT_EQ(s->setTable(table.data(), 496, 0), 0);
            s->reset();
        }
        a.setQIndex(FIRST_FILTER_STAGE_Q_STEP);
        b.setQIndex(qB);
        a.setCutoff(cutoff);
        b.setCutoff(cutoff);
    }
    double process(double x) { return b.process(a.process(x)); }
};

// RMS gain of the two stages for a sine of frequency f, after settling.
double measuredGain(const std::vector<float>& table, int cutoff, double f) {
    TwoStage filter(table, cutoff, 0);
    // The first half second is left out of the sums, so the transient from the zeroed state does
    // not count. The following second is measured.
    const int settle = 22050;
    const int measure = 44100;
    double in = 0.0;
    double out = 0.0;
    for (int n = 0; n < settle + measure; ++n) {
        const double x = std::sin(2.0 * kPi * f * n / 44100.0);
        const double y = filter.process(x);
        if (n >= settle) {
            in += x * x;
            out += y * y;
        }
    }
    // Both sums cover the same samples, so the sample count cancels and the root of the energy
    // ratio is the RMS gain.
    return std::sqrt(out / in);
}

} // namespace

TEST(FilterTable, EntriesMatchTheCookbookFormulas) {
    struct Case {
        int k, q;
    };
    // The cases take the lowest and highest cutoff rows, a middle entry and the highest Q step, so
    // a wrong row stride or step count shows up.
    const Case cases[] = {{0, 0}, {496, 0}, {300, 64}, {137, 128}};
    for (int type : {FILTER_LOW_PASS, FILTER_HIGH_PASS}) {
        const std::vector<float> table = buildTable(type, 44100);
        ASSERT_EQ(table.size(), 497u * 129u * 5u);
        for (const Case& c : cases) {
            double expected[5];
            cookbook(type, cutoffFrequency(c.k), qOfStep(c.q), 44100, expected);
            const float* got = entry(table, c.k, c.q);
            for (int i = 0; i < 5; ++i) {
                // The tolerance is relative because the entries are rounded to float. The tiny
                // absolute part keeps it above zero for a coefficient that is almost 0.
                EXPECT_NEAR(got[i], expected[i], 1e-6 * std::fabs(expected[i]) + 1e-12)
                    << "type " << type << " k " << c.k << " q " << c.q << " c" << i;
            }
        }
    }
}

TEST(FilterTable, TopRowIsOneStepBelowTheMaximumFrequency) {
    // The 497th root puts row 496 at about 20794 Hz, not at 21096 Hz.
    const std::vector<float> table = buildTable(FILTER_LOW_PASS, 44100);
    double at20794[5];
    double at21096[5];
    cookbook(FILTER_LOW_PASS, 20794.3, 0.707106781, 44100, at20794);
    cookbook(FILTER_LOW_PASS, 21096.1636424237, 0.707106781, 44100, at21096);
    EXPECT_NEAR(entry(table, 496, 0)[3], at20794[3], 1e-4);
    // The two candidate frequencies give about -1.572 and -1.663 for this coefficient, so a gap of
    // 0.01 is enough to tell them apart.
    EXPECT_GT(std::fabs(entry(table, 496, 0)[3] - at21096[3]), 1e-2);
}

TEST(FilterTable, QStepsFollowTheCubicCurve) {
    // Q recovered from a row's coefficients: alpha = (1 + c4) / (1 - c4), Q = sin(w) / alpha.
    const std::vector<float> table = buildTable(FILTER_LOW_PASS, 44100);
    const int k = 300;
    const double sn = std::sin(2.0 * kPi * cutoffFrequency(k) / 44100.0);
    struct Case {
        int q;
        double expected, tolerance;
    };
    // The tolerances widen with Q. At high Q alpha is tiny and c4 lies close to -1, so 1 + c4
    // keeps few of the float's digits.
    const Case cases[] = {
        {0, 0.7071, 1e-4}, {3, 0.7174, 1e-4}, {32, 13.20, 5e-3},
        {64, 100.6, 0.1},  {128, 800.0, 1.0},
    };
    for (const Case& c : cases) {
        const double c4 = entry(table, k, c.q)[4];
        // Inverts c4 = -(1 - alpha) / (1 + alpha): the sum is 2 * alpha / (1 + alpha), the
        // difference 2 / (1 + alpha), and their ratio is alpha.
        const double alpha = (1.0 + c4) / (1.0 - c4);
        EXPECT_NEAR(sn / alpha, c.expected, c.tolerance) << c.q;
    }
}

TEST(FilterTable, RefusedWhereTheRangePassesNyquistOrTheRateIsUnsupported) {
    const FilterSpec spec = FilterSpec::voiceSpec();
    // The fill value 7 marks the buffer, so the check after the refused calls can see whether its
    // first float was written.
    std::vector<float> table(filterTableFloatCount(spec), 7.0f);
    EXPECT_FALSE(spec.isValidFor(11025));
    EXPECT_FALSE(spec.isValidFor(22050));
    for (int rate : {11025, 22050, 32000, 0}) {
        EXPECT_FALSE(fillFilterTable(table.data(), FILTER_LOW_PASS, spec, rate)) << rate;
    }
    EXPECT_FALSE(fillFilterTable(table.data(), 2, spec, 44100));
    EXPECT_FALSE(fillFilterTable(nullptr, FILTER_LOW_PASS, spec, 44100));
    EXPECT_EQ(table[0], 7.0f);
    // The lowest accepted rate has its Nyquist frequency at 22050 Hz, just above the 21096 Hz top
    // of the range.
    for (int rate : {44100, 48000, 88200, 96000, 176400, 192000}) {
        EXPECT_TRUE(fillFilterTable(table.data(), FILTER_HIGH_PASS, spec, rate)) << rate;
    }
    // Every rate of the accepted range is valid, not just the common ones.
    for (int rate = 44100; rate <= 192000; ++rate) {
        ASSERT_TRUE(spec.isValidFor(rate)) << rate;
    }
}

TEST(FilterTable, RebuildForAnotherRateChangesTheCoefficients) {
    const std::vector<float> at44 = buildTable(FILTER_LOW_PASS, 44100);
    const std::vector<float> at48 = buildTable(FILTER_LOW_PASS, 48000);
    double expected[5];
    cookbook(FILTER_LOW_PASS, cutoffFrequency(300), qOfStep(64), 48000, expected);
    EXPECT_NEAR(entry(at48, 300, 64)[3], expected[3], 1e-6);
    EXPECT_NE(entry(at48, 300, 64)[3], entry(at44, 300, 64)[3]);
}

TEST(FilterTable, SpecificationChecks) {
    // Each case starts from a fresh valid specification and changes one field, so a refusal can
    // only come from that field. The first case changes nothing and proves the starting point
    // valid.
    auto with = [](auto change) {
        FilterSpec s = FilterSpec::voiceSpec();
        change(s);
        return s.isValidFor(44100);
    };
    EXPECT_TRUE(with([](FilterSpec&) {}));
    EXPECT_FALSE(with([](FilterSpec& s) { s.minFrequency = 0.0; }));
    EXPECT_FALSE(with([](FilterSpec& s) { s.maxFrequency = s.minFrequency; }));
    EXPECT_FALSE(with([](FilterSpec& s) { s.cutoffSteps = 1; }));
    EXPECT_FALSE(with([](FilterSpec& s) { s.minQ = 0.05; }));
    EXPECT_FALSE(with([](FilterSpec& s) { s.maxQ = 2000.0; }));
    EXPECT_FALSE(with([](FilterSpec& s) { s.maxQ = 0.5; }));
    EXPECT_FALSE(with([](FilterSpec& s) { s.qCurve = 4.5; }));
    EXPECT_FALSE(with([](FilterSpec& s) { s.qSteps = 0; }));
    // Every ordered comparison with NaN is false, so a check that only looks for values that are
    // too small or too large would let it pass.
    EXPECT_FALSE(with([](FilterSpec& s) { s.minFrequency = std::nan(""); }));
}

TEST(FilterTable, SingleQStepSitsAtTheMinimumQ) {
    FilterSpec spec = FilterSpec::voiceSpec();
    // With one step the highest step number is 0, and a curve position of step / highest step
    // would be 0 / 0. The entry must come out at the minimum Q instead.
    spec.qSteps = 1;
    std::vector<float> table(filterTableFloatCount(spec));
    ASSERT_TRUE(fillFilterTable(table.data(), FILTER_LOW_PASS, spec, 44100));
    double expected[5];
    cookbook(FILTER_LOW_PASS, cutoffFrequency(300), spec.minQ, 44100, expected);
    for (int i = 0; i < 5; ++i) {
        // With a single Q step each cutoff row is just five floats wide, hence 300 * 5 instead of
        // the usual row stride.
        EXPECT_NEAR(table[300 * 5 + i], expected[i], 1e-6 * std::fabs(expected[i])) << i;
    }
}

TEST(FilterStage, SetupAndSetTableCodes) {
    const FilterSpec spec = FilterSpec::voiceSpec();
    const std::vector<float> table = buildTable(FILTER_LOW_PASS, 44100);
    FilterStage s;
    // The two refusals differ: 32000 is refused as a rate, while 22050 fails because the cutoff
    // range passes its Nyquist frequency. Neither marks the stage as initialised.
    EXPECT_EQ(s.setup(32000, spec), RESULT_BAD_RATE);
    EXPECT_EQ(s.setup(22050, spec), RESULT_FILTER_TABLE);
    EXPECT_EQ(s.initialised, 0);
    EXPECT_EQ(s.setup(44100, spec), 0);
    EXPECT_EQ(s.initialised, 1);

    EXPECT_EQ(s.setTable(table.data(), 200, 10), 0);
    EXPECT_EQ(s.offset, (200 * 129 + 10) * 5);
    // From here each call has one bad argument. The values set by the good call, steps 200 and 10
    // and the table pointer, must survive them all.
    EXPECT_EQ(s.setTable(nullptr, 100, 5), RESULT_NO_TABLE);
    EXPECT_EQ(s.setTable(table.data(), 497, 5), RESULT_BAD_CUTOFF_STEP);
    EXPECT_EQ(s.cutoffIndex, 200);
    EXPECT_EQ(s.setTable(table.data(), -1, 5), RESULT_BAD_CUTOFF_STEP);
    EXPECT_EQ(s.setTable(table.data(), 100, 129), RESULT_BAD_Q_STEP);
    EXPECT_EQ(s.qIndex, 10);
    EXPECT_EQ(s.table, table.data());
}

TEST(FilterStage, CutoffAndQStepsAreClamped) {
    const std::vector<float> table = buildTable(FILTER_LOW_PASS, 44100);
    FilterStage s;
    ASSERT_EQ(s.setup(44100, FilterSpec::voiceSpec()), 0);
    ASSERT_EQ(s.setTable(table.data(), 496, 0), 0);
    // Unlike setTable, the setters refuse nothing: a step out of range moves to the nearest valid
    // one.
    s.setQIndex(200);
    EXPECT_EQ(s.qIndex, 128);
    struct Case {
        int in, out;
    };
    for (const Case& c :
         {Case{-40, 0}, Case{0, 0}, Case{250, 250}, Case{496, 496}, Case{900, 496}}) {
        s.setCutoff(c.in);
        EXPECT_EQ(s.cutoffIndex, c.out);
        // The offset is worked out again at every change and keeps the Q step set before the loop,
        // which is 128.
        EXPECT_EQ(s.offset, (c.out * 129 + 128) * 5) << c.in;
    }
    s.setQIndex(-3);
    // The cutoff is still 496, left by the last case of the loop, so this also shows that changing
    // Q keeps the cutoff row.
    EXPECT_EQ(s.offset, (496 * 129 + 0) * 5);
}

TEST(FilterStage, ProcessRunsTheDifferenceEquationAndResetClearsIt) {
    const std::vector<float> table = buildTable(FILTER_LOW_PASS, 44100);
    FilterStage s;
    ASSERT_EQ(s.setup(44100, FilterSpec::voiceSpec()), 0);
    ASSERT_EQ(s.setTable(table.data(), 300, 64), 0);
    const float* c = entry(table, 300, 64);
    const double x[4] = {1.0, -0.5, 0.25, 2.0};
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (double v : x) {
        const double y = c[0] * v + c[1] * x1 + c[2] * x2 + c[3] * y1 + c[4] * y2;
        EXPECT_DOUBLE_EQ(s.process(v), y);
        // The older value must be moved before the newer one overwrites it, or both history terms
        // would be the same.
        y2 = y1;
        y1 = y;
        x2 = x1;
        x1 = v;
    }
    EXPECT_DOUBLE_EQ(s.output, y1);
    s.reset();
    // With the history cleared, only the first coefficient acts on the first sample.
    EXPECT_DOUBLE_EQ(s.process(1.0), c[0]);
}

TEST(FilterStage, TwoStageResponseAtSeveralCutoffs) {
    // With alpha = sin(w) / Q each section's gain at its cutoff is Q / 2, so
    // the pair at Q steps 3 and 0 gives 0.7174/2 * 0.7071/2 = 0.1268 there.
    const double atCutoff = (qOfStep(3) / 2.0) * (qOfStep(0) / 2.0);
    const std::vector<float> lowPass = buildTable(FILTER_LOW_PASS, 44100);
    // Row 400 is about 5213 Hz, so four times that is still below the 22050 Hz Nyquist frequency.
    // The high-pass rows stop at 300 because their pass band is checked at eight times the cutoff.
    for (int k : {200, 300, 400}) {
        const double f = cutoffFrequency(k);
        SCOPED_TRACE(k);
        EXPECT_NEAR(measuredGain(lowPass, k, f), atCutoff, 0.02 * atCutoff);
        EXPECT_GT(measuredGain(lowPass, k, f / 8.0), 0.85);
        EXPECT_LT(measuredGain(lowPass, k, f * 4.0), 0.01);
    }
    const std::vector<float> highPass = buildTable(FILTER_HIGH_PASS, 44100);
    for (int k : {150, 250, 300}) {
        const double f = cutoffFrequency(k);
        SCOPED_TRACE(k);
        EXPECT_NEAR(measuredGain(highPass, k, f), atCutoff, 0.02 * atCutoff);
        EXPECT_GT(measuredGain(highPass, k, f * 8.0), 0.85);
        EXPECT_LT(measuredGain(highPass, k, f / 4.0), 0.01);
    }
}

TEST(FilterStage, SilentTailSettlesToZeroWithoutSubnormals) {
    // An input at the Nyquist frequency (a low-pass zero) and then silence:
    // both make the state decay geometrically toward 0.
    for (int type : {FILTER_LOW_PASS, FILTER_HIGH_PASS}) {
        const std::vector<float> table = buildTable(type, 44100);
        TwoStage filter(table, 300, 64);
        for (int n = 0; n < 200000; ++n) {
            // At the Nyquist frequency the low-pass input terms cancel, since the middle
            // coefficient is twice each outer one and the signs alternate. The high-pass case gets
            // a single impulse.
            const double x = type == FILTER_LOW_PASS ? (n % 2 == 0 ? 1000.0 : -1000.0)
                                                     : (n == 0 ? 30000.0 : 0.0);
            const double y = filter.process(x);
            ASSERT_NE(std::fpclassify(y), FP_SUBNORMAL) << n;
            ASSERT_NE(std::fpclassify(filter.a.y1), FP_SUBNORMAL) << n;
        }
        // At Q step 64 the ringing shrinks by about 0.17% per sample, so 200000 samples of decay
        // alone reach only some 1e-151 of the start. An exact zero means the stage cuts tiny
        // values to 0.
        EXPECT_EQ(filter.b.y1, 0.0);
        EXPECT_EQ(filter.b.y2, 0.0);
    }
}
