// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/kit/PadSampleLoader.h"

#include "tools/orvik/common/ResultText.h"
#include "tools/orvik/common/ToolConstants.h"
#include "tools/orvik/common/ToolError.h"
#include "tools/orvik/kit/RootNoteTag.h"
#include "tools/orvik/kit/SampleConverter.h"

#include <cstdio>
#include <filesystem>

namespace orvik {

// Puts a sample on a pad, either straight from its path or through temporary copies: optional
// shaping, conversion, an optional root note tag, then the kit's loader. Any shaping option
// switches conversion on, because the shaped copy is only an intermediate file for the converter.
// The scratch folder is created by the first load that converts and then shared by later loads of
// the same object.
PadSampleLoader::PadSampleLoader(KitBuilder& kit, bool convert,
                                 const SampleShaper::Options& shaping)
    : kit_(kit), convert_(convert || shaping.any()), shaping_(shaping) {
    // Contradictory options fail here, before a file is read or a folder made.
    shaping_.check();
}

std::string PadSampleLoader::load(int pad, const std::string& path, int rootNote) {
    const std::string label = "pad " + std::to_string(pad + FIRST_PAD_NUMBER);
    // source moves on to the newest copy after each step, while path stays the user's file for the
    // messages.
    std::string source = path;
    if (convert_) {
        if (!scratch_) {
            scratch_ = std::make_unique<TempFolder>();
        }
        // One folder per pad, so equal titles from different folders do not
        // collide; the copy keeps the title, which the plug-in shows as the name.
        const std::filesystem::path folder =
            std::filesystem::path(scratch_->path()) / std::to_string(pad + FIRST_PAD_NUMBER);
        // An existing folder is not an error for this call, so a pad can be loaded twice.
        std::filesystem::create_directory(folder);
        const std::string title = std::filesystem::path(path).stem().string();
        if (shaping_.any()) {
            // Both copies share a folder and need different names: kick.flac becomes
            // kick.shaped.wav, then kick.wav.
            const std::string shaped = (folder / (title + ".shaped.wav")).string();
            SampleShaper::shape(path, shaped, shaping_);
            std::printf("%s: %s: %s\n", label.c_str(), path.c_str(), shaping_.summary().c_str());
            source = shaped;
        }
        const std::string converted = (folder / (title + ".wav")).string();
        const SampleConverter::Report r = SampleConverter::convert(source, converted);
        std::printf("%s: converted %s (%d ch, %d Hz) to 16-bit mono, %d Hz\n", label.c_str(),
                    path.c_str(), r.sourceChannels, r.sourceRate, r.rate);
        // Only the converted copy is tagged, so the user's own file is never modified.
        if (rootNote >= 0) {
            RootNoteTag::write(converted, rootNote);
        }
        source = converted;
    }
    std::string name;
    if (kit_.loadPad(pad, source, name) != 0) {
        if (convert_) {
            throw ToolError(label + ": the plug-in refused the converted copy of '" + path + "' (" +
                                name + ")",
                            ExitCode::Input);
        }
        throw ToolError(label + ": " + ResultText::sampleRefusal(path, name, false),
                        ExitCode::Input);
    }
    std::printf("%s: %s\n", label.c_str(), name.c_str());
    return name;
}

} // namespace orvik
