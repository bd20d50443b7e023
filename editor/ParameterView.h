// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

namespace orvik {

// What an editor needs to hear of parameter values: every write, from any thread (it
// stores the value and draws it at its next idle). SamplerEditor implements it; the
// instrument core tells it through its editor relay without knowing the editor's type.
class ParameterView {
public:
    virtual ~ParameterView() = default;
    virtual void setParameter(int index, float value) = 0;
};

} // namespace orvik
