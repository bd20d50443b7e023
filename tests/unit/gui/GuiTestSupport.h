// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

// Test doubles for driving toolkit controls through the off-screen backend:
// a plug-in stand-in, a listener that records what it hears, an editor that
// opens a frame, and bitmaps whose pixels tell which frame or area was drawn.

#include "platform/gui/AEffGUIEditor.h"
#include "platform/gui/CBitmap.h"
#include "platform/gui/CControl.h"
#include "platform/gui/CControlListener.h"
#include "platform/gui/CFrame.h"
#include "platform/gui/offscreen/OffscreenWindow.h"
#include "platform/vst/AudioEffect.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace orvik::test {

constexpr int PANEL_W = 200;
constexpr int PANEL_H = 120;

struct FakeEffect : AudioEffect {
    // The test owns its editor; the effect base would delete it otherwise.
    ~FakeEffect() override { editor = nullptr; }
    float values[512] = {};
    std::vector<std::string> edits; // "begin 5", "end 5"
    std::vector<int> displayAsked;

    void setParameter(int index, float value) override { values[index] = value; }
    float getParameter(int index) override { return values[index]; }
    void getParameterLabel(int, char* label) override { std::strcpy(label, "%"); }
    void getParameterDisplay(int index, char* text) override {
        displayAsked.push_back(index);
        std::snprintf(text, 28, "%.2f", double(values[index]) * 100.0);
    }
    void getParameterName(int, char* text) override { std::strcpy(text, "P"); }
    bool beginEdit(int tag) override {
        edits.push_back("begin " + std::to_string(tag));
        return true;
    }
    bool endEdit(int tag) override {
        edits.push_back("end " + std::to_string(tag));
        return true;
    }
};

// Records every report; like the editor it redraws the control it hears from.
struct Recorder : CControlListener {
    std::vector<float> values;
    std::vector<int> tags;
    void valueChanged(CDrawContext* context, CControl* control) override {
        values.push_back(control->getValue());
        tags.push_back(control->getTag());
        control->update(context);
    }
};

class TestEditor : public AEffGUIEditor {
public:
    explicit TestEditor(AudioEffect* owner, int width = PANEL_W, int height = PANEL_H)
        : AEffGUIEditor(owner) {
        rect = ERect{0, 0, std::int16_t(height), std::int16_t(width)};
    }
    ~TestEditor() override { close(); }
    bool open(void* parent) override {
        AEffGUIEditor::open(parent);
        frame = new CFrame(CRect(0, 0, rect.right, rect.bottom), parent, this);
        return frame->isOpen();
    }
    void close() override {
        delete frame;
        frame = nullptr;
        AEffGUIEditor::close();
    }
    OffscreenWindow& window() { return *static_cast<OffscreenWindow*>(frame->getPlatformWindow()); }
};

// The panel: every pixel different, so a copy from the wrong place shows.
inline std::uint32_t panelColour(int x, int y) {
    return (std::uint32_t(x & 0xFF) << 16) | (std::uint32_t(y & 0xFF) << 8) | 0x55u;
}
inline CBitmap* makePanel(int width = PANEL_W, int height = PANEL_H) {
    std::vector<std::uint32_t> pixels(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] = panelColour(x, y);
        }
    }
    return new CBitmap(width, height, pixels.data());
}

// A vertical film strip whose frame k is one flat colour.
inline std::uint32_t stripColour(int k) {
    return (std::uint32_t(10 + 7 * k) << 16) | (std::uint32_t(200 - 3 * k) << 8) |
           std::uint32_t(40 + 5 * k);
}
inline CBitmap* makeStrip(int width, int frameHeight, int frames) {
    std::vector<std::uint32_t> pixels(std::size_t(width) * std::size_t(frameHeight * frames));
    for (int k = 0; k < frames; ++k) {
        for (int i = 0; i < width * frameHeight; ++i) {
            pixels[std::size_t(k * width * frameHeight + i)] = stripColour(k);
        }
    }
    return new CBitmap(width, frameHeight * frames, pixels.data());
}

// The frame index a strip pixel shows, or -1.
inline int stripFrameAt(OffscreenWindow& window, int x, int y, int frames) {
    const std::uint32_t p = window.pixel(x, y);
    for (int k = 0; k < frames; ++k) {
        if (stripColour(k) == p) {
            return k;
        }
    }
    return -1;
}

// Pointer states of a vertical drag: each entry is a pointer height (relative to y0) with buttons.
inline std::vector<OffscreenWindow::MouseState> dragPath(int x, int y0,
                                                         std::vector<std::pair<int, int>> steps) {
    std::vector<OffscreenWindow::MouseState> out;
    for (auto [buttons, dy] : steps) {
        out.push_back({buttons, CPoint(x, y0 - dy)});
    }
    return out;
}

} // namespace orvik::test
