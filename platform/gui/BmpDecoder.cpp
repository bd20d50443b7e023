// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "platform/gui/BmpDecoder.h"

namespace orvik {

namespace {

// Turns the bytes of a BMP file into rows of 32-bit pixels. decode reads the headers through the
// little-endian helpers, rejects unsupported or inconsistent values, loads a palette for 1, 4 and
// 8 bits, checks that the pixel rows fit, and only then sizes the output and converts. That order
// matters because the conversion loop indexes the data without further length checks.
constexpr std::size_t FILE_HEADER_SIZE = 14;
constexpr std::size_t INFO_HEADER_MIN = 40;
constexpr std::uint32_t BI_RGB = 0;
constexpr std::uint32_t BI_BITFIELDS = 3;

std::uint16_t le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
// Widening the bytes first keeps the shift by 24 in unsigned arithmetic; as a promoted int, a top
// byte of 128 or more would not fit.
std::uint32_t le32(const unsigned char* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}

} // namespace

bool BmpDecoder::decode(const unsigned char* data, std::size_t size, DecodedBitmap& out) {
    // Cleared first so that a rejected file cannot leave an earlier picture in out.
    out = DecodedBitmap();
    if (data == nullptr || size < FILE_HEADER_SIZE + INFO_HEADER_MIN) {
        return false;
    }
    if (data[0] != 'B' || data[1] != 'M') {
        return false;
    }
    const std::uint32_t pixelOffset = le32(data + 10);
    const unsigned char* info = data + FILE_HEADER_SIZE;
    const std::uint32_t infoSize = le32(info);
    // size is at least 54 here, so the subtraction cannot wrap.
    if (infoSize < INFO_HEADER_MIN || infoSize > size - FILE_HEADER_SIZE) {
        return false;
    }
    const auto width = static_cast<std::int32_t>(le32(info + 4));
    const auto rawHeight = static_cast<std::int32_t>(le32(info + 8));
    const std::uint16_t planes = le16(info + 12);
    const std::uint16_t bits = le16(info + 14);
    const std::uint32_t compression = le32(info + 16);
    std::uint32_t paletteCount = le32(info + 32);

    // The side limits also keep the negation of rawHeight and the later size products from
    // overflowing.
    if (planes != 1 || width <= 0 || width > MAX_SIDE || rawHeight == 0 || rawHeight < -MAX_SIDE ||
        rawHeight > MAX_SIDE) {
        return false;
    }
    const bool topDown = rawHeight < 0;
    const int height = topDown ? -rawHeight : rawHeight;
    const bool palettised = bits == 1 || bits == 4 || bits == 8;
    if (!palettised && bits != 24 && bits != 32) {
        return false;
    }
    // 32-bit images with the standard masks are read like BI_RGB ones.
    if (compression != BI_RGB && !(compression == BI_BITFIELDS && bits == 32)) {
        return false;
    }

    std::uint32_t palette[256] = {};
    if (palettised) {
        const std::uint32_t maxColours = 1u << bits;
        if (paletteCount == 0) {
            // Zero stands for a full palette, for example 16 entries at 4 bits.
            paletteCount = maxColours;
        }
        if (paletteCount > maxColours) {
            return false;
        }
        const std::size_t paletteStart = FILE_HEADER_SIZE + infoSize;
        if (paletteStart + std::size_t{paletteCount} * 4 > size) {
            return false;
        }
        for (std::uint32_t i = 0; i < paletteCount; ++i) {
            const unsigned char* q =
                data + paletteStart + std::size_t{4} * i; // blue, green, red, reserved
            palette[i] = (std::uint32_t{q[2]} << 16) | (std::uint32_t{q[1]} << 8) | q[0];
        }
    }

    // Rows are padded to four bytes: 3 pixels of 24 bits make 72 bits, (72 + 31) / 32 = 3 words,
    // so 12 bytes.
    const std::size_t rowBytes = ((std::size_t(width) * bits + 31) / 32) * 4;
    const std::size_t imageBytes = rowBytes * std::size_t(height);
    // Comparing with what remains after pixelOffset avoids a sum that could wrap.
    if (pixelOffset > size || imageBytes > size - pixelOffset) {
        return false;
    }

    out.width = width;
    out.height = height;
    out.pixels.resize(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        // Output rows run from the top: with height 3, a bottom-up file supplies its row 2 for y
        // 0.
        const int fileRow = topDown ? y : height - 1 - y;
        const unsigned char* row = data + pixelOffset + rowBytes * std::size_t(fileRow);
        std::uint32_t* dst = out.pixels.data() + std::size_t(y) * std::size_t(width);
        for (int x = 0; x < width; ++x) {
            std::uint32_t pixel = 0;
            if (palettised) {
                const std::size_t bit = std::size_t(x) * bits;
                const unsigned byte = row[bit / 8];
                // The leftmost pixel sits in the highest bits: at 4 bits per pixel, x 0 shifts by
                // 4 and x 1 by 0.
                const unsigned shift = 8 - bits - unsigned(bit % 8);
                const unsigned index = (byte >> shift) & ((1u << bits) - 1);
                // An index past a short palette reads as black, like the unused entries.
                pixel = index < paletteCount ? palette[index] : 0;
            } else {
                const unsigned char* q = row + std::size_t(x) * (bits / 8);
                pixel = (std::uint32_t{q[2]} << 16) | (std::uint32_t{q[1]} << 8) | q[0];
            }
            dst[x] = pixel;
        }
    }
    return true;
}

} // namespace orvik
