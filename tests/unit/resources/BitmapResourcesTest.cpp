// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
// The embedded panel bitmaps: every id present as an 8-bit palettised BMP of
// the size and frame layout the editor's controls expect.
#include "resources/BitmapResources.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

namespace orvik {
namespace {

struct Expected {
    int id;
    int width;
    int height;
    int frames; // film-strip frames stacked vertically, frame 0 on top
};

constexpr Expected kTable[] = {
    {101, 70, 1152, 16}, {102, 750, 550, 1},  {103, 108, 78, 6}, {104, 16, 44, 2},
    {105, 41, 1107, 27}, {106, 30, 750, 25},  {107, 11, 24, 2},  {108, 16, 44, 2},
    {109, 16, 44, 2},    {110, 108, 65, 5},   {111, 69, 64, 2},  {112, 16, 44, 2},
    {113, 17, 60, 2},    {114, 32, 1920, 64}, {115, 32, 38, 2},  {116, 750, 550, 1},
    {117, 22, 28, 2},
};

std::uint32_t le16(const unsigned char* p) {
    return p[0] | (p[1] << 8);
}
std::uint32_t le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}

constexpr std::size_t kFileHeader = 14;
constexpr std::size_t kInfoHeader = 40;

// A decoded 8-bit BMP: palette indices, top row first.
struct Indexed {
    int width = 0;
    int height = 0;
    std::uint32_t colours = 0;
    std::vector<std::uint8_t> pixels;
    std::uint8_t at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

// Checks every header field and length against the bytes actually there, then
// decodes; failures are reported through gtest and leave the result empty.
Indexed decode(const BitmapResource& r) {
    Indexed out;
    if (r.data == nullptr || r.size < kFileHeader + kInfoHeader) {
        ADD_FAILURE() << "too short for the BMP headers: " << r.size;
        return out;
    }
    const unsigned char* b = r.data;
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(le32(b + 2), r.size) << "declared file size";
    const std::uint32_t pixelOffset = le32(b + 10);
    const std::uint32_t infoSize = le32(b + 14);
    EXPECT_GE(infoSize, kInfoHeader);
    const auto width = std::int32_t(le32(b + 18));
    const auto rawHeight = std::int32_t(le32(b + 22));
    EXPECT_EQ(le16(b + 26), 1u) << "planes";
    EXPECT_EQ(le16(b + 28), 8u) << "bits per pixel";
    EXPECT_EQ(le32(b + 30), 0u) << "compression (BI_RGB)";
    std::uint32_t colours = le32(b + 46);
    if (colours == 0) {
        colours = 256;
    }
    EXPECT_LE(colours, 256u);
    EXPECT_LE(kFileHeader + infoSize + colours * 4, pixelOffset) << "palette overlaps the pixels";
    if (width <= 0 || rawHeight == 0 || colours > 256) {
        ADD_FAILURE() << "bad dimensions " << width << " x " << rawHeight;
        return out;
    }
    const int height = std::abs(rawHeight);
    const std::size_t stride = (std::size_t(width) + 3) & ~std::size_t(3);
    if (pixelOffset > r.size || stride * height > r.size - pixelOffset) {
        ADD_FAILURE() << "pixel rows run past the end of the file";
        return out;
    }
    out.width = width;
    out.height = height;
    out.colours = colours;
    out.pixels.resize(std::size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        // Positive heights store the bottom row first.
        const int row = rawHeight > 0 ? height - 1 - y : y;
        const unsigned char* src = b + pixelOffset + stride * row;
        for (int x = 0; x < width; ++x) {
            out.pixels[std::size_t(y) * width + x] = src[x];
        }
    }
    return out;
}

// Columns in which two frames of a strip differ.
std::set<int> differingColumns(const Indexed& im, int frameHeight, int a, int b) {
    std::set<int> cols;
    for (int y = 0; y < frameHeight; ++y) {
        for (int x = 0; x < im.width; ++x) {
            if (im.at(x, a * frameHeight + y) != im.at(x, b * frameHeight + y)) {
                cols.insert(x);
            }
        }
    }
    return cols;
}

TEST(BitmapResources, EveryIdIsAPalettisedBmpOfItsSize) {
    for (const Expected& e : kTable) {
        SCOPED_TRACE(e.id);
        const BitmapResource r = findBitmapResource(e.id);
        ASSERT_NE(r.data, nullptr);
        const Indexed im = decode(r);
        EXPECT_EQ(im.width, e.width);
        EXPECT_EQ(im.height, e.height);
        for (std::uint8_t p : im.pixels) {
            ASSERT_LT(p, im.colours) << "pixel index outside the palette";
        }
    }
}

TEST(BitmapResources, UnknownIdsAreNotFound) {
    for (int id : {0, -1, 100, 118, 1000}) {
        const BitmapResource r = findBitmapResource(id);
        EXPECT_EQ(r.data, nullptr) << id;
        EXPECT_EQ(r.size, 0u) << id;
    }
}

// A strip whose frames repeat would leave a control frozen on some values.
TEST(BitmapResources, NeighbouringFilmStripFramesDiffer) {
    for (const Expected& e : kTable) {
        if (e.frames < 2) {
            continue;
        }
        SCOPED_TRACE(e.id);
        const Indexed im = decode(findBitmapResource(e.id));
        ASSERT_EQ(im.height, e.height);
        const int frameHeight = e.height / e.frames;
        for (int k = 0; k + 1 < e.frames; ++k) {
            EXPECT_FALSE(differingColumns(im, frameHeight, k, k + 1).empty()) << "frame " << k;
        }
    }
}

// The choke and output rows must light exactly the zone a click selects.
TEST(BitmapResources, ZoneRowsLightTheirOwnZone) {
    struct Zone {
        int left, right;
    };
    constexpr Zone kZones[] = {{0, 21}, {21, 43}, {43, 64}, {64, 86}, {86, 107}};
    constexpr int kRowFrameHeight = 13;
    struct Case {
        int id;
        int frame;
        int zone;     // lit in this frame
        int baseZone; // lit in frame 0, or -1 when frame 0 lights nothing
    };
    const Case cases[] = {
        {103, 1, 0, -1}, {103, 2, 1, -1}, {103, 3, 2, -1}, {103, 4, 3, -1}, {103, 5, 4, -1},
        {110, 1, 1, 0},  {110, 2, 2, 0},  {110, 3, 3, 0},  {110, 4, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " frame " << c.frame);
        const Indexed im = decode(findBitmapResource(c.id));
        const std::set<int> cols = differingColumns(im, kRowFrameHeight, 0, c.frame);
        ASSERT_FALSE(cols.empty());
        bool touchesZone = false;
        for (int x : cols) {
            const bool inZone = x >= kZones[c.zone].left && x <= kZones[c.zone].right;
            const bool inBase =
                c.baseZone >= 0 && x >= kZones[c.baseZone].left && x <= kZones[c.baseZone].right;
            EXPECT_TRUE(inZone || inBase) << "column " << x << " changes outside the zone";
            touchesZone = touchesZone || inZone;
        }
        EXPECT_TRUE(touchesZone);
    }
}

} // namespace
} // namespace orvik
