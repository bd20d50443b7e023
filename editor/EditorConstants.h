// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "params/ParamConstants.h"
#include "platform/gui/CRect.h"

// The editor panel: bitmap ids and film strips, control tags, and where every
// control of the top section and of the sixteen pad strips sits.

namespace orvik {

// ---- Bitmaps ----

constexpr int BMP_SELECTOR_KNOB = 101;
constexpr int BMP_PANEL = 102;
constexpr int BMP_CHOKE_ROW = 103;
constexpr int BMP_CLEAR_BUTTON = 104;
constexpr int BMP_SECTION_KNOB = 105;
constexpr int BMP_PAD_KNOB = 106;
constexpr int BMP_PAD_LIGHT = 107;
constexpr int BMP_LOAD_BUTTON = 108;
constexpr int BMP_MUTE_BUTTON = 109;
constexpr int BMP_OUTPUT_ROW = 110;
constexpr int BMP_PAD_BUTTON = 111;
constexpr int BMP_SOLO_BUTTON = 112;
constexpr int BMP_VERTICAL_SWITCH = 113;
constexpr int BMP_VOICE_DIGITS = 114;
constexpr int BMP_HORIZONTAL_SWITCH = 115;
constexpr int BMP_ABOUT = 116;
constexpr int BMP_KIT_BUTTON = 117;
constexpr int EDITOR_BITMAP_FIRST = 101;
constexpr int EDITOR_BITMAP_COUNT = 17;

// A bitmap's film strip: how many frames, each how high (1 frame: a plain picture).
struct FilmStrip {
    int frames;
    int frameHeight;
};

// By bitmap id - EDITOR_BITMAP_FIRST.
constexpr FilmStrip FILM_STRIPS[EDITOR_BITMAP_COUNT] = {
    {PAD_COUNT, 72},             // 101 selector knob
    {1, 550},                    // 102 panel
    {CHOKE_GROUP_COUNT + 1, 13}, // 103 choke group row: none, then each group
    {2, 22},                     // 104 clear button
    {27, 41},                    // 105 section knob
    {25, 30},                    // 106 pad knob
    {2, 12},                     // 107 pad light
    {2, 22},                     // 108 load button
    {2, 22},                     // 109 mute button
    {MONO_OUTPUT_COUNT + 1, 13}, // 110 output row: stereo, then each mono output
    {2, 32},                     // 111 pad button
    {2, 22},                     // 112 solo button
    {2, 30},                     // 113 vertical switch
    {VOICE_COUNT, 30},           // 114 voice count digits
    {2, 19},                     // 115 horizontal switch
    {1, 550},                    // 116 about picture
    {2, 14},                     // 117 kit buttons
};

constexpr const FilmStrip& filmStrip(int bitmapId) {
    return FILM_STRIPS[bitmapId - EDITOR_BITMAP_FIRST];
}

// The window when the panel bitmap is missing; normally its size is taken from bitmap 102.
constexpr int EDITOR_WIDTH = 750;
constexpr int EDITOR_HEIGHT = 550;

// ---- Tags ----

constexpr int TAG_KIT_LOAD = 421;
constexpr int TAG_KIT_SAVE = 422;
constexpr int TAG_ABOUT = 423;
constexpr int TAG_PAD_LIGHT = 424;
constexpr int TAG_PAD_BUTTON = 440;
constexpr int TAG_PAD_LOAD = 472;
constexpr int TAG_PAD_CLEAR = 488;
// One past the highest tag.
constexpr int TAG_COUNT = 504;
// The top-section controls carry the kind as tag: 0..21.
constexpr int TOP_KIND_COUNT = KIND_DRIVE + 1;
// A display has no tag of its own.
constexpr int TAG_NONE = -1;

// Told once when L, KIT L or KIT S finds no dialog program to run.
inline constexpr char NO_DIALOG_CAPTION[] = "ORVIK";
inline constexpr char NO_DIALOG_TEXT[] =
    "No file dialog program was found. Install zenity or kdialog to load and save files.";

// Selecting pad p writes p * SELECT_STEP to the Selector parameter.
constexpr float SELECT_STEP = 1.0f / SELECTOR_STEPS;

// ---- Controls ----

enum class ControlKind {
    Knob,         // ValueKnob with its value popup
    KnobNoPopup,  // ValueKnob without
    Display,      // TextDisplay
    HSwitch,      // CHorizontalSwitch
    VSwitch,      // CVerticalSwitch
    KickButton,   // CKickButton
    MovieButton,  // CMovieButton
    MovieBitmap,  // CMovieBitmap without mouse
    ZoneToggle,   // ZoneToggle
    ZoneSelector, // ZoneSelector
    Splash,       // CSplashScreen
};

struct ControlSpec {
    ControlKind kind{};
    int bitmapId = 0; // 0: none
    CRect rect;
    int tag = 0;
    float defaultValue = 0.0f; // < 0: the toolkit's own
};

constexpr float NO_DEFAULT = -1.0f;

// The top section in creation order: selector knob and display, the globals,
// kit buttons, the switches and rows, then the knobs.
constexpr ControlSpec TOP_SECTION[] = {
    {ControlKind::KnobNoPopup, BMP_SELECTOR_KNOB, {385, 22, 455, 94}, PARAM_SELECTOR, 0.0f},
    {ControlKind::Display, 0, {463, 55, 522, 69}, TAG_NONE, NO_DEFAULT},
    {ControlKind::KnobNoPopup, BMP_VOICE_DIGITS, {601, 57, 633, 87}, PARAM_MAX_VOICES, 1.0f},
    {ControlKind::Knob, BMP_SECTION_KNOB, {646, 51, 687, 92}, PARAM_MASTER_VOL, 0.5f},
    {ControlKind::HSwitch, BMP_HORIZONTAL_SWITCH, {498, 77, 530, 96}, PARAM_GLOBAL, 0.0f},
    {ControlKind::KickButton, BMP_KIT_BUTTON, {531, 56, 553, 70}, TAG_KIT_LOAD, NO_DEFAULT},
    {ControlKind::KickButton, BMP_KIT_BUTTON, {553, 56, 575, 70}, TAG_KIT_SAVE, NO_DEFAULT},
    {ControlKind::VSwitch, BMP_VERTICAL_SWITCH, {86, 128, 103, 158}, KIND_POLY_MODE, 0.0f},
    {ControlKind::VSwitch, BMP_VERTICAL_SWITCH, {86, 158, 103, 188}, KIND_NOTE_OFF_MODE, 0.0f},
    {ControlKind::VSwitch, BMP_VERTICAL_SWITCH, {402, 161, 418, 191}, KIND_VCF_TYPE, 0.0f},
    {ControlKind::ZoneToggle, BMP_CHOKE_ROW, {140, 144, 248, 157}, KIND_CHOKE_GROUP, 0.0f},
    {ControlKind::ZoneSelector, BMP_OUTPUT_ROW, {140, 157, 248, 170}, KIND_OUTPUT, 0.0f},
    {ControlKind::Knob, BMP_SECTION_KNOB, {87, 197, 128, 238}, KIND_CRUNCH, 1.0f},
    {ControlKind::Knob, BMP_SECTION_KNOB, {135, 197, 176, 238}, KIND_VSO_TRN, 0.5f},
    {ControlKind::Knob, BMP_SECTION_KNOB, {183, 197, 224, 238}, KIND_VSO_DET, 0.5f},
    {ControlKind::Knob, BMP_SECTION_KNOB, {272, 141, 313, 182}, KIND_VSO_ATTK, 0.0f},
    {ControlKind::Knob, BMP_SECTION_KNOB, {320, 141, 361, 182}, KIND_VSO_DECY, 1.0f},
    {ControlKind::Knob, BMP_SECTION_KNOB, {272, 197, 313, 238}, KIND_VSO_EG, 0.5f},
    {ControlKind::Knob, BMP_SECTION_KNOB, {320, 197, 361, 238}, KIND_VSO_VEL, 0.0f},
    {ControlKind::Knob, BMP_SECTION_KNOB, {434, 141, 475, 182}, KIND_VCF_CUT, 1.0f},
    {ControlKind::Knob, BMP_SECTION_KNOB, {434, 197, 475, 238}, KIND_VCF_Q, 0.0f},
    {ControlKind::Knob, BMP_SECTION_KNOB, {483, 141, 524, 182}, KIND_VCF_ATTK, 0.0f},
    {ControlKind::Knob, BMP_SECTION_KNOB, {531, 141, 572, 182}, KIND_VCF_DECY, 1.0f},
    {ControlKind::Knob, BMP_SECTION_KNOB, {483, 197, 524, 238}, KIND_VCF_EG, 0.5f},
    {ControlKind::Knob, BMP_SECTION_KNOB, {531, 197, 572, 238}, KIND_VCF_VEL, 0.0f},
    {ControlKind::Knob, BMP_SECTION_KNOB, {598, 141, 639, 182}, KIND_VCA_ATTK, 0.0f},
    {ControlKind::Knob, BMP_SECTION_KNOB, {646, 141, 687, 182}, KIND_VCA_DECY, 1.0f},
    {ControlKind::Knob, BMP_SECTION_KNOB, {646, 197, 687, 238}, KIND_VCA_VEL, 0.0f},
    {ControlKind::Knob, BMP_SECTION_KNOB, {598, 197, 639, 238}, KIND_DRIVE, 0.0f},
};
constexpr int TOP_SECTION_COUNT = sizeof TOP_SECTION / sizeof TOP_SECTION[0];

// The logo area, made last: a click shows the about picture over the whole panel.
constexpr ControlSpec LOGO_AREA = {
    ControlKind::Splash, BMP_ABOUT, {51, 16, 361, 99}, TAG_ABOUT, NO_DEFAULT};

// Pad strips: pad p sits in row p / 8, column p % 8. Each element has its left
// edge per column (placed by hand), its top in row 0, its size, and its tag
// for pad p = firstTag + tagStep * p.
constexpr int STRIP_COLUMNS = 8;
constexpr int STRIP_ROW_STEP = 136;

struct StripElement {
    ControlKind kind;
    int bitmapId;
    int left[STRIP_COLUMNS];
    int top;
    int width;
    int height;
    int firstTag;
    int tagStep;
    float defaultValue;
};

// Pad-strip elements in creation order.
enum StripSlot : int {
    STRIP_NAME,
    STRIP_LIGHT,
    STRIP_LEVEL,
    STRIP_PAN,
    STRIP_BUTTON,
    STRIP_LOAD,
    STRIP_CLEAR,
    STRIP_MUTE,
    STRIP_SOLO,
    STRIP_ELEMENT_COUNT,
};

// clang-format off
constexpr StripElement PAD_STRIP[STRIP_ELEMENT_COUNT] = {
    {ControlKind::Display,     0,                {70, 148, 227, 305, 383, 461, 539, 619},  319, 59, 14, TAG_NONE,       0,              NO_DEFAULT},
    {ControlKind::MovieBitmap, BMP_PAD_LIGHT,    {65, 143, 222, 300, 378, 456, 535, 613},  268, 11, 12, TAG_PAD_LIGHT,  1,              NO_DEFAULT},
    {ControlKind::Knob,        BMP_PAD_KNOB,     {69, 147, 226, 304, 381, 459, 538, 617},  282, 30, 30, KIND_LEVEL,     PARAMS_PER_PAD, 1.0f},
    {ControlKind::Knob,        BMP_PAD_KNOB,     {100, 178, 257, 335, 412, 490, 570, 648}, 282, 30, 30, KIND_PAN,       PARAMS_PER_PAD, 0.5f},
    {ControlKind::KickButton,  BMP_PAD_BUTTON,   {65, 143, 222, 300, 378, 456, 535, 612},  338, 69, 32, TAG_PAD_BUTTON, 1,              NO_DEFAULT},
    {ControlKind::KickButton,  BMP_LOAD_BUTTON,  {66, 144, 222, 301, 378, 457, 535, 613},  371, 16, 22, TAG_PAD_LOAD,   1,              NO_DEFAULT},
    {ControlKind::KickButton,  BMP_CLEAR_BUTTON, {83, 161, 240, 318, 395, 474, 552, 630},  371, 16, 22, TAG_PAD_CLEAR,  1,              NO_DEFAULT},
    {ControlKind::MovieButton, BMP_MUTE_BUTTON,  {100, 178, 257, 335, 413, 491, 569, 648}, 371, 16, 22, KIND_MUTE,      PARAMS_PER_PAD, NO_DEFAULT},
    {ControlKind::MovieButton, BMP_SOLO_BUTTON,  {117, 196, 274, 352, 430, 508, 587, 665}, 371, 16, 22, KIND_SOLO,      PARAMS_PER_PAD, NO_DEFAULT},
};
// clang-format on

constexpr CRect stripRect(int slot, int pad) {
    const StripElement& e = PAD_STRIP[slot];
    const int left = e.left[pad % STRIP_COLUMNS];
    const int top = e.top + STRIP_ROW_STEP * (pad / STRIP_COLUMNS);
    return CRect(left, top, left + e.width, top + e.height);
}

constexpr int stripTag(int slot, int pad) {
    const StripElement& e = PAD_STRIP[slot];
    return e.firstTag == TAG_NONE ? TAG_NONE : e.firstTag + e.tagStep * pad;
}

// 174 controls: the top section, nine per pad strip and the logo area.
constexpr int EDITOR_CONTROL_COUNT = TOP_SECTION_COUNT + PAD_COUNT * STRIP_ELEMENT_COUNT + 1;
static_assert(EDITOR_CONTROL_COUNT == 174);

// ---- Popup neighbours ----

// At most this many controls lie under one knob's popup.
constexpr int POPUP_NEIGHBOUR_MAX = 2;

struct PopupNeighbours {
    int knobTag;
    int neighbours[POPUP_NEIGHBOUR_MAX]; // -1: none
};

// The top-section knobs whose popup covers other controls; the pad strips'
// entries follow a rule (see SamplerEditor's construction).
constexpr PopupNeighbours TOP_POPUP_NEIGHBOURS[] = {
    {KIND_CRUNCH, {KIND_VSO_TRN, KIND_VSO_DET}},
    {KIND_VSO_TRN, {KIND_VSO_DET, -1}},
    {KIND_VSO_DET, {KIND_VSO_EG, -1}},
    {KIND_VSO_ATTK, {KIND_VSO_DECY, -1}},
    {KIND_VSO_DECY, {KIND_VCF_TYPE, -1}},
    {KIND_VSO_EG, {KIND_VSO_VEL, -1}},
    {KIND_VCF_CUT, {KIND_VCF_ATTK, KIND_VCF_DECY}},
    {KIND_VCF_Q, {KIND_VCF_EG, KIND_VCF_VEL}},
    {KIND_VCF_ATTK, {KIND_VCF_DECY, -1}},
    {KIND_VCF_DECY, {KIND_VCA_ATTK, -1}},
    {KIND_VCF_VEL, {KIND_DRIVE, -1}},
    {KIND_VCF_EG, {KIND_VCF_VEL, -1}},
    {KIND_VCA_ATTK, {KIND_VCA_DECY, -1}},
    {KIND_DRIVE, {KIND_VCA_VEL, -1}},
};

} // namespace orvik
