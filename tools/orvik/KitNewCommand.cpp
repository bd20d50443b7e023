// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/KitNewCommand.h"

#include "tools/orvik/FileBytes.h"
#include "tools/orvik/PadAssignment.h"
#include "tools/orvik/ParameterLookup.h"
#include "tools/orvik/SampleConverter.h"
#include "tools/orvik/TempFolder.h"
#include "tools/orvik/ToolConstants.h"
#include "tools/orvik/ToolError.h"
#include "tools/orvik/Wiring.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>

namespace orvik {

namespace {

// Turns pad and setting texts into a kit file in fixed phases. All texts are parsed and the sample
// files checked first, then a builder is obtained, the pads are loaded in ascending order, the
// settings applied and the image written. With convert on, each sample goes through a 16-bit mono
// copy in a temporary folder before the builder sees it. A ToolError in any phase ends the run
// before the output path is written.
constexpr std::string_view KIT_EXTENSION = ".ovk";

// Pads are counted from 0 in the code and from 1 in messages: index 0 gives "pad 1", index 15 "pad
// 16".
std::string padLabel(int pad) {
    return "pad " + std::to_string(pad + FIRST_PAD_NUMBER);
}

// The file's title (name without folder and extension), which the plug-in
// shows as the pad's name; a converted copy keeps it.
std::string titleOf(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

} // namespace

void KitNewCommand::run(const Options& options) {
    const std::string& out = options.outputPath;
    // The size test refuses a bare ".ovk", which has no name before the extension. The comparison
    // is case-sensitive, so "a.OVK" is refused too.
    if (out.size() <= KIT_EXTENSION.size() || !out.ends_with(KIT_EXTENSION)) {
        throw ToolError("kit file name '" + out +
                        "' must end in .ovk (the plug-in opens only those)");
    }

    std::array<std::string, LAST_PAD_NUMBER> files;
    for (const std::string& text : options.pads) {
        const PadAssignment a = PadAssignment::parse(text);
        // An empty string marks a free pad. That works because PadAssignment::parse rejects an
        // empty path, so a taken slot is never empty.
        if (!files[static_cast<std::size_t>(a.pad)].empty()) {
            throw ToolError(padLabel(a.pad) + " is given more than once");
        }
        FileBytes::requireReadable(a.path, "sample file for " + padLabel(a.pad));
        files[static_cast<std::size_t>(a.pad)] = a.path;
    }
    const ParameterLookup lookup;
    // Kept in the order given, so when a parameter is named twice the later value is stored last.
    std::vector<ParameterLookup::Setting> settings;
    for (const std::string& text : options.settings) {
        settings.push_back(lookup.parseSetting(text));
    }

    std::unique_ptr<KitBuilder> builder = Wiring::makeKitBuilder();

    // Declared outside the loop so the converted copies exist until run returns, after the image
    // is taken. It stays null when nothing is converted.
    std::unique_ptr<TempFolder> scratch;
    for (int pad = 0; pad < LAST_PAD_NUMBER; ++pad) {
        // A copy, because conversion redirects path while files keeps the user's own name for the
        // refusal message.
        std::string path = files[static_cast<std::size_t>(pad)];
        if (path.empty()) {
            continue;
        }
        if (options.convert) {
            if (!scratch) {
                scratch = std::make_unique<TempFolder>();
            }
            // One folder per pad, so equal titles from different folders do not collide.
            const std::filesystem::path folder =
                std::filesystem::path(scratch->path()) / std::to_string(pad + FIRST_PAD_NUMBER);
            std::filesystem::create_directory(folder);
            // Only the last extension is replaced: "snare.hit.flac" on pad 3 becomes
            // "3/snare.hit.wav" inside the temporary folder.
            const std::string converted = (folder / (titleOf(path) + ".wav")).string();
            const SampleConverter::Report r = SampleConverter::convert(path, converted);
            std::printf("%s: converted %s (%d ch, %d Hz) to 16-bit mono, %d Hz\n",
                        padLabel(pad).c_str(), path.c_str(), r.sourceChannels, r.sourceRate,
                        r.rate);
            path = converted;
        }
        std::string name;
        const int result = builder->loadPad(pad, path, name);
        // On refusal name holds the failure word instead of a title, so it serves as the reason.
        // The hint about --convert is left out when conversion has already been done.
        if (result != 0) {
            throw ToolError(padLabel(pad) + ": the plug-in refused '" +
                            files[static_cast<std::size_t>(pad)] + "': " + name +
                            (options.convert ? "" : " (--convert turns it into 16-bit mono)"));
        }
        std::printf("%s: %s\n", padLabel(pad).c_str(), name.c_str());
    }
    for (const auto& s : settings) {
        builder->setParameter(s.index, s.value);
    }
    FileBytes::writeAtomically(out, builder->kitImage());
    std::printf("Wrote %s\n", out.c_str());
}

} // namespace orvik
