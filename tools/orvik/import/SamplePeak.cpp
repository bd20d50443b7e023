// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/import/SamplePeak.h"

#include "tools/orvik/common/ToolConstants.h"
#include "tools/orvik/common/ToolError.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace orvik {

// Reads the whole file in chunks and keeps the largest absolute value, so memory use does not grow
// with the sample's length. A file without frames gives 0.
double SamplePeak::of(const std::string& path) {
    SF_INFO info{};
    std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> file(sf_open(path.c_str(), SFM_READ, &info),
                                                     sf_close);
    // sf_strerror accepts the null handle of a failed open and then describes that failure.
    if (!file || info.channels < 1) {
        throw ToolError("cannot read sample '" + path + "': " + sf_strerror(file.get()));
    }
    // Floats from integer files keep full scale at 1, not above it.
    sf_command(file.get(), SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    // Frames are interleaved, one value per channel, so a stereo chunk needs twice its frame
    // count.
    std::vector<float> chunk(static_cast<std::size_t>(CONVERT_CHUNK_FRAMES) *
                             static_cast<std::size_t>(info.channels));
    double peak = 0.0;
    sf_count_t got = 0;
    while ((got = sf_readf_float(file.get(), chunk.data(), CONVERT_CHUNK_FRAMES)) > 0) {
        // The last read may be short; stopping at got times channels keeps values left from the
        // previous chunk out of the peak.
        const auto end = chunk.begin() + static_cast<std::ptrdiff_t>(got * info.channels);
        for (auto it = chunk.begin(); it != end; ++it) {
            peak = std::max(peak, static_cast<double>(std::fabs(*it)));
        }
    }
    return peak;
}

} // namespace orvik
