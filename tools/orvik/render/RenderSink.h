// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include <cstdint>

namespace orvik {

// Receives the rendered audio in order, as separate channel buffers (one per
// plug-in output). Only frames that belong to the final render arrive here.
class RenderSink {
public:
    virtual ~RenderSink() = default;
    virtual void write(const float* const* outputs, int outputCount, std::int64_t frames) = 0;
};

} // namespace orvik
