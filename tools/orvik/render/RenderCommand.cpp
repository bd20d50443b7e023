// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/render/RenderCommand.h"

#include "params/ParamConstants.h"
#include "tools/orvik/common/AudioFileWriter.h"
#include "tools/orvik/common/FileBytes.h"
#include "tools/orvik/common/ResultText.h"
#include "tools/orvik/common/ToolError.h"
#include "tools/orvik/render/MidiSchedule.h"
#include "tools/orvik/render/NoteMap.h"
#include "tools/orvik/render/PluginLocator.h"
#include "tools/orvik/render/ProgressBar.h"
#include "tools/orvik/render/RenderSession.h"
#include "tools/orvik/wiring/Wiring.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace orvik {

namespace {

// The longest pad name kept in a stem's file name.
constexpr std::size_t PAD_STEM_NAME_LENGTH = 64;

// Sends output 0/1 to the stereo file and outputs 2..5 to their stems.
class FileSink : public RenderSink {
public:
    FileSink(AudioFileWriter& mix, std::vector<std::unique_ptr<AudioFileWriter>>& stems)
        : mix_(mix), stems_(stems) {}

    void write(const float* const* outputs, int outputCount, std::int64_t frames) override {
        // A mono instrument's single output goes to both sides of the mix.
        const float* pair[STEREO_CHANNELS] = {outputs[0], outputs[std::min(1, outputCount - 1)]};
        mix_.writePlanar(pair, frames);
        for (std::size_t s = 0; s < stems_.size(); ++s) {
            const float* one[1] = {outputs[STEREO_CHANNELS + static_cast<int>(s)]};
            stems_[s]->writePlanar(one, frames);
        }
    }

private:
    AudioFileWriter& mix_;
    std::vector<std::unique_ptr<AudioFileWriter>>& stems_;
};

// Sends one output, or the stereo pair, to a file.
class OutputSink : public RenderSink {
public:
    OutputSink(AudioFileWriter& file, int firstOutput) : file_(file), first_(firstOutput) {}

    void write(const float* const* outputs, int outputCount, std::int64_t frames) override {
        const float* channels[STEREO_CHANNELS] = {outputs[first_],
                                                  outputs[std::min(first_ + 1, outputCount - 1)]};
        file_.writePlanar(channels, frames);
    }

private:
    AudioFileWriter& file_;
    int first_;
};

std::string levelText(float peak) {
    if (peak <= 0.0f) {
        return "silent";
    }
    char text[48];
    std::snprintf(text, sizeof text, "%.1f dBFS%s", 20.0 * std::log10(peak),
                  peak > 1.0f ? " (above full scale)" : "");
    return text;
}

int paramOf(int pad, int kind) {
    return pad * PARAMS_PER_PAD + kind;
}

} // namespace

std::string RenderCommand::stemPath(const std::string& outputPath, int hostOutput) {
    const auto slash = outputPath.find_last_of('/');
    const auto dot = outputPath.find_last_of('.');
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    const std::string stem = hasExtension ? outputPath.substr(0, dot) : outputPath;
    const std::string extension = hasExtension ? outputPath.substr(dot) : ".wav";
    return stem + "-" + std::to_string(hostOutput) + extension;
}

std::string RenderCommand::padStemName(int pad, const std::string& padName) {
    // The name comes from the kit file: only plain characters reach the file
    // system, so no name can climb out of the folder or hide the file.
    std::string name;
    for (char c : padName) {
        const unsigned char u = static_cast<unsigned char>(c);
        const bool plain = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') ||
                           (u >= 'A' && u <= 'Z') || c == ' ' || c == '-' || c == '_' || c == '(' ||
                           c == ')' || c == '+' || c == ',' || c == '.';
        name += plain ? c : '_';
        if (name.size() >= PAD_STEM_NAME_LENGTH) {
            break;
        }
    }
    while (!name.empty() && name.back() == ' ') {
        name.pop_back();
    }
    char number[16];
    std::snprintf(number, sizeof number, "%02d", pad + FIRST_PAD_NUMBER);
    return std::string(number) + (name.empty() ? "" : "-" + name) + ".wav";
}

