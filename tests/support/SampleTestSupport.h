// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

// Helpers for the sample reader tests: a scratch folder, running outside writers, building
// chunked files from bytes, and checking a read slot against what was written.

#include "files/SampleFileReader.h"
#include "files/SampleSlot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace orvik::test {

using Bytes = std::vector<std::uint8_t>;

// A fresh folder per test, removed afterwards.
class ScratchTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string path(const std::string& name) const { return (folder / name).string(); }

    std::filesystem::path folder;
};

// Runs a program found on PATH with the given arguments; returns its exit status.
int runProgram(const std::vector<std::string>& argv);

void writeFile(const std::string& path, const Bytes& bytes);
Bytes readFile(const std::string& path);

// Deterministic 16-bit test signal (extremes included), as little-endian bytes.
Bytes signal16(int samples, unsigned seed);
// Deterministic bytes.
Bytes noiseBytes(int count, unsigned seed);

void putLe16(Bytes& out, std::uint32_t v);
void putLe32(Bytes& out, std::uint32_t v);
void putBe16(Bytes& out, std::uint32_t v);
void putBe32(Bytes& out, std::uint32_t v);
// One chunk: id, size in the given byte order, payload and a pad byte when odd.
Bytes chunk(const char* id, const Bytes& payload, bool bigEndian);
// An outer RIFF or FORM chunk of the given form type around the chunks.
Bytes riff(const char* formType, std::initializer_list<Bytes> chunks);
Bytes form(const char* formType, std::initializer_list<Bytes> chunks);
// The payload of a 16-byte WAV format chunk.
Bytes wavFormat(int channels, std::uint32_t rate, int blockAlign, int bits);
// The payload of an 18-byte AIFF COMM chunk (the rate as its 80-bit extended float).
Bytes aiffComm(int channels, std::uint32_t frames, int bits, std::uint32_t rate);

// Reads `path` into a freshly prepared slot.
int readInto(SampleSlot& slot, const std::string& path, int isWave);

// What a successful read must yield. loopEnd < -1 stands for "frameCount - 1".
struct Expected {
    std::uint32_t rate;
    int bits;
    int channels;
    Bytes data; // the slot's data bytes in memory order
    int rootNote = 0;
    std::int32_t loopStart = 0;
    std::int32_t loopEnd = -2;
    std::int32_t loopMode = 0;
};
void expectSlot(const SampleSlot& slot, const Expected& e);
// A slot after a failed read: no frames, every field zero.
void expectEmpty(const SampleSlot& slot);

} // namespace orvik::test

namespace orvik::test {

// The largest array allocation (new[]) since the last reset, recorded by this test
// program's replacement of the array allocation functions.
std::size_t largestArrayAllocation();
void resetLargestArrayAllocation();

} // namespace orvik::test
