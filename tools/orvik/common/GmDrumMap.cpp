// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/common/GmDrumMap.h"

#include "tools/orvik/common/ToolConstants.h"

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

} // namespace orvik
