// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvik {

// A kit built or edited by the plug-in's own code, so that it loads samples
// exactly as the plug-in does (its reader, its error names, its pad names, its
// halving of high rates). It starts with the default parameters and no samples.
class KitBuilder {
public:
    virtual ~KitBuilder() = default;

    // Loads a sample file into a pad (0..15). Returns the reader's result, 0
    // when the pad took the sample; padName receives the pad's name text as the
    // plug-in shows it (the file title, or a failure word such as "Not Mono!").
    virtual int loadPad(int pad, const std::string& path, std::string& padName) = 0;
    // Replaces everything with a kit image; 0 when the plug-in accepted it,
    // otherwise its rejection code (the kit is then as before).
    virtual int open(const std::vector<std::uint8_t>& image) = 0;
    // Empties a pad (0..15) and its name.
    virtual void clearPad(int pad) = 0;
    // Sets the name the plug-in shows for a pad, cut to the space it has.
    virtual void setPadName(int pad, const std::string& name) = 0;
    // Stores a normalised value (0..1) for a parameter index.
    virtual void setParameter(int index, float value) = 0;
    // The normalised value a parameter holds now.
    virtual float parameter(int index) const = 0;
    // The text the plug-in shows for a parameter at a normalised value; the
    // kit's own value of that parameter is left as it was.
    virtual std::string displayOf(int index, float value) = 0;
    // The kit image of everything loaded and set so far.
    virtual std::vector<std::uint8_t> kitImage() = 0;
};

} // namespace orvik
