// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "platform/gui/CDrawContext.h"
#include "platform/gui/PlatformDrawer.h"

#include <gtest/gtest.h>

#include <string>

using namespace orvik;

namespace {

// Text ten pixels wide with a cell of 7 + 2; remembers where text went.
struct RecordingDrawer : PlatformDrawer {
    std::string face;
    int height = 0, x = 0, baseline = 0, fills = 0;
    // Counting fills is how the test tells an opaque draw from a transparent one.
    void fillRect(const CRect&, CColor) override { ++fills; }
    void frameRect(const CRect&, CColor) override {}
    void selectFont(const char* f, int h) override {
        face = f;
        height = h;
    }
    // Fixed metrics let the expected positions be worked out by hand, whatever fonts are
    // installed.
    int textWidth(const char*) override { return 10; }
    int textAscent() override { return 7; }
    int textDescent() override { return 2; }
    void drawText(const char*, int tx, int tb, const CRect&, CColor) override {
        x = tx;
        baseline = tb;
    }
    void drawBitmap(const PlatformBitmap&, const CRect&, const CPoint&) override {}
};

} // namespace

TEST(CDrawContext, StringAlignmentAndVerticalCentring) {
    RecordingDrawer drawer;
    CDrawContext context(nullptr, &drawer, nullptr);
    context.setFont(kNormalFontVerySmall);
    const CRect r(100, 50, 164, 63); // 64 x 13
    struct Case {
        CHoriTxtAlign align;
        int x;
    };
    // Left is 100 + 1 = 101, centre is 100 + (64 - 10) / 2 = 127, and right is 164 - 10 - 1 = 153,
    // so the side alignments keep one pixel of margin.
    for (const Case c : {Case{kLeftText, 101}, Case{kCenterText, 127}, Case{kRightText, 153}}) {
        context.drawString("abc", r, false, c.align);
        EXPECT_EQ(drawer.x, c.x) << c.align;
        // The cell is 9 high in a 13 high box: 2 of the 4 spare pixels go above it, and the
        // baseline lies the ascent of 7 lower, at 59.
        EXPECT_EQ(drawer.baseline, 50 + (13 - 9) / 2 + 7);
    }
    EXPECT_EQ(drawer.face, "Arial");
    EXPECT_EQ(drawer.height, 9);
    EXPECT_EQ(drawer.fills, 0);
    context.drawString("abc", r, true);
    EXPECT_EQ(drawer.fills, 1); // opaque fills first
}
