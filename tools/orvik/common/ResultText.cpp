// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/common/ResultText.h"

#include "files/FileConstants.h"
#include "files/PathText.h"
#include "files/SampleFileReader.h"
#include "files/SampleSlot.h"

#include <cstring>

namespace orvik {

namespace {

// Result codes and pad names left by the plug-in are turned into sentences for the user. For a
// sample, the pad name is tried first, then the extension, and only then is the file read again to
// learn the reader's own code. The conversion hint is added where converting may help and left out
// for a file that already is a converted copy.
constexpr const char* CONVERT_HINT = " (--convert turns it into 16-bit mono WAV)";

// The plug-in reads a file by the first three characters of its extension.
int waveFlagOf(const std::string& path) {
    char ext[EXTENSION_LENGTH + 1];
    extensionOf(path.c_str(), ext);
    // Only all-lower or all-upper case matches, so "Wav" gives -1. A name ending in .aiff is cut
    // to "aif" and counts as AIFF.
    if (std::strcmp(ext, "wav") == 0 || std::strcmp(ext, "WAV") == 0) {
        return 1;
    }
    if (std::strcmp(ext, "aif") == 0 || std::strcmp(ext, "AIF") == 0) {
        return 0;
    }
    return -1;
}

} // namespace

std::string ResultText::kitRejection(int code) {
    if (code == KIT_REJECTED) {
        return "the file is damaged or is not an ORVIK kit (a kit starts with \"ORVIK_01\", "
               "holds 420 parameter values and 16 pad records of 16-bit mono samples, and ends "
               "with \"ORVIK_01\"); make it again with orvik kit new or orvik kit import";
    }
    // This code says nothing about the contents, so the text does not call the kit damaged.
    if (code == KIT_FILE_IGNORED) {
        return "the file could not be opened or read";
    }
    return "the plug-in refused it (result " + std::to_string(code) + ")";
}

std::string ResultText::readerResult(int code) {
    switch (code) {
    case READ_CANNOT_OPEN:
        return "the file cannot be opened";
    case READ_NOT_WAVE:
        return "it is a RIFF file but not WAVE";
    case READ_BAD_AIFF:
        return "it is not an AIFF file the plug-in reads (FORM/AIFF with an 18-byte COMM chunk)";
    case READ_BAD_FILE:
        return "its chunks are damaged or missing, or its format chunk is not the plain 16-byte "
               "PCM one";
    case READ_SHORT:
        return "it is shorter than its header says";
    case READ_NO_RESOURCES:
        return "there was not enough memory to read it";
    default:
        return "the plug-in's reader gave result " + std::to_string(code);
    }
}

std::string ResultText::sampleRefusal(const std::string& path, const std::string& padNameText,
                                      bool converted) {
    const std::string hint = converted ? "" : CONVERT_HINT;
    const std::string file = "'" + path + "'";
    // These two names already state the cause, so the file need not be opened again.
    if (padNameText == NOT_MONO_TEXT) {
        return file + " is not mono; pads take only mono samples" + hint;
    }
    if (padNameText == NOT_16BIT_TEXT) {
        return file + " is not 16-bit; pads take only 16-bit samples" + hint;
    }
    const int isWave = waveFlagOf(path);
    if (isWave < 0) {
        return file + ": the plug-in opens only files named .wav or .aif" + hint;
    }
    SampleSlot slot;
    slot.prepareSlot();
    const int code = readSampleFile(slot, path.c_str(), isWave);
    // Copied before the slot is released, as the checks below still need it. The slot is released
    // before any of the returns, so no outcome skips it.
    const unsigned rate = slot.rate;
    slot.releaseSlot();
    // Handled apart from the other codes to leave out the hint, since a file that cannot be opened
    // cannot be converted either.
    if (code == READ_CANNOT_OPEN) {
        return file + " cannot be opened";
    }
    if (code != READ_OK) {
        return file + " is not a sample the plug-in reads: " + readerResult(code) + hint;
    }
    // The reader can report success with a rate of 0, so this needs its own check.
    if (rate == 0) {
        return file + " has a sample rate of 0" + hint;
    }
    // The second reading found nothing wrong, so the pad's own text is passed on as the only clue.
    return file + " was refused by the plug-in (" + padNameText + ")" + hint;
}

} // namespace orvik
