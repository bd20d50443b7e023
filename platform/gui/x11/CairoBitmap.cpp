// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "platform/gui/x11/CairoBitmap.h"

#include "platform/gui/BmpDecoder.h"
#include "resources/BitmapResources.h"

#include <cstring>

namespace orvik {

// Wraps a cairo image surface whose reference the object owns, and supplies the factories for
// backends that draw with cairo. loadPlatformBitmap decodes an embedded BMP and hands the pixels
// to createPlatformBitmap, which copies them into a new surface.
CairoBitmap::CairoBitmap(cairo_surface_t* surface) : image(surface) {}

CairoBitmap::~CairoBitmap() {
    cairo_surface_destroy(image);
}

int CairoBitmap::width() const {
    return cairo_image_surface_get_width(image);
}

int CairoBitmap::height() const {
    return cairo_image_surface_get_height(image);
}

std::unique_ptr<PlatformBitmap> createPlatformBitmap(int width, int height,
                                                     const std::uint32_t* pixels) {
    if (width <= 0 || height <= 0 || pixels == nullptr) {
        return nullptr;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        // cairo returns a surface object even on failure, so it is released like any other.
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    // Rows are copied singly because the surface's stride may exceed width * 4, while the source
    // rows are packed.
    const int stride = cairo_image_surface_get_stride(surface);
    // RGB24 is one native 32-bit word per pixel, 0x00RRGGBB, as the pixels come.
    for (int y = 0; y < height; ++y) {
        std::memcpy(data + std::size_t(y) * std::size_t(stride),
                    pixels + std::size_t(y) * std::size_t(width), std::size_t(width) * 4);
    }
    // Tells cairo that the pixels were changed behind its back, so it won't use stale cached data.
    cairo_surface_mark_dirty(surface);
    return std::make_unique<CairoBitmap>(surface);
}

std::unique_ptr<PlatformBitmap> loadPlatformBitmap(int resourceId) {
    const BitmapResource resource = findBitmapResource(resourceId);
    DecodedBitmap decoded;
    if (!BmpDecoder::decode(resource.data, resource.size, decoded)) {
        return nullptr;
    }
    // The pixels are copied, so decoded may go out of scope on return.
    return createPlatformBitmap(decoded.width, decoded.height, decoded.pixels.data());
}

} // namespace orvik
