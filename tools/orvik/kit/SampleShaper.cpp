// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/kit/SampleShaper.h"

#include "tools/orvik/common/AudioFileWriter.h"
#include "tools/orvik/common/FileBytes.h"
#include "tools/orvik/common/ToolConstants.h"
#include "tools/orvik/common/ToolError.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace orvik {

namespace {

// Edits a sample in memory: the file is read whole and mixed to mono, then cut, trimmed, reversed,
// faded and normalised in that fixed order, and written as 32-bit float at its own rate. The order
// matters, since the fade must land on the end as heard after reversing, and the peak is measured
// on what remains after all other steps. shape does not call Options::check itself, so the caller
// runs it first. summary words the same steps in the same order.
struct SndfileCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};

// Amplitude decibels, 20 per factor of ten: 0 gives 1.0, -6 about 0.501 and -20 gives 0.1.
double fromDb(double db) {
    return std::pow(10.0, db / 20.0);
}

} // namespace

// A negative start or end means that the option was not given, so the two are compared only when
// both are set.
void SampleShaper::Options::check() const {
    if (start >= 0.0 && end >= 0.0 && end <= start) {
        throw ToolError("--end must lie after --start", ExitCode::Usage);
    }
    // The finiteness test is needed for NaN, which would pass the comparison with 0.
    if (normalize && (!std::isfinite(normalizeDb) || normalizeDb > 0.0)) {
        throw ToolError("--normalize takes a peak level in dBFS at or below 0, e.g. -1",
                        ExitCode::Usage);
    }
}

std::string SampleShaper::Options::summary() const {
    std::string s;
    auto add = [&s](const std::string& part) { s += (s.empty() ? "" : ", ") + part; };
    char text[64];
    if (start >= 0.0 || end >= 0.0) {
        if (end >= 0.0) {
            // An unset start is shown as zero: an end of 1.5 alone gives "cut 0.000-1.500 s".
            std::snprintf(text, sizeof text, "cut %.3f-%.3f s", std::max(0.0, start), end);
        } else {
            std::snprintf(text, sizeof text, "cut from %.3f s", start);
        }
        add(text);
    }
    if (trimSilence) {
        add("silence trimmed");
    }
    if (reverse) {
        add("reversed");
    }
    if (fadeOutMs > 0.0) {
        std::snprintf(text, sizeof text, "%g ms fade-out", fadeOutMs);
        add(text);
    }
    if (normalize) {
        std::snprintf(text, sizeof text, "normalised to %g dBFS", normalizeDb);
        add(text);
    }
    return s;
}

