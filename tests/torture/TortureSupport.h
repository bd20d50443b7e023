// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

// What every torture group needs: the plug-in's fixed sizes as a host sees them, a kit
// image written from its published layout, a started instance, and the checks that the
// instance is still sound after a group has been at it (texts well formed, audio finite).

#include "host/PluginHost.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orvik::torture {

using Bytes = std::vector<std::uint8_t>;

constexpr int PARAM_COUNT = 420;
constexpr int PAD_COUNT = 16;
constexpr int PARAMS_PER_PAD = 26;
constexpr int PARAM_GLOBAL = 419;
constexpr int OUTPUT_COUNT = 6;
constexpr int FIRST_PAD_NOTE = 36;
constexpr VstInt32 BLOCK = 512;
constexpr VstIntPtr CHUNK_APPLIED = 0;
constexpr VstIntPtr CHUNK_REFUSED = 70;

// Text sizes the plug-in writes at most, terminator included.
constexpr std::size_t NAME_LIMIT = 24;
constexpr std::size_t DISPLAY_LIMIT = 28;
constexpr std::size_t EFFECT_NAME_LIMIT = 32;
constexpr std::size_t VENDOR_LIMIT = 64;

// Kit image layout: magic, 420 values, 16 data sizes, 16 pad records with their data, magic.
constexpr std::size_t KIT_MAGIC_SIZE = 8;
constexpr std::size_t KIT_VALUES_OFFSET = KIT_MAGIC_SIZE;
constexpr std::size_t KIT_SIZES_OFFSET = KIT_VALUES_OFFSET + 4 * PARAM_COUNT;
constexpr std::size_t KIT_RECORDS_OFFSET = KIT_SIZES_OFFSET + 4 * PAD_COUNT;
constexpr std::size_t KIT_NAME_SIZE = 256;
constexpr std::size_t KIT_RECORD_HEADER_SIZE = KIT_NAME_SIZE + 21;
constexpr std::size_t KIT_EMPTY_SIZE =
    KIT_RECORDS_OFFSET + PAD_COUNT * KIT_RECORD_HEADER_SIZE + KIT_MAGIC_SIZE;

struct KitPad {
    Bytes name; // up to 256 bytes, zero-padded
    std::uint16_t rate = 44100;
    std::uint8_t bits = 16;
    std::uint8_t channels = 1;
    std::uint8_t rootNote = 0;
    std::int32_t loopStart = 0;
    std::int32_t loopEnd = 0;
    std::int32_t loopMode = 0;
    std::vector<std::int16_t> frames;
};

Bytes kitImage(const std::vector<float>& values, const std::vector<KitPad>& pads);
KitPad namedPad(const std::string& name, std::vector<std::int16_t> frames);
// A square-ish wave loud enough to see in every block it sounds in.
std::vector<std::int16_t> tone(int frames, int period);
// The default values, read from a fresh instance's image.
std::vector<float> defaultValues();
// Four pads with long tones (pads 0..3), the rest empty, default values.
Bytes playableKit();

// Loads the binary, instantiates, effOpen, rate, block size, resume. Fails the test on error.
bool startPlugin(PluginHost& host, float rate = 44100.0f, VstInt32 block = BLOCK);
// startPlugin, then the playable kit as the chunk.
bool startWithKit(PluginHost& host);

// Reads a text into a pre-filled buffer. Empty when it is well formed: terminated within
// `limit` bytes, printable up to the terminator, the buffer untouched past the limit.
std::string textFault(PluginHost& host, VstInt32 opcode, VstInt32 index, std::size_t limit);
// Every name, label and display text of every parameter, and the identity texts.
void expectTextsWellFormed(PluginHost& host);

// Whether the first `frames` frames of every output are finite numbers.
bool outputsFinite(PluginHost& host, VstInt32 frames);
// Sum of squares over the first `frames` frames of all outputs.
double outputEnergy(PluginHost& host, VstInt32 frames);
// Renders `blocks` blocks with processReplacing; false when any sample was not finite.
bool renderFinite(PluginHost& host, int blocks, VstInt32 frames = BLOCK);
// Strikes a pad with a tone and answers whether any of the next blocks is not silent.
bool padSounds(PluginHost& host, int pad = 0);

// The kit image as the host would save it.
Bytes chunkOf(PluginHost& host);
// Saves, restores what was saved, saves again: both saves must be the same bytes.
void expectRoundTripExact(PluginHost& host);

} // namespace orvik::torture
