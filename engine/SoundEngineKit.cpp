// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
//
// The kit image: the 420 parameter values, every pad's sample with its format and loop data
// and every pad's name in one little-endian byte image, used as the host chunk and as the
// content of .ovk kit files.

#include "engine/EditorLink.h"
#include "engine/ExclusiveAccess.h"
#include "engine/Rounding.h"
#include "engine/SoundEngine.h"
#include "files/ByteOrder.h"
#include "files/FileConstants.h"
#include "files/PathText.h"
#include "files/SampleSlot.h"
#include "files/SlotRestore.h"
#include "params/ParamConstants.h"
#include "params/ParameterDescriptor.h"
#include "platform/os/OsServices.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

namespace orvik {

static_assert(KIT_EMPTY_IMAGE_SIZE == 6192);

namespace {

const FileFilter KIT_FILTERS[] = {
    {"ORVIK Kits", "*.ovk"},
    {"All Files", "*.*"},
};

bool magicAt(const std::uint8_t* image, std::int64_t size, std::int64_t offset) {
    return offset >= 0 && offset + KIT_MAGIC_SIZE <= size &&
           std::memcmp(image + offset, KIT_MAGIC, KIT_MAGIC_SIZE) == 0;
}

// Sample data bytes a pad contributes: its slot's data, nothing for an empty pad.
std::int64_t padDataBytes(const SampleSlot& slot) {
    if (slot.frames == nullptr || slot.frameCount <= 0) {
        return 0;
    }
    return std::int64_t{slot.bitsPerSample / 8} * slot.channels * slot.frameCount;
}

// Whether the image is whole: both magics, no negative size, every record inside the image
// and the trailing magic right after the last one.
bool imageIsWhole(const std::uint8_t* image, std::int64_t size) {
    if (!magicAt(image, size, 0) || size < KIT_EMPTY_IMAGE_SIZE) {
        return false;
    }
    std::int64_t offset = KIT_RECORDS_OFFSET;
    for (int p = 0; p < PAD_COUNT; ++p) {
        const auto d =
            static_cast<std::int32_t>(readLe32(image + KIT_SIZES_OFFSET + std::int64_t{4} * p));
        if (d < 0) {
            return false;
        }
        offset += KIT_RECORD_HEADER_SIZE + d;
        if (offset > size) {
            return false;
        }
    }
    return magicAt(image, size, offset);
}

// Length of a text of at most limit bytes, stopping at its first zero.
std::size_t boundedLength(const char* text, std::size_t limit) {
    std::size_t n = 0;
    while (n < limit && text[n] != '\0') {
        ++n;
    }
    return n;
}

bool hasKitExtension(const char* path) {
    char ext[EXTENSION_LENGTH + 1];
    extensionOf(path, ext);
    return std::strcmp(ext, KIT_EXTENSION) == 0;
}

} // namespace

std::uint8_t* SoundEngine::serializeKit(std::int32_t* size) {
    if (size != nullptr) {
        *size = 0;
    }
    if (!sampleSlots) {
        return nullptr;
    }
    const std::lock_guard<std::mutex> hold(kitOperations);
    return buildKitImage(size);
}

// Slots change only under kitOperations, which is held, and values are atomic: the image is
// read without the busy flag while the audio goes on.
std::uint8_t* SoundEngine::buildKitImage(std::int32_t* size) {
    kitImageSize = 0;
    if (params == nullptr) {
        return nullptr;
    }
    std::int64_t dataSize[PAD_COUNT];
    std::int64_t total = KIT_EMPTY_IMAGE_SIZE;
    for (int p = 0; p < PAD_COUNT; ++p) {
        dataSize[p] = padDataBytes(sampleSlots[p]);
        total += dataSize[p];
    }
    // A pad's size and the image's size are 32-bit fields.
    if (total > std::numeric_limits<std::int32_t>::max()) {
        return nullptr;
    }
    // The buffer is kept between saves and grows only when the kit does.
    if (static_cast<std::size_t>(total) > kitImageCapacity) {
        kitImage.reset();
        kitImageCapacity = 0;
        kitImage.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(total)]);
        if (!kitImage) {
            return nullptr;
        }
        kitImageCapacity = static_cast<std::size_t>(total);
    }
    // Every byte outside the sample data is zeroed before it is filled; the data is copied
    // over whole.
    std::uint8_t* image = kitImage.get();
    std::memset(image, 0, static_cast<std::size_t>(KIT_RECORDS_OFFSET));
    std::memcpy(image, KIT_MAGIC, KIT_MAGIC_SIZE);
    for (int i = 0; i < PARAM_COUNT; ++i) {
        const float value = params[i]->loadValue();
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        writeLe32(image + KIT_VALUES_OFFSET + std::int64_t{4} * i, bits);
    }
    for (int p = 0; p < PAD_COUNT; ++p) {
        writeLe32(image + KIT_SIZES_OFFSET + std::int64_t{4} * p,
                  static_cast<std::uint32_t>(dataSize[p]));
    }
    std::uint8_t* record = image + KIT_RECORDS_OFFSET;
    for (int p = 0; p < PAD_COUNT; ++p) {
        std::memset(record, 0, static_cast<std::size_t>(KIT_RECORD_HEADER_SIZE));
        if (editor != nullptr) {
            if (const char* name = editor->padName(p)) {
                const std::size_t n = boundedLength(name, PAD_NAME_SIZE - 1);
                std::memcpy(record, name, n);
            }
        }
        const SampleSlot& slot = sampleSlots[p];
        std::uint8_t* header = record + PAD_NAME_SIZE;
        if (slot.frames != nullptr) {
            writeLe16(header, static_cast<std::uint16_t>(slot.rate));
            header[2] = slot.bitsPerSample;
            header[3] = slot.channels;
            writeLe32(header + 4, static_cast<std::uint32_t>(slot.frameCount));
            header[8] = slot.rootNote;
            writeLe32(header + 9, static_cast<std::uint32_t>(slot.loopStart));
            writeLe32(header + 13, static_cast<std::uint32_t>(slot.loopEnd));
            writeLe32(header + 17, static_cast<std::uint32_t>(slot.loopMode));
            std::memcpy(record + KIT_RECORD_HEADER_SIZE, slot.frames,
                        static_cast<std::size_t>(dataSize[p]));
        }
        record += KIT_RECORD_HEADER_SIZE + dataSize[p];
    }
    std::memcpy(record, KIT_MAGIC, KIT_MAGIC_SIZE);
    kitImageSize = static_cast<std::int32_t>(total);
    if (size != nullptr) {
        *size = kitImageSize;
    }
    return image;
}

