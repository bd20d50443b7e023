// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "tools/orvik/kit/ParameterLookup.h"
#include "tools/orvik/wiring/KitBuilder.h"

#include <map>
#include <string>
#include <vector>

namespace orvik {

// "NAME=VALUE" settings where VALUE is written as the plug-in shows it: a
// number in the parameter's display unit ("50%", "-12", "250ms", "L30", a
// choke group 0-5, a mono output 1-4), a word it shows ("mono1", "poly",
// "Sustain"), or the normalised value spelt out ("norm:0.5"). A shown value is
// found by asking the plug-in's own display code for the text at each value
// and taking a value whose text matches, so it never disagrees with what a
// host shows; a stepped parameter gets the exact step value the plug-in
// itself writes (a switch 0 or 1).
class SettingParser {
public:
    // probe works out the display texts; its kit is left as it was.
    explicit SettingParser(KitBuilder& probe) : probe_(probe) {}

    // Throws ToolError naming the accepted forms when VALUE cannot be reached.
    ParameterLookup::Setting parse(const std::string& text);

    // The forms a parameter's value takes, e.g. "\"Stereo\", 1..4 (Channel)".
    std::string formsOf(int index);
    // What the plug-in shows at a parameter's default.
    std::string defaultTextOf(int index);

    const ParameterLookup& lookup() const { return lookup_; }

private:
    ParameterLookup lookup_;
    KitBuilder& probe_;
    std::map<int, std::vector<std::string>> texts_; // display at each probe step

    const std::vector<std::string>& textsOf(int index);
    float valueOf(int index, const std::string& valueText, const std::string& setting);
    float valueShowing(int index, const std::string& text);
    std::string wordForCount(int index, double number);
};

} // namespace orvik
