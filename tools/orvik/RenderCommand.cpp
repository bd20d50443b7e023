// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/RenderCommand.h"

#include "tools/orvik/AudioFileWriter.h"
#include "tools/orvik/FileBytes.h"
#include "tools/orvik/MidiSchedule.h"
#include "tools/orvik/PluginLocator.h"
#include "tools/orvik/ProgressBar.h"
#include "tools/orvik/RenderSession.h"
#include "tools/orvik/ToolError.h"
#include "tools/orvik/Wiring.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace orvik {

namespace {

// Sends output 0/1 to the stereo file and outputs 2..5 to their stems.
class FileSink : public RenderSink {
public:
    // Keeps references only, so the mix writer and the stem list must outlive the sink. run
    // declares both before it.
    FileSink(AudioFileWriter& mix, std::vector<std::unique_ptr<AudioFileWriter>>& stems)
        : mix_(mix), stems_(stems) {}

    // Both sides come from outputs[0] when outputCount is 1, since min(1, 0) is 0; with two or
    // more outputs the right side is outputs[1].
    void write(const float* const* outputs, int outputCount, std::int64_t frames) override {
        // A mono instrument's single output goes to both sides of the mix.
        const float* pair[STEREO_OUTPUTS] = {outputs[0], outputs[std::min(1, outputCount - 1)]};
        mix_.writePlanar(pair, frames);
        for (std::size_t s = 0; s < stems_.size(); ++s) {
            // Stem 0 reads output 2, stem 3 output 5. There is no bounds check here: run refuses
            // stems for a plug-in with fewer than six outputs before it fills the list.
            const float* one[1] = {outputs[FIRST_STEM_OUTPUT + static_cast<int>(s)]};
            stems_[s]->writePlanar(one, frames);
        }
    }

private:
    AudioFileWriter& mix_;
    std::vector<std::unique_ptr<AudioFileWriter>>& stems_;
};

std::string levelText(float peak) {
    // Zero has no finite logarithm, so it gets a word instead. Otherwise 1.0 reads as 0.0 dBFS,
    // 0.5 as -6.0 and 2.0 as 6.0 with the full-scale note.
    if (peak <= 0.0f) {
        return "silent";
    }
    char text[48];
    std::snprintf(text, sizeof text, "%.1f dBFS%s", 20.0 * std::log10(peak),
                  peak > 1.0f ? " (above full scale)" : "");
    return text;
}

} // namespace

std::string RenderCommand::stemPath(const std::string& outputPath, int hostOutput) {
    const auto slash = outputPath.find_last_of('/');
    const auto dot = outputPath.find_last_of('.');
    // A dot counts as an extension only if it lies in the file name and, after a folder, is not
    // its first character. "my.dir/out" has its dot before the slash, so host output 3 gives
    // "my.dir/out-3.wav".
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    const std::string stem = hasExtension ? outputPath.substr(0, dot) : outputPath;
    const std::string extension = hasExtension ? outputPath.substr(dot) : ".wav";
    return stem + "-" + std::to_string(hostOutput) + extension;
}

void RenderCommand::run(const Options& options) {
    const std::vector<std::uint8_t> kit =
        FileBytes::read(options.kitPath, "kit file", static_cast<std::uint64_t>(INT_MAX));
    if (kit.empty()) {
        throw ToolError("kit file '" + options.kitPath + "' is empty");
    }
    const MidiSchedule schedule = MidiSchedule::load(options.midiPath);
    // Both conditions must hold: an empty schedule with a length of 4 seconds still renders 4
    // seconds.
    if (schedule.messages().empty() && options.seconds <= 0.0) {
        // Nothing to play and no length asked for: most likely a damaged file.
        throw ToolError("MIDI file '" + options.midiPath +
                        "' holds no notes or other channel messages (use --seconds to render "
                        "silence)");
    }
    const std::string pluginPath =
        options.pluginPath.empty() ? PluginLocator::defaultPath() : options.pluginPath;
    FileBytes::requireReadable(pluginPath, "plug-in");

    // The plug-in, like the schedule and the kit bytes, is declared before the session and so
    // destroyed after it.
    std::unique_ptr<PluginInstance> plugin = Wiring::openPlugin(pluginPath);
    RenderSession::Options ro;
    ro.sampleRate = options.rate;
    ro.blockSize = options.blockSize;
    ro.seconds = options.seconds;
    RenderSession session(*plugin, schedule, ro);
    session.prepare(&kit);

    // Tested before any writer is opened, so a plug-in with too few outputs leaves no output file,
    // temporary or otherwise.
    const int outputs = plugin->getOutputCount();
    if (options.stems && outputs < PLUGIN_OUTPUTS) {
        throw ToolError("--stems needs a plug-in with " + std::to_string(PLUGIN_OUTPUTS) +
                        " outputs; this one has " + std::to_string(outputs));
    }
    const auto encoding =
        options.pcm24 ? AudioFileWriter::Encoding::Pcm24 : AudioFileWriter::Encoding::Float32;
    AudioFileWriter mix(options.outputPath, options.rate, STEREO_OUTPUTS, encoding);
    std::vector<std::unique_ptr<AudioFileWriter>> stems;
    if (options.stems) {
        // o is the 0-based output and the name uses o + 1: outputs 2 to 5 of "out.wav" go to
        // "out-3.wav" to "out-6.wav". The order of this list is what FileSink uses to match stems
        // to outputs.
        for (int o = FIRST_STEM_OUTPUT; o < PLUGIN_OUTPUTS; ++o) {
            stems.push_back(std::make_unique<AudioFileWriter>(stemPath(options.outputPath, o + 1),
                                                              options.rate, 1, encoding));
        }
    }

    // The stem list is complete by now; the sink refers to it rather than copying it.
    FileSink sink(mix, stems);
    ProgressBar bar(stdout);
    const RenderSession::Result result =
        session.run(sink, [&bar](double fraction) { bar.update(fraction); });
    bar.finish();

    // No file gets its real name until the whole render has returned, so an exception during
    // rendering leaves nothing under the requested names.
    mix.commit();
    for (auto& s : stems) {
        s->commit();
    }

    // Length comes from the frames actually rendered, not from the requested seconds: 132300
    // frames at 44100 Hz print as 3.000 s.
    const double seconds = static_cast<double>(result.frames) / options.rate;
    std::printf("Rendered %.3f s (%lld frames at %d Hz) to %s\n", seconds,
                static_cast<long long>(result.frames), options.rate, options.outputPath.c_str());
    for (const auto& s : stems) {
        std::printf("  stem %s\n", s->path().c_str());
    }
    std::printf("Peak level per output:\n");
    // Peaks are listed for every output in the result, with or without stems, numbered from 1 to
    // match the stem file names.
    for (std::size_t o = 0; o < result.peaks.size(); ++o) {
        std::printf("  output %zu: %s\n", o + 1, levelText(result.peaks[o]).c_str());
    }
    if (result.tailCapped) {
        std::printf("The plug-in had not fallen silent; the tail was cut after %.0f s.\n",
                    MAX_TAIL_SECONDS);
    }
    // Guards the division when no time was measured. 3 s of audio rendered in 0.5 s prints 6.0x.
    if (result.wallSeconds > 0.0) {
        std::printf("Speed: %.1fx real time\n", seconds / result.wallSeconds);
    }
}

} // namespace orvik
