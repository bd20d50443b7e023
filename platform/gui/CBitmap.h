// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "platform/gui/CPoint.h"
#include "platform/gui/CRect.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

// A picture the editor draws from: the panel, a film strip, the about picture.
// Reference counted: it starts with one reference; remember() adds one and
// forget() drops one, deleting the bitmap at zero. Drawing is an opaque copy.

namespace orvik {

class CDrawContext;
class PlatformBitmap;

class CBitmap {
public:
    // The bitmap resource with this id (isLoaded() false when there is none).
    explicit CBitmap(int id);
    // From a BMP file image in memory.
    CBitmap(const unsigned char* bmp, std::size_t size);
    // From width * height pixels 0x00RRGGBB, rows from the top.
    CBitmap(int width, int height, const std::uint32_t* pixels);

    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    void remember();
    void forget();
    // Makes `held` refer to bitmap (or null): the new one is remembered before
    // the old one is forgotten, so holding the same bitmap again keeps it.
    static void hold(CBitmap*& held, CBitmap* bitmap);
    int getNbReference() const { return references.load(); }

    bool isLoaded() const { return platform != nullptr; }
    int getWidth() const;
    int getHeight() const;
    int getResourceId() const { return resourceId; }

    // Copies the area at offset, of rect's size, into rect.
    void draw(CDrawContext* context, const CRect& rect, const CPoint& offset = CPoint());

    const PlatformBitmap* getPlatformBitmap() const { return platform.get(); }

private:
    ~CBitmap();

    std::unique_ptr<PlatformBitmap> platform;
    std::atomic<int> references{1};
    int resourceId = 0;
};

} // namespace orvik
