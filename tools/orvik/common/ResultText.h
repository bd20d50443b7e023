// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include <string>

namespace orvik {

// The plug-in's result codes and failure names in words, each with the way out.
class ResultText {
public:
    // Why the plug-in refused a kit image (its deserialisation result).
    static std::string kitRejection(int code);
    // Why the plug-in refused a sample file, from the name it left on the pad
    // ("Not Mono!" and so on) and a second look at the file with the plug-in's
    // reader. `converted` says whether the file was already a converted copy.
    static std::string sampleRefusal(const std::string& path, const std::string& padNameText,
                                     bool converted);
    // A sample reader result code (24..29) in words.
    static std::string readerResult(int code);
};

} // namespace orvik
