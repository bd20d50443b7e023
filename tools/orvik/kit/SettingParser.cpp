// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/kit/SettingParser.h"

#include "params/ParamConstants.h"
#include "params/ParameterKind.h"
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
#include <string_view>

namespace orvik {

namespace {

// Turns "NAME=VALUE" text into a parameter index and a normalised value by searching the texts the
// plug-in displays. parse() splits off the name and handles "norm:" itself; other values go to
// valueOf(), which reduces them to a number or a word and picks a displayed text, and
// valueShowing() then maps that text back to a value. The texts are probed once per index and kept
// in texts_, so later lookups and the error messages of formsOf() share them. Input that fits
// nothing ends in a ToolError with the usage code.
constexpr double MS_PER_SECOND = 1000.0;

// Gives the form in which words are compared: "Note Off" and "note_off" both become "noteoff".
// Hyphens stay, so ALIASES lists "low-pass" beside "lowpass".
std::string squeezed(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c != ' ' && c != '_') {
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return out;
}

// The whole text must be a number, not an integer: "12.5" passes, while "", "12x" and "inf" give
// nullopt.
std::optional<double> wholeNumber(const std::string& s) {
    if (s.empty()) {
        return std::nullopt;
    }
    // strtod sets errno on a range error but never clears it, so an older error would reject a
    // good number.
    errno = 0;
    char* rest = nullptr;
    const double v = std::strtod(s.c_str(), &rest);
    if (errno != 0 || rest == nullptr || *rest != '\0' || !std::isfinite(v)) {
        return std::nullopt;
    }
    return v;
}

// The tail must leave something in front of it, so a bare unit such as "ms" is no match for
// itself.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() > tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Words a musician writes for what the plug-in shows.
struct Alias {
    const char* written;
    const char* shown; // squeezed display text, or a number
};
// Compared with squeezed input, so the left side has to be lower case without spaces or
// underscores. One replacement is made at most; "L" alone becomes "-100", hard left.
constexpr Alias ALIASES[] = {
    {"main", "stereo"}, {"mix", "stereo"},      {"mono1", "1"},
    {"mono2", "2"},     {"mono3", "3"},         {"mono4", "4"},
    {"out1", "1"},      {"out2", "2"},          {"out3", "3"},
    {"out4", "4"},      {"yes", "on"},          {"true", "on"},
    {"no", "off"},      {"false", "off"},       {"lowpass", "lp"},
    {"highpass", "hp"}, {"release", "noteoff"}, {"note-off", "noteoff"},
    {"low-pass", "lp"}, {"high-pass", "hp"},    {"hold", "sustain"},
    {"center", "0"},    {"centre", "0"},        {"middle", "0"},
    {"c", "0"},         {"l", "-100"},          {"r", "100"},
};

// Larger numbers are no count of any parameter (and would not fit an int).
constexpr double MAX_COUNT_NUMBER = 1e6;

// The normalised value, written out: "norm:0.5".
constexpr std::string_view NORMALISED_PREFIX = "norm:";

// Pad parameters come first, in blocks of PARAMS_PER_PAD, and all pads share the kinds of the
// first block: with 20 per pad, index 45 would use entry 5. An index with no kind gets a
// default-made one, so callers need no null test.
const ParameterKind& kindOf(int index) {
    const ParameterKind* k =
        findParameterKind(index < PAD_PARAM_COUNT ? index % PARAMS_PER_PAD : index);
    static const ParameterKind none;
    return k != nullptr ? *k : none;
}

// What a parameter shows over its whole range: the numbers' span and the words.
struct ShownRange {
    // The span starts inverted. If no text is a number it stays so, and then each range test in
    // formsOf() and valueOf() fails without a special case.
    double lowest = std::numeric_limits<double>::infinity();
    double highest = -std::numeric_limits<double>::infinity();
    std::set<std::string> words;
};

ShownRange rangeOf(const std::vector<std::string>& texts) {
    ShownRange r;
    for (const std::string& t : texts) {
        const std::optional<double> shown = wholeNumber(t);
        if (shown) {
            r.lowest = std::min(r.lowest, *shown);
            r.highest = std::max(r.highest, *shown);
        } else {
            r.words.insert(t);
        }
    }
    return r;
}

// The normalised value of a stepped parameter's step i, as the plug-in writes it.
float stepValue(const ParameterKind& k, int i) {
    return static_cast<float>(i) / static_cast<float>(k.steps);
}

// Units that may follow a number; the factor turns it into the shown number.
struct Unit {
    const char* suffix;
    double factor;
};
// "2s" becomes 2000, the number shown in milliseconds. "250ms" also ends in "s", but that would
// leave "250m", which is no number, so the match with "ms" decides.
constexpr Unit UNITS[] = {
    {"semitones", 1.0}, {"semitone", 1.0}, {"semis", 1.0}, {"semi", 1.0},        {"cents", 1.0},
    {"cent", 1.0},      {"voices", 1.0},   {"bits", 1.0},  {"bit", 1.0},         {"ms", 1.0},
    {"st", 1.0},        {"ct", 1.0},       {"%", 1.0},     {"s", MS_PER_SECOND},
};

} // namespace

// The returned reference stays good while other parameters are added, because a std::map does not
// move its elements on insertion.
const std::vector<std::string>& SettingParser::textsOf(int index) {
    auto it = texts_.find(index);
    if (it == texts_.end()) {
        // One more than the step count, because both ends, 0 and 1, are probed.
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
    // Only the prefix test uses the squeezed text, so "NORM: 0.5" works too. A match proves there
    // is a colon, so the find below cannot fail.
    if (squeezed(valueText).starts_with(NORMALISED_PREFIX)) {
        const std::string rest = valueText.substr(valueText.find(':') + 1);
        const std::optional<double> v = wholeNumber(rest);
        if (!v) {
            throw ToolError("--set \"" + text + "\": \"" + rest + "\" is not a number",
                            ExitCode::Usage);
        }
        if (*v < 0.0 || *v > 1.0) {
            throw ToolError("--set \"" + text + "\": normalised value " + rest + " is outside 0..1",
                            ExitCode::Usage);
        }
        // This value skips the display search and is not snapped to a step or to a shown text.
        s.value = static_cast<float>(*v);
        return s;
    }
    s.value = valueOf(s.index, valueText, text);
    return s;
}

std::string SettingParser::defaultTextOf(int index) {
    return probe_.displayOf(index, lookup_.defaultOf(index));
}

std::string SettingParser::formsOf(int index) {
    const ShownRange r = rangeOf(textsOf(index));
    std::string forms;
    for (const std::string& w : r.words) {
        forms += (forms.empty() ? "\"" : ", \"") + w + "\"";
    }
    // False when the parameter shows words only; the range and its label are then left out.
    if (r.lowest <= r.highest) {
        char range[96];
        std::snprintf(range, sizeof range, "%g..%g", r.lowest, r.highest);
        forms += (forms.empty() ? "" : ", ") + std::string(range);
        const std::string& label = lookup_.labelOf(index);
        if (!label.empty()) {
            forms += " (" + label + ")";
        }
    }
    return forms;
}

// A stepped parameter that shows a word at some count also takes that count
// as a number: choke group 0 is "None", output 0 "Stereo", a switch 0 or 1.
std::string SettingParser::wordForCount(int index, double number) {
    const ParameterKind& k = kindOf(index);
    if (k.when == KindWord::NoBoost && number == 0.0) {
        return probe_.displayOf(index, 0.0f);
    }
    // The size limit has to be tested before the cast to int below, which is undefined for a
    // number that does not fit.
    if (k.mapping != KindMapping::Count || number != std::floor(number) ||
        std::fabs(number) > MAX_COUNT_NUMBER) {
        return "";
    }
    const int n = static_cast<int>(number);
    // A centred parameter with 24 steps has 0 at step 12 and -12 at step 0. Otherwise bias and
    // offset are the number that step 0 stands for.
    const int i = k.centred ? n + k.steps / 2 : n - k.bias - k.offset;
    if (i < 0 || i > k.steps) {
        return "";
    }
    std::string shown = probe_.displayOf(index, stepValue(k, i));
    // An empty result sends valueOf() on to its numeric search; only a word is settled here.
    return wholeNumber(shown) ? "" : shown;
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
        // "L50" becomes "-50" and "R25" becomes "25". The number test in the condition keeps words
        // such as "lp" out.
        want = (want[0] == 'l' ? "-" : "") + want.substr(1);
    }
    // A plain number wins; the units are tried only while nothing has parsed.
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

    // Tried before the range test, since a count shown as a word, such as 0 for "None", can lie
    // outside the span of the numbers.
    std::string chosen = number ? wordForCount(index, *number) : "";
    const ShownRange r = rangeOf(texts);
    if (!chosen.empty()) {
        return valueShowing(index, chosen);
    }
    // The slack absorbs rounding at the ends. A number beyond them is not clamped: chosen stays
    // empty and the error below is thrown.
    if (number && *number >= r.lowest - 1e-9 && *number <= r.highest + 1e-9) {
        // The nearest number shown; between two texts the value snaps to one of them.
        double best = INFINITY;
        for (const std::string& t : texts) {
            const std::optional<double> shown = wholeNumber(t);
            // Strictly less, so the first of two equally near texts is kept: 2.5 between "2" and
            // "3" gives "2".
            if (shown && std::fabs(*shown - *number) < best) {
                best = std::fabs(*shown - *number);
                chosen = t;
            }
        }
        // Of two texts for one number ("-0.0" and "+0.0") the default's wins.
        const std::string atDefault = defaultTextOf(index);
        const std::optional<double> shownAtDefault = wholeNumber(atDefault);
        // Exact equality works here because best came from the same subtraction on the same
        // numbers.
        if (shownAtDefault && std::fabs(*shownAtDefault - *number) == best) {
            chosen = atDefault;
        }
    } else if (!number) {
        for (const std::string& w : r.words) {
            const std::string key = squeezed(w);
            if (key == want || (want == "off" && key == "none") ||
                (want == "none" && key == "off")) {
                chosen = w;
            }
        }
    }
    if (chosen.empty()) {
        throw ToolError("--set \"" + setting + "\": \"" + valueText +
                            "\" is not a number or a value " + lookup_.nameOf(index) +
                            " shows; it takes " + formsOf(index) +
                            ", or a normalised value norm:0..1",
                        ExitCode::Usage);
    }
    return valueShowing(index, chosen);
}

// The default when it shows the text; a stepped parameter's step value that
// shows it; else the middle of the probed values that show it.
float SettingParser::valueShowing(int index, const std::string& text) {
    // Tried first because many values can show one text; asking for the default's text then gives
    // back exactly the default.
    const float fallback = lookup_.defaultOf(index);
    if (probe_.displayOf(index, fallback) == text) {
        return fallback;
    }
    const ParameterKind& k = kindOf(index);
    if (k.mapping == KindMapping::Count) {
        // The steps are asked directly because the probe grid need not contain them: with 3 steps,
        // step 1 is 1/3.
        for (int i = 0; i <= k.steps; ++i) {
            if (probe_.displayOf(index, stepValue(k, i)) == text) {
                return stepValue(k, i);
            }
        }
    }
    const std::vector<std::string>& texts = textsOf(index);
    std::vector<int> steps;
    for (int i = 0; i <= DISPLAY_PROBE_STEPS; ++i) {
        if (texts[static_cast<std::size_t>(i)] == text) {
            steps.push_back(i);
        }
    }
    // There is at least one entry: a text reaching this point was shown at a probed value, zero
    // included. Of probes 10, 11, 12 and 13 this takes 12, away from the edges where the display
    // changes to the next text.
    return static_cast<float>(steps[steps.size() / 2]) / DISPLAY_PROBE_STEPS;
}

} // namespace orvik
