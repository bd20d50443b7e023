// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include <string>
#include <vector>

namespace orvik {

// The plug-in's 420 parameters by name ("1VCF Cut", "16Solo", "MasterVol"),
// and the "NAME=VALUE" settings of the command line.
class ParameterLookup {
public:
    struct Setting {
        int index = 0;
        float value = 0.0f;
    };

    ParameterLookup();

    // Index of an exact name, or -1.
    int indexOf(const std::string& name) const;
    const std::string& nameOf(int index) const {
        return names_.at(static_cast<std::size_t>(index));
    }
    float defaultOf(int index) const { return defaults_.at(static_cast<std::size_t>(index)); }
    // The unit the plug-in shows beside the value ("%", "Ms", "Semitones"...).
    const std::string& labelOf(int index) const {
        return labels_.at(static_cast<std::size_t>(index));
    }
    int count() const { return static_cast<int>(names_.size()); }

    // Splits "NAME=VALUE" into the parameter's index and the trimmed value
    // text; throws ToolError for a malformed text or an unknown name (naming a
    // near match for a misspelt one).
    int splitSetting(const std::string& text, std::string& valueText) const;

private:
    std::vector<std::string> names_;
    std::vector<std::string> labels_;
    std::vector<float> defaults_;

    std::string suggestionFor(const std::string& name) const;
};

} // namespace orvik
