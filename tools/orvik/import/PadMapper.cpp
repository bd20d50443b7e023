// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/import/PadMapper.h"

#include "tools/orvik/common/GmDrumMap.h"
#include "tools/orvik/common/ToolConstants.h"
#include "tools/orvik/common/ToolError.h"
#include "tools/orvik/kit/PadAssignment.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace orvik {

namespace {

// Words of a name, lower case; letters and digits part ("hh1" is "hh", "1").
std::set<std::string> wordsOf(const std::string& name) {
    std::set<std::string> words;
    std::string w;
    auto flush = [&] {
        if (!w.empty()) {
            words.insert(w);
            w.clear();
        }
    };
    for (char ch : name) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (std::isalpha(c)) {
            if (!w.empty() && std::isdigit(static_cast<unsigned char>(w.back()))) {
                flush();
            }
            w += static_cast<char>(std::tolower(c));
        } else if (std::isdigit(c)) {
            if (!w.empty() && std::isalpha(static_cast<unsigned char>(w.back()))) {
                flush();
            }
            w += static_cast<char>(c);
        } else {
            flush();
        }
    }
    flush();
    return words;
}

bool hasAny(const std::set<std::string>& words, std::initializer_list<const char*> keys) {
    for (const char* k : keys) {
        if (words.count(k) != 0) {
            return true;
        }
    }
    return false;
}

int padOfNote(int note) {
    return note - FIRST_PAD_NOTE;
}

} // namespace

std::vector<int> PadMapper::notesForName(const std::string& name) {
    const std::set<std::string> w = wordsOf(name);
    if (hasAny(w, {"hat", "hihat", "hh", "hats", "ohh", "chh", "phh"})) {
        if (hasAny(w, {"open", "op", "ohh", "opened", "semiopen", "semi", "half"})) {
            return {46};
        }
        if (hasAny(w, {"pedal", "pd", "foot", "ped", "phh"})) {
            return {44};
        }
        return {42};
    }
    if (hasAny(w, {"kick", "bd", "kik", "bassdrum"}) ||
        (hasAny(w, {"bass"}) && hasAny(w, {"drum"}))) {
        return {36};
    }
    if (hasAny(w, {"snare", "sd", "snr"})) {
        return {38, 40};
    }
    if (hasAny(w, {"rim", "stick", "sidestick", "rimclick", "rs"})) {
        return {37};
    }
    if (hasAny(w, {"clap", "handclap", "claps", "cp"})) {
        return {39};
    }
    if (hasAny(w, {"tom", "toms", "floortom"})) {
        if (hasAny(w, {"floor", "low", "lo", "floortom"})) {
            return {41, 43, 45};
        }
        if (hasAny(w, {"mid", "middle"})) {
            return {45, 47, 48};
        }
        if (hasAny(w, {"high", "hi"})) {
            return {50, 48, 47};
        }
        return {41, 43, 45, 47, 48, 50};
    }
    if (hasAny(w, {"crash", "splash", "china", "cymbal", "cy"})) {
        return {49};
    }
    if (hasAny(w, {"ride", "rd"})) {
        return {51};
    }
    return {};
}

const char* PadMapper::reasonText(Reason r) {
    switch (r) {
    case Reason::Override:
        return "--map";
    case Reason::Note:
        return "by note";
    case Reason::Name:
        return "by name";
    case Reason::Order:
        break;
    }
    return "in order";
}

PadMapper::Mapping PadMapper::map(const DrumKit& kit, const std::vector<std::string>& overrides) {
    Mapping m;
    const int count = static_cast<int>(kit.instruments.size());
    std::vector<bool> placed(static_cast<std::size_t>(count), false);
    auto place = [&](int pad, int instrument, Reason why) {
        if (pad < 0 || pad >= PAD_COUNT || m[static_cast<std::size_t>(pad)].instrument >= 0 ||
            placed[static_cast<std::size_t>(instrument)]) {
            return false;
        }
        m[static_cast<std::size_t>(pad)] = {instrument, why};
        placed[static_cast<std::size_t>(instrument)] = true;
        return true;
    };

    for (const std::string& text : overrides) {
        const auto eq = text.find_last_of('=');
        if (eq == std::string::npos || eq == 0) {
            throw ToolError("--map \"" + text + "\": expected INSTRUMENT=PAD, e.g. 3=1 or Kick=1",
                            ExitCode::Usage);
        }
        const std::string who = text.substr(0, eq);
        const int pad = PadAssignment::padIndexOf(text.substr(eq + 1));
        if (pad < 0) {
            throw ToolError("--map \"" + text + "\": pad \"" + text.substr(eq + 1) +
                                "\" is outside 1-16",
                            ExitCode::Usage);
        }
        int instrument = -1;
        const bool digits = who.size() <= 4 && std::all_of(who.begin(), who.end(), [](char c) {
                                return c >= '0' && c <= '9';
                            });
        if (digits) {
            instrument = std::stoi(who) - 1;
        } else {
            for (int i = 0; i < count; ++i) {
                if (kit.instruments[static_cast<std::size_t>(i)].name == who) {
                    instrument = i;
                    break;
                }
            }
        }
        if (instrument < 0 || instrument >= count) {
            throw ToolError("--map \"" + text + "\": the kit has no instrument \"" + who +
                                "\" (give its number 1-" + std::to_string(count) + " or its name)",
                            ExitCode::Usage);
        }
        if (!place(pad, instrument, Reason::Override)) {
            throw ToolError("--map \"" + text + "\": pad " +
                                std::to_string(pad + FIRST_PAD_NUMBER) + " or instrument \"" + who +
                                "\" is mapped twice",
                            ExitCode::Usage);
        }
    }
    // Notes on the pads' own range first, so that a folded note never takes
    // the pad of an instrument made for it.
    for (int i = 0; i < count; ++i) {
        const int note = kit.instruments[static_cast<std::size_t>(i)].note;
        if (note >= FIRST_PAD_NOTE && note <= LAST_PAD_NOTE) {
            place(padOfNote(note), i, Reason::Note);
        }
    }
    for (int i = 0; i < count; ++i) {
        const int note = kit.instruments[static_cast<std::size_t>(i)].note;
        if (note >= 0 && (note < FIRST_PAD_NOTE || note > LAST_PAD_NOTE)) {
            place(padOfNote(GmDrumMap::padNoteFor(note)), i, Reason::Note);
        }
    }
    for (int i = 0; i < count; ++i) {
        for (int note : notesForName(kit.instruments[static_cast<std::size_t>(i)].name)) {
            if (place(padOfNote(note), i, Reason::Name)) {
                break;
            }
        }
    }
    int next = 0;
    for (int i = 0; i < count; ++i) {
        while (next < PAD_COUNT && m[static_cast<std::size_t>(next)].instrument >= 0) {
            ++next;
        }
        if (next >= PAD_COUNT) {
            break;
        }
        place(next, i, Reason::Order);
    }
    return m;
}

} // namespace orvik
