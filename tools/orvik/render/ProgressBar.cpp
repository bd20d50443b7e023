// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/render/ProgressBar.h"

#include "tools/orvik/common/ToolConstants.h"

#include <algorithm>
#include <unistd.h>

namespace orvik {

// Draws a percentage bar on a terminal and stays silent on other streams, as decided once here.
// update() redraws over the same line with a carriage return, and finish() wipes it; the
// destructor calls finish() too, so an exception leaves no half-drawn line.
ProgressBar::ProgressBar(std::FILE* stream)
    : stream_(stream), enabled_(isatty(fileno(stream)) != 0) {}

ProgressBar::~ProgressBar() {
    finish();
}

void ProgressBar::update(double fraction) {
    if (!enabled_) {
        return;
    }
    // The cast truncates, so 0.999 shows 99% and 100% appears only at the full fraction.
    const int percent = static_cast<int>(std::clamp(fraction, 0.0, 1.0) * 100.0);
    if (percent == lastPercent_) {
        return; // redraw only when the figure changes
    }
    lastPercent_ = percent;
    const int filled = percent * PROGRESS_BAR_WIDTH / 100;
    char bar[PROGRESS_BAR_WIDTH + 1];
    for (int i = 0; i < PROGRESS_BAR_WIDTH; ++i) {
        bar[i] = i < filled ? '#' : '-';
    }
    bar[PROGRESS_BAR_WIDTH] = '\0';
    std::fprintf(stream_, "\r[%s] %3d%%", bar, percent);
    std::fflush(stream_);
    drawn_ = true;
}

void ProgressBar::finish() {
    if (enabled_ && drawn_) {
        // The drawn line is the bar width plus 7 characters, which these spaces cover.
        std::fprintf(stream_, "\r%*s\r", PROGRESS_BAR_WIDTH + 8, "");
        std::fflush(stream_);
        drawn_ = false;
    }
}

} // namespace orvik
