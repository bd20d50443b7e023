// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "engine/LaneGroup.h"

namespace orvik {

const std::int16_t SILENT_LANE_FRAMES[2] = {0, 0};

} // namespace orvik
