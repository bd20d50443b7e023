// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "platform/gui/BmpDecoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace orvik;

namespace {

// Builds small bitmap files byte by byte in memory, passes them to BmpDecoder::decode, and checks
// either the pixels that come back or that the input is refused. put16 and put32 store header
// fields low byte first, into a buffer that must already be large enough because they index
// without growing it. The palettised image serves twice: decoded whole in one test, and damaged in
// one place per case in the refusal test, so that a failure there traces back to a single change.
void put16(std::vector<unsigned char>& b, std::size_t at, unsigned v) {
    b[at] = static_cast<unsigned char>(v);
    b[at + 1] = static_cast<unsigned char>(v >> 8);
}
void put32(std::vector<unsigned char>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b[at + std::size_t(i)] = static_cast<unsigned char>(v >> (8 * i));
    }
}

// A 3 x 2 bitmap, 8 bits with a 3-colour palette, stored bottom-up with padded rows.
std::vector<unsigned char> palettised() {
    // The palette starts at 54, the pixels at 54 + 12 = 66, and the file is 66 + 2 * 4 = 74 bytes.
    // A row is three index bytes plus one of padding, as rows end on a multiple of four.
    const std::size_t paletteAt = 14 + 40, pixelsAt = paletteAt + 3 * 4, rowBytes = 4;
    std::vector<unsigned char> b(pixelsAt + 2 * rowBytes, 0);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, std::uint32_t(b.size()));
    put32(b, 10, std::uint32_t(pixelsAt));
    put32(b, 14, 40);
    put32(b, 18, 3);
    put32(b, 22, 2);
    put16(b, 26, 1);
    put16(b, 28, 8);
    put32(b, 46, 3);                                                       // colours used
    const std::uint32_t palette[3] = {0x00112233, 0x00AABBCC, 0x00FF0000}; // as 0x00RRGGBB
    for (int i = 0; i < 3; ++i) {
        // Entries are stored blue, green, red; the fourth byte keeps the zero from the buffer's
        // fill.
        b[paletteAt + std::size_t(4 * i)] = static_cast<unsigned char>(palette[i]);
        b[paletteAt + std::size_t(4 * i) + 1] = static_cast<unsigned char>(palette[i] >> 8);
        b[paletteAt + std::size_t(4 * i) + 2] = static_cast<unsigned char>(palette[i] >> 16);
    }
    // Bottom row first: 2 1 0, then the top row: 0 1 2.
    b[pixelsAt + 0] = 2;
    b[pixelsAt + 1] = 1;
    b[pixelsAt + 2] = 0;
    // Offset 3 is skipped because it is the padding byte of the bottom row.
    b[pixelsAt + 4] = 0;
    b[pixelsAt + 5] = 1;
    b[pixelsAt + 6] = 2;
    return b;
}

} // namespace

TEST(BmpDecoder, PalettisedBottomUpRowsWithPadding) {
    const auto bytes = palettised();
    DecodedBitmap out;
    ASSERT_TRUE(BmpDecoder::decode(bytes.data(), bytes.size(), out));
    EXPECT_EQ(out.width, 3);
    EXPECT_EQ(out.height, 2);
    // Rows come back top first, so 0 1 2 leads although it is stored last.
    const std::vector<std::uint32_t> expected = {0x112233, 0xAABBCC, 0xFF0000,
                                                 0xFF0000, 0xAABBCC, 0x112233};
    EXPECT_EQ(out.pixels, expected);
}

TEST(BmpDecoder, TwentyFourBitTopDown) {
    std::vector<unsigned char> b(14 + 40 + 8, 0); // 2 x 1, row of 6 bytes padded to 8
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 10, 54);
    put32(b, 14, 40);
    put32(b, 18, 2);
    // The cast wraps to 0xFFFFFFFF, the four bytes of a signed -1: one row, with the negative sign
    // marking top-down order.
    put32(b, 22, std::uint32_t(-1));
    put16(b, 26, 1);
    put16(b, 28, 24);
    const unsigned char px[6] = {0x03, 0x02, 0x01, 0x30, 0x20, 0x10}; // blue, green, red
    for (int i = 0; i < 6; ++i) {
        b[54 + std::size_t(i)] = px[i];
    }
    DecodedBitmap out;
    ASSERT_TRUE(BmpDecoder::decode(b.data(), b.size(), out));
    EXPECT_EQ(out.pixels, (std::vector<std::uint32_t>{0x010203, 0x102030}));
}

TEST(BmpDecoder, RefusesMalformedImages) {
    struct Case {
        const char* what;
        std::size_t at;
        int width; // 2 or 4 bytes written at `at`
        std::uint32_t value;
        std::size_t truncateTo; // 0: keep the size
    };
    // Cutting one byte (74 to 73) loses only padding, yet must still be refused. A palette of 200
    // colours would need 800 bytes from offset 54, and an index byte cannot address 257.
    const Case cases[] = {
        {"bad magic", 0, 2, 0x4141, 0},
        {"pixels past the end", 10, 4, 0xFFFFFFF0u, 0},
        {"last row cut short", 0, 0, 0, palettised().size() - 1},
        {"palette past the end", 46, 4, 200, 0},
        {"more colours than 8 bits hold", 46, 4, 257, 0},
        {"zero width", 18, 4, 0, 0},
        {"huge height", 22, 4, 0x7FFFFFFF, 0},
        {"compressed", 30, 4, 1, 0},
        {"16 bits per pixel", 28, 2, 16, 0},
        {"info header larger than the file", 14, 4, 4096, 0},
        {"header only", 0, 0, 0, 20},
    };
    for (const Case& c : cases) {
        // A fresh copy per case keeps the damage from adding up.
        auto b = palettised();
        if (c.width == 2) {
            put16(b, c.at, c.value);
        } else if (c.width == 4) {
            put32(b, c.at, c.value);
        }
        if (c.truncateTo != 0) {
            b.resize(c.truncateTo);
        }
        DecodedBitmap out;
        EXPECT_FALSE(BmpDecoder::decode(b.data(), b.size(), out)) << c.what;
        EXPECT_TRUE(out.pixels.empty()) << c.what;
    }
    DecodedBitmap out;
    EXPECT_FALSE(BmpDecoder::decode(nullptr, 0, out));
}
