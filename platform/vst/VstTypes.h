// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

// The VST 2 binary interface between a host and a plug-in: the records with
// their exact layouts, the dispatcher and host-callback opcodes, the flags and
// the text sizes hosts assume. Hosts written by others depend on every number
// here, so nothing may move.

#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64)
// On 32-bit Windows the caller and the callee must agree on who cleans the stack. Naming the
// convention keeps that fixed even if the build selects another default.
#define VSTCALLBACK __cdecl
#else
#define VSTCALLBACK
#endif

namespace orvik {

using VstInt16 = std::int16_t;
using VstInt32 = std::int32_t;
using VstIntPtr = std::intptr_t;

// Declared early because the function types below take a pointer to it, and the record in turn
// holds those function types.
struct AEffect;

using audioMasterCallback = VstIntPtr(VSTCALLBACK*)(AEffect* effect, VstInt32 opcode,
                                                    VstInt32 index, VstIntPtr value, void* ptr,
                                                    float opt);
using AEffectDispatcherProc = VstIntPtr(VSTCALLBACK*)(AEffect* effect, VstInt32 opcode,
                                                      VstInt32 index, VstIntPtr value, void* ptr,
                                                      float opt);
using AEffectProcessProc = void(VSTCALLBACK*)(AEffect* effect, float** inputs, float** outputs,
                                              VstInt32 sampleFrames);
using AEffectProcessDoubleProc = void(VSTCALLBACK*)(AEffect* effect, double** inputs,
                                                    double** outputs, VstInt32 sampleFrames);
using AEffectSetParameterProc = void(VSTCALLBACK*)(AEffect* effect, VstInt32 index, float value);
using AEffectGetParameterProc = float(VSTCALLBACK*)(AEffect* effect, VstInt32 index);

// Four characters packed with the first in the high byte, as hosts read IDs.
constexpr VstInt32 fourCharCode(char a, char b, char c, char d) {
    // Going through unsigned char keeps a negative char from spreading its sign into the higher
    // bytes, and the shifts are done unsigned so a high first byte cannot overflow. 'V', 's', 't',
    // 'P' gives 0x56737450.
    return static_cast<VstInt32>((static_cast<std::uint32_t>(static_cast<unsigned char>(a)) << 24) |
                                 (static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 16) |
                                 (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 8) |
                                 static_cast<std::uint32_t>(static_cast<unsigned char>(d)));
}

// Stored in AEffect::magic, where hosts look to recognise a plug-in record.
constexpr VstInt32 kEffectMagic = fourCharCode('V', 's', 't', 'P');
// The answer to effIdentify, 0x4E764566.
constexpr VstInt32 kEffectIdentify = fourCharCode('N', 'v', 'E', 'f');
// In effect until setUniqueID replaces it; hosts tell plug-ins apart by this ID, so each plug-in
// needs its own.
constexpr VstInt32 kDefaultUniqueId = fourCharCode('N', 'o', 'E', 'f');
// The interface version this layer implements, answered to effGetVstVersion.
constexpr VstInt32 kVstVersion = 2100;

// The record a host holds for each plug-in instance.
struct AEffect {
    // On 64-bit builds 4 bytes of padding follow, so that dispatcher starts at offset 8.
    VstInt32 magic;
    AEffectDispatcherProc dispatcher;
    AEffectProcessProc process;
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    // AudioEffect keeps its own copy of this count and the next one, and its dispatcher checks
    // program numbers against that copy. A change to one must be made to the other.
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 numInputs;
    VstInt32 numOutputs;
    // A combination of the effFlags bits below, changed through AudioEffect::setFlag.
    VstInt32 flags;
    // The reserved fields are pointer-sized, so they take 8 bytes each on 64-bit builds and 4 on
    // 32-bit ones.
    VstIntPtr resvd1;
    VstIntPtr resvd2;
    // The plug-in's latency in sample frames, 0 unless setInitialDelay is called.
    VstInt32 initialDelay;
    VstInt32 realQualities;
    VstInt32 offQualities;
    float ioRatio;
    // Holds the AudioEffect pointer that the static entry points cast back; overwriting it breaks
    // every call from the host.
    void* object;
    void* user;
    VstInt32 uniqueID;
    VstInt32 version;
    AEffectProcessProc processReplacing;
    AEffectProcessDoubleProc processDoubleReplacing;
    // Fills the record up to its fixed size.
    char future[56];
};

// The ten pointer-sized fields account for 40 of the 48 bytes between the two sizes; the other 8
// are padding after magic and after flags.
static_assert(sizeof(void*) == 8 ? sizeof(AEffect) == 192 : sizeof(AEffect) == 144,
              "AEffect layout differs from the binary interface");

// AEffect::flags bits.
constexpr VstInt32 effFlagsHasEditor = 1 << 0;
constexpr VstInt32 effFlagsHasClip = 1 << 1;
constexpr VstInt32 effFlagsHasVu = 1 << 2;
constexpr VstInt32 effFlagsCanMono = 1 << 3;
constexpr VstInt32 effFlagsCanReplacing = 1 << 4;
// Tells the host to save and restore state through effGetChunk and effSetChunk instead of single
// parameter values.
constexpr VstInt32 effFlagsProgramChunks = 1 << 5;
// Also decides the default answer of AudioEffectX::getPlugCategory.
constexpr VstInt32 effFlagsIsSynth = 1 << 8;
constexpr VstInt32 effFlagsNoSoundInStop = 1 << 9;
// Set this only together with a processDoubleReplacing pointer, which AudioEffect leaves null.
constexpr VstInt32 effFlagsCanDoubleReplacing = 1 << 12;

// Dispatcher opcodes (host to plug-in).
constexpr VstInt32 effOpen = 0;
// The last request an instance can receive, since AudioEffect deletes itself while answering it.
constexpr VstInt32 effClose = 1;
constexpr VstInt32 effSetProgram = 2;
constexpr VstInt32 effGetProgram = 3;
constexpr VstInt32 effSetProgramName = 4;
constexpr VstInt32 effGetProgramName = 5;
constexpr VstInt32 effGetParamLabel = 6;
constexpr VstInt32 effGetParamDisplay = 7;
constexpr VstInt32 effGetParamName = 8;
constexpr VstInt32 effSetSampleRate = 10;
constexpr VstInt32 effSetBlockSize = 11;
constexpr VstInt32 effMainsChanged = 12;
// ptr is an ERect**: the plug-in stores the address of its own rectangle there.
constexpr VstInt32 effEditGetRect = 13;
constexpr VstInt32 effEditOpen = 14;
constexpr VstInt32 effEditClose = 15;
constexpr VstInt32 effEditIdle = 19;
constexpr VstInt32 effIdentify = 22;
constexpr VstInt32 effGetChunk = 23;
// ptr holds the data and value its size in bytes.
constexpr VstInt32 effSetChunk = 24;
constexpr VstInt32 effProcessEvents = 25;
constexpr VstInt32 effCanBeAutomated = 26;
constexpr VstInt32 effString2Parameter = 27;
// index is the program number and value the category.
constexpr VstInt32 effGetProgramNameIndexed = 29;
constexpr VstInt32 effCopyProgram = 30;
constexpr VstInt32 effGetInputProperties = 33;
constexpr VstInt32 effGetOutputProperties = 34;
constexpr VstInt32 effGetPlugCategory = 35;
constexpr VstInt32 effSetBypass = 44;
constexpr VstInt32 effGetEffectName = 45;
constexpr VstInt32 effGetVendorString = 47;
constexpr VstInt32 effGetProductString = 48;
constexpr VstInt32 effGetVendorVersion = 49;
constexpr VstInt32 effVendorSpecific = 50;
constexpr VstInt32 effCanDo = 51;
constexpr VstInt32 effGetTailSize = 52;
constexpr VstInt32 effGetParameterProperties = 56;
constexpr VstInt32 effGetVstVersion = 58;
constexpr VstInt32 effEditKeyDown = 59;
constexpr VstInt32 effEditKeyUp = 60;
constexpr VstInt32 effSetEditKnobMode = 61;
constexpr VstInt32 effBeginSetProgram = 67;
constexpr VstInt32 effEndSetProgram = 68;
constexpr VstInt32 effStartProcess = 71;
constexpr VstInt32 effStopProcess = 72;

// Host callback opcodes (plug-in to host).
constexpr VstInt32 audioMasterAutomate = 0;
constexpr VstInt32 audioMasterVersion = 1;
constexpr VstInt32 audioMasterCurrentId = 2;
constexpr VstInt32 audioMasterIdle = 3;
constexpr VstInt32 audioMasterWantMidi = 6;
constexpr VstInt32 audioMasterGetTime = 7;
constexpr VstInt32 audioMasterProcessEvents = 8;
constexpr VstInt32 audioMasterIOChanged = 13;
constexpr VstInt32 audioMasterSizeWindow = 15;
constexpr VstInt32 audioMasterGetSampleRate = 16;
constexpr VstInt32 audioMasterGetBlockSize = 17;
constexpr VstInt32 audioMasterGetCurrentProcessLevel = 23;
constexpr VstInt32 audioMasterGetVendorString = 32;
constexpr VstInt32 audioMasterGetProductString = 33;
constexpr VstInt32 audioMasterGetVendorVersion = 34;
constexpr VstInt32 audioMasterCanDo = 37;
constexpr VstInt32 audioMasterUpdateDisplay = 42;
constexpr VstInt32 audioMasterBeginEdit = 43;
constexpr VstInt32 audioMasterEndEdit = 44;

// Text sizes hosts assume, terminator included.
constexpr int kVstMaxProgNameLen = 24;
constexpr int kVstMaxParamStrLen = 8; // in theory; hosts give at least 64
constexpr int kVstMaxEffectNameLen = 32;
constexpr int kVstMaxVendorStrLen = 64;
constexpr int kVstMaxProductStrLen = 64;
// This and the short label size set array lengths in VstPinProperties, so changing either changes
// that record's layout.
constexpr int kVstMaxPinLabelLen = 64;
constexpr int kVstMaxShortLabelLen = 8;

// Plug-in categories answered to effGetPlugCategory.
enum VstPlugCategory : VstInt32 {
    kPlugCategUnknown = 0,
    kPlugCategEffect = 1,
    kPlugCategSynth = 2,
    kPlugCategAnalysis = 3,
    kPlugCategMastering = 4,
    kPlugCategSpacializer = 5,
    kPlugCategRoomFx = 6,
    kPlugSurroundFx = 7,
    kPlugCategRestoration = 8,
    kPlugCategOfflineProcess = 9,
    kPlugCategShell = 10,
    kPlugCategGenerator = 11,
};

// The order is top, left, bottom, right, so the width is right - left. The host reads it through a
// pointer after getRect returns, so the editor must keep the rectangle alive.
struct ERect {
    std::int16_t top;
    std::int16_t left;
    std::int16_t bottom;
    std::int16_t right;
};

// Built inside AudioEffectX::dispatcher from separate call arguments; the host does not pass this
// record itself.
struct VstKeyCode {
    std::int32_t character;
    unsigned char virt;
    unsigned char modifier;
};

// Event types; anything else (SysEx among them) is skipped by type.
constexpr VstInt32 kVstMidiType = 1;
constexpr VstInt32 kVstSysExType = 6;

// The generic event header all events share.
struct VstEvent {
    VstInt32 type;
    VstInt32 byteSize; // size of the event after type and byteSize
    // Position of the event in sample frames from the start of the block.
    VstInt32 deltaFrames;
    VstInt32 flags;
    char data[16];
};

// Starts with the same four fields as VstEvent, so an event pointer may be cast to this type once
// type has been found to be kVstMidiType.
struct VstMidiEvent {
    VstInt32 type; // kVstMidiType
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    VstInt32 noteLength;
    VstInt32 noteOffset;
    // Where char is signed, a status byte of 0x90 reads as -112; convert to unsigned char before
    // comparing or masking.
    char midiData[4]; // status, data1, data2, 0
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

static_assert(sizeof(VstEvent) == 32 && sizeof(VstMidiEvent) == 32,
              "event layout differs from the binary interface");
constexpr VstInt32 kVstMidiEventByteSize = 32;

// A block of events: numEvents pointers follow, declared as two.
struct VstEvents {
    VstInt32 numEvents;
    VstIntPtr reserved;
    // The real array is as long as numEvents says: with 5 events, indexes 0 to 4 are valid. Loop
    // by numEvents, and do not copy the block by sizeof, which covers two pointers.
    VstEvent* events[2];
};

// VstPinProperties::flags bits.
constexpr VstInt32 kVstPinIsActive = 1 << 0;
constexpr VstInt32 kVstPinIsStereo = 1 << 1;
constexpr VstInt32 kVstPinUseSpeaker = 1 << 2;

// The host supplies the record and the plug-in fills it in, answering true when the pin exists.
struct VstPinProperties {
    char label[kVstMaxPinLabelLen];
    VstInt32 flags;
    VstInt32 arrangementType;
    // Room for 7 characters and the terminator.
    char shortLabel[kVstMaxShortLabelLen];
    char future[48];
};

// 64 + 4 + 4 + 8 + 48 = 128, with no padding between the fields.
static_assert(sizeof(VstPinProperties) == 128, "pin properties layout differs");

} // namespace orvik