int SoundEngine::deserializeKit(const void* data, std::int32_t size) {
    if (data == nullptr || size <= 0 || !sampleSlots) {
        return KIT_REJECTED;
    }
    const std::lock_guard<std::mutex> hold(kitOperations);
    return applyKitImage(static_cast<const std::uint8_t*>(data), size);
}

int SoundEngine::applyKitImage(const std::uint8_t* image, std::int32_t size) {
    if (params == nullptr || !imageIsWhole(image, size)) {
        const ExclusiveAccess access(*this);
        if (params != nullptr && !magicAt(image, size, 0)) {
            // Not a kit image: nothing changes, but every parameter is applied again.
            applyParameterChanges(true);
        }
        return KIT_REJECTED;
    }

    // Everything is built before the flag is taken. A record that is not whole 16-bit mono
    // data leaves its pad empty.
    SampleSlot fresh[PAD_COUNT];
    char names[PAD_COUNT][PAD_NAME_SIZE];
    const std::uint8_t* record = image + KIT_RECORDS_OFFSET;
    for (int p = 0; p < PAD_COUNT; ++p) {
        const auto d =
            static_cast<std::int32_t>(readLe32(image + KIT_SIZES_OFFSET + std::int64_t{4} * p));
        const std::size_t n =
            boundedLength(reinterpret_cast<const char*>(record), PAD_NAME_SIZE - 1);
        std::memcpy(names[p], record, n);
        names[p][n] = '\0';
        restoreSlot(fresh[p], record + PAD_NAME_SIZE, std::int64_t{d} + SLOT_HEADER_SIZE);
        record += KIT_RECORD_HEADER_SIZE + d;
    }

    int selected = 0;
    {
        const ExclusiveAccess access(*this);
        for (int p = 0; p < PAD_COUNT; ++p) {
            SampleSlot& slot = sampleSlots[p];
            slot.swapContent(fresh[p]);
            padSampleFormat[p] = &slot;
            padSampleData[p] = slot.frames;
        }
        for (int i = 0; i < PARAM_COUNT; ++i) {
            const std::uint32_t bits = readLe32(image + KIT_VALUES_OFFSET + std::int64_t{4} * i);
            float value = 0.0f;
            std::memcpy(&value, &bits, sizeof value);
            // Clamped into range; the forced pass below applies every value, and no mark left
            // from before may count as a write (a Global mark would copy one pad over the rest).
            params[i]->takeMark();
            params[i]->setValue(value);
        }
        if (editor != nullptr) {
            for (int p = 0; p < PAD_COUNT; ++p) {
                if (char* text = editor->padName(p)) {
                    std::memcpy(text, names[p], std::strlen(names[p]) + 1);
                }
                editor->showPadName(p, names[p]);
            }
        }
        selected = roundHalfEvenToInt(static_cast<double>(params[PARAM_SELECTOR]->loadValue()) *
                                      (PAD_COUNT - 1));
        selectedPad.store(selected, std::memory_order_relaxed);
        if (editor != nullptr) {
            editor->setSelectedPad(selected);
        }
        globalEdit = roundHalfEvenToInt(params[PARAM_GLOBAL]->loadValue()) == 1 ? 1 : 0;
        applyParameterChanges(true);
    }
    // The replaced samples are freed with `fresh`, after the flag is free again. The refresh
    // shows the selection this load made; a pass on another thread may move it meanwhile,
    // and the editor then hears that write as well.

    if (editor != nullptr && editor->isOpen()) {
        editor->refreshSelectedPad(selected);
        editor->refreshPadStrips();
        editor->refreshGlobals();
    }
    return KIT_APPLIED;
}

