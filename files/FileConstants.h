// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

// Result codes and fixed sizes of the sample file reader.

#include "params/ParamConstants.h"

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

// ---- Pad sample loading ----

// Name texts a failed sample load leaves on the pad.
inline constexpr char BAD_FILE_TEXT[] = "Bad File!";
inline constexpr char NOT_MONO_TEXT[] = "Not Mono!";
inline constexpr char NOT_16BIT_TEXT[] = "Not 16bit!";

// Pads accept only 16-bit mono sample data.
constexpr int PAD_SAMPLE_BITS = 16;
constexpr int PAD_SAMPLE_CHANNELS = 1;
constexpr int PAD_SAMPLE_BYTES = PAD_SAMPLE_BITS / 8;

// Extensions are the first three characters after the last dot, compared case-sensitively.
constexpr int EXTENSION_LENGTH = 3;
// The title of a loaded sample loses this many trailing characters to become its name.
constexpr int NAME_SUFFIX_LENGTH = 4;

// The highest rate the 16-bit rate fields hold; faster samples are halved until they fit.
constexpr std::uint32_t MAX_STORED_RATE = 65535;

// restoreSlot: 0 filled, 27 not filled. A record holds a 21-byte header, then data.
constexpr int RESTORE_OK = 0;
constexpr int RESTORE_REJECTED = 27;
constexpr std::int64_t SLOT_HEADER_SIZE = 21;
constexpr std::int64_t SLOT_MIN_RECORD = SLOT_HEADER_SIZE + 3;

// ---- The kit image (kit file and host chunk) ----

inline constexpr char KIT_MAGIC[] = "ORVIK_01";
constexpr std::int64_t KIT_MAGIC_SIZE = 8;
constexpr std::int64_t KIT_VALUES_OFFSET = KIT_MAGIC_SIZE;                                   // 8
constexpr std::int64_t KIT_SIZES_OFFSET = KIT_VALUES_OFFSET + std::int64_t{4} * PARAM_COUNT; // 1688
constexpr std::int64_t KIT_RECORDS_OFFSET = KIT_SIZES_OFFSET + std::int64_t{4} * PAD_COUNT;  // 1752
// A pad's name text, terminator included. A pad record holds it in a field of this
// size, then the 21-byte format header, then the data.
constexpr int PAD_NAME_SIZE = 256;
constexpr std::int64_t KIT_RECORD_HEADER_SIZE = PAD_NAME_SIZE + SLOT_HEADER_SIZE; // 277
// The image of a kit without samples.
constexpr std::int64_t KIT_EMPTY_IMAGE_SIZE =
    KIT_RECORDS_OFFSET + PAD_COUNT * KIT_RECORD_HEADER_SIZE + KIT_MAGIC_SIZE; // 6192

// deserializeKit: 0 applied, 70 rejected.
constexpr int KIT_APPLIED = 0;
constexpr int KIT_REJECTED = 70;
// loadKitFile: the file was not taken (wrong extension, cannot be opened, buffered or read,
// or empty); the kit in memory is unchanged.
constexpr int KIT_FILE_IGNORED = 24;

// Kit files.
inline constexpr char KIT_EXTENSION[] = "ovk";
constexpr std::size_t KIT_STREAM_BUFFER_SIZE = 32768;
inline constexpr char FILE_ERROR_CAPTION[] = "File Error";
inline constexpr char KIT_NOT_SAVED_TEXT[] = "ERROR: File could not be saved.";

// The open and save dialogs.
inline constexpr char SAMPLE_DIALOG_TITLE[] = "Choose a Sample";
inline constexpr char SAMPLE_DEFAULT_EXTENSION[] = "WAV";
inline constexpr char KIT_DIALOG_TITLE[] = "Choose an ORVIK Kit";
inline constexpr char KIT_DEFAULT_EXTENSION[] = "ovk";
constexpr int DIALOG_TEXT_SIZE = 1024; // full path and file title buffers

} // namespace orvik
