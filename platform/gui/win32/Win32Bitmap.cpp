// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "platform/gui/win32/Win32Bitmap.h"

#include <cstring>

namespace orvik {

// Wraps a GDI bitmap handle that the object owns and deletes, and supplies this backend's two
// factories, one working from pixels and one from the module's resources. The size is read from
// the handle itself, so both routes share this constructor; it stays 0 by 0 if the query fails.
Win32Bitmap::Win32Bitmap(HBITMAP handle) : bitmap(handle) {
    BITMAP info{};
    if (GetObjectA(bitmap, sizeof info, &info) != 0) {
        w = info.bmWidth;
        h = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
    }
}

Win32Bitmap::~Win32Bitmap() {
    DeleteObject(bitmap);
}

// Looks up the module by the address of this very function, which gives the DLL's handle even when
// the host is another program. The reference count is left alone, so callers have nothing to free.
HINSTANCE Win32Bitmap::ownModule() {
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&Win32Bitmap::ownModule), &module);
    return module;
}

std::unique_ptr<PlatformBitmap> createPlatformBitmap(int width, int height,
                                                     const std::uint32_t* pixels) {
    if (width <= 0 || height <= 0 || pixels == nullptr) {
        return nullptr;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // rows from the top
    info.bmiHeader.biPlanes = 1;
    // At 32 bits a pixel, rows meet the DIB's 4-byte alignment without padding, so one copy fills
    // them all: 3 by 2 pixels take 24 bytes.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP handle = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (handle == nullptr || bits == nullptr) {
        return nullptr;
    }
    // 32-bit DIB pixels are blue, green, red, unused in memory: the same word 0x00RRGGBB.
    std::memcpy(bits, pixels, std::size_t(width) * std::size_t(height) * 4);
    GdiFlush();
    return std::make_unique<Win32Bitmap>(handle);
}

std::unique_ptr<PlatformBitmap> loadPlatformBitmap(int resourceId) {
    HBITMAP handle = LoadBitmapA(Win32Bitmap::ownModule(), MAKEINTRESOURCEA(resourceId));
    if (handle == nullptr) {
        return nullptr;
    }
    return std::make_unique<Win32Bitmap>(handle);
}

} // namespace orvik