void SampleShaper::shape(const std::string& inputPath, const std::string& outputPath,
                         const Options& options) {
    FileBytes::requireReadable(inputPath, "sample file");
    SF_INFO info = {};
    std::unique_ptr<SNDFILE, SndfileCloser> in(sf_open(inputPath.c_str(), SFM_READ, &info));
    if (!in) {
        throw ToolError("cannot shape '" + inputPath + "': " + sf_strerror(nullptr),
                        ExitCode::Input);
    }
    if (info.channels < 1 || info.samplerate < 1 || info.frames < 1) {
        throw ToolError("cannot shape '" + inputPath + "': the file holds no audio",
                        ExitCode::Input);
    }
    // Dividing the limit avoids the product of frames and channels, which could overflow for a
    // huge header value. It also bounds the allocation below.
    if (info.frames > SHAPE_MAX_SAMPLES / info.channels) {
        throw ToolError("cannot shape '" + inputPath + "': it is too long for a drum sample",
                        ExitCode::Input);
    }
    // Mixed to mono first, as the conversion would, so that a normalised
    // sample peaks where asked once it is on a pad.
    const std::size_t sourceChannels = static_cast<std::size_t>(info.channels);
    std::vector<double> interleaved(static_cast<std::size_t>(info.frames) * sourceChannels);
    const sf_count_t got = sf_readf_double(in.get(), interleaved.data(), info.frames);
    // An error result below zero would turn into an enormous size_t, so it is raised to 0 first.
    // The count may be lower than the header promised, and the rest works with what was read.
    std::size_t frames = static_cast<std::size_t>(std::max<sf_count_t>(got, 0));
    std::vector<double> data(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        double sum = 0.0;
        for (std::size_t c = 0; c < sourceChannels; ++c) {
            sum += interleaved[f * sourceChannels + c];
        }
        data[f] = sum / static_cast<double>(sourceChannels);
    }
    interleaved = {};
    constexpr std::size_t CHANNELS = 1;

    // Cut to start..end.
    const double rate = info.samplerate;
    std::size_t first = 0;
    std::size_t last = frames; // one past
    if (options.start >= 0.0) {
        // Seconds become the nearest frame: 0.25 s at 44100 Hz is frame 11025.
        first = static_cast<std::size_t>(std::llround(options.start * rate));
    }
    if (options.end >= 0.0) {
        // An end past the file is cut back to its length, whereas a start past it is caught by the
        // next check.
        last = std::min(frames, static_cast<std::size_t>(std::llround(options.end * rate)));
    }
    // Also catches two times that round to the same frame, and a file from which no frames could
    // be read.
    if (first >= last) {
        throw ToolError("cannot shape '" + inputPath + "': --start/--end leave nothing of its " +
                            std::to_string(static_cast<double>(frames) / rate).substr(0, 5) + " s",
                        ExitCode::Input);
    }
    // Trim: frames where every channel stays below the silence level go.
    if (options.trimSilence) {
        const double level = fromDb(TRIM_SILENCE_DB);
        auto loud = [&](std::size_t f) {
            for (std::size_t c = 0; c < CHANNELS; ++c) {
                if (std::fabs(data[f * CHANNELS + c]) >= level) {
                    return true;
                }
            }
            return false;
        };
        // On silent input this loop runs first up to last, the next one does nothing, and the
        // check after them reports it.
        while (first < last && !loud(first)) {
            ++first;
        }
        // last is one past the kept range, so the frame tested is last - 1. Quiet stretches
        // between loud frames stay.
        while (last > first && !loud(last - 1)) {
            --last;
        }
        if (first >= last) {
            throw ToolError("cannot shape '" + inputPath + "': it is silent throughout (below " +
                                std::to_string(static_cast<int>(TRIM_SILENCE_DB)) + " dBFS)",
                            ExitCode::Input);
        }
    }
    std::vector<double> out(data.begin() + static_cast<std::ptrdiff_t>(first * CHANNELS),
                            data.begin() + static_cast<std::ptrdiff_t>(last * CHANNELS));
    // From here on frames is the length of out. It is at least 1, because an empty range has
    // thrown above, so frames - 1 below cannot wrap.
    frames = last - first;
    if (options.reverse) {
        // The indices meet in the middle: five frames swap 0 with 4 and 1 with 3, and frame 2
        // stays.
        for (std::size_t a = 0, b = frames - 1; a < b; ++a, --b) {
            for (std::size_t c = 0; c < CHANNELS; ++c) {
                std::swap(out[a * CHANNELS + c], out[b * CHANNELS + c]);
            }
        }
    }
    if (options.fadeOutMs > 0.0) {
        // Clipped to the sample, in doubles first so that no length can overflow.
        const double wanted = options.fadeOutMs * rate / 1000.0;
        const bool clipped = wanted > static_cast<double>(frames);
        // 10 ms at 44100 Hz is 441 frames. A fade that rounds to 0 frames leaves the sound
        // unchanged.
        const std::size_t fade = clipped ? frames : static_cast<std::size_t>(std::llround(wanted));
        if (clipped) {
            // Pushes out buffered progress lines first, so the warning on stderr appears after
            // them.
            std::fflush(stdout);
            std::fprintf(stderr,
                         "orvik: warning: --fade-out %g ms is longer than '%s' (%.1f ms); the "
                         "fade covers the whole sample\n",
                         options.fadeOutMs, inputPath.c_str(),
                         1000.0 * static_cast<double>(frames) / rate);
        }
        // Linear to zero on the last frame.
        for (std::size_t i = 0; i < fade; ++i) {
            // Counts from the start of the fade: 4 frames at the end of 100 are frames 96 to 99,
            // with gains 0.75, 0.5, 0.25 and 0.
            const std::size_t f = frames - fade + i;
            const double g =
                fade > 1 ? 1.0 - static_cast<double>(i + 1) / static_cast<double>(fade) : 0.0;
            for (std::size_t c = 0; c < CHANNELS; ++c) {
                out[f * CHANNELS + c] *= g;
            }
        }
    }
    if (options.normalize) {
        double peak = 0.0;
        for (double v : out) {
            peak = std::max(peak, std::fabs(v));
        }
        // A sample of zeros has no peak to scale, and dividing by it would fill the output with
        // NaN.
        if (peak > 0.0) {
            // One gain for the whole sample: a peak of 0.25 with a target of 0 dBFS gives 4.
            const double g = fromDb(options.normalizeDb) / peak;
            for (double& v : out) {
                v *= g;
            }
        }
    }

    // Float output leaves the rounding to 16 bits to the later conversion, so it happens only
    // once.
    std::vector<float> samples(out.begin(), out.end());
    AudioFileWriter w(outputPath, info.samplerate, 1, AudioFileWriter::Encoding::Float32);
    w.write(samples.data(), static_cast<std::int64_t>(frames));
    w.commit();
}

} // namespace orvik
