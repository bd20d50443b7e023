// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

// The only code that reads audio files: one WAV (RIFF/WAVE) or AIFF (FORM/AIFF) file into
// a pad's SampleSlot, with its format, frames, root note and first loop.

#include "files/SampleSlot.h"

#include <cstdint>
#include <cstdio>

namespace orvik {

// Reads the file at `path` into `slot` (released and prepared by the caller): as WAV when
// isWave is 1, else as AIFF. Returns 0, or one of the READ_* codes of files/FileConstants.h;
// after a failure the slot holds no frames and its format and loop fields are zero.
int readSampleFile(SampleSlot& slot, const char* path, int isWave);

// The same from a stream opened for binary reading, positioned anywhere and left open.
// The caller chooses the stream's buffering.
int readSampleStream(SampleSlot& slot, std::FILE* file, int isWave);

// An AIFF sample rate from its 80-bit extended float (big-endian bytes), rounded half up.
// Exact for every rate whose exponent's high byte is 0x40, i.e. from 2 Hz up.
std::uint32_t aiffSampleRate(const std::uint8_t bytes[10]);

} // namespace orvik
