// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/render/PluginBinary.h"

#include "files/ByteOrder.h"
#include "tools/orvik/common/FileBytes.h"
#include "tools/orvik/common/ToolConstants.h"
#include "tools/orvik/common/ToolError.h"

namespace orvik {

namespace {

// Where the ELF header keeps what is read here, for 32- and 64-bit files.
struct ElfLayout {
    // Except for headerSize and word, the members are byte offsets, counted from the start of the
    // header they belong to.
    std::size_t headerSize;
    std::size_t phoff, shoff, phentsize, phnum, shentsize, shnum; // in the file header
    std::size_t pType, pOffset, pFilesz;                          // in a program header
    std::size_t shType, shOffset, shSize;                         // in a section header
    std::size_t word;                                             // 4 or 8 bytes
};

// The values follow the member order of ElfLayout, so a member added or moved there must be moved
// in both tables too.
constexpr ElfLayout ELF32 = {52, 0x1C, 0x20, 0x2A, 0x2C, 0x2E, 0x30, 0, 4, 0x10, 4, 0x10, 0x14, 4};
constexpr ElfLayout ELF64 = {64, 0x20, 0x28, 0x36, 0x38, 0x3A, 0x3C, 0, 8, 0x20, 4, 0x18, 0x20, 8};
constexpr std::size_t EI_CLASS = 4;
constexpr std::size_t EI_DATA = 5;
constexpr std::uint8_t ELFCLASS32 = 1;
constexpr std::uint8_t ELFCLASS64 = 2;
constexpr std::uint8_t ELFDATA2LSB = 1;
constexpr std::uint32_t PT_LOAD = 1;
constexpr std::uint32_t SHT_NOBITS = 8; // takes no room in the file

std::uint64_t word(const std::uint8_t* p, std::size_t bytes) {
    return bytes == 8 ? readLe64(p) : readLe32(p);
}

// Whether [offset, offset + length) lies inside a file of `size` bytes.
bool inside(std::uint64_t offset, std::uint64_t length, std::size_t size) {
    // Subtracting from size avoids the sum offset + length, which could wrap around for huge
    // header values. For a size of 100, offset 90 with length 20 fails because only 10 bytes
    // remain.
    return offset <= size && length <= size - offset;
}

} // namespace

std::string PluginBinary::problem(const std::uint8_t* data, std::size_t size) {
    if (size < 4 || data[0] != 0x7F || data[1] != 'E' || data[2] != 'L' || data[3] != 'F') {
        return {}; // not ELF: the loader says what it is
    }
    // The 32-bit header is the smaller one, so this check covers the identification bytes read
    // next whatever the class.
    if (size < ELF32.headerSize) {
        return "the file ends inside its ELF header";
    }
    if (data[EI_DATA] != ELFDATA2LSB ||
        (data[EI_CLASS] != ELFCLASS32 && data[EI_CLASS] != ELFCLASS64)) {
        return {}; // a kind this machine does not load; the loader refuses it
    }
    const ElfLayout& e = data[EI_CLASS] == ELFCLASS64 ? ELF64 : ELF32;
    // A 60-byte file passes the first size check but is still too short for the 64-bit header.
    if (size < e.headerSize) {
        return "the file ends inside its ELF header";
    }
    const std::uint64_t phoff = word(data + e.phoff, e.word);
    const std::uint64_t shoff = word(data + e.shoff, e.word);
    const std::uint64_t phentsize = readLe16(data + e.phentsize);
    const std::uint64_t phnum = readLe16(data + e.phnum);
    const std::uint64_t shentsize = readLe16(data + e.shentsize);
    const std::uint64_t shnum = readLe16(data + e.shnum);
    // The entry size must reach the end of the last field read from an entry, 40 bytes for a
    // 64-bit program header and 20 for a 32-bit one. The count and entry size are 16-bit values,
    // so their product cannot overflow. Passing this check is what allows the loop below to read
    // each entry without another bounds test.
    if (!inside(phoff, phentsize * phnum, size) || (phnum > 0 && phentsize < e.pFilesz + e.word)) {
        return "its program headers reach past the end of the file";
    }
    for (std::uint64_t i = 0; i < phnum; ++i) {
        const std::uint8_t* ph = data + phoff + i * phentsize;
        // The size in the file is checked, not the size in memory, which may rightly be larger:
        // the loader fills the rest with zeros.
        if (readLe32(ph + e.pType) == PT_LOAD &&
            !inside(word(ph + e.pOffset, e.word), word(ph + e.pFilesz, e.word), size)) {
            return "a loaded segment reaches past the end of the file";
        }
    }
    // A file without section headers is accepted, since loading needs only the program headers.
    if (shnum > 0 && (!inside(shoff, shentsize * shnum, size) || shentsize < e.shSize + e.word)) {
        return "its section headers reach past the end of the file";
    }
    for (std::uint64_t i = 0; i < shnum; ++i) {
        const std::uint8_t* sh = data + shoff + i * shentsize;
        // Sections such as .bss state a size but occupy no bytes, so testing them would reject
        // whole files.
        if (readLe32(sh + e.shType) != SHT_NOBITS &&
            !inside(word(sh + e.shOffset, e.word), word(sh + e.shSize, e.word), size)) {
            return "a section reaches past the end of the file";
        }
    }
    return {};
}

void PluginBinary::requireComplete(const std::string& path) {
    const std::vector<std::uint8_t> bytes = FileBytes::read(path, "plug-in", MAX_PLUGIN_BYTES);
    // An empty reason also covers files that problem() leaves to the loader, so returning normally
    // does not prove that the file is a loadable plug-in.
    const std::string why = problem(bytes.data(), bytes.size());
    if (!why.empty()) {
        throw ToolError("plug-in '" + path + "' is incomplete (" + why + "; " +
                            std::to_string(bytes.size()) + " bytes): copy it again",
                        ExitCode::Input);
    }
}

} // namespace orvik
