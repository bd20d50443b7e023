// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include <string>

namespace orvik {

// Marks a WAV file with the note its sound is made for: a smpl chunk whose
// unity note the plug-in keeps as the pad's root note. The plug-in plays a pad
// the same whatever its root note; `render --map gm` sends that General MIDI
// drum to the pad.
class RootNoteTag {
public:
    // path: a RIFF/WAVE file without a smpl chunk (as the converter writes
    // them); note 0..127. Throws ToolError.
    static void write(const std::string& path, int note);
};

} // namespace orvik
