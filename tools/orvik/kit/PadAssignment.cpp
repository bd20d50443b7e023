// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/kit/PadAssignment.h"

#include "tools/orvik/common/ToolConstants.h"
#include "tools/orvik/common/ToolError.h"

namespace orvik {

// Turns the N=FILE text of a --pad option into a 0-based pad and a path. parse splits the text,
// hands the part before the '=' to padIndexOf and turns its -1 into a usage error, so a caller
// gets either a complete assignment or an exception.
int PadAssignment::padIndexOf(const std::string& number) {
    // Digits only, and few enough that the value cannot overflow.
    bool digits = !number.empty() && number.size() <= 3;
    for (char c : number) {
        digits = digits && c >= '0' && c <= '9';
    }
    // Leading zeros are accepted: "016" gives 16 and so index 15, while "17" converts but fails
    // the range test below.
    const int n = digits ? std::stoi(number) : -1;
    return n < FIRST_PAD_NUMBER || n > LAST_PAD_NUMBER ? -1 : n - FIRST_PAD_NUMBER;
}

PadAssignment PadAssignment::parse(const std::string& text) {
    // Splitting at the first '=' lets a path contain more of them: "1=a=b.wav" gives the path
    // "a=b.wav".
    const auto eq = text.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == text.size()) {
        throw ToolError("--pad \"" + text + "\": expected N=FILE, e.g. 1=kick.wav",
                        ExitCode::Usage);
    }
    const std::string number = text.substr(0, eq);
    const int pad = padIndexOf(number);
    if (pad < 0) {
        throw ToolError("--pad \"" + text + "\": pad number \"" + number + "\" is outside " +
                            std::to_string(FIRST_PAD_NUMBER) + "-" +
                            std::to_string(LAST_PAD_NUMBER),
                        ExitCode::Usage);
    }
    PadAssignment a;
    a.pad = pad;
    a.path = text.substr(eq + 1);
    return a;
}

} // namespace orvik
