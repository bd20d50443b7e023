// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

// Layout of the parameter set and the sizes of its texts.

namespace orvik {

constexpr int PAD_COUNT = 16;
constexpr int PARAMS_PER_PAD = 26;
constexpr int PAD_PARAM_COUNT = PAD_COUNT * PARAMS_PER_PAD; // 416
constexpr int PARAM_MAX_VOICES = 416;
constexpr int PARAM_SELECTOR = 417;
constexpr int PARAM_MASTER_VOL = 418;
constexpr int PARAM_GLOBAL = 419;
constexpr int PARAM_COUNT = 420;

constexpr int PROGRAM_COUNT = 1;

// Fixed text buffers, terminator included.
constexpr int NAME_SIZE = 24;
constexpr int LABEL_SIZE = 24;
constexpr int DISPLAY_SIZE = 28;
constexpr int PROGRAM_NAME_SIZE = 24;

// Per-pad parameter kinds: the offset k = index mod 26.
enum PadKind : int {
    KIND_OUTPUT = 0,
    KIND_CHOKE_GROUP = 1,
    KIND_NOTE_OFF_MODE = 2,
    KIND_POLY_MODE = 3,
    KIND_CRUNCH = 4,
    KIND_VSO_TRN = 5,
    KIND_VSO_DET = 6,
    KIND_VSO_ATTK = 7,
    KIND_VSO_DECY = 8,
    KIND_VSO_VEL = 9,
    KIND_VSO_EG = 10,
    KIND_VCF_TYPE = 11,
    KIND_VCF_CUT = 12,
    KIND_VCF_Q = 13,
    KIND_VCF_ATTK = 14,
    KIND_VCF_DECY = 15,
    KIND_VCF_VEL = 16,
    KIND_VCF_EG = 17,
    KIND_VCA_ATTK = 18,
    KIND_VCA_DECY = 19,
    KIND_VCA_VEL = 20,
    KIND_DRIVE = 21,
    KIND_LEVEL = 22,
    KIND_PAN = 23,
    KIND_MUTE = 24,
    KIND_SOLO = 25,
};

// The sound kinds that Global edits copy from the selected pad to every pad.
constexpr int GLOBAL_COPY_FIRST_KIND = KIND_NOTE_OFF_MODE;
constexpr int GLOBAL_COPY_LAST_KIND = KIND_DRIVE;

} // namespace orvik
