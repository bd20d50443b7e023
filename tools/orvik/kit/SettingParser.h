// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "tools/orvik/kit/ParameterLookup.h"
#include "tools/orvik/wiring/KitBuilder.h"

#include <map>
#include <string>
#include <vector>

namespace orvik {

// "NAME=VALUE" settings where VALUE is what the plug-in shows ("50%",
// "mono1", "-12", "poly", "Sustain", "250ms") or a normalised value (a plain
// number 0..1 without sign or unit). A shown value is found by asking the
// plug-in's own display code for the text at each value and taking a value
// whose text matches, so it never disagrees with what a host shows.
class SettingParser {
public:
    // probe works out the display texts; its kit is left as it was.
    explicit SettingParser(KitBuilder& probe) : probe_(probe) {}

    // Throws ToolError naming the accepted forms when VALUE cannot be reached.
    ParameterLookup::Setting parse(const std::string& text);

    const ParameterLookup& lookup() const { return lookup_; }

private:
    ParameterLookup lookup_;
    KitBuilder& probe_;
    std::map<int, std::vector<std::string>> texts_; // display at each probe step

    const std::vector<std::string>& textsOf(int index);
    float valueOf(int index, const std::string& valueText, const std::string& setting);
};

} // namespace orvik
