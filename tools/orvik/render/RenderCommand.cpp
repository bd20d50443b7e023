// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/render/RenderCommand.h"

#include "params/ParamConstants.h"
#include "tools/orvik/common/AudioFileWriter.h"
#include "tools/orvik/common/FileBytes.h"
#include "tools/orvik/common/InputFiles.h"
#include "tools/orvik/common/Interruption.h"
#include "tools/orvik/common/ResultText.h"
#include "tools/orvik/common/ToolError.h"
#include "tools/orvik/render/MidiSchedule.h"
#include "tools/orvik/render/NoteMap.h"
#include "tools/orvik/render/PluginBinary.h"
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
            // Stem s takes output 2 + s. run() refuses --stems for a plug-in with too few outputs,
            // so this index exists whenever there are stems.
            const float* one[1] = {outputs[STEREO_CHANNELS + static_cast<int>(s)]};
            stems_[s]->writePlanar(one, frames);
        }
    }

private:
    // Both references are borrowed, so the writers must outlive the sink.
    AudioFileWriter& mix_;
    std::vector<std::unique_ptr<AudioFileWriter>>& stems_;
};

// Sends one output, or the stereo pair, to a file.
class OutputSink : public RenderSink {
public:
    OutputSink(AudioFileWriter& file, int firstOutput) : file_(file), first_(firstOutput) {}

    void write(const float* const* outputs, int outputCount, std::int64_t frames) override {
        // The second index is clamped to the last output, so the pair stays inside the array even
        // when the chosen output is the last one.
        const float* channels[STEREO_CHANNELS] = {outputs[first_],
                                                  outputs[std::min(first_ + 1, outputCount - 1)]};
        file_.writePlanar(channels, frames);
    }

private:
    AudioFileWriter& file_;
    int first_;
};

std::string levelText(float peak) {
    // Zero is caught first because its logarithm is minus infinity. A peak of 1.0 reads 0.0 dBFS,
    // 0.5 reads -6.0, and 2.0 reads 6.0 with the remark.
    if (peak <= 0.0f) {
        return "silent";
    }
    char text[48];
    std::snprintf(text, sizeof text, "%.1f dBFS%s", 20.0 * std::log10(peak),
                  peak > 1.0f ? " (above full scale)" : "");
    return text;
}

int paramOf(int pad, int kind) {
    // Parameters lie pad after pad, so the zero-based pad number selects a block and the kind a
    // place within it.
    return pad * PARAMS_PER_PAD + kind;
}

} // namespace

std::string RenderCommand::stemPath(const std::string& outputPath, int hostOutput) {
    const auto slash = outputPath.find_last_of('/');
    const auto dot = outputPath.find_last_of('.');
    // A dot counts as the start of an extension only in the last path component and not as its
    // first character. "out/mix.wav" with output 3 becomes "out/mix-3.wav", while "a.b/mix"
    // becomes "a.b/mix-3.wav" and "out/.mix" becomes "out/.mix-3.wav".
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
        // Replacement works byte by byte, so a character of two UTF-8 bytes becomes two
        // underscores.
        name += plain ? c : '_';
        if (name.size() >= PAD_STEM_NAME_LENGTH) {
            break;
        }
    }
    // Trailing spaces go last, because the length limit can itself leave one at the end. A name of
    // spaces alone becomes empty, and the file is then called by its number only.
    while (!name.empty() && name.back() == ' ') {
        name.pop_back();
    }
    char number[16];
    // The number comes first, which keeps pads of the same name apart and stops a name that begins
    // with a dot from making a hidden file.
    std::snprintf(number, sizeof number, "%02d", pad + FIRST_PAD_NUMBER);
    return std::string(number) + (name.empty() ? "" : "-" + name) + ".wav";
}

