// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/import/KitImportCommand.h"

#include "params/ParamConstants.h"
#include "tools/orvik/common/FileBytes.h"
#include "tools/orvik/common/InputFiles.h"
#include "tools/orvik/common/ToolError.h"
#include "tools/orvik/import/DrumKitReader.h"
#include "tools/orvik/import/PadMapper.h"
#include "tools/orvik/kit/KitNewCommand.h"
#include "tools/orvik/kit/PadSampleLoader.h"
#include "tools/orvik/kit/SettingParser.h"
#include "tools/orvik/wiring/Wiring.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

namespace orvik {

namespace {

int paramOf(int pad, int kind) {
    return pad * PARAMS_PER_PAD + kind;
}

// The kit without the sample files that are not there (and without the
// instruments left with none), each named; without skipMissing, one error
// naming them all.
DrumKit withoutMissingSamples(const DrumKit& kit, bool skipMissing) {
    DrumKit kept = kit;
    kept.instruments.clear();
    std::vector<std::string> missing;
    for (const DrumKit::Instrument& in : kit.instruments) {
        DrumKit::Instrument i = in;
        i.layers.clear();
        for (const DrumKit::Layer& l : in.layers) {
            std::error_code ec;
            if (std::filesystem::exists(l.path, ec)) {
                i.layers.push_back(l);
            } else {
                missing.push_back(l.path + " (\"" + in.name + "\")");
            }
        }
        if (!i.layers.empty()) {
            kept.instruments.push_back(i);
        }
    }
    if (missing.empty()) {
        return kept;
    }
    if (!skipMissing) {
        std::string list;
        for (const std::string& m : missing) {
            list += "\n  " + m;
        }
        throw ToolError(std::to_string(missing.size()) + " sample file" +
                            (missing.size() == 1 ? " is" : "s are") +
                            " missing (--skip-missing imports the rest):" + list,
                        ExitCode::Input);
    }
    for (const std::string& m : missing) {
        std::fprintf(stderr, "orvik: warning: skipped missing sample %s\n", m.c_str());
    }
    if (kept.instruments.empty()) {
        throw ToolError("no sample file of the kit is there", ExitCode::Input);
    }
    return kept;
}

} // namespace

void KitImportCommand::run(const Options& options) {
    KitNewCommand::requireKitName(options.outputPath);
    options.shaping.check();
    if (!(options.layerVelocity >= 0.0 && options.layerVelocity <= 1.0)) {
        throw ToolError("--layer-velocity takes a velocity 0..1", ExitCode::Usage);
    }
    const DrumKit kit =
        withoutMissingSamples(DrumKitReader::read(options.sourcePath), options.skipMissing);
    InputFiles inputs;
    if (!kit.xmlPath.empty()) {
        inputs.add(kit.xmlPath, "drum kit");
    }
    for (const DrumKit::Instrument& in : kit.instruments) {
        for (const DrumKit::Layer& l : in.layers) {
            inputs.add(l.path, "sample file of \"" + in.name + "\"");
        }
    }
    inputs.refuseOutput(options.outputPath);
    const PadMapper::Mapping mapping = PadMapper::map(kit, options.maps);

    std::unique_ptr<KitBuilder> builder = Wiring::makeKitBuilder();
    SettingParser parser(*builder);
    std::vector<ParameterLookup::Setting> settings;
    for (const std::string& text : options.settings) {
        settings.push_back(parser.parse(text));
    }

    std::printf("Importing %s (%zu instruments)\n",
                kit.name.empty() ? options.sourcePath.c_str() : kit.name.c_str(),
                kit.instruments.size());
    // Level only attenuates, so a gain above 1 plays at full level.
    std::array<double, PAD_COUNT> gains{};
    std::array<const DrumKit::Layer*, PAD_COUNT> layers{};
    for (int pad = 0; pad < PAD_COUNT; ++pad) {
        const int i = mapping[static_cast<std::size_t>(pad)].instrument;
        if (i < 0) {
            continue;
        }
        const DrumKit::Instrument& in = kit.instruments[static_cast<std::size_t>(i)];
        layers[static_cast<std::size_t>(pad)] = DrumKitReader::layerFor(in, options.layerVelocity);
        gains[static_cast<std::size_t>(pad)] =
            in.gain * layers[static_cast<std::size_t>(pad)]->gain;
    }

    PadSampleLoader loader(*builder, true, options.shaping);
    std::map<int, int> chokeGroups; // the kit's mute group -> choke group 1..5
    std::vector<std::string> notes;
    std::vector<std::string> mappingLines;
    for (int pad = 0; pad < PAD_COUNT; ++pad) {
        const PadMapper::Choice& c = mapping[static_cast<std::size_t>(pad)];
        if (c.instrument < 0) {
            continue;
        }
        const DrumKit::Instrument& in = kit.instruments[static_cast<std::size_t>(c.instrument)];
        const DrumKit::Layer& layer = *layers[static_cast<std::size_t>(pad)];
        loader.load(pad, layer.path);
        builder->setPadName(pad, in.name);
        const double gain = gains[static_cast<std::size_t>(pad)];
        builder->setParameter(paramOf(pad, KIND_LEVEL), static_cast<float>(std::min(gain, 1.0)));
        if (gain > 1.0) {
            char text[160];
            std::snprintf(
                text, sizeof text,
                "pad %d: the kit's gain %.2f is above what Level reaches; it plays at 100%%",
                pad + FIRST_PAD_NUMBER, gain);
            notes.push_back(text);
        }
        builder->setParameter(paramOf(pad, KIND_PAN), static_cast<float>((in.pan + 1.0) / 2.0));
        if (in.muted) {
            builder->setParameter(paramOf(pad, KIND_MUTE), 1.0f);
        }
        if (in.muteGroup >= 0) {
            auto it = chokeGroups.find(in.muteGroup);
            if (it == chokeGroups.end() &&
                static_cast<int>(chokeGroups.size()) < CHOKE_GROUP_COUNT) {
                it = chokeGroups.emplace(in.muteGroup, static_cast<int>(chokeGroups.size()) + 1)
                         .first;
            }
            if (it != chokeGroups.end()) {
                builder->setParameter(paramOf(pad, KIND_CHOKE_GROUP),
                                      static_cast<float>(it->second) / CHOKE_GROUP_COUNT);
            } else {
                notes.push_back("mute group " + std::to_string(in.muteGroup) + " of \"" + in.name +
                                "\" left out: a kit has only 5 choke groups");
            }
        }
        char line[512];
        std::snprintf(line, sizeof line, "  pad %2d (note %d)  #%-3d %-32s %-8s %s", pad + 1,
                      FIRST_PAD_NOTE + pad, c.instrument + 1, in.name.c_str(),
                      PadMapper::reasonText(c.reason),
                      std::filesystem::path(layer.path).filename().string().c_str());
        std::string text = line;
        if (in.layers.size() > 1) {
            std::snprintf(line, sizeof line, "  (layer %.2f-%.2f of %zu)", layer.minVelocity,
                          layer.maxVelocity, in.layers.size());
            text += line;
        }
        auto shown = [&](int kind) {
            const int index = paramOf(pad, kind);
            return builder->displayOf(index, builder->parameter(index));
        };
        text += "  level " + shown(KIND_LEVEL) + "%  pan " + shown(KIND_PAN);
        if (in.muteGroup >= 0 && chokeGroups.count(in.muteGroup) != 0) {
            text += "  choke group " + std::to_string(chokeGroups[in.muteGroup]);
        }
        if (in.muted) {
            text += "  muted";
        }
        mappingLines.push_back(text);
    }
    std::printf("Mapping:\n");
    for (const std::string& l : mappingLines) {
        std::printf("%s\n", l.c_str());
    }
    std::vector<bool> used(kit.instruments.size(), false);
    for (const auto& c : mapping) {
        if (c.instrument >= 0) {
            used[static_cast<std::size_t>(c.instrument)] = true;
        }
    }
    for (std::size_t i = 0; i < used.size(); ++i) {
        if (!used[i]) {
            std::printf("  left out: #%zu %s (no pad free; --map %zu=PAD puts it on one)\n", i + 1,
                        kit.instruments[i].name.c_str(), i + 1);
        }
    }
    for (const std::string& n : notes) {
        std::printf("  note: %s\n", n.c_str());
    }
    for (const auto& s : settings) {
        builder->setParameter(s.index, s.value);
    }
    FileBytes::writeAtomically(options.outputPath, builder->kitImage());
    std::printf("Wrote %s\n", options.outputPath.c_str());
}

} // namespace orvik
