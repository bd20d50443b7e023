// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvik {

// A fresh kit with the default parameters, built by the plug-in's own code so
// that it loads samples exactly as the plug-in does (its reader, its error
// names, its pad names, its halving of high rates).
class KitBuilder {
public:
    virtual ~KitBuilder() = default;

    // Loads a sample file into a pad (0..15). Returns the reader's result, 0
    // when the pad took the sample; padName receives the pad's name text as the
    // plug-in shows it (the file title, or a failure word such as "Not Mono!").
    virtual int loadPad(int pad, const std::string& path, std::string& padName) = 0;
    // Stores a normalised value (0..1) for a parameter index.
    virtual void setParameter(int index, float value) = 0;
    // The kit image of everything loaded and set so far.
    virtual std::vector<std::uint8_t> kitImage() = 0;
};

} // namespace orvik
