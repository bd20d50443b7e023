// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/PadAssignment.h"

#include "tools/orvik/ToolConstants.h"
#include "tools/orvik/ToolError.h"

namespace orvik {

// Splits "N=FILE" at the first '=' and turns the user's pad number into a 0-based index, so
// "3=a=b.wav" gives pad 2 and path "a=b.wav"; both sides must be non-empty.
PadAssignment PadAssignment::parse(const std::string& text) {
    const auto eq = text.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == text.size()) {
        throw ToolError("--pad \"" + text + "\": expected N=FILE, e.g. 1=kick.wav");
    }
    const std::string number = text.substr(0, eq);
    // Digits only, and few enough that the value cannot overflow.
    bool digits = number.size() <= 3;
    for (char c : number) {
        digits = digits && c >= '0' && c <= '9';
    }
    // Text that is not a short run of digits becomes -1, which fails the range test below and
    // shares its message. Leading zeros pass: "007" is pad 7.
    const int n = digits ? std::stoi(number) : -1;
    if (n < FIRST_PAD_NUMBER || n > LAST_PAD_NUMBER) {
        throw ToolError("--pad \"" + text + "\": pad number \"" + number + "\" is outside " +
                        std::to_string(FIRST_PAD_NUMBER) + "-" + std::to_string(LAST_PAD_NUMBER));
    }
    PadAssignment a;
    a.pad = n - FIRST_PAD_NUMBER;
    a.path = text.substr(eq + 1);
    return a;
}

} // namespace orvik
