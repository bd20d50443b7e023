// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include <string>

namespace orvik {

class InstrumentCore;

// The bundle's Turtle files, written at build time from the instrument itself: every port's
// name, symbol, default and range comes from the parameter kind table, and every scale
// point's text is the one the core displays for that value, so the LV2 description, the
// VST 2 answers and the editor share one source.
class Lv2Description {
public:
    // core: a fresh instance (its values are moved and put back while the texts are read).
    explicit Lv2Description(InstrumentCore& core);

    std::string manifest() const;
    std::string plugin() const;

    // A parameter's port name and symbol.
    static std::string portName(int index);
    static std::string portSymbol(int index);

private:
    void writeControlPort(std::string& out, int index) const;
    void writeScalePoints(std::string& out, int index) const;

    InstrumentCore& core;
};

} // namespace orvik