void SoundEngine::emptyAllPads() {
    SampleSlot old[PAD_COUNT]; // freed after the flag is free again
    const ExclusiveAccess access(*this);
    for (int p = 0; p < PAD_COUNT; ++p) {
        if (sampleSlots[p].frames != nullptr) {
            sampleSlots[p].swapContent(old[p]);
        }
        padSampleData[p] = nullptr;
    }
}

bool SoundEngine::saveKitFile(const char* path) {
    if (path == nullptr || !sampleSlots) {
        return false;
    }
    if (!hasKitExtension(path)) {
        return false;
    }
    std::FILE* file = std::fopen(path, "w+b");
    if (file == nullptr) {
        showMessageBox(FILE_ERROR_CAPTION, KIT_NOT_SAVED_TEXT);
        return false;
    }
    bool written = false;
    if (std::setvbuf(file, nullptr, _IOFBF, KIT_STREAM_BUFFER_SIZE) == 0) {
        // Saving reads the kit only: the sound goes on.
        const std::lock_guard<std::mutex> hold(kitOperations);
        std::int32_t size = 0;
        const std::uint8_t* image = buildKitImage(&size);
        written = image != nullptr && std::fwrite(image, 1, static_cast<std::size_t>(size), file) ==
                                          static_cast<std::size_t>(size);
    }
    return std::fclose(file) == 0 && written;
}

int SoundEngine::loadKitFile(const char* path) {
    if (path == nullptr || !sampleSlots) {
        return KIT_FILE_IGNORED;
    }
    // The file is read before anything is locked.
    std::unique_ptr<std::uint8_t[]> buffer;
    std::size_t got = 0;
    std::FILE* file = hasKitExtension(path) ? std::fopen(path, "rb") : nullptr;
    if (file != nullptr && std::setvbuf(file, nullptr, _IOFBF, KIT_STREAM_BUFFER_SIZE) == 0 &&
        std::fseek(file, 0, SEEK_END) == 0) {
        const long length = std::ftell(file);
        if (length > 0 && length <= std::numeric_limits<std::int32_t>::max() &&
            std::fseek(file, 0, SEEK_SET) == 0) {
            buffer.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(length)]);
            if (buffer) {
                got = std::fread(buffer.get(), 1, static_cast<std::size_t>(length), file);
            }
        }
    }
    if (file != nullptr) {
        std::fclose(file);
    }

    const std::lock_guard<std::mutex> hold(kitOperations);
    // Only what was actually read is offered as the image.
    const int result =
        got > 0 ? applyKitImage(buffer.get(), static_cast<std::int32_t>(got)) : KIT_FILE_IGNORED;
    if (result == KIT_REJECTED) {
        // A file that is not a usable kit leaves every pad empty.
        emptyAllPads();
    } else if (result == KIT_APPLIED) {
        copyFolderOf(path, kitPath, PATH_TEXT_SIZE);
    } else {
        // The voices stop whatever happened.
        const ExclusiveAccess access(*this);
    }
    return result;
}

FileDialogRequest SoundEngine::kitDialogRequest() const {
    FileDialogRequest request;
    request.title = KIT_DIALOG_TITLE;
    request.filters = KIT_FILTERS;
    request.filterCount = static_cast<int>(sizeof KIT_FILTERS / sizeof KIT_FILTERS[0]);
    request.initialFolder = kitPath;
    request.defaultExtension = KIT_DEFAULT_EXTENSION;
    return request;
}

} // namespace orvik
