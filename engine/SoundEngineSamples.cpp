// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
//
// Loading a WAV or AIFF file into a pad, and clearing a pad: the sound engine's side of the
// editor's L and C buttons.

#include "engine/EditorLink.h"
#include "engine/ExclusiveAccess.h"
#include "engine/SoundEngine.h"
#include "files/FileConstants.h"
#include "files/PathText.h"
#include "files/SampleFileReader.h"
#include "files/SampleRateHalver.h"
#include "files/SampleSlot.h"

#include <cstring>

namespace orvik {

namespace {

const FileFilter SAMPLE_FILTERS[] = {
    {"Wave files", "*.WAV"},
    {"AIFF files", "*.AIF"},
    {"All Files", "*.*"},
};

// How a file name's extension is read: as WAV, as AIFF, or not at all.
enum class SampleFormat { Wave, Aiff, Unknown };

SampleFormat formatOf(const char* path) {
    char ext[EXTENSION_LENGTH + 1];
    extensionOf(path, ext);
    if (std::strcmp(ext, "wav") == 0 || std::strcmp(ext, "WAV") == 0) {
        return SampleFormat::Wave;
    }
    if (std::strcmp(ext, "aif") == 0 || std::strcmp(ext, "AIF") == 0) {
        return SampleFormat::Aiff;
    }
    return SampleFormat::Unknown;
}

// The pad's name: the file title without its last four characters, kept to 255 bytes and cut
// where no UTF-8 character is split.
void nameFromTitle(const char* title, char* nameOut) {
    std::size_t length = std::strlen(title);
    length = length > NAME_SUFFIX_LENGTH ? length - NAME_SUFFIX_LENGTH : 0;
    if (length > PAD_NAME_SIZE - 1) {
        length = PAD_NAME_SIZE - 1;
        // Back off over continuation bytes to the start of the character that was cut.
        const auto isContinuation = [](char c) {
            return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
        };
        if (isContinuation(title[length])) {
            while (length > 0 && isContinuation(title[length])) {
                --length;
            }
        }
    }
    std::memcpy(nameOut, title, length);
    nameOut[length] = '\0';
}

void setName(char* nameOut, const char* text) {
    if (nameOut != nullptr) {
        std::strncpy(nameOut, text, PAD_NAME_SIZE - 1);
        nameOut[PAD_NAME_SIZE - 1] = '\0';
    }
}

} // namespace

FileDialogRequest SoundEngine::sampleDialogRequest() const {
    FileDialogRequest request;
    request.title = SAMPLE_DIALOG_TITLE;
    request.filters = SAMPLE_FILTERS;
    request.filterCount = static_cast<int>(sizeof SAMPLE_FILTERS / sizeof SAMPLE_FILTERS[0]);
    request.initialFolder = samplePath;
    request.defaultExtension = SAMPLE_DEFAULT_EXTENSION;
    return request;
}

void SoundEngine::loadPadSampleFromPath(int pad, const char* path, char* nameOut) {
    if (pad < 0 || pad >= PAD_COUNT || !sampleSlots || path == nullptr) {
        return;
    }
    // The file is read and checked before the busy flag is taken, so a slow disk never keeps
    // the audio thread or a parameter write waiting.
    SampleSlot fresh;
    fresh.prepareSlot();
    const char* failure = nullptr;
    const SampleFormat format = formatOf(path);
    // Different faults, one message to the user.
    if (format == SampleFormat::Unknown) { // NOLINT(bugprone-branch-clone)
        failure = BAD_FILE_TEXT;
    } else if (readSampleFile(fresh, path, format == SampleFormat::Wave ? 1 : 0) != READ_OK ||
               fresh.rate == 0) {
        failure = BAD_FILE_TEXT;
    } else if (fresh.channels > PAD_SAMPLE_CHANNELS) {
        failure = NOT_MONO_TEXT;
    } else if (fresh.bitsPerSample != PAD_SAMPLE_BITS) {
        failure = NOT_16BIT_TEXT;
    } else if (!fitSampleRate(fresh)) {
        failure = BAD_FILE_TEXT;
    }

    char name[PAD_NAME_SIZE];
    if (failure != nullptr) {
        // A failed load leaves the pad empty.
        fresh.clearSlot();
        setName(name, failure);
    } else {
        nameFromTitle(fileNameOf(path), name);
    }
    // The pad's old frames come back in `fresh` and are freed after the flag is free again.
    swapPadSample(pad, fresh, nameOut, name);
    if (failure == nullptr) {
        copyFolderOf(path, samplePath, PATH_TEXT_SIZE);
    }
}

void SoundEngine::swapPadSample(int pad, SampleSlot& fresh, char* nameOut, const char* name) {
    if (pad < 0 || pad >= PAD_COUNT || !sampleSlots) {
        return;
    }
    const std::lock_guard<std::mutex> hold(kitOperations);
    {
        const ExclusiveAccess access(*this);
        SampleSlot& slot = sampleSlots[pad];
        if (fresh.frames != nullptr || slot.frames != nullptr) {
            slot.swapContent(fresh);
        }
        slot.prepared = 1;
        padSampleFormat[pad] = &slot;
        padSampleData[pad] = slot.frames;
    }
    // The name is written while no save can read it.
    if (name != nullptr) {
        setName(nameOut, name);
    }
}

void SoundEngine::clearPadSample(int pad) {
    if (pad < 0 || pad >= PAD_COUNT || !sampleSlots) {
        return;
    }
    SampleSlot old; // freed after the flag is free again
    const std::lock_guard<std::mutex> hold(kitOperations);
    const ExclusiveAccess access(*this);
    if (sampleSlots[pad].frames != nullptr) {
        sampleSlots[pad].swapContent(old);
    }
    padSampleData[pad] = nullptr;
}

} // namespace orvik
