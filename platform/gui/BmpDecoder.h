// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Decodes a Windows BMP file image (uncompressed 1, 4, 8, 24 and 32 bits per
// pixel, bottom-up or top-down) into 0x00RRGGBB pixels, rows from the top.
// Every field and length is checked against the bytes actually there.

namespace orvik {

struct DecodedBitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

class BmpDecoder {
public:
    // Largest width or height accepted, so a corrupt header cannot ask for a huge image.
    static constexpr int MAX_SIDE = 16384;

    // False (and out left empty) when the bytes are not a BMP this decoder reads.
    static bool decode(const unsigned char* data, std::size_t size, DecodedBitmap& out);
};

} // namespace orvik