// Does a whole render: reads and checks the inputs, settles every output path, renders the mix
// with its stems, renders each wanted pad alone, then commits the files and prints the report.
// Problems that can be found early are thrown before any audio file is opened, and commits wait
// until all rendering is done, so a late failure in a pad stem also stops the mix from being
// committed.
void RenderCommand::run(const Options& options) {
    // A render can run for minutes: SIGINT and SIGTERM end it cleanly, checked
    // between blocks. The kit commands keep the default (their outputs are
    // unnamed until complete, so the signal leaves nothing either).
    Interruption::install();
    const std::vector<std::uint8_t> kit =
        FileBytes::read(options.kitPath, "kit file", static_cast<std::uint64_t>(INT_MAX));
    if (kit.empty()) {
        throw ToolError("kit file '" + options.kitPath + "' is empty", ExitCode::Input);
    }
    MidiSchedule schedule = MidiSchedule::load(options.midiPath);
    InputFiles inputs;
    inputs.add(options.kitPath, "kit file");
    inputs.add(options.midiPath, "MIDI file");
    if (schedule.messages().empty() && options.seconds <= 0.0) {
        // Nothing to play and no length asked for: most likely a damaged file.
        throw ToolError("MIDI file '" + options.midiPath +
                            "' holds no notes or other channel messages (use --seconds to render "
                            "silence)",
                        ExitCode::Input);
    }
    // Mapping comes before the counts below, so they and all the renders see the notes the plug-in
    // will receive.
    schedule.mapNotes(NoteMap::parse(options.maps, kit).table());

    // Notes that reach no pad, counted by note.
    std::map<int, int> unplayed;
    int unplayedCount = 0;
    std::map<int, int> padHits; // pad: notes on it
    for (const auto& m : schedule.messages()) {
        // A note-on with velocity 0 is a note-off and must not count as a played note.
        if (!m.isNoteOn()) {
            continue;
        }
        if (m.bytes[1] < FIRST_PAD_NOTE || m.bytes[1] > LAST_PAD_NOTE) {
            ++unplayed[m.bytes[1]];
            ++unplayedCount;
        } else {
            // Keys are zero-based pad numbers: the lowest pad note gives 0.
            ++padHits[m.bytes[1] - FIRST_PAD_NOTE];
        }
    }
    std::string unplayedText;
    for (const auto& [note, count] : unplayed) {
        // The map is ordered, so notes are listed upwards: two of note 35 and one of note 60 give
        // "35 (2x), 60".
        unplayedText += (unplayedText.empty() ? "" : ", ") + std::to_string(note) +
                        (count > 1 ? " (" + std::to_string(count) + "x)" : "");
    }
    const std::string unplayedMessage =
        std::to_string(unplayedCount) + " note" + (unplayedCount == 1 ? "" : "s") +
        " outside 36-51 played no pad (notes " + unplayedText +
        "); --map gm folds General MIDI drums onto the pads, --map FROM=TO moves a note";
    // With --strict the message is an error here, before any output exists; otherwise it is
    // printed as a warning after the report.
    if (options.strict && unplayedCount > 0) {
        throw ToolError(unplayedMessage, ExitCode::Input);
    }

    // Refused before anything is written: a render that could pass what a WAV
    // file holds (a damaged file's event hours after the last note).
    RenderSession::Options ro;
    ro.sampleRate = options.rate;
    ro.blockSize = options.blockSize;
    ro.seconds = options.seconds;
    // A stereo frame takes 6 bytes as 24-bit PCM and 8 as float. The stems have no more channels
    // than the mix, so the mix is the file that sets the limit.
    const std::uint64_t bytesPerFrame = std::uint64_t{STEREO_CHANNELS} * (options.pcm24 ? 3u : 4u);
    const auto longest = static_cast<std::uint64_t>(RenderSession::longestFrames(schedule, ro));
    // Dividing the limit avoids a product that could overflow. In float at 48 kHz the limit is
    // reached after roughly 3.1 hours.
    if (longest > (MAX_RIFF_BYTES - WAV_HEADER_ALLOWANCE) / bytesPerFrame) {
        char text[200];
        // The text begins with a quote mark because it closes the one opened before the path in
        // the exception below.
        std::snprintf(text, sizeof text,
                      "': a render of up to %.0f s would pass 4 GiB, the most a WAV file holds "
                      "(--seconds renders a shorter part)",
                      static_cast<double>(longest) / options.rate);
        throw ToolError("MIDI file '" + options.midiPath + text, ExitCode::Input);
    }

    const std::string pluginPath =
        options.pluginPath.empty() ? PluginLocator::defaultPath() : options.pluginPath;
    // The plug-in joins the inputs so that no output path can be one that overwrites it.
    inputs.add(pluginPath, "plug-in");
    PluginBinary::requireComplete(pluginPath);

    // What the pads hold: notes on a pad with no sample make no sound, and
    // the pad stems are of the pads that are loaded, not muted, and played.
    KitContents contents;
    // The contents read here serve the rest of the run: which pads are loaded, their mute and
    // output settings, and their names for the stem files.
    const int rejection = Wiring::makeKitInspector()->read(kit, contents);
    if (rejection != 0) {
        throw ToolError("the plug-in rejected kit file '" + options.kitPath +
                            "': " + ResultText::kitRejection(rejection),
                        ExitCode::Input);
    }
    std::vector<int> stemPads;
    std::string emptyText;
    int emptyCount = 0;
    int playable = 0;
    for (const auto& [p, count] : padHits) {
        if (!contents.pads[static_cast<std::size_t>(p)].loaded) {
            emptyText += (emptyText.empty() ? "" : ", ") + std::to_string(p + FIRST_PAD_NUMBER) +
                         (count > 1 ? " (" + std::to_string(count) + "x)" : "");
            emptyCount += count;
            continue;
        }
        // Notes on muted pads count as playable too, since mute is looked at only for the choice
        // of pad stems.
        playable += count;
        if (!options.padStemsFolder.empty() &&
            contents.parameters[static_cast<std::size_t>(paramOf(p, KIND_MUTE))].display != "on") {
            stemPads.push_back(p);
        }
    }
    const std::string emptyMessage =
        std::to_string(emptyCount) + " note" + (emptyCount == 1 ? "" : "s") +
        " played pads that hold no sample (pad " + emptyText + ") and made no sound";
    if (options.strict && emptyCount > 0) {
        throw ToolError(emptyMessage, ExitCode::Input);
    }
    // An explicit length lets such a render go ahead, even though it may be silent.
    if (playable == 0 && options.seconds <= 0.0) {
        throw ToolError("MIDI file '" + options.midiPath +
                            "' has no note that plays a pad with a sample (use --seconds to "
                            "render it anyway)",
                        ExitCode::Input);
    }

    // Every file this render writes, checked against every input before the
    // first of them is created.
    std::vector<std::string> stemPaths;
    if (options.stems) {
        for (int o = STEREO_CHANNELS; o < FRAME_CHANNELS; ++o) {
            // File names count outputs from 1, so the first stem, at index 2, ends in "-3".
            stemPaths.push_back(stemPath(options.outputPath, o + 1));
        }
    }
    std::vector<std::string> padStemPaths;
    for (int p : stemPads) {
        // The paths are in the order of stemPads, and the solo loop below relies on the shared
        // index.
        padStemPaths.push_back((std::filesystem::path(options.padStemsFolder) /
                                padStemName(p, contents.pads[static_cast<std::size_t>(p)].name))
                                   .string());
    }
    // Nor may two outputs be one file (a pad stem named like the mix beside it).
    const auto resolved = [](const std::string& path) {
        std::error_code ec;
        // Resolving links and ".." makes two spellings of one file compare equal, such as
        // "a/../mix.wav" and "mix.wav". The weak form is needed because an output usually does not
        // exist yet.
        const std::filesystem::path full = std::filesystem::weakly_canonical(path, ec);
        return ec ? std::filesystem::path(path) : full;
    };
    std::set<std::filesystem::path> written{resolved(options.outputPath)};
    inputs.refuseOutput(options.outputPath);
    for (const auto& paths : {stemPaths, padStemPaths}) {
        for (const std::string& path : paths) {
            inputs.refuseOutput(path);
            // The set already holds the mix, so a failed insert means a clash with the mix or with
            // an earlier stem.
            if (!written.insert(resolved(path)).second) {
                throw ToolError("output '" + path + "' would be written twice by this render",
                                ExitCode::Usage);
            }
        }
    }
    if (!options.padStemsFolder.empty()) {
        std::error_code ec;
        // The folder is made only after all paths have passed. One that already exists is no
        // error.
        std::filesystem::create_directories(options.padStemsFolder, ec);
        if (ec) {
            throw ToolError("cannot make folder '" + options.padStemsFolder + "': " + ec.message(),
                            ExitCode::Output);
        }
    }

    std::unique_ptr<PluginInstance> plugin = Wiring::openPlugin(pluginPath);
    RenderSession session(*plugin, schedule, ro);
    session.prepare(&kit);

    // The output count is known only once the plug-in is open, so this check cannot come earlier,
    // but it still precedes the first writer.
    const int outputs = plugin->getOutputCount();
    if (options.stems && outputs < FRAME_CHANNELS) {
        throw ToolError("--stems needs a plug-in with " + std::to_string(FRAME_CHANNELS) +
                            " outputs; this one has " + std::to_string(outputs),
                        ExitCode::Failure);
    }
    const auto encoding =
        options.pcm24 ? AudioFileWriter::Encoding::Pcm24 : AudioFileWriter::Encoding::Float32;
    AudioFileWriter mix(options.outputPath, options.rate, STEREO_CHANNELS, encoding);
    std::vector<std::unique_ptr<AudioFileWriter>> stems;
    if (options.stems) {
        for (const std::string& path : stemPaths) {
            stems.push_back(std::make_unique<AudioFileWriter>(path, options.rate, 1, encoding));
        }
    }

    FileSink sink(mix, stems);
    ProgressBar bar(stdout);
    const RenderSession::Result result =
        session.run(sink, [&bar](double fraction) { bar.update(fraction); });
    // The bar is wiped before the report is printed on the same stream.
    bar.finish();

    // Each pad alone: every other pad muted, so chokes and voice stealing
    // still happen as in the mix, and exactly as long as the mix.
    std::vector<std::unique_ptr<AudioFileWriter>> padStems;
    std::vector<std::string> silentPads;
    for (std::size_t s = 0; s < stemPads.size(); ++s) {
        const int p = stemPads[s];
        // A fresh builder for each pad starts from the original kit, so mutes set for the previous
        // pad do not carry over.
        std::unique_ptr<KitBuilder> solo = Wiring::makeKitBuilder();
        if (solo->open(kit) != 0) {
            throw ToolError("the kit could not be read again for pad stems", ExitCode::Failure);
        }
        for (int q = 0; q < PAD_COUNT; ++q) {
            if (q != p) {
                solo->setParameter(paramOf(q, KIND_MUTE), 1.0f);
            }
        }
        const std::vector<std::uint8_t> image = solo->kitImage();
        // The stored value runs from 0 to 1 over five choices, so 0.75 gives 3; rounding absorbs
        // small float errors.
        const int output = static_cast<int>(std::lround(
            contents.parameters[static_cast<std::size_t>(paramOf(p, KIND_OUTPUT))].value * 4.0));
        // Choice 0 is the stereo pair and choices 1 to 4 are the single outputs at index 2 to 5,
        // so choice 3 reads index 4.
        const int first = output == 0 ? 0 : STEREO_CHANNELS + output - 1;
        auto file = std::make_unique<AudioFileWriter>(padStemPaths[s], options.rate,
                                                      output == 0 ? STEREO_CHANNELS : 1, encoding);
        // A new instance keeps voices and other state left from the mix or an earlier pad out of
        // this stem.
        std::unique_ptr<PluginInstance> alone = Wiring::openPlugin(pluginPath);
        RenderSession::Options so = ro;
        // The length comes from the frames the mix really produced, including its tail, not from
        // the option, which may be unset.
        so.seconds = static_cast<double>(result.frames) / options.rate;
        RenderSession soloSession(*alone, schedule, so);
        soloSession.prepare(&image);
        OutputSink soloSink(*file, first);
        const RenderSession::Result r = soloSession.run(soloSink);
        // Only the outputs that go into this file are measured: two for the stereo pair, one
        // otherwise.
        const float peak = *std::max_element(r.peaks.begin() + first,
                                             r.peaks.begin() + first + (output == 0 ? 2 : 1));
        // A silent stem's writer is dropped without a commit, and the pad is named in the report
        // instead.
        if (peak > 0.0f) {
            padStems.push_back(std::move(file));
        } else {
            silentPads.push_back(std::to_string(p + FIRST_PAD_NUMBER));
        }
    }

    Interruption::check(); // a signal after the last block still writes nothing
    // The mix last: a new mix means the stems beside it are of the same render.
    for (auto& s : padStems) {
        s->commit();
    }
    for (auto& s : stems) {
        s->commit();
    }
    mix.commit();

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
    // A tail that reached its limit is reported, since the end of the file may then cut off sound
    // that was still ringing.
    if (result.tailCapped) {
        std::printf("The plug-in had not fallen silent; the tail was cut after %.0f s.\n",
                    MAX_TAIL_SECONDS);
    }
    // Guards the division when no elapsed time was measured. A 60 s render done in 2 s shows
    // 30.0x.
    if (result.wallSeconds > 0.0) {
        std::printf("Speed: %.1fx real time\n", seconds / result.wallSeconds);
    }
    // The report is flushed before the warnings go to stderr, so that they follow it when both
    // streams share a terminal or file.
    std::fflush(stdout);
    if (unplayedCount > 0) {
        std::fprintf(stderr, "orvik: warning: %s\n", unplayedMessage.c_str());
    }
    if (emptyCount > 0) {
        std::fprintf(stderr, "orvik: warning: %s\n", emptyMessage.c_str());
    }
}

} // namespace orvik
