// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/common/Interruption.h"

#include "tools/orvik/common/ToolError.h"

#include <csignal>
#include <cstring>

namespace orvik {

namespace {

// A signal handler leaves its number in one shared flag, and ordinary code polls that flag and
// throws. The flag is never cleared, so once a signal has come in every later check throws as
// well.
volatile std::sig_atomic_t received = 0;

void note(int signal) {
    received = signal;
}

} // namespace

void Interruption::install() {
    struct sigaction action = {};
    action.sa_handler = note;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM}) {
        sigaction(signal, &action, nullptr);
    }
}

void Interruption::check() {
    // Read once, so the message and the exit code speak of the same signal even if another arrives
    // meanwhile. SIGINT, number 2, exits with 130.
    const int signal = received;
    if (signal != 0) {
        throw ToolError(std::string("interrupted by ") + (signal == SIGINT ? "SIGINT" : "SIGTERM") +
                            "; nothing was written",
                        SIGNAL_EXIT_BASE + signal);
    }
}

} // namespace orvik
