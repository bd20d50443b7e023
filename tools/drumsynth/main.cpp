// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
// orvik-drumsynth FOLDER: writes the sixteen demo drum samples into FOLDER.

#include "tools/drumsynth/DrumSynth.h"
#include "tools/drumsynth/SynthConstants.h"
#include "tools/orvik/common/AudioFileWriter.h"
#include "tools/orvik/common/ToolError.h"

#include <cstdio>
#include <string>

// Renders each listed sound and writes it as a 16-bit mono file in the folder given as the only
// argument, which exits with 2 for wrong usage, 1 for a caught error and 0 on success.
int main(int argc, char** argv) {
    using namespace orvik;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    try {
        for (const DrumSynth::Sound& s : DrumSynth::sounds()) {
            const std::vector<std::int16_t> frames = DrumSynth::render(s.pad);
            const std::string path = folder + "/" + s.file;
            // A fresh writer per sound: if rendering or writing throws, files committed in earlier
            // rounds stay and the current one never reaches commit.
            AudioFileWriter out(path, SYNTH_RATE, 1, AudioFileWriter::Encoding::Pcm16);
            out.write16(frames.data(), static_cast<std::int64_t>(frames.size()));
            // The file gets its real name here, so the line printed next reports a finished file.
            out.commit();
            std::printf("pad %2d  %-16s %6zu frames\n", s.pad, s.file.c_str(), frames.size());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orvik-drumsynth: error: %s\n", e.what());
        return 1;
    }
    return 0;
}
