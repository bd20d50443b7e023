// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/common/GmDrumMap.h"

#include "tools/orvik/common/ToolConstants.h"

#include <cctype>
#include <iterator>
#include <set>

namespace orvik {

namespace {

// Pad notes by General MIDI name, so the table below reads as a drum chart.
constexpr int KICK = 36;
constexpr int SIDE_STICK = 37;
constexpr int CLAP = 39;
constexpr int LOW_FLOOR_TOM = 41;
constexpr int CLOSED_HAT = 42;
constexpr int HIGH_FLOOR_TOM = 43;
constexpr int LOW_TOM = 45;
constexpr int OPEN_HAT = 46;
constexpr int LOW_MID_TOM = 47;
constexpr int HI_MID_TOM = 48;
constexpr int CRASH = 49;
constexpr int HIGH_TOM = 50;
constexpr int RIDE = 51;

struct Fold {
    int note;
    int pad;
};

// General MIDI level 1 and 2 drums outside the pads' range.
constexpr Fold FOLDS[] = {
    {27, SIDE_STICK},     // high Q
    {28, CLAP},           // slap
    {29, CLAP},           // scratch push
    {30, CLAP},           // scratch pull
    {31, SIDE_STICK},     // sticks
    {32, SIDE_STICK},     // square click
    {33, SIDE_STICK},     // metronome click
    {34, SIDE_STICK},     // metronome bell
    {35, KICK},           // acoustic bass drum
    {52, CRASH},          // Chinese cymbal
    {53, RIDE},           // ride bell
    {54, CLOSED_HAT},     // tambourine
    {55, CRASH},          // splash cymbal
    {56, SIDE_STICK},     // cowbell
    {57, CRASH},          // crash cymbal 2
    {58, SIDE_STICK},     // vibraslap
    {59, RIDE},           // ride cymbal 2
    {60, HIGH_TOM},       // hi bongo
    {61, HI_MID_TOM},     // low bongo
    {62, HI_MID_TOM},     // mute hi conga
    {63, LOW_MID_TOM},    // open hi conga
    {64, LOW_TOM},        // low conga
    {65, HIGH_TOM},       // high timbale
    {66, LOW_MID_TOM},    // low timbale
    {67, SIDE_STICK},     // high agogo
    {68, SIDE_STICK},     // low agogo
    {69, CLOSED_HAT},     // cabasa
    {70, CLOSED_HAT},     // maracas
    {71, SIDE_STICK},     // short whistle
    {72, SIDE_STICK},     // long whistle
    {73, CLOSED_HAT},     // short guiro
    {74, OPEN_HAT},       // long guiro
    {75, SIDE_STICK},     // claves
    {76, SIDE_STICK},     // hi wood block
    {77, SIDE_STICK},     // low wood block
    {78, HI_MID_TOM},     // mute cuica
    {79, LOW_MID_TOM},    // open cuica
    {80, CLOSED_HAT},     // mute triangle
    {81, OPEN_HAT},       // open triangle
    {82, CLOSED_HAT},     // shaker
    {83, OPEN_HAT},       // jingle bell
    {84, RIDE},           // bell tree
    {85, SIDE_STICK},     // castanets
    {86, LOW_FLOOR_TOM},  // mute surdo
    {87, HIGH_FLOOR_TOM}, // open surdo
};

// General MIDI's names of its percussion notes 35-81.
constexpr const char* NAMES[] = {
    "Acoustic Bass Drum",
    "Bass Drum 1",
    "Side Stick",
    "Acoustic Snare",
    "Hand Clap",
    "Electric Snare",
    "Low Floor Tom",
    "Closed Hi-Hat",
    "High Floor Tom",
    "Pedal Hi-Hat",
    "Low Tom",
    "Open Hi-Hat",
    "Low-Mid Tom",
    "Hi-Mid Tom",
    "Crash Cymbal 1",
    "High Tom",
    "Ride Cymbal 1",
    "Chinese Cymbal",
    "Ride Bell",
    "Tambourine",
    "Splash Cymbal",
    "Cowbell",
    "Crash Cymbal 2",
    "Vibraslap",
    "Ride Cymbal 2",
    "Hi Bongo",
    "Low Bongo",
    "Mute Hi Conga",
    "Open Hi Conga",
    "Low Conga",
    "High Timbale",
    "Low Timbale",
    "High Agogo",
    "Low Agogo",
    "Cabasa",
    "Maracas",
    "Short Whistle",
    "Long Whistle",
    "Short Guiro",
    "Long Guiro",
    "Claves",
    "Hi Wood Block",
    "Low Wood Block",
    "Mute Cuica",
    "Open Cuica",
    "Mute Triangle",
    "Open Triangle",
};
static_assert(std::size(NAMES) == GmDrumMap::LAST_NOTE - GmDrumMap::FIRST_NOTE + 1);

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

// A drum with a high and a low (or a mute and an open) note: the one the name
// says, else both.
std::vector<int> pairFor(const std::set<std::string>& w, int first, int second,
                         std::initializer_list<const char*> secondWords) {
    if (hasAny(w, secondWords)) {
        return {second, first};
    }
    return {first, second};
}

} // namespace

int GmDrumMap::padNoteFor(int note) {
    if (note >= FIRST_PAD_NOTE && note <= LAST_PAD_NOTE) {
        return note;
    }
    for (const Fold& f : FOLDS) {
        if (f.note == note) {
            return f.pad;
        }
    }
    return -1;
}

const char* GmDrumMap::nameOf(int note) {
    return note >= FIRST_NOTE && note <= LAST_NOTE ? NAMES[note - FIRST_NOTE] : "";
}

std::vector<int> GmDrumMap::notesForName(const std::string& name) {
    const std::set<std::string> w = wordsOf(name);
    const bool two = hasAny(w, {"2", "ii", "b"});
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
        return {36, 35};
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
    if (hasAny(w, {"splash"})) {
        return {55};
    }
    if (hasAny(w, {"china", "chinese"})) {
        return {52};
    }
    if (hasAny(w, {"cowbell", "cow"})) {
        return {56};
    }
    if (hasAny(w, {"ride", "rd"})) {
        if (hasAny(w, {"bell", "cup"})) {
            return {53};
        }
        return two ? std::vector<int>{59, 51} : std::vector<int>{51, 59};
    }
    if (hasAny(w, {"crash", "cymbal", "cy"})) {
        return two ? std::vector<int>{57, 49} : std::vector<int>{49, 57};
    }
    if (hasAny(w, {"tambourine", "tamb", "tambo"})) {
        return {54};
    }
    if (hasAny(w, {"vibraslap", "vibra"})) {
        return {58};
    }
    if (hasAny(w, {"bongo", "bongos"})) {
        return pairFor(w, 60, 61, {"low", "lo"});
    }
    if (hasAny(w, {"conga", "congas"})) {
        if (hasAny(w, {"mute", "muted", "slap"})) {
            return {62, 63, 64};
        }
        return pairFor(w, 63, 64, {"low", "lo"});
    }
    if (hasAny(w, {"timbale", "timbales", "timb"})) {
        return pairFor(w, 65, 66, {"low", "lo"});
    }
    if (hasAny(w, {"agogo"})) {
        return pairFor(w, 67, 68, {"low", "lo"});
    }
    if (hasAny(w, {"cabasa"})) {
        return {69};
    }
    if (hasAny(w, {"maraca", "maracas", "shaker", "shake", "shk"})) {
        return {70};
    }
    if (hasAny(w, {"whistle"})) {
        return pairFor(w, 72, 71, {"short"});
    }
    if (hasAny(w, {"guiro"})) {
        return pairFor(w, 74, 73, {"short"});
    }
    if (hasAny(w, {"clave", "claves"})) {
        return {75};
    }
    if (hasAny(w, {"woodblock", "block", "wood"})) {
        return pairFor(w, 76, 77, {"low", "lo"});
    }
    if (hasAny(w, {"cuica"})) {
        return pairFor(w, 79, 78, {"mute", "muted"});
    }
    if (hasAny(w, {"triangle", "tri"})) {
        return pairFor(w, 81, 80, {"mute", "muted"});
    }
    if (hasAny(w, {"bell"})) {
        return {53};
    }
    return {};
}

std::array<int, MIDI_NOTE_COUNT> GmDrumMap::foldFor(const std::array<int, PAD_COUNT>& rootNotes) {
    std::array<int, MIDI_NOTE_COUNT> to{};
    for (int n = 0; n < MIDI_NOTE_COUNT; ++n) {
        to[static_cast<std::size_t>(n)] = padNoteFor(n);
    }
    // A pad made for a drum takes its note, wherever the pad sits; of pads
    // marked with one drum the one on the drum's own note wins. Several pads
    // marked alike, none on the note, say nothing: many sample editors write
    // one unity note (60) into every file.
    std::array<int, MIDI_NOTE_COUNT> marked{};
    for (int root : rootNotes) {
        if (root >= FIRST_NOTE && root <= LAST_NOTE) {
            ++marked[static_cast<std::size_t>(root)];
        }
    }
    std::array<bool, MIDI_NOTE_COUNT> taken{};
    for (int pass = 0; pass < 2; ++pass) {
        for (int pad = 0; pad < PAD_COUNT; ++pad) {
            const int root = rootNotes[static_cast<std::size_t>(pad)];
            const bool own = root == FIRST_PAD_NOTE + pad;
            if (root < FIRST_NOTE || root > LAST_NOTE || taken[static_cast<std::size_t>(root)] ||
                own != (pass == 0) || (!own && marked[static_cast<std::size_t>(root)] > 1)) {
                continue;
            }
            to[static_cast<std::size_t>(root)] = FIRST_PAD_NOTE + pad;
            taken[static_cast<std::size_t>(root)] = true;
        }
    }
    return to;
}

} // namespace orvik
