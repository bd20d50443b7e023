// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "engine/FilterSpec.h"

#include <cstddef>

namespace orvik {

// Filling of the biquad coefficient tables the filter stages look up: for
// every cutoff step k and Q step q, entry (k, q) at float offset
// (k * qSteps + q) * 5 holds c0..c4 of
//     y = c0*x + c1*x1 + c2*x2 + c3*y1 + c4*y2.
// The caller owns the storage (the engine keeps one table per type and rate).

// Floats a table for spec needs; 0 when the step counts are not positive or
// the size does not fit in memory at all.
std::size_t filterTableFloatCount(const FilterSpec& spec);

// Fills table (filterTableFloatCount(spec) floats) with the low-pass
// (type 0) or high-pass (type 1) coefficients for sampleRate. False, with the
// table untouched, for a null table, another type, a rate the voices do not
// support or a specification that is invalid for the rate.
bool fillFilterTable(float* table, int type, const FilterSpec& spec, int sampleRate);

} // namespace orvik
