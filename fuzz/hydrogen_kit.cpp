// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
// Arbitrary bytes as a Hydrogen drumkit.xml in a folder beside a few sample files (and one
// sample outside it), through the whole `orvik kit import`. A kit is either refused with a
// worded error or imported; a kit read with a sample outside its folder is a fault.
#include "tools/orvik/common/ToolError.h"
#include "tools/orvik/import/DrumKitReader.h"
#include "tools/orvik/import/KitImportCommand.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int SAMPLE_RATE = 44100;
constexpr int SAMPLE_FRAMES = 64;

void putLe(std::vector<char>& out, std::uint32_t v, int bytes) {
    for (int b = 0; b < bytes; ++b) {
        out.push_back(static_cast<char>((v >> (8 * b)) & 0xFF));
    }
}

// A short 16-bit mono WAV, a plain decaying click.
void writeSample(const fs::path& path) {
    std::vector<char> w;
    const std::uint32_t data = SAMPLE_FRAMES * 2;
    w.insert(w.end(), {'R', 'I', 'F', 'F'});
    putLe(w, 36 + data, 4);
    w.insert(w.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    putLe(w, 16, 4);
    putLe(w, 1, 2); // PCM
    putLe(w, 1, 2); // mono
    putLe(w, SAMPLE_RATE, 4);
    putLe(w, SAMPLE_RATE * 2, 4);
    putLe(w, 2, 2);
    putLe(w, 16, 2);
    w.insert(w.end(), {'d', 'a', 't', 'a'});
    putLe(w, data, 4);
    for (int f = 0; f < SAMPLE_FRAMES; ++f) {
        putLe(w, static_cast<std::uint16_t>(static_cast<std::int16_t>(20000 - f * 300)), 2);
    }
    std::ofstream(path, std::ios::binary).write(w.data(), static_cast<std::streamsize>(w.size()));
}

struct Scene {
    fs::path base;
    fs::path kit;

    Scene() {
        char name[] = "/tmp/orvik-fuzz-hydrogen-XXXXXX";
        if (!mkdtemp(name)) {
            std::abort();
        }
        base = name;
        kit = base / "kit";
        fs::create_directories(kit / "sub");
        writeSample(base / "outside.wav");
        for (const char* s : {"kick.wav", "snare.wav", "sub/hat.wav"}) {
            writeSample(kit / s);
        }
        // The import reports what it does; the fuzzer's own report goes to stderr.
        if (!std::freopen("/dev/null", "w", stdout)) {
            std::abort();
        }
    }
    ~Scene() {
        std::error_code ec;
        fs::remove_all(base, ec);
    }
};

bool inside(const fs::path& folder, const std::string& path) {
    const fs::path rel =
        fs::weakly_canonical(path).lexically_relative(fs::weakly_canonical(folder));
    return !rel.empty() && *rel.begin() != "..";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvik;
    static Scene scene;
    const fs::path xml = scene.kit / "drumkit.xml";
    std::ofstream(xml, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    try {
        const DrumKit kit = DrumKitReader::read(scene.kit.string());
        for (const auto& in : kit.instruments) {
            for (const auto& l : in.layers) {
                if (!inside(scene.kit, l.path)) {
                    std::abort(); // a sample outside the kit's folder was let through
                }
            }
        }
    } catch (const ToolError&) {
        return 0; // refused before the import: so is the import
    }

    KitImportCommand::Options options;
    options.sourcePath = scene.kit.string();
    options.outputPath = (scene.base / "out.ovk").string();
    options.skipMissing = true;
    try {
        KitImportCommand::run(options);
    } catch (const ToolError&) {
        // A worded refusal is a fine outcome.
    }
    std::error_code ec;
    fs::remove(options.outputPath, ec);
    return 0;
}
