// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "tools/orvik/common/TempFolder.h"
#include "tools/orvik/kit/SampleShaper.h"
#include "tools/orvik/wiring/KitBuilder.h"

#include <memory>
#include <string>

namespace orvik {

// Puts sample files on a kit's pads the way the kit commands share: shaped
// and converted to 16-bit mono in a private folder when asked, then loaded by
// the plug-in's own loader; a refusal becomes an error in words.
class PadSampleLoader {
public:
    PadSampleLoader(KitBuilder& kit, bool convert, const SampleShaper::Options& shaping);

    // Loads a file onto pad (0..15), printing what was done; returns the name
    // the plug-in gave the pad. A converted copy is marked with rootNote when
    // it is 0..127. Throws ToolError.
    std::string load(int pad, const std::string& path, int rootNote = -1);

private:
    KitBuilder& kit_;
    bool convert_;
    SampleShaper::Options shaping_;
    std::unique_ptr<TempFolder> scratch_;
};

} // namespace orvik
