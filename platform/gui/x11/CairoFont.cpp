// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "platform/gui/x11/CairoFont.h"

#include <fontconfig/fontconfig.h>

#include <cstring>
#include <mutex>

namespace orvik {

namespace {

// The family fontconfig would really use for name, or "" when nothing matches.
std::string matchedFamily(const char* name) {
    std::string family;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
    if (pattern == nullptr) {
        return family;
    }
    // Both substitutions have to run before FcFontMatch, which expects a completed pattern.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    if (match != nullptr) {
        FcChar8* value = nullptr;
        if (FcPatternGetString(match, FC_FAMILY, 0, &value) == FcResultMatch && value != nullptr) {
            // The string belongs to match, so it is copied before match is destroyed.
            family = reinterpret_cast<const char*>(value);
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return family;
}

std::string findArialLike() {
    for (const char* candidate : {"Arial", "Liberation Sans", "DejaVu Sans"}) {
        // Fontconfig offers a substitute for a missing family, so only an equal name shows that
        // the candidate is installed.
        if (matchedFamily(candidate) == candidate) {
            return candidate;
        }
    }
    // Whatever fontconfig offers for a sans face.
    const std::string fallback = matchedFamily("sans-serif");
    return fallback.empty() ? "sans-serif" : fallback;
}

} // namespace

std::string CairoFont::familyFor(const char* face) {
    // Names other than "Arial" pass through unchanged, leaving any substitution to cairo.
    if (face == nullptr || std::strcmp(face, "Arial") != 0) {
        return face != nullptr ? face : "sans-serif";
    }
    static std::once_flag once;
    static std::string arial;
    // The search runs once per process, even with several threads calling; fonts installed later
    // are not noticed.
    std::call_once(once, [] { arial = findArialLike(); });
    return arial;
}

} // namespace orvik
