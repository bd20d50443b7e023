// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include <cstdint>
#include <memory>

// A backend's pixel store for one CBitmap. Each backend library defines the two
// factory functions; the binary links exactly one backend.

namespace orvik {

class PlatformBitmap {
public:
    virtual ~PlatformBitmap() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
};

// pixels: width * height values 0x00RRGGBB, rows from the top. Null on failure.
std::unique_ptr<PlatformBitmap> createPlatformBitmap(int width, int height,
                                                     const std::uint32_t* pixels);
// The bitmap resource with this id, or null when there is none.
std::unique_ptr<PlatformBitmap> loadPlatformBitmap(int resourceId);

} // namespace orvik
