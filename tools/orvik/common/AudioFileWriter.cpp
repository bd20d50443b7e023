// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/common/AudioFileWriter.h"

#include "tools/orvik/common/FloatWavStream.h"
#include "tools/orvik/common/ToolError.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <unistd.h>

namespace orvik {

namespace {

// Writes audio through one of two back ends chosen in the constructor: FloatWavStream for float
// data under a non-AIFF name, libsndfile for the rest. Just one of floatWav_ and file_ is set
// after construction, and each write method and commit branches on that. Both back ends write to
// the descriptor of temp_, and frames_ counts what was accepted. commit must come last: it closes
// the back end first and then lets temp_ take the final name.
bool isAiffName(const std::string& path) {
    const auto dot = path.find_last_of('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) {
        return false;
    }
    std::string ext = path.substr(dot + 1);
    // Lower-casing makes ".AIF" match too. The lambda takes unsigned char because tolower is
    // undefined for negative char values.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == "aif" || ext == "aiff";
}

int subtypeOf(AudioFileWriter::Encoding e) {
    switch (e) {
    case AudioFileWriter::Encoding::Float32:
        return SF_FORMAT_FLOAT;
    case AudioFileWriter::Encoding::Pcm24:
        return SF_FORMAT_PCM_24;
    case AudioFileWriter::Encoding::Pcm16:
        break;
    }
    return SF_FORMAT_PCM_16;
}

} // namespace

AudioFileWriter::AudioFileWriter(const std::string& path, int rate, int channels, Encoding encoding)
    : temp_(path), channels_(channels) {
    SF_INFO info = {};
    info.samplerate = rate;
    info.channels = channels;
    // Float AIFF does not come this way; it is written by libsndfile below. On this path file_
    // stays null.
    if (encoding == Encoding::Float32 && !isAiffName(path)) {
        floatWav_ = std::make_unique<FloatWavStream>(temp_.descriptor(), rate, channels);
        return;
    }
    info.format = (isAiffName(path) ? SF_FORMAT_AIFF : SF_FORMAT_WAV) | subtypeOf(encoding);
    if (!sf_format_check(&info)) {
        throw ToolError("cannot write '" + path + "': unsupported audio format", ExitCode::Output);
    }
    // libsndfile closes the copy it is given; the file's own descriptor stays
    // open for the commit, which names the file.
    const int copy = dup(temp_.descriptor());
    file_ = copy < 0 ? nullptr : sf_open_fd(copy, SFM_WRITE, &info, SF_TRUE);
    if (!file_) {
        if (copy >= 0) {
            close(copy);
        }
        throw ToolError("cannot write '" + path + "': " + sf_strerror(nullptr), ExitCode::Output);
    }
    // Samples beyond full scale are clipped rather than wrapped in integer files.
    sf_command(file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

// file_ is still set only when commit did not close it. temp_ is a member, so it is destroyed
// after this body, once the handle is closed.
AudioFileWriter::~AudioFileWriter() {
    if (file_) {
        sf_close(file_);
    }
}

// libsndfile reports how many frames it took, and a short count means failure. frames_ grows only
// after a full write.
void AudioFileWriter::check(std::int64_t written, std::int64_t wanted) {
    if (written != wanted) {
        throw ToolError("cannot write '" + path() + "': " + sf_strerror(file_), ExitCode::Output);
    }
    frames_ += written;
}

void AudioFileWriter::write(const float* interleaved, std::int64_t frames) {
    if (floatWav_) {
        floatWav_->write(interleaved, frames);
        frames_ += frames;
        return;
    }
    check(sf_writef_float(file_, interleaved, frames), frames);
}

void AudioFileWriter::writePlanar(const float* const* channels, std::int64_t frames) {
    if (floatWav_) {
        floatWav_->writePlanar(channels, frames);
        frames_ += frames;
        return;
    }
    // The buffer only grows, so equal or shorter blocks reuse it. 512 stereo frames need 1024
    // floats.
    if (scratchFrames_ < frames) {
        scratch_ = std::make_unique<float[]>(static_cast<std::size_t>(frames * channels_));
        scratchFrames_ = frames;
    }
    for (std::int64_t f = 0; f < frames; ++f) {
        for (int c = 0; c < channels_; ++c) {
            // Frame by frame, channels side by side: in stereo, frame 3 of channel 1 lands at
            // index 7.
            scratch_[f * channels_ + c] = channels[c][f];
        }
    }
    write(scratch_.get(), frames);
}

void AudioFileWriter::write16(const std::int16_t* interleaved, std::int64_t frames) {
    // In this mode file_ is null, so the call must stop here and not reach libsndfile.
    if (floatWav_) {
        throw ToolError("cannot write '" + path() + "': 16-bit frames into a float file",
                        ExitCode::Output);
    }
    check(sf_writef_short(file_, interleaved, frames), frames);
}

void AudioFileWriter::commit() {
    if (floatWav_) {
        floatWav_->finish();
        temp_.commit();
        return;
    }
    sf_write_sync(file_);
    // Closing completes the header with the final lengths, so it must succeed before the file
    // takes its real name.
    const int closed = sf_close(file_);
    // Cleared before the error test, because the handle is gone even if closing failed; otherwise
    // the destructor would close it again. For the same reason the message is built from the error
    // number and not from the handle.
    file_ = nullptr;
    if (closed != 0) {
        throw ToolError("cannot write '" + path() + "': " + sf_error_number(closed),
                        ExitCode::Output);
    }
    temp_.commit();
}

} // namespace orvik
