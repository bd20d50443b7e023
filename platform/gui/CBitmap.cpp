// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "platform/gui/CBitmap.h"

#include "platform/gui/BmpDecoder.h"
#include "platform/gui/CDrawContext.h"
#include "platform/gui/PlatformBitmap.h"

namespace orvik {

// Wraps a platform bitmap, made from a resource, a BMP image or raw pixels, in a reference-counted
// object. When the input is rejected, platform stays null: sizes read 0 and draw does nothing.
// Holders go through hold, or pair remember with forget.
CBitmap::CBitmap(int id) : platform(loadPlatformBitmap(id)), resourceId(id) {}

CBitmap::CBitmap(const unsigned char* bmp, std::size_t size) {
    DecodedBitmap decoded;
    if (BmpDecoder::decode(bmp, size, decoded)) {
        platform = createPlatformBitmap(decoded.width, decoded.height, decoded.pixels.data());
    }
}

CBitmap::CBitmap(int width, int height, const std::uint32_t* pixels) {
    if (width > 0 && height > 0 && pixels != nullptr) {
        platform = createPlatformBitmap(width, height, pixels);
    }
}

// Defined here because unique_ptr needs the complete PlatformBitmap type to delete it, and the
// header only declares it.
CBitmap::~CBitmap() = default;

void CBitmap::remember() {
    references.fetch_add(1);
}

void CBitmap::forget() {
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    // The caller must not use the object after giving up its own.
    if (references.fetch_sub(1) == 1) {
        delete this;
    }
}

void CBitmap::hold(CBitmap*& held, CBitmap* bitmap) {
    if (bitmap != nullptr) {
        bitmap->remember();
    }
    if (held != nullptr) {
        held->forget();
    }
    held = bitmap;
}

int CBitmap::getWidth() const {
    return platform ? platform->width() : 0;
}

int CBitmap::getHeight() const {
    return platform ? platform->height() : 0;
}

void CBitmap::draw(CDrawContext* context, const CRect& rect, const CPoint& offset) {
    if (context != nullptr && platform != nullptr) {
        context->drawBitmap(*platform, rect, offset);
    }
}

} // namespace orvik
