// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/kit/SampleConverter.h"

#include "tools/orvik/common/AudioFileWriter.h"
#include "tools/orvik/common/FileBytes.h"
#include "tools/orvik/common/ToolConstants.h"
#include "tools/orvik/common/ToolError.h"

#include <sndfile.h>
#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace orvik {

namespace {

// Reads a sound file chunk by chunk and writes it as 16-bit mono along one of two paths. Mono PCM
// of 16 or 8 bits at an accepted rate is copied value for value. Everything else is read as
// doubles, averaged to one channel, passed through soxr if the rate changes, and rounded by
// DitheredOutput. The output is committed at the very end, so an error on the way leaves through
// an exception before the commit.
constexpr double FULL_SCALE_16 = 32768.0;
constexpr double MAX_16 = 32767.0;
constexpr double MIN_16 = -32768.0;

// As the unique_ptr's deleter this closes the file on each way out, including the throws.
struct SndfileCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};

struct SoxrCloser {
    void operator()(soxr* s) const { soxr_delete(s); }
};

// Small deterministic generator (splitmix64) for the dither noise.
class DitherNoise {
public:
    explicit DitherNoise(std::uint64_t seed) : state_(seed) {}
    // Triangular noise in (-1, 1) steps of the 16-bit grid.
    double next() { return uniform() - uniform(); }

private:
    std::uint64_t state_;
    double uniform() {
        // Unsigned arithmetic wraps on overflow, which the generator relies on; only state_
        // carries over to the next call.
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        z ^= z >> 31;
        // Keeps the top 53 bits, as many as a double holds exactly, and scales them by 2^-53, so
        // the largest result is just below 1.
        return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0); // [0, 1)
    }
};

// Quantises mono doubles (full scale +-1) to 16 bits with dither and writes them.
class DitheredOutput {
public:
    // One generator serves the whole output, so the noise runs on across chunks and does not
    // restart with each write.
    explicit DitheredOutput(AudioFileWriter& out) : out_(out), noise_(DITHER_SEED) {}
    void write(const double* samples, std::size_t count) {
        buffer_.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            // Adding 0.5 before floor rounds to the nearest step. A sample of 0.5 with noise -0.7
            // becomes 16383.8 after the addition and is stored as 16383.
            const double v = std::floor(samples[i] * FULL_SCALE_16 + noise_.next() + 0.5);
            // A sample of 1.0 scales to 32768, one more than the type can hold. The clamp has to
            // come before the cast, because converting an out-of-range double is undefined.
            buffer_[i] = static_cast<std::int16_t>(std::clamp(v, MIN_16, MAX_16));
        }
        out_.write16(buffer_.data(), static_cast<std::int64_t>(count));
    }

private:
    AudioFileWriter& out_;
    DitherNoise noise_;
    std::vector<std::int16_t> buffer_;
};

// Looks at the sample encoding only, not the container, so a 16-bit FLAC qualifies as well as a
// WAV. Values of these encodings fit in a short without loss.
bool isExactSixteenBitOrLess(int format) {
    const int sub = format & SF_FORMAT_SUBMASK;
    return sub == SF_FORMAT_PCM_16 || sub == SF_FORMAT_PCM_S8 || sub == SF_FORMAT_PCM_U8;
}

} // namespace

// Above CONVERT_MAX_RATE the remainder picks the target: 88200 and 176400 divide evenly by 44100,
// while 96000 leaves 7800 and takes the other rate.
int SampleConverter::targetRate(int sourceRate) {
    if (sourceRate <= CONVERT_MAX_RATE) {
        return sourceRate;
    }
    // Multiples of 44100 stay in their family, so the ratio is a whole number.
    return sourceRate % 44100 == 0 ? CONVERT_TARGET_RATE_44K_FAMILY : CONVERT_TARGET_RATE;
}

