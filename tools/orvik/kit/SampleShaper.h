// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include <string>

namespace orvik {

// Edits a sample before it is converted for a pad, in this order: cut to
// start..end, trim the silence at both ends, reverse, fade out, normalise.
// The fade comes after reversing so it always smooths the end that plays last.
class SampleShaper {
public:
    struct Options {
        bool trimSilence = false;
        double start = -1.0; // seconds, < 0: from the beginning
        double end = -1.0;   // seconds, < 0: to the end
        double fadeOutMs = 0.0;
        bool reverse = false;
        bool normalize = false;
        double normalizeDb = 0.0; // peak level in dBFS, at most 0

        bool any() const {
            return trimSilence || start >= 0.0 || end >= 0.0 || fadeOutMs > 0.0 || reverse ||
                   normalize;
        }
        // Throws ToolError for values that cannot work (end before start...).
        void check() const;
        // What the options do, for the tool's report ("trim, fade 10 ms").
        std::string summary() const;
    };

    // Reads inputPath (any file libsndfile reads), mixes it to mono and writes
    // the shaped sound to outputPath as a float WAV at its rate; throws ToolError.
    static void shape(const std::string& inputPath, const std::string& outputPath,
                      const Options& options);
};

} // namespace orvik
