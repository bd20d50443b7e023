// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/import/KitImportCommand.h"

#include "params/ParamConstants.h"
#include "params/ParameterTemplates.h"
#include "tools/orvik/common/FileBytes.h"
#include "tools/orvik/common/GmDrumMap.h"
#include "tools/orvik/common/InputFiles.h"
#include "tools/orvik/common/TempFolder.h"
#include "tools/orvik/common/ToolError.h"
#include "tools/orvik/import/DrumKitReader.h"
#include "tools/orvik/import/LevelMapper.h"
#include "tools/orvik/import/PadMapper.h"
#include "tools/orvik/import/SamplePeak.h"
#include "tools/orvik/kit/KitNewCommand.h"
#include "tools/orvik/kit/PadSampleLoader.h"
#include "tools/orvik/kit/SampleConverter.h"
#include "tools/orvik/kit/SettingParser.h"
#include "tools/orvik/wiring/Wiring.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

namespace orvik {

namespace {

// Builds a plug-in kit from a drum kit or sample folder. The source is read and stripped of
// missing files, its instruments are mapped to pads, and one layer is chosen for each mapped pad.
// Levels are then fitted, and each pad's sample and parameters go into a builder whose image is
// written last. The mapping refers to instruments by index and the chosen layers are pointers into
// the kit, so the kit must stay unchanged once they exist. The user's own settings are applied
// after the imported ones and therefore win.
int paramOf(int pad, int kind) {
    return pad * PARAMS_PER_PAD + kind;
}

// The General MIDI drum an instrument is, for the printed mapping.
std::string drumText(int drumNote) {
    if (drumNote < 0) {
        return "";
    }
    const std::string name = GmDrumMap::nameOf(drumNote);
    return "  [drum " + std::to_string(drumNote) + (name.empty() ? "" : " " + name) + "]";
}

// How a pad should sound at each velocity, from the kit's own data: the peak
// of the layer the kit plays at that velocity, times the layer's and the
// instrument's gains and (unless the kit says not to) the velocity itself, as
// Hydrogen plays it; relative to the pad's one sample as the plug-in plays it.
// Hydrogen's pan keeps the louder side at full level, where the plug-in's pan
// raises it from half to full: the pan's gain on the louder side comes off.
LevelMapper::Response responseOf(const DrumKit::Instrument& in, double playedPeak,
                                 const std::function<double(const std::string&)>& peakOf) {
    // Pan -1..1 becomes a right share of 0..1. In the centre both shares are 0.5 and the factor is
    // 1, no correction; at pan 0.5 the shares are 0.75 and 0.25 and the factor is 1.5; hard left
    // or right gives 2.
    const double right = (in.pan + 1.0) / 2.0;
    const double louderSide = 2.0 * std::max(right, 1.0 - right);
    LevelMapper::Response r{};
    // Velocity 0 is a note-off in MIDI, so no response is computed for it.
    for (int v = 1; v <= MIDI_TOP_VELOCITY; ++v) {
        const double velocity = static_cast<double>(v) / MIDI_TOP_VELOCITY;
        // The pointer is not checked: it relies on the instrument having at least one layer, which
        // reading and the removal of missing samples both preserve.
        const DrumKit::Layer* l = DrumKitReader::layerFor(in, velocity);
        const double gain =
            peakOf(l->path) * l->gain * in.gain * (in.applyVelocity ? velocity : 1.0);
        // Subtracting decibels divides the linear gains, so the entry is the change in level the
        // pad's own sample needs at this velocity.
        r[static_cast<std::size_t>(v)] = LevelMapper::decibels(gain) -
                                         LevelMapper::decibels(playedPeak) -
                                         LevelMapper::decibels(louderSide);
    }
    return r;
}

// Each pad's Level and velocity depth, fitted to the kit's loudness at every
// velocity; one fit per pad. A folder of samples says nothing of loudness: its
// pads play at full level, whatever the velocity, as they always did.
LevelMapper::Result fitLevels(const DrumKit& kit, const PadMapper::Mapping& mapping,
                              const std::array<const DrumKit::Layer*, PAD_COUNT>& layers) {
    if (!kit.carriesLevels) {
        LevelMapper::Result none;
        // The caller indexes fits by pad number, so the vector needs an entry for each pad even
        // when nothing was fitted.
        none.fits.resize(PAD_COUNT);
        none.masterVolume = ParameterTemplates::kindDefault(PARAM_MASTER_VOL);
        return none;
    }
    // The response loop asks for a peak at each of 127 velocities, and layers can recur across
    // pads; the cache measures each path once.
    std::map<std::string, double> peaks;
    auto peakOf = [&peaks](const std::string& path) {
        auto it = peaks.find(path);
        return it != peaks.end() ? it->second
                                 : peaks.emplace(path, SamplePeak::of(path)).first->second;
    };
    // Holds one converted WAV per mapped pad and must outlive the loop's peak measurements; the
    // files go when the function returns or throws.
    const TempFolder measured;
    std::vector<LevelMapper::Response> responses;
    std::vector<int> fitted; // the pad of each response
    for (int pad = 0; pad < PAD_COUNT; ++pad) {
        const int i = mapping[static_cast<std::size_t>(pad)].instrument;
        if (i < 0) {
            continue;
        }
        // The pad's sample as the plug-in plays it: converted to 16-bit mono.
        const std::string converted =
            (std::filesystem::path(measured.path()) / (std::to_string(pad) + ".wav")).string();
        SampleConverter::convert(layers[static_cast<std::size_t>(pad)]->path, converted);
        // The peak of the converted file is the reference, while peakOf measures the kit's
        // original files for whichever layer plays at each velocity.
        responses.push_back(responseOf(kit.instruments[static_cast<std::size_t>(i)],
                                       SamplePeak::of(converted), peakOf));
        fitted.push_back(pad);
    }
    // All pads are fitted in one call because the headroom in the result is shared by the whole
    // kit.
    LevelMapper::Result result = LevelMapper().fit(responses);
    std::vector<LevelMapper::Fit> byPad(PAD_COUNT);
    for (std::size_t n = 0; n < fitted.size(); ++n) {
        // Fits come back in the order of responses, which skips unused pads. With pads 0 and 3 in
        // use, fitted is {0, 3} and fits[1] moves to byPad[3].
        byPad[static_cast<std::size_t>(fitted[n])] = result.fits[n];
    }
    result.fits = std::move(byPad);
    return result;
}

// The kit without the sample files that are not there (and without the
// instruments left with none), each named; without skipMissing, one error
// naming them all.
DrumKit withoutMissingSamples(const DrumKit& kit, bool skipMissing) {
    // Copying the whole kit first carries over its name, XML path and carriesLevels; only the
    // instruments are rebuilt.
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
        // Dropping instruments left with no layer keeps the rule that later layer lookups depend
        // on.
        if (!i.layers.empty()) {
            kept.instruments.push_back(i);
        }
    }
    if (missing.empty()) {
        return kept;
    }
    // The check waits until the whole kit has been scanned, so one run names each missing file.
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
    // Reached only with skipMissing, when no listed sample was found.
    if (kept.instruments.empty()) {
        throw ToolError("no sample file of the kit is there", ExitCode::Input);
    }
    return kept;
}

} // namespace

