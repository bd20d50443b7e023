// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "platform/vst/AudioEffectX.h"

namespace orvik {

// Answers the extended host requests on top of AudioEffect. dispatcher handles its own opcodes and
// passes the rest to the base dispatcher, so the basic requests keep working. Yes-or-no results go
// back to the host as 1 or 0, while the notifications to the host use callHost and read any
// nonzero answer as true. The class adds no fields of its own.
AudioEffectX::AudioEffectX(audioMasterCallback host, VstInt32 programs, VstInt32 params)
    : AudioEffect(host, programs, params) {}

VstInt32 AudioEffectX::processEvents(VstEvents*) {
    return 0;
}

bool AudioEffectX::getProgramNameIndexed(VstInt32, VstInt32, char*) {
    return false;
}

// Read from the record at the time of the request, so isSynth has to be called before the host
// asks.
VstPlugCategory AudioEffectX::getPlugCategory() {
    return (cEffect.flags & effFlagsIsSynth) != 0 ? kPlugCategSynth : kPlugCategUnknown;
}

bool AudioEffectX::wantEvents(VstInt32 filter) {
    // The filter travels in value; index stays 0.
    return callHost(audioMasterWantMidi, 0, filter) != 0;
}

bool AudioEffectX::updateDisplay() {
    return callHost(audioMasterUpdateDisplay) != 0;
}

bool AudioEffectX::ioChanged() {
    return callHost(audioMasterIOChanged) != 0;
}

bool AudioEffectX::sizeWindow(VstInt32 width, VstInt32 height) {
    // Width goes in index and height in value: a 400 by 300 window sends index 400, value 300.
    return callHost(audioMasterSizeWindow, width, height) != 0;
}

VstIntPtr AudioEffectX::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                   float opt) {
    switch (opcode) {
    case effProcessEvents:
        return ptr != nullptr ? processEvents(static_cast<VstEvents*>(ptr)) : 0;
    case effCanBeAutomated:
        return canParameterBeAutomated(index) ? 1 : 0;
    case effString2Parameter:
        // ptr is handed on without a null test, so an override must accept null.
        return string2parameter(index, static_cast<char*>(ptr)) ? 1 : 0;
    case effGetProgramNameIndexed:
        // The arguments change places: the category arrives in value and the program number in
        // index.
        return getProgramNameIndexed(static_cast<VstInt32>(value), index, static_cast<char*>(ptr))
                   ? 1
                   : 0;
    case effCopyProgram:
        return copyProgram(index) ? 1 : 0;
    case effGetInputProperties:
        if (ptr == nullptr) {
            return 0;
        }
        return getInputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetOutputProperties:
        if (ptr == nullptr) {
            return 0;
        }
        return getOutputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetPlugCategory:
        return getPlugCategory();
    case effSetBypass:
        return setBypass(value != 0) ? 1 : 0;
    case effGetEffectName:
        // The pointer is tested first, so the text getters are not called without a buffer.
        return ptr != nullptr && getEffectName(static_cast<char*>(ptr)) ? 1 : 0;
    case effGetVendorString:
        return ptr != nullptr && getVendorString(static_cast<char*>(ptr)) ? 1 : 0;
    case effGetProductString:
        return ptr != nullptr && getProductString(static_cast<char*>(ptr)) ? 1 : 0;
    case effGetVendorVersion:
        return getVendorVersion();
    case effVendorSpecific:
        return vendorSpecific(index, value, ptr, opt);
    case effCanDo:
        return ptr != nullptr ? canDo(static_cast<char*>(ptr)) : 0;
    case effGetTailSize:
        return getTailSize();
    case effGetVstVersion:
        return getVstVersion();
    case effEditKeyDown:
    case effEditKeyUp:
        if (editor != nullptr) {
            // The key arrives as character (index), virtual key (value) and modifiers (opt).
            const int modifier = opt >= 0.0f && opt < 256.0f ? static_cast<int>(opt) : 0;
            // Converting a float outside the int range is undefined, so opt is used only from 0 up
            // to but not including 256; other values, NaN included, give modifier 0. The virtual
            // key keeps the low 8 bits of value: 0x141 becomes 0x41.
            VstKeyCode key{index, static_cast<unsigned char>(value),
                           static_cast<unsigned char>(modifier)};
            return opcode == effEditKeyDown ? editor->onKeyDown(key) : editor->onKeyUp(key);
        }
        return 0;
    case effSetEditKnobMode:
        if (editor != nullptr) {
            return editor->setKnobMode(static_cast<int>(value)) ? 1 : 0;
        }
        return 0;
    case effBeginSetProgram:
        return beginSetProgram() ? 1 : 0;
    case effEndSetProgram:
        return endSetProgram() ? 1 : 0;
    case effStartProcess:
        return startProcess();
    case effStopProcess:
        return stopProcess();
    default:
        // This path also carries effClose, which destroys the object, so no member may be used
        // after the call returns.
        return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    }
}

} // namespace orvik
