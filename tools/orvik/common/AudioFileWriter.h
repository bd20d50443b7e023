// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "tools/orvik/common/TempFile.h"

#include <cstdint>
#include <memory>
#include <string>

typedef struct sf_private_tag SNDFILE;

namespace orvik {

class FloatWavStream;

// Writes an audio file with libsndfile, frame by frame as it is produced,
// under a temporary name that becomes the real name only on commit(): a
// failed or abandoned write leaves no file. The container follows the file
// name (.aif/.aiff AIFF, anything else WAV); float WAVs are written here, in
// the header form every reader takes without complaint.
class AudioFileWriter {
public:
    enum class Encoding { Float32, Pcm24, Pcm16 };

    // Opens the temporary file; throws ToolError when it cannot be created.
    AudioFileWriter(const std::string& path, int rate, int channels, Encoding encoding);
    ~AudioFileWriter();
    AudioFileWriter(const AudioFileWriter&) = delete;
    AudioFileWriter& operator=(const AudioFileWriter&) = delete;

    // Interleaved frames, full scale at +-1.0.
    void write(const float* interleaved, std::int64_t frames);
    // Separate channel buffers (channels() of them), full scale at +-1.0.
    void writePlanar(const float* const* channels, std::int64_t frames);
    // Interleaved 16-bit frames, written unchanged.
    void write16(const std::int16_t* interleaved, std::int64_t frames);

    // Finishes the file and gives it its real name; throws on failure.
    void commit();

    int channels() const { return channels_; }
    std::int64_t framesWritten() const { return frames_; }
    const std::string& path() const { return temp_.finalPath(); }

private:
    TempFile temp_;
    SNDFILE* file_ = nullptr;
    std::unique_ptr<FloatWavStream> floatWav_;
    int channels_ = 0;
    std::int64_t frames_ = 0;
    std::unique_ptr<float[]> scratch_;
    std::int64_t scratchFrames_ = 0;

    void check(std::int64_t written, std::int64_t wanted);
};

} // namespace orvik
