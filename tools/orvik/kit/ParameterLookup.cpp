// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/kit/ParameterLookup.h"

#include "params/ParameterTemplates.h"
#include "tools/orvik/common/ToolError.h"

#include <cctype>

namespace orvik {

namespace {

// Resolves the names used in --set texts to indices of the plug-in's parameter table. The
// constructor copies the table into parallel vectors, so one index addresses the same parameter in
// each. splitSetting accepts an exact name only; on a miss it asks suggestionFor for a looser
// match, which goes into the error text and is never used as the answer.
std::string lowered(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c != ' ') {
            // tolower is undefined for negative values, which a plain char can hold for non-ASCII
            // bytes, hence the cast.
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return out;
}

std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t");
    // Covers empty and all-blank text; substr would throw if it were given npos as its start.
    if (first == std::string::npos) {
        return "";
    }
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

} // namespace

ParameterLookup::ParameterLookup() {
    const ParameterTemplates templates;
    for (int i = 0; i < templates.count(); ++i) {
        names_.emplace_back(templates.table()[i]->name);
        defaults_.push_back(templates.table()[i]->defaultValue);
        labels_.emplace_back(templates.table()[i]->label);
    }
}

int ParameterLookup::indexOf(const std::string& name) const {
    for (std::size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string ParameterLookup::suggestionFor(const std::string& name) const {
    // Same letters ignoring case and spaces: "1vcf cut" means "1VCF Cut".
    const std::string key = lowered(name);
    // The first match in table order wins and is returned in the table's own spelling.
    for (const std::string& n : names_) {
        if (lowered(n) == key) {
            return n;
        }
    }
    return "";
}

int ParameterLookup::splitSetting(const std::string& text, std::string& valueText) const {
    const auto eq = text.find_last_of('=');
    if (eq == std::string::npos) {
        throw ToolError("--set \"" + text + "\": expected NAME=VALUE, e.g. \"1VCF Cut=35%\"",
                        ExitCode::Usage);
    }
    const std::string name = trimmed(text.substr(0, eq));
    // An empty value passes here: "1Level=" yields the index and "", leaving the caller to judge
    // it.
    valueText = trimmed(text.substr(eq + 1));
    const int index = indexOf(name);
    if (index < 0) {
        std::string message = "--set \"" + text + "\": unknown parameter \"" + name + "\"";
        const std::string near = suggestionFor(name);
        if (!near.empty()) {
            message += " (did you mean \"" + near + "\"?)";
        }
        throw ToolError(message, ExitCode::Usage);
    }
    return index;
}

} // namespace orvik