void RenderCommand::run(const Options& options) {
    const std::vector<std::uint8_t> kit =
        FileBytes::read(options.kitPath, "kit file", static_cast<std::uint64_t>(INT_MAX));
    if (kit.empty()) {
        throw ToolError("kit file '" + options.kitPath + "' is empty");
    }
    MidiSchedule schedule = MidiSchedule::load(options.midiPath);
    if (schedule.messages().empty() && options.seconds <= 0.0) {
        // Nothing to play and no length asked for: most likely a damaged file.
        throw ToolError("MIDI file '" + options.midiPath +
                        "' holds no notes or other channel messages (use --seconds to render "
                        "silence)");
    }
    schedule.mapNotes(NoteMap::parse(options.maps, kit).table());

    // Notes that reach no pad, counted by note.
    std::map<int, int> unplayed;
    int unplayedCount = 0;
    std::set<int> padsHit;
    for (const auto& m : schedule.messages()) {
        if (!m.isNoteOn()) {
            continue;
        }
        if (m.bytes[1] < FIRST_PAD_NOTE || m.bytes[1] > LAST_PAD_NOTE) {
            ++unplayed[m.bytes[1]];
            ++unplayedCount;
        } else {
            padsHit.insert(m.bytes[1] - FIRST_PAD_NOTE);
        }
    }
    std::string unplayedText;
    for (const auto& [note, count] : unplayed) {
        unplayedText += (unplayedText.empty() ? "" : ", ") + std::to_string(note) +
                        (count > 1 ? " (" + std::to_string(count) + "x)" : "");
    }
    const std::string unplayedMessage =
        std::to_string(unplayedCount) + " note" + (unplayedCount == 1 ? "" : "s") +
        " outside 36-51 played no pad (notes " + unplayedText +
        "); --map gm folds General MIDI drums onto the pads, --map FROM=TO moves a note";
    if (options.strict && unplayedCount > 0) {
        throw ToolError(unplayedMessage);
    }

    const std::string pluginPath =
        options.pluginPath.empty() ? PluginLocator::defaultPath() : options.pluginPath;
    FileBytes::requireReadable(pluginPath, "plug-in");

    // What the pads hold, for the pad stems: loaded, not muted, and played.
    std::vector<int> stemPads;
    KitContents contents;
    if (!options.padStemsFolder.empty()) {
        const int result = Wiring::makeKitInspector()->read(kit, contents);
        if (result != 0) {
            throw ToolError("the plug-in rejected kit file '" + options.kitPath +
                            "': " + ResultText::kitRejection(result));
        }
        for (int p : padsHit) {
            if (contents.pads[static_cast<std::size_t>(p)].loaded &&
                contents.parameters[static_cast<std::size_t>(paramOf(p, KIND_MUTE))].display !=
                    "on") {
                stemPads.push_back(p);
            }
        }
        std::error_code ec;
        std::filesystem::create_directories(options.padStemsFolder, ec);
        if (ec) {
            throw ToolError("cannot make folder '" + options.padStemsFolder + "': " + ec.message());
        }
    }

    std::unique_ptr<PluginInstance> plugin = Wiring::openPlugin(pluginPath);
    RenderSession::Options ro;
    ro.sampleRate = options.rate;
    ro.blockSize = options.blockSize;
    ro.seconds = options.seconds;
    RenderSession session(*plugin, schedule, ro);
    session.prepare(&kit);

    const int outputs = plugin->getOutputCount();
    if (options.stems && outputs < FRAME_CHANNELS) {
        throw ToolError("--stems needs a plug-in with " + std::to_string(FRAME_CHANNELS) +
                        " outputs; this one has " + std::to_string(outputs));
    }
    const auto encoding =
        options.pcm24 ? AudioFileWriter::Encoding::Pcm24 : AudioFileWriter::Encoding::Float32;
    AudioFileWriter mix(options.outputPath, options.rate, STEREO_CHANNELS, encoding);
    std::vector<std::unique_ptr<AudioFileWriter>> stems;
    if (options.stems) {
        for (int o = STEREO_CHANNELS; o < FRAME_CHANNELS; ++o) {
            stems.push_back(std::make_unique<AudioFileWriter>(stemPath(options.outputPath, o + 1),
                                                              options.rate, 1, encoding));
        }
    }

    FileSink sink(mix, stems);
    ProgressBar bar(stdout);
    const RenderSession::Result result =
        session.run(sink, [&bar](double fraction) { bar.update(fraction); });
    bar.finish();

    // Each pad alone: every other pad muted, so chokes and voice stealing
    // still happen as in the mix, and exactly as long as the mix.
    std::vector<std::unique_ptr<AudioFileWriter>> padStems;
    std::vector<std::string> silentPads;
    for (int p : stemPads) {
        std::unique_ptr<KitBuilder> solo = Wiring::makeKitBuilder();
        if (solo->open(kit) != 0) {
            throw ToolError("the kit could not be read again for pad stems");
        }
        for (int q = 0; q < PAD_COUNT; ++q) {
            if (q != p) {
                solo->setParameter(paramOf(q, KIND_MUTE), 1.0f);
            }
        }
        const std::vector<std::uint8_t> image = solo->kitImage();
        const int output = static_cast<int>(std::lround(
            contents.parameters[static_cast<std::size_t>(paramOf(p, KIND_OUTPUT))].value * 4.0));
        const int first = output == 0 ? 0 : STEREO_CHANNELS + output - 1;
        const std::string path = (std::filesystem::path(options.padStemsFolder) /
                                  padStemName(p, contents.pads[static_cast<std::size_t>(p)].name))
                                     .string();
        auto file = std::make_unique<AudioFileWriter>(path, options.rate,
                                                      output == 0 ? STEREO_CHANNELS : 1, encoding);
        std::unique_ptr<PluginInstance> alone = Wiring::openPlugin(pluginPath);
        RenderSession::Options so = ro;
        so.seconds = static_cast<double>(result.frames) / options.rate;
        RenderSession soloSession(*alone, schedule, so);
        soloSession.prepare(&image);
        OutputSink soloSink(*file, first);
        const RenderSession::Result r = soloSession.run(soloSink);
        const float peak = *std::max_element(r.peaks.begin() + first,
                                             r.peaks.begin() + first + (output == 0 ? 2 : 1));
        if (peak > 0.0f) {
            padStems.push_back(std::move(file));
        } else {
            silentPads.push_back(std::to_string(p + FIRST_PAD_NUMBER));
        }
    }

    mix.commit();
    for (auto& s : stems) {
        s->commit();
    }
    for (auto& s : padStems) {
        s->commit();
    }

    const double seconds = static_cast<double>(result.frames) / options.rate;
    std::printf("Rendered %.3f s (%lld frames at %d Hz) to %s\n", seconds,
                static_cast<long long>(result.frames), options.rate, options.outputPath.c_str());
    for (const auto& s : stems) {
        std::printf("  stem %s\n", s->path().c_str());
    }
    for (const auto& s : padStems) {
        std::printf("  pad stem %s\n", s->path().c_str());
    }
    if (!silentPads.empty()) {
        std::string list;
        for (const auto& p : silentPads) {
            list += (list.empty() ? "" : ", ") + p;
        }
        std::printf("  no pad stem for pad %s: silent on its own\n", list.c_str());
    }
    std::printf("Peak level per output:\n");
    for (std::size_t o = 0; o < result.peaks.size(); ++o) {
        std::printf("  output %zu: %s\n", o + 1, levelText(result.peaks[o]).c_str());
    }
    if (result.tailCapped) {
        std::printf("The plug-in had not fallen silent; the tail was cut after %.0f s.\n",
                    MAX_TAIL_SECONDS);
    }
    if (result.wallSeconds > 0.0) {
        std::printf("Speed: %.1fx real time\n", seconds / result.wallSeconds);
    }
    if (unplayedCount > 0) {
        std::fflush(stdout);
        std::fprintf(stderr, "orvik: warning: %s\n", unplayedMessage.c_str());
    }
}

} // namespace orvik
