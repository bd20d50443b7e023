// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

namespace orvik {

// How the engine's MIDI intake writes a parameter as if the host had: MIDI
// controllers become parameter writes that go through the same path as the
// host's, so the editor follows them. The plug-in object implements it; the
// engine never sees the plug-in's own type.
class ParameterWriter {
public:
    virtual ~ParameterWriter() = default;
    virtual void setParameter(int index, float value) = 0;
};

} // namespace orvik
