// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

// Helpers for the pad loading and kit image tests: sample files written by libsndfile, kit
// images built byte by byte, and stand-in dialog programs placed first on PATH.

#include "platform/os/FileDialogs.h"
#include "tests/support/SampleTestSupport.h"
#include "tests/unit/engine/EngineRig.h"

#include <string>
#include <vector>

namespace orvik::test {

// A 16-bit mono (or stereo, 8-bit) sample file written by libsndfile.
void writeSampleFile(const std::string& path, const std::vector<std::int16_t>& samples, int rate,
                     int channels = 1, bool eightBit = false, bool aiff = false);
std::vector<std::int16_t> ramp(int frames, int seed);

// A pad of a kit image built by hand.
struct PadRecord {
    std::string name;
    std::uint32_t rate = 44100;
    int bits = 16;
    int channels = 1;
    std::int32_t frameCount = -1; // -1: from the data
    int rootNote = 0;
    std::int32_t loopStart = 0;
    std::int32_t loopEnd = 0;
    std::int32_t loopMode = 0;
    Bytes data;
};
// A kit image with the values (420) and up to 16 pads (missing ones, and those without
// data, written as empty pads).
Bytes buildImage(const std::vector<float>& values, const std::vector<PadRecord>& pads);
std::vector<float> defaultValues(EngineRig& rig);
std::uint32_t le32At(const Bytes& b, std::size_t offset);

// What the editor does with a file dialog: starts it with the request and polls it until it
// has an answer. The chosen path, or empty for a cancel (or no dialog program).
std::string askDialog(const FileDialogRequest& request, bool save);

// A stand-in dialog program: writes its arguments, one per line, to `argsFile` and answers
// `answer` (or, when empty, cancels with exit status 1).
class StandInDialog {
public:
    // Installs `program` ("zenity" or "kdialog") in folder; PATH becomes folder first, or
    // folder alone when `only` is set. ORVIK_NO_DIALOGS is cleared meanwhile.
    StandInDialog(const std::string& folder, const std::string& program, bool only = false);
    ~StandInDialog();
    void answer(const std::string& path);
    void cancel() { answer(""); }
    std::vector<std::string> arguments() const;

private:
    std::string folder_;
    std::string oldPath_;
    bool hadNoDialogs_ = false;
    std::string oldNoDialogs_;
};

} // namespace orvik::test
