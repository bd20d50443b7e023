// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/import/LevelMapper.h"

#include "engine/Rounding.h"
#include "engine/SoundEngine.h"
#include "params/Kit.h"
#include "params/ParamConstants.h"
#include "params/ParameterTemplates.h"
#include "tools/orvik/common/ToolError.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

namespace orvik {

namespace {

constexpr int CURVE_RATE = 44100;      // any rate: the curve does not depend on it
constexpr double DB_PER_DECADE = 20.0; // of an amplitude

// Searches steps 0..last for the one tryStep scores lowest: every
// FIT_COARSE_STRIDE-th step first, then each step around the best of those.
// tryStep keeps what it needs of the best; only the scores are compared here.
template <typename TryStep> void coarseThenFine(int last, TryStep tryStep) {
    double best = std::numeric_limits<double>::infinity();
    int bestStep = 0;
    auto visit = [&](int step) {
        const double score = tryStep(step, best);
        if (score < best) {
            best = score;
            bestStep = step;
        }
    };
    for (int step = 0; step <= last; step += FIT_COARSE_STRIDE) {
        visit(step);
    }
    const int centre = bestStep;
    for (int step = std::max(0, centre - FIT_COARSE_STRIDE + 1);
         step <= std::min(last, centre + FIT_COARSE_STRIDE - 1); ++step) {
        visit(step);
    }
}

} // namespace

double LevelMapper::decibels(double gain) {
    return gain > 0.0 ? std::max(FIT_SILENCE_DB, DB_PER_DECADE * std::log10(gain)) : FIT_SILENCE_DB;
}

LevelMapper::LevelMapper() {
    // The curve as the engine builds it, read from an engine of its own.
    const ParameterTemplates templates;
    Kit kit(PROGRAM_COUNT, PARAM_COUNT, "", templates.table());
    SoundEngine engine(&kit);
    if (engine.init(CURVE_RATE) != 0 || engine.getGainCurve() == nullptr) {
        throw ToolError("the sound engine's loudness curve could not be built");
    }
    const float* curve = engine.getGainCurve();
    curveDb_.resize(GAIN_CURVE_SIZE);
    for (int i = 0; i < GAIN_CURVE_SIZE; ++i) {
        curveDb_[static_cast<std::size_t>(i)] = decibels(curve[i]);
    }
    for (int v = FIT_LOWEST_VELOCITY; v < MIDI_TOP_VELOCITY; v += FIT_VELOCITY_STEP) {
        velocities_.push_back(v);
    }
    velocities_.push_back(MIDI_TOP_VELOCITY);
}

double LevelMapper::loudnessDb(double amplitude) const {
    // The engine's own rounding of a voice's loudness index.
    const std::int32_t i =
        roundHalfEvenSmallPositive(std::clamp(amplitude, 0.0, 1.0) * GAIN_CURVE_TOP);
    return curveDb_[static_cast<std::size_t>(i)];
}

// The Level that centres the misses at one depth (every miss grows with Level,
// so bisection finds it), and its worst miss.
LevelMapper::Fit LevelMapper::fitDepth(const Response& wanted, double headroomDb,
                                       double depth) const {
    auto misses = [&](double level, double& low, double& high) {
        low = std::numeric_limits<double>::infinity();
        high = -low;
        for (int v : velocities_) {
            const double factor = 1.0 - depth + depth * v / MIDI_TOP_VELOCITY;
            const double miss =
                loudnessDb(level * factor) - (wanted[static_cast<std::size_t>(v)] - headroomDb);
            low = std::min(low, miss);
            high = std::max(high, miss);
        }
    };
    double low = 0.0;
    double high = 0.0;
    double level = 1.0;
    misses(level, low, high);
    if (low + high > 0.0) {
        double below = 0.0;
        double above = 1.0;
        for (int i = 0; i < FIT_LEVEL_BISECTIONS; ++i) {
            level = (below + above) / 2.0;
            misses(level, low, high);
            (low + high > 0.0 ? above : below) = level;
        }
        level = (below + above) / 2.0;
        misses(level, low, high);
    }
    return {static_cast<float>(level), static_cast<float>(depth),
            std::max(std::fabs(low), std::fabs(high))};
}

// The depth with the smallest worst miss.
LevelMapper::Fit LevelMapper::fitOne(const Response& wanted, double headroomDb) const {
    Fit best;
    coarseThenFine(FIT_DEPTH_STEPS, [&](int step, double bestSoFar) {
        const Fit f = fitDepth(wanted, headroomDb, static_cast<double>(step) / FIT_DEPTH_STEPS);
        if (f.worstDb < bestSoFar) {
            best = f;
        }
        return f.worstDb;
    });
    return best;
}

// The headroom whose pads miss least on average.
LevelMapper::Result LevelMapper::fit(const std::vector<Response>& responses) const {
    Result result;
    result.fits.resize(responses.size());
    if (responses.empty()) {
        result.masterVolume = ParameterTemplates::kindDefault(PARAM_MASTER_VOL);
        return result;
    }
    const int steps = static_cast<int>(FIT_MAX_HEADROOM_DB / FIT_HEADROOM_STEP_DB);
    coarseThenFine(steps, [&](int step, double bestSoFar) {
        const double headroom = step * FIT_HEADROOM_STEP_DB;
        std::vector<Fit> fits;
        double sum = 0.0;
        for (const Response& r : responses) {
            fits.push_back(fitOne(r, headroom));
            sum += fits.back().worstDb;
        }
        const double mean = sum / static_cast<double>(responses.size());
        if (mean < bestSoFar) {
            result.fits = std::move(fits);
            result.headroomDb = headroom;
        }
        return mean;
    });
    // MasterVol: its default loudness raised by the headroom, as near as the curve reaches.
    const float defaultVolume = ParameterTemplates::kindDefault(PARAM_MASTER_VOL);
    const double target = loudnessDb(defaultVolume) + result.headroomDb;
    int nearest = GAIN_CURVE_TOP;
    for (int i = 0; i <= GAIN_CURVE_TOP; ++i) {
        if (std::fabs(curveDb_[static_cast<std::size_t>(i)] - target) <
            std::fabs(curveDb_[static_cast<std::size_t>(nearest)] - target)) {
            nearest = i;
        }
    }
    result.masterVolume = static_cast<float>(nearest) / GAIN_CURVE_TOP;
    result.unreturnedDb = std::max(0.0, target - curveDb_[static_cast<std::size_t>(nearest)]);
    return result;
}

} // namespace orvik
