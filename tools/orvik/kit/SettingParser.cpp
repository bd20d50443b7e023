// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/kit/SettingParser.h"

#include "tools/orvik/common/ToolConstants.h"
#include "tools/orvik/common/ToolError.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <set>

namespace orvik {

namespace {

constexpr double MS_PER_SECOND = 1000.0;

std::string squeezed(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c != ' ' && c != '_') {
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return out;
}

std::optional<double> wholeNumber(const std::string& s) {
    if (s.empty()) {
        return std::nullopt;
    }
    errno = 0;
    char* rest = nullptr;
    const double v = std::strtod(s.c_str(), &rest);
    if (errno != 0 || rest == nullptr || *rest != '\0' || !std::isfinite(v)) {
        return std::nullopt;
    }
    return v;
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() > tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Words a musician writes for what the plug-in shows.
struct Alias {
    const char* written;
    const char* shown; // squeezed display text, or a number
};
constexpr Alias ALIASES[] = {
    {"main", "stereo"}, {"mix", "stereo"},      {"mono1", "1"},
    {"mono2", "2"},     {"mono3", "3"},         {"mono4", "4"},
    {"out1", "1"},      {"out2", "2"},          {"out3", "3"},
    {"out4", "4"},      {"yes", "on"},          {"true", "on"},
    {"no", "off"},      {"false", "off"},       {"lowpass", "lp"},
    {"highpass", "hp"}, {"release", "noteoff"}, {"note-off", "noteoff"},
    {"low-pass", "lp"}, {"high-pass", "hp"},    {"hold", "sustain"},
    {"center", "0"},    {"centre", "0"},        {"middle", "0"},
    {"c", "0"},
};

// Units that may follow a number; the factor turns it into the shown number.
struct Unit {
    const char* suffix;
    double factor;
};
constexpr Unit UNITS[] = {
    {"semitones", 1.0}, {"semitone", 1.0}, {"semis", 1.0}, {"semi", 1.0},        {"cents", 1.0},
    {"cent", 1.0},      {"voices", 1.0},   {"bits", 1.0},  {"bit", 1.0},         {"ms", 1.0},
    {"st", 1.0},        {"ct", 1.0},       {"%", 1.0},     {"s", MS_PER_SECOND},
};

} // namespace

const std::vector<std::string>& SettingParser::textsOf(int index) {
    auto it = texts_.find(index);
    if (it == texts_.end()) {
        std::vector<std::string> texts(DISPLAY_PROBE_STEPS + 1);
        for (int i = 0; i <= DISPLAY_PROBE_STEPS; ++i) {
            texts[static_cast<std::size_t>(i)] =
                probe_.displayOf(index, static_cast<float>(i) / DISPLAY_PROBE_STEPS);
        }
        it = texts_.emplace(index, std::move(texts)).first;
    }
    return it->second;
}

ParameterLookup::Setting SettingParser::parse(const std::string& text) {
    std::string valueText;
    ParameterLookup::Setting s;
    s.index = lookup_.splitSetting(text, valueText);
    // A plain number 0..1 is the normalised value, as it always was.
    const std::optional<double> plain = wholeNumber(valueText);
    if (plain && !valueText.empty() &&
        (std::isdigit(static_cast<unsigned char>(valueText[0])) || valueText[0] == '.')) {
        if (*plain >= 0.0 && *plain <= 1.0) {
            s.value = static_cast<float>(*plain);
            return s;
        }
    }
    s.value = valueOf(s.index, valueText, text);
    return s;
}

float SettingParser::valueOf(int index, const std::string& valueText, const std::string& setting) {
    const std::vector<std::string>& texts = textsOf(index);
    std::string want = squeezed(valueText);
    for (const Alias& a : ALIASES) {
        if (want == a.written) {
            want = a.shown;
            break;
        }
    }
    // Pan as left/right: "L50", "R25".
    if (want.size() > 1 && (want[0] == 'l' || want[0] == 'r') && wholeNumber(want.substr(1))) {
        want = (want[0] == 'l' ? "-" : "") + want.substr(1);
    }
    std::optional<double> number = wholeNumber(want);
    for (const Unit& u : UNITS) {
        if (number) {
            break;
        }
        if (endsWith(want, u.suffix)) {
            number = wholeNumber(want.substr(0, want.size() - std::string(u.suffix).size()));
            if (number) {
                *number *= u.factor;
            }
        }
    }

    // The steps whose text is the one wanted.
    std::vector<int> steps;
    std::string chosen;
    double lowest = std::numeric_limits<double>::infinity();
    double highest = -std::numeric_limits<double>::infinity();
    std::set<std::string> words;
    for (int i = 0; i <= DISPLAY_PROBE_STEPS; ++i) {
        const std::string& t = texts[static_cast<std::size_t>(i)];
        const std::optional<double> shown = wholeNumber(t);
        if (shown) {
            lowest = std::min(lowest, *shown);
            highest = std::max(highest, *shown);
        } else {
            words.insert(t);
        }
    }
    if (number && *number >= lowest - 1e-9 && *number <= highest + 1e-9) {
        // The nearest number shown; between two texts the value snaps to one of them.
        double best = INFINITY;
        for (int i = 0; i <= DISPLAY_PROBE_STEPS; ++i) {
            const std::string& t = texts[static_cast<std::size_t>(i)];
            const std::optional<double> shown = wholeNumber(t);
            if (shown && std::fabs(*shown - *number) < best) {
                best = std::fabs(*shown - *number);
                chosen = t;
            }
        }
        // Of two texts for one number ("-0.0" and "+0.0") the default's wins.
        const std::string atDefault = probe_.displayOf(index, lookup_.defaultOf(index));
        const std::optional<double> shownAtDefault = wholeNumber(atDefault);
        if (shownAtDefault && std::fabs(*shownAtDefault - *number) == best) {
            chosen = atDefault;
        }
    } else if (!number) {
        for (const std::string& w : words) {
            const std::string key = squeezed(w);
            if (key == want || (want == "off" && key == "none") ||
                (want == "none" && key == "off")) {
                chosen = w;
            }
        }
    }
    for (int i = 0; i <= DISPLAY_PROBE_STEPS && !chosen.empty(); ++i) {
        if (texts[static_cast<std::size_t>(i)] == chosen) {
            steps.push_back(i);
        }
    }
    if (steps.empty()) {
        std::string forms;
        for (const std::string& w : words) {
            forms += "\"" + w + "\", ";
        }
        if (lowest <= highest) {
            char range[96];
            std::snprintf(range, sizeof range, "%g..%g", lowest, highest);
            forms += range;
            const std::string& label = lookup_.labelOf(index);
            if (!label.empty()) {
                forms += " (" + label + ")";
            }
            forms += ", ";
        }
        forms += "or a normalised value 0..1";
        throw ToolError("--set \"" + setting + "\": \"" + valueText +
                            "\" is not a number or a value " + lookup_.nameOf(index) +
                            " shows; it takes " + forms,
                        ExitCode::Usage);
    }
    // The default when it shows the same text, else the middle of the values that do.
    const float fallback = lookup_.defaultOf(index);
    if (probe_.displayOf(index, fallback) == chosen) {
        return fallback;
    }
    return static_cast<float>(steps[steps.size() / 2]) / DISPLAY_PROBE_STEPS;
}

} // namespace orvik
