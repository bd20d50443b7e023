// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/kit/KitSetCommand.h"

#include "tools/orvik/common/FileBytes.h"
#include "tools/orvik/common/InputFiles.h"
#include "tools/orvik/common/ResultText.h"
#include "tools/orvik/common/ToolConstants.h"
#include "tools/orvik/common/ToolError.h"
#include "tools/orvik/kit/KitNewCommand.h"
#include "tools/orvik/kit/PadAssignment.h"
#include "tools/orvik/kit/PadSampleLoader.h"
#include "tools/orvik/kit/SettingParser.h"
#include "tools/orvik/wiring/Wiring.h"

#include <array>
#include <climits>
#include <cstdio>
#include <memory>

namespace orvik {

namespace {

// Runs in two stages: first the arguments are parsed and checked for conflicts, then the opened
// kit is changed in memory and compared with its former image. Sample loads and clears come first,
// then names, then settings, so explicit names and values have the last word. The result goes to
// disk only when the comparison finds a difference, and an error thrown before that leaves the
// file untouched.
std::string padLabel(int pad) {
    return "pad " + std::to_string(pad + FIRST_PAD_NUMBER);
}

} // namespace

void KitSetCommand::run(const Options& options) {
    KitNewCommand::requireKitName(options.kitPath);
    options.shaping.check();
    const std::vector<std::uint8_t> image =
        FileBytes::read(options.kitPath, "kit file", static_cast<std::uint64_t>(INT_MAX));

    enum class Change { None, Load, Clear };
    // Value initialisation yields the enumerator with value 0, so None must stay first for pads to
    // start out unchanged.
    std::array<Change, PAD_COUNT> change{};
    std::array<std::string, PAD_COUNT> files;
    InputFiles samples;
    for (const std::string& text : options.pads) {
        const PadAssignment a = PadAssignment::parse(text);
        if (change[static_cast<std::size_t>(a.pad)] != Change::None) {
            throw ToolError(padLabel(a.pad) + " is given more than once", ExitCode::Usage);
        }
        FileBytes::requireReadable(a.path, "sample file for " + padLabel(a.pad));
        samples.add(a.path, "sample file for " + padLabel(a.pad));
        change[static_cast<std::size_t>(a.pad)] = Change::Load;
        files[static_cast<std::size_t>(a.pad)] = a.path;
    }
    samples.refuseOutput(options.kitPath);
    for (const std::string& text : options.clears) {
        const int pad = PadAssignment::padIndexOf(text);
        if (pad < 0) {
            throw ToolError("--clear \"" + text + "\": pad number is outside 1-16",
                            ExitCode::Usage);
        }
        // Loads and clears share one array, so a pad can't be both loaded and cleared, nor cleared
        // twice.
        if (change[static_cast<std::size_t>(pad)] != Change::None) {
            throw ToolError(padLabel(pad) + " is given more than once", ExitCode::Usage);
        }
        change[static_cast<std::size_t>(pad)] = Change::Clear;
    }
    // Names are tracked apart from loads and clears, because naming a pad in the same command as
    // loading or clearing it is allowed.
    std::array<bool, PAD_COUNT> named{};
    std::vector<std::pair<int, std::string>> names;
    for (const std::string& text : options.names) {
        // The first '=' splits here, so the text may hold more of them: "3=A=B" names pad 3 "A=B".
        // "3=" gives an empty name.
        const auto eq = text.find('=');
        const int pad =
            eq == std::string::npos ? -1 : PadAssignment::padIndexOf(text.substr(0, eq));
        if (pad < 0) {
            throw ToolError("--name \"" + text + "\": expected N=TEXT with N 1-16",
                            ExitCode::Usage);
        }
        if (named[static_cast<std::size_t>(pad)]) {
            throw ToolError(padLabel(pad) + " is named more than once", ExitCode::Usage);
        }
        named[static_cast<std::size_t>(pad)] = true;
        names.emplace_back(pad, text.substr(eq + 1));
    }

    std::unique_ptr<KitBuilder> kit = Wiring::makeKitBuilder();
    const int result = kit->open(image);
    if (result != 0) {
        throw ToolError("cannot edit kit file '" + options.kitPath +
                            "': " + ResultText::kitRejection(result),
                        ExitCode::Input);
    }
    // Taken after opening and before any edit. Comparing two images from the same builder shows
    // real changes only, whereas the bytes read from disk could differ just in how they were
    // written.
    const std::vector<std::uint8_t> unchanged = kit->kitImage();
    SettingParser parser(*kit);
    std::vector<ParameterLookup::Setting> settings;
    // All settings are parsed before the first edit, so a bad one stops the command before any
    // sample is loaded or pad cleared.
    for (const std::string& text : options.settings) {
        settings.push_back(parser.parse(text));
    }

    PadSampleLoader loader(*kit, options.convert, options.shaping);
    for (int pad = 0; pad < PAD_COUNT; ++pad) {
        if (change[static_cast<std::size_t>(pad)] == Change::Load) {
            loader.load(pad, files[static_cast<std::size_t>(pad)]);
        } else if (change[static_cast<std::size_t>(pad)] == Change::Clear) {
            kit->clearPad(pad);
            std::printf("%s: cleared\n", padLabel(pad).c_str());
        }
    }
    // Names must follow the loads and clears, or those could overwrite a name given here.
    for (const auto& [pad, name] : names) {
        kit->setPadName(pad, name);
        std::printf("%s: named %s\n", padLabel(pad).c_str(), name.c_str());
    }
    const ParameterLookup& lookup = parser.lookup();
    for (const auto& s : settings) {
        // The echo shows the builder's own display text for the value, which may read differently
        // from what was typed.
        kit->setParameter(s.index, s.value);
        std::printf("%s = %s\n", lookup.nameOf(s.index).c_str(),
                    kit->displayOf(s.index, s.value).c_str());
    }
    // Settings that repeat current values, or edits that cancel out, end here without touching the
    // file.
    const std::vector<std::uint8_t> edited = kit->kitImage();
    if (edited == unchanged) {
        std::printf("Unchanged %s: it already holds all that\n", options.kitPath.c_str());
        return;
    }
    FileBytes::writeAtomically(options.kitPath, edited);
    std::printf("Updated %s\n", options.kitPath.c_str());
}

} // namespace orvik
