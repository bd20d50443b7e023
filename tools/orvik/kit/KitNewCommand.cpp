// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/kit/KitNewCommand.h"

#include "tools/orvik/common/FileBytes.h"
#include "tools/orvik/common/InputFiles.h"
#include "tools/orvik/common/ToolConstants.h"
#include "tools/orvik/common/ToolError.h"
#include "tools/orvik/kit/PadAssignment.h"
#include "tools/orvik/kit/PadSampleLoader.h"
#include "tools/orvik/kit/SettingParser.h"
#include "tools/orvik/wiring/Wiring.h"

#include <array>
#include <cstdio>
#include <memory>
#include <string_view>

namespace orvik {

namespace {

// Builds a new kit in memory and writes it in one step at the end. The name, shaping options, pads
// and settings are checked before the first sample is loaded, so a mistake in any of them leaves
// no output. Samples go in first and settings after them, both through the same builder, whose
// image then becomes the file.
constexpr std::string_view KIT_EXTENSION = ".ovk";

std::string padLabel(int pad) {
    return "pad " + std::to_string(pad + FIRST_PAD_NUMBER);
}

} // namespace

// The comparison is case-sensitive, and the bare extension is refused as a name.
void KitNewCommand::requireKitName(const std::string& out) {
    if (out.size() <= KIT_EXTENSION.size() || !out.ends_with(KIT_EXTENSION)) {
        throw ToolError("kit file name '" + out +
                            "' must end in .ovk (the plug-in opens only those)",
                        ExitCode::Usage);
    }
}

void KitNewCommand::run(const Options& options) {
    const std::string& out = options.outputPath;
    requireKitName(out);
    options.shaping.check();

    // Indexed by pad from 0; an empty string marks a pad without a sample, which the duplicate
    // test and the loading loop both rely on.
    std::array<std::string, PAD_COUNT> files;
    InputFiles inputs;
    for (const std::string& text : options.pads) {
        const PadAssignment a = PadAssignment::parse(text);
        if (!files[static_cast<std::size_t>(a.pad)].empty()) {
            throw ToolError(padLabel(a.pad) + " is given more than once", ExitCode::Usage);
        }
        FileBytes::requireReadable(a.path, "sample file for " + padLabel(a.pad));
        inputs.add(a.path, "sample file for " + padLabel(a.pad));
        files[static_cast<std::size_t>(a.pad)] = a.path;
    }
    // This has to follow the loop above, once every sample path has been added.
    inputs.refuseOutput(out);
    std::unique_ptr<KitBuilder> builder = Wiring::makeKitBuilder();
    SettingParser parser(*builder);
    std::vector<ParameterLookup::Setting> settings;
    for (const std::string& text : options.settings) {
        settings.push_back(parser.parse(text));
    }

    PadSampleLoader loader(*builder, options.convert, options.shaping);
    // Pads load in pad order, whatever order the arguments came in: "3=a.wav" before "1=b.wav"
    // still loads pad 1 first.
    for (int pad = 0; pad < PAD_COUNT; ++pad) {
        if (!files[static_cast<std::size_t>(pad)].empty()) {
            loader.load(pad, files[static_cast<std::size_t>(pad)]);
        }
    }
    // Setting these after the samples lets a given value stand over anything loading wrote to the
    // same parameter. If a parameter is given twice, the later value wins.
    for (const auto& s : settings) {
        builder->setParameter(s.index, s.value);
    }
    FileBytes::writeAtomically(out, builder->kitImage());
    std::printf("Wrote %s\n", out.c_str());
}

} // namespace orvik
