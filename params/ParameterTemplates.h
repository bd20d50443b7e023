// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "params/ParameterDescriptor.h"

#include <memory>
#include <vector>

namespace orvik {

// The 420 template descriptors with their names, labels and defaults, as a
// table indexed by parameter. The plug-in builds it, hands it to the kit and
// throws it away; the kit keeps its own copies.
class ParameterTemplates {
public:
    ParameterTemplates();

    // Table of PARAM_COUNT descriptor pointers, indexed by parameter.
    ParameterDescriptor* const* table() const { return table_.data(); }
    int count() const { return static_cast<int>(table_.size()); }

    // Name, label and default of a per-pad kind (0..25) or a global (416..419).
    static const char* kindName(int kind);
    static const char* kindLabel(int kind);
    static float kindDefault(int kind);

private:
    std::vector<std::unique_ptr<ParameterDescriptor>> descriptors_;
    std::vector<ParameterDescriptor*> table_;
};

} // namespace orvik
