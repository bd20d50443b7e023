// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include <cstdio>

namespace orvik {

// A one-line progress bar redrawn in place, shown only when the stream is a
// terminal (a pipe or a log file gets nothing).
class ProgressBar {
public:
    explicit ProgressBar(std::FILE* stream);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void update(double fraction);
    // Clears the line so that the next output starts clean.
    void finish();
    bool visible() const { return enabled_; }

private:
    std::FILE* stream_;
    bool enabled_;
    int lastPercent_ = -1;
    bool drawn_ = false;
};

} // namespace orvik