void KitImportCommand::run(const Options& options) {
    KitNewCommand::requireKitName(options.outputPath);
    options.shaping.check();
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused as well.
    if (!(options.layerVelocity >= 0.0 && options.layerVelocity <= 1.0)) {
        throw ToolError("--layer-velocity takes a velocity 0..1", ExitCode::Usage);
    }
    const DrumKit kit =
        withoutMissingSamples(DrumKitReader::read(options.sourcePath), options.skipMissing);
    InputFiles inputs;
    if (!kit.xmlPath.empty()) {
        inputs.add(kit.xmlPath, "drum kit");
    }
    // Each remaining layer counts as an input, including those no pad will use, so the output path
    // is checked against all of them.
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
    // Settings are parsed before any sample is converted, so a mistyped one fails early; their
    // values are kept until the end.
    for (const std::string& text : options.settings) {
        settings.push_back(parser.parse(text));
    }

    std::printf("Importing %s (%zu instruments)\n",
                kit.name.empty() ? options.sourcePath.c_str() : kit.name.c_str(),
                kit.instruments.size());
    // Entries stay null for pads without an instrument. Later loops test the instrument index
    // before they dereference one.
    std::array<const DrumKit::Layer*, PAD_COUNT> layers{};
    for (int pad = 0; pad < PAD_COUNT; ++pad) {
        const int i = mapping[static_cast<std::size_t>(pad)].instrument;
        if (i >= 0) {
            layers[static_cast<std::size_t>(pad)] = DrumKitReader::layerFor(
                kit.instruments[static_cast<std::size_t>(i)], options.layerVelocity);
        }
    }

    const LevelMapper::Result levels = fitLevels(kit, mapping, layers);

    PadSampleLoader loader(*builder, true, options.shaping);
    // Choke groups are numbered in the order the pads first meet a mute group: mute groups 7 and
    // then 2 become 1 and 2.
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
        // The converted sample remembers the drum it is for (--map gm follows it).
        loader.load(pad, layer.path, c.drumNote);
        builder->setPadName(pad, in.name);
        const LevelMapper::Fit& fit = levels.fits[static_cast<std::size_t>(pad)];
        builder->setParameter(paramOf(pad, KIND_LEVEL), fit.level);
        builder->setParameter(paramOf(pad, KIND_VCA_VEL), fit.depth);
        // Maps -1..1 onto the parameter's 0..1, so the centre 0 becomes 0.5.
        builder->setParameter(paramOf(pad, KIND_PAN), static_cast<float>((in.pan + 1.0) / 2.0));
        if (in.muted) {
            builder->setParameter(paramOf(pad, KIND_MUTE), 1.0f);
        }
        if (in.muteGroup >= 0) {
            auto it = chokeGroups.find(in.muteGroup);
            // A new number is given only while one is free. A mute group already in the map keeps
            // its number even when all are taken, so its later pads still join it.
            if (it == chokeGroups.end() &&
                static_cast<int>(chokeGroups.size()) < CHOKE_GROUP_COUNT) {
                it = chokeGroups.emplace(in.muteGroup, static_cast<int>(chokeGroups.size()) + 1)
                         .first;
            }
            if (it != chokeGroups.end()) {
                // The parameter is normalised: group 2 of 5 is stored as 0.4.
                builder->setParameter(paramOf(pad, KIND_CHOKE_GROUP),
                                      static_cast<float>(it->second) / CHOKE_GROUP_COUNT);
            } else {
                notes.push_back("mute group " + std::to_string(in.muteGroup) + " of \"" + in.name +
                                "\" left out: a kit has only 5 choke groups");
            }
        }
        char line[512];
        // snprintf cuts the text at the buffer's size, so a very long instrument or file name
        // loses its tail here. Pads and instruments are printed counting from 1.
        std::snprintf(line, sizeof line, "  pad %2d (note %d)  #%-3d %-32s %-8s %s", pad + 1,
                      FIRST_PAD_NOTE + pad, c.instrument + 1, in.name.c_str(),
                      PadMapper::reasonText(c.reason),
                      std::filesystem::path(layer.path).filename().string().c_str());
        std::string text = line + drumText(c.drumNote);
        if (in.layers.size() > 1) {
            std::snprintf(line, sizeof line, "  (layer %.2f-%.2f of %zu)", layer.minVelocity,
                          layer.maxVelocity, in.layers.size());
            text += line;
        }
        // Reads the values back from the builder, so the line shows what was stored, in the
        // plug-in's own display form. It must run after the setParameter calls above.
        auto shown = [&](int kind) {
            const int index = paramOf(pad, kind);
            return builder->displayOf(index, builder->parameter(index));
        };
        text += "  level " + shown(KIND_LEVEL) + "%  vel " + shown(KIND_VCA_VEL) + "%  pan " +
                shown(KIND_PAN);
        if (kit.carriesLevels) {
            std::snprintf(line, sizeof line, "  (the kit's peaks within %.1f dB)", fit.worstDb);
            text += line;
        }
        // The count test comes first because operator[] would add an entry for a group that was
        // left out, and the map's size decides the next free number.
        if (in.muteGroup >= 0 && chokeGroups.count(in.muteGroup) != 0) {
            text += "  choke group " + std::to_string(chokeGroups[in.muteGroup]);
        }
        if (in.muted) {
            text += "  muted";
        }
        // Lines are collected and printed after the loop, so a sample that fails to load ends the
        // import without a partial mapping on screen.
        mappingLines.push_back(text);
    }
    std::printf("Mapping:\n");
    for (const std::string& l : mappingLines) {
        std::printf("%s\n", l.c_str());
    }
    // One instrument may serve several pads, so use is marked per instrument. Those left over are
    // listed with the number that --map takes.
    std::vector<bool> used(kit.instruments.size(), false);
    for (const auto& c : mapping) {
        if (c.instrument >= 0) {
            used[static_cast<std::size_t>(c.instrument)] = true;
        }
    }
    for (std::size_t i = 0; i < used.size(); ++i) {
        if (!used[i]) {
            std::printf("  left out: #%zu %s%s (no pad free that General MIDI leaves to it; "
                        "--map %zu=PAD puts it on one)\n",
                        i + 1, kit.instruments[i].name.c_str(),
                        drumText(PadMapper::drumNoteOf(kit.instruments[i])).c_str(), i + 1);
        }
    }
    // With a headroom of 6.0 dB of which 1.0 dB is unreturned, the note says the levels sit 6.0 dB
    // below and MasterVol gives 5.0 dB back.
    if (levels.headroomDb > 0.0) {
        builder->setParameter(PARAM_MASTER_VOL, levels.masterVolume);
        char text[200];
        std::snprintf(text, sizeof text,
                      "levels sit %.1f dB below the kit's own; MasterVol %s%% gives %.1f dB back",
                      levels.headroomDb,
                      builder->displayOf(PARAM_MASTER_VOL, levels.masterVolume).c_str(),
                      levels.headroomDb - levels.unreturnedDb);
        notes.emplace_back(text);
    }
    for (const std::string& n : notes) {
        std::printf("  note: %s\n", n.c_str());
    }
    // Must follow the pad loop and the master volume, or the imported values would overwrite what
    // the user asked for.
    for (const auto& s : settings) {
        builder->setParameter(s.index, s.value);
    }
    // The image is taken once all parameters are set. An error thrown earlier in this function
    // ends it before this write.
    FileBytes::writeAtomically(options.outputPath, builder->kitImage());
    std::printf("Wrote %s\n", options.outputPath.c_str());
}

} // namespace orvik
