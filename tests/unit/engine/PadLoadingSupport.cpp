// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "PadLoadingSupport.h"

#include "files/FileConstants.h"
#include "platform/os/FileDialog.h"

#include <sndfile.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>

namespace orvik::test {

// Gives pad tests their inputs: sample files encoded by libsndfile, kit images assembled field by
// field, and a shell script that answers in place of a dialog program. The image builder takes its
// parameter values and pad records from the test, and defaultValues can supply the former from a
// rig. The dialog side works through two files in one folder: the test writes the answer, and the
// script reads it and leaves its arguments behind. StandInDialog changes the environment of the
// whole process, so it has to stay alive while askDialog runs.
void writeSampleFile(const std::string& path, const std::vector<std::int16_t>& samples, int rate,
                     int channels, bool eightBit, bool aiff) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = (aiff ? SF_FORMAT_AIFF : SF_FORMAT_WAV) |
                  (eightBit ? (aiff ? SF_FORMAT_PCM_S8 : SF_FORMAT_PCM_U8) : SF_FORMAT_PCM_16);
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    sf_write_short(f, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(f);
}

std::vector<std::int16_t> ramp(int frames, int seed) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        // The remainder keeps the result within -30000..29999, which fits 16 bits. Seed 1 starts
        // at 1231 - 30000 = -28769 and climbs by 97 per frame.
        out[static_cast<std::size_t>(i)] =
            static_cast<std::int16_t>((i * 97 + seed * 1231) % 60000 - 30000);
    }
    return out;
}

// The layout is magic, parameter values, the data sizes of all pads, the pad records, then the
// magic again. Pads beyond PAD_COUNT are ignored.
Bytes buildImage(const std::vector<float>& values, const std::vector<PadRecord>& pads) {
    Bytes out(KIT_MAGIC, KIT_MAGIC + 8);
    for (int i = 0; i < PARAM_COUNT; ++i) {
        std::uint32_t bits = 0;
        // Copies the bit pattern, not the number: 1.0f goes out as 0x3F800000.
        std::memcpy(&bits, &values[static_cast<std::size_t>(i)], 4);
        putLe32(out, bits);
    }
    for (int p = 0; p < PAD_COUNT; ++p) {
        putLe32(out, p < static_cast<int>(pads.size())
                         ? static_cast<std::uint32_t>(pads[static_cast<std::size_t>(p)].data.size())
                         : 0u);
    }
    for (int p = 0; p < PAD_COUNT; ++p) {
        PadRecord empty;
        // PadRecord's defaults describe 16-bit mono sound, so they are zeroed here. A frame count
        // of 0 instead of -1 also avoids the division below, whose divisor would be 0.
        empty.rate = 0;
        empty.bits = 0;
        empty.channels = 0;
        empty.frameCount = 0;
        // A pad without data is written as the plug-in writes an empty pad: all zero.
        const PadRecord& given =
            p < static_cast<int>(pads.size()) ? pads[static_cast<std::size_t>(p)] : empty;
        empty.name = given.name;
        const PadRecord& r = given.data.empty() ? empty : given;
        // The name field has a fixed width with zero padding, so a name may hold at most 256
        // bytes.
        Bytes name(256, 0);
        std::memcpy(name.data(), r.name.data(), r.name.size());
        out.insert(out.end(), name.begin(), name.end());
        putLe16(out, r.rate);
        out.push_back(static_cast<std::uint8_t>(r.bits));
        out.push_back(static_cast<std::uint8_t>(r.channels));
        // A negative count is worked out from the data: 600 bytes of 16-bit mono give 600 / 2 =
        // 300 frames. Other counts pass through unchanged, even if they disagree with the data.
        const std::int32_t frames =
            r.frameCount >= 0
                ? r.frameCount
                : static_cast<std::int32_t>(r.data.size() / std::size_t(r.channels * (r.bits / 8)));
        putLe32(out, static_cast<std::uint32_t>(frames));
        out.push_back(static_cast<std::uint8_t>(r.rootNote));
        putLe32(out, static_cast<std::uint32_t>(r.loopStart));
        putLe32(out, static_cast<std::uint32_t>(r.loopEnd));
        putLe32(out, static_cast<std::uint32_t>(r.loopMode));
        out.insert(out.end(), r.data.begin(), r.data.end());
    }
    out.insert(out.end(), KIT_MAGIC, KIT_MAGIC + 8);
    return out;
}

std::vector<float> defaultValues(EngineRig& rig) {
    std::vector<float> v;
    for (int i = 0; i < PARAM_COUNT; ++i) {
        v.push_back(rig.param(i).value);
    }
    return v;
}

// The bytes are widened before shifting, since a byte of 0x80 or more shifted by 24 as an int
// would reach the sign bit.
std::uint32_t le32At(const Bytes& b, std::size_t o) {
    return static_cast<std::uint32_t>(b[o]) | static_cast<std::uint32_t>(b[o + 1]) << 8 |
           static_cast<std::uint32_t>(b[o + 2]) << 16 | static_cast<std::uint32_t>(b[o + 3]) << 24;
}

std::string askDialog(const FileDialogRequest& request, bool save) {
    FileDialog dialog;
    FileDialog::State state = dialog.start(request, save);
    while (state == FileDialog::State::Running) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        state = dialog.poll();
    }
    return state == FileDialog::State::Chosen ? std::string(dialog.path()) : std::string();
}

StandInDialog::StandInDialog(const std::string& folder, const std::string& program, bool only)
    : folder_(folder) {
    std::filesystem::create_directories(folder);
    const std::string script = folder + "/" + program;
    std::ofstream out(script);
    // Shell builtins only, so the script also runs with PATH set to its folder alone.
    out << "#!/bin/sh\n"
           "printf '%s\\n' \"$@\" > '"
        << folder
        << "/args'\n"
           "answer=\n"
           "read -r answer < '"
        << folder
        << "/answer'\n"
           "[ -n \"$answer\" ] || exit 1\n"
           "printf '%s\\n' \"$answer\"\n";
    out.close();
    chmod(script.c_str(), 0755);
    const char* path = std::getenv("PATH");
    oldPath_ = path ? path : "";
    const std::string newPath = only ? folder : folder + ":" + oldPath_;
    setenv("PATH", newPath.c_str(), 1);
    const char* noDialogs = std::getenv("ORVIK_NO_DIALOGS");
    // Set but empty differs from unset, so presence is remembered apart from the text.
    hadNoDialogs_ = noDialogs != nullptr;
    oldNoDialogs_ = noDialogs ? noDialogs : "";
    unsetenv("ORVIK_NO_DIALOGS");
    cancel();
}

StandInDialog::~StandInDialog() {
    setenv("PATH", oldPath_.c_str(), 1);
    if (hadNoDialogs_) {
        setenv("ORVIK_NO_DIALOGS", oldNoDialogs_.c_str(), 1);
    }
}

void StandInDialog::answer(const std::string& path) {
    std::ofstream(folder_ + "/answer") << path;
    // Drops the arguments of earlier runs, so arguments() returns an empty list until the script
    // runs again.
    std::remove((folder_ + "/args").c_str());
}

std::vector<std::string> StandInDialog::arguments() const {
    std::vector<std::string> lines;
    std::ifstream in(folder_ + "/args");
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

} // namespace orvik::test
