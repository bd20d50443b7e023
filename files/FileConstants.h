// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

// Result codes and fixed sizes of the sample file reader.

#include <cstddef>
#include <cstdint>

namespace orvik {

// Results of readSampleFile: 0 on success, else one of these.
constexpr int READ_OK = 0;
constexpr int READ_CANNOT_OPEN = 24;  // the file cannot be opened
constexpr int READ_NOT_WAVE = 25;     // RIFF form type is not "WAVE"
constexpr int READ_BAD_AIFF = 26;     // not "AIFF", COMM missing or not 18 bytes, bad layout
constexpr int READ_BAD_FILE = 27;     // bad outer chunk or size, missing chunk, bad marker list
constexpr int READ_SHORT = 28;        // header or data shorter than the file claims
constexpr int READ_NO_RESOURCES = 29; // no stream buffer (or no memory for the frames)

// Stream buffer given to every sample file.
constexpr std::size_t SAMPLE_STREAM_BUFFER_SIZE = 32768;

// "RIFF"/"FORM", outer size and form type: chunk searches start after them.
constexpr std::int64_t FORM_HEADER_SIZE = 12;
constexpr std::int64_t OUTER_SIZE_BIAS = 8; // the outer size excludes the id and size fields

// The only chunk sizes accepted for the format descriptions.
constexpr std::uint32_t WAV_FMT_SIZE = 16;
constexpr std::uint32_t AIFF_COMM_SIZE = 18;

// smpl: nine 32-bit header fields, then six 32-bit fields per loop.
constexpr std::uint32_t SMPL_HEADER_SIZE = 36;
constexpr std::uint32_t SMPL_LOOP_SIZE = 24;

// INST: six single bytes and seven 16-bit fields.
constexpr std::uint32_t AIFF_INST_SIZE = 20;
// MARK: each marker has a 16-bit id and a 32-bit position before its name.
constexpr std::uint32_t AIFF_MARKER_FIXED_SIZE = 6;
constexpr std::uint32_t AIFF_MIN_MARKERS = 2;
constexpr int AIFF_MAX_CHANNELS = 2;

// The 80-bit rate: exponent 30 in its low byte means the mantissa's top 32 bits are the rate.
constexpr int AIFF_RATE_BYTES = 10;
constexpr int AIFF_RATE_UNSHIFTED_EXPONENT = 30;

} // namespace orvik