SampleConverter::Report SampleConverter::convert(const std::string& inputPath,
                                                 const std::string& outputPath) {
    FileBytes::requireReadable(inputPath, "sample file");
    SF_INFO info = {};
    std::unique_ptr<SNDFILE, SndfileCloser> in(sf_open(inputPath.c_str(), SFM_READ, &info));
    if (!in) {
        // There is no handle after a failed open; with a null argument libsndfile reports the
        // error of that last attempt.
        throw ToolError("cannot convert '" + inputPath + "': " + sf_strerror(nullptr),
                        ExitCode::Input);
    }
    if (info.channels < 1 || info.samplerate < 1) {
        throw ToolError("cannot convert '" + inputPath + "': no channels or no sample rate",
                        ExitCode::Input);
    }
    if (info.frames < 1) {
        throw ToolError("cannot convert '" + inputPath + "': the file holds no audio",
                        ExitCode::Input);
    }

    Report report;
    report.sourceRate = info.samplerate;
    report.sourceChannels = info.channels;
    report.sourceFrames = info.frames;
    report.rate = targetRate(info.samplerate);
    report.resampled = report.rate != info.samplerate;

    AudioFileWriter out(outputPath, report.rate, 1, AudioFileWriter::Encoding::Pcm16);

    if (info.channels == 1 && !report.resampled && isExactSixteenBitOrLess(info.format)) {
        // Already on the 16-bit grid: copy the values, no noise added.
        std::vector<std::int16_t> chunk(CONVERT_CHUNK_FRAMES);
        for (;;) {
            // The file is mono here, so a frame is one value and the buffer holds a full request.
            const sf_count_t n = sf_readf_short(in.get(), chunk.data(), CONVERT_CHUNK_FRAMES);
            if (n <= 0) {
                break;
            }
            out.write16(chunk.data(), n);
        }
    } else {
        report.dithered = true;
        DitheredOutput dithered(out);
        std::unique_ptr<soxr, SoxrCloser> resampler;
        if (report.resampled) {
            soxr_error_t err = nullptr;
            const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT64_I, SOXR_FLOAT64_I);
            const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_VHQ, 0);
            // One channel is enough because the averaging runs before the resampler.
            resampler.reset(
                soxr_create(info.samplerate, report.rate, 1, &err, &io, &quality, nullptr));
            if (!resampler || err) {
                throw ToolError("cannot convert '" + inputPath +
                                    "': resampler: " + (err ? err : "unavailable"),
                                ExitCode::Input);
            }
        }
        const std::size_t channels = static_cast<std::size_t>(info.channels);
        std::vector<double> frames(CONVERT_CHUNK_FRAMES * channels);
        std::vector<double> mono(CONVERT_CHUNK_FRAMES);
        // Room for one chunk at the highest ratio the target rates allow, plus the filter's delay.
        std::vector<double> resampled(CONVERT_CHUNK_FRAMES * 2 + 1024);
        // Feeds one chunk to the resampler or, with a null src, tells it that the input has ended
        // and drains what it still holds.
        auto emitResampled = [&](const double* src, std::size_t count) {
            std::size_t consumed = 0;
            do {
                std::size_t used = 0;
                std::size_t made = 0;
                soxr_error_t err = soxr_process(resampler.get(), src ? src + consumed : nullptr,
                                                src ? count - consumed : 0, &used, resampled.data(),
                                                resampled.size(), &made);
                if (err) {
                    throw ToolError("cannot convert '" + inputPath + "': resampler: " + err,
                                    ExitCode::Input);
                }
                // soxr may take only part of the input in a call, so the loop offers the rest
                // again until the whole chunk is consumed.
                consumed += used;
                dithered.write(resampled.data(), made);
                // While flushing there is no input to count, so a call that produces nothing is
                // the only normal way out.
                if (!src && made == 0) {
                    break; // flushed
                }
            } while (!src || consumed < count);
        };
        for (;;) {
            const sf_count_t n = sf_readf_double(in.get(), frames.data(), CONVERT_CHUNK_FRAMES);
            if (n <= 0) {
                break;
            }
            for (sf_count_t f = 0; f < n; ++f) {
                double sum = 0.0;
                for (std::size_t c = 0; c < channels; ++c) {
                    // Frames are interleaved: for stereo, frame 3 is at positions 6 and 7.
                    sum += frames[static_cast<std::size_t>(f) * channels + c];
                }
                // Dividing by the channel count keeps the mix within the range of its inputs: 1.0
                // and 0.5 give 0.75.
                mono[static_cast<std::size_t>(f)] = sum / static_cast<double>(channels);
            }
            if (resampler) {
                emitResampled(mono.data(), static_cast<std::size_t>(n));
            } else {
                dithered.write(mono.data(), static_cast<std::size_t>(n));
            }
        }
        // The filter delays its output, so without this flush the end of the sound would be
        // missing.
        if (resampler) {
            emitResampled(nullptr, 0);
        }
    }

    report.frames = out.framesWritten();
    // The header's frame count was checked earlier, but decoding can still yield nothing; this
    // tests what was really written.
    if (report.frames < 1) {
        throw ToolError("cannot convert '" + inputPath + "': no audio could be read",
                        ExitCode::Input);
    }
    out.commit();
    return report;
}

} // namespace orvik
