// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "files/FileConstants.h"

namespace orvik {

// What the sound engine needs of the editor, without knowing any GUI type:
// the pad name texts the editor owns, the selection a kit load makes, the name
// displays and pad lights of an open window, and the refreshes after a kit load.
// SamplerEditor implements it.
class EditorLink {
public:
    virtual ~EditorLink() = default;

    // True while the editor's window (its frame) exists.
    virtual bool isOpen() const = 0;

    // Pad p's name text, PAD_NAME_SIZE bytes, owned by the editor.
    virtual char* padName(int pad) = 0;
    // Gives pad p's name display (when the window is open) the text and marks it for redrawing.
    virtual void showPadName(int pad, const char* text) = 0;

    // A kit load selected pad p (under the busy flag).
    virtual void setSelectedPad(int pad) = 0;

    virtual void refreshSelectedPad(int pad) = 0;
    virtual void refreshPadStrips() = 0;
    virtual void refreshGlobals() = 0;

    // MIDI intake: lights (on) or darkens pad note-36's button while the window is open.
    virtual void setPadLight(int note, bool on) = 0;
};

} // namespace orvik
