// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "platform/vst/VstTypes.h"

// What only the VST 2 build answers: its identity code, can-do texts and MIDI filter.

namespace orvik {

constexpr VstInt32 UNIQUE_ID = fourCharCode('N', 'q', '7', 'x');
constexpr VstInt32 PARAMETER_QUANTIZATION = 1;

// Can-do texts answered with yes; everything else is answered no.
constexpr const char* CAN_DO_RECEIVE_EVENTS = "receiveVstEvents";
constexpr const char* CAN_DO_RECEIVE_MIDI = "receiveVstMidiEvent";
constexpr VstInt32 CAN_DO_YES = 1;
constexpr VstInt32 CAN_DO_NO = -1;

// MIDI filter asked for on resume.
constexpr VstInt32 WANT_EVENTS_FILTER = 1;

} // namespace orvik
