// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers

// Every dispatcher request, known or not, with the null and edge arguments a host may pass:
// unknown requests answer 0 and leave the host's buffer alone, fixed answers stay fixed,
// and the instance still plays and saves its kit exactly afterwards.

#include "tests/torture/TortureSupport.h"
#include "tests/torture/Workouts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>

namespace orvik::torture {
namespace {

// What a valid pointer for a request points at.
enum class Pointer {
    Null,   // the request takes no pointer, or only a null one is safe to give here
    Buffer, // a zeroed block: an empty text, an empty event list, a record or a slot to fill
};

struct Request {
    VstInt32 opcode;
    Pointer pointer;
};

// effClose is left out: it ends the instance. effEditOpen gets no window: the pointer
// would be taken as a window id.
const Request KNOWN[] = {
    {effOpen, Pointer::Null},
    {effSetProgram, Pointer::Null},
    {effGetProgram, Pointer::Null},
    {effSetProgramName, Pointer::Buffer},
    {effGetProgramName, Pointer::Buffer},
    {effGetParamLabel, Pointer::Buffer},
    {effGetParamDisplay, Pointer::Buffer},
    {effGetParamName, Pointer::Buffer},
    {effSetSampleRate, Pointer::Null},
    {effSetBlockSize, Pointer::Null},
    {effMainsChanged, Pointer::Null},
    {effEditGetRect, Pointer::Buffer},
    {effEditOpen, Pointer::Null},
    {effEditIdle, Pointer::Null},
    {effEditClose, Pointer::Null},
    {effIdentify, Pointer::Buffer},
    {effGetChunk, Pointer::Buffer},
    {effSetChunk, Pointer::Buffer},
    {effProcessEvents, Pointer::Buffer},
    {effCanBeAutomated, Pointer::Buffer},
    {effString2Parameter, Pointer::Buffer},
    {effGetProgramNameIndexed, Pointer::Buffer},
    {effCopyProgram, Pointer::Buffer},
    {effGetInputProperties, Pointer::Buffer},
    {effGetOutputProperties, Pointer::Buffer},
    {effGetPlugCategory, Pointer::Buffer},
    {effSetBypass, Pointer::Buffer},
    {effGetEffectName, Pointer::Buffer},
    {effGetVendorString, Pointer::Buffer},
    {effGetProductString, Pointer::Buffer},
    {effGetVendorVersion, Pointer::Buffer},
    {effVendorSpecific, Pointer::Buffer},
    {effCanDo, Pointer::Buffer},
    {effGetTailSize, Pointer::Buffer},
    {effGetParameterProperties, Pointer::Buffer},
    {effGetVstVersion, Pointer::Buffer},
    {effEditKeyDown, Pointer::Buffer},
    {effEditKeyUp, Pointer::Buffer},
    {effSetEditKnobMode, Pointer::Buffer},
    {effBeginSetProgram, Pointer::Buffer},
    {effEndSetProgram, Pointer::Buffer},
    {effStartProcess, Pointer::Buffer},
    {effStopProcess, Pointer::Buffer},
};

const VstInt32 UNKNOWN[] = {9,
                            16,
                            17,
                            18,
                            20,
                            21,
                            28,
                            31,
                            32,
                            36,
                            37,
                            38,
                            39,
                            40,
                            41,
                            42,
                            43,
                            46,
                            53,
                            54,
                            55,
                            57,
                            62,
                            63,
                            64,
                            65,
                            66,
                            69,
                            70,
                            73,
                            74,
                            80,
                            -1,
                            -2,
                            99,
                            1000,
                            std::numeric_limits<VstInt32>::max(),
                            std::numeric_limits<VstInt32>::min()};

// Answers that no argument changes.
const std::map<VstInt32, VstIntPtr> FIXED = {
    {effIdentify, 0x4E764566}, {effGetPlugCategory, kPlugCategSynth},
    {effGetVendorVersion, 1},  {effGetVstVersion, 2100},
    {effGetTailSize, 0},       {effGetParameterProperties, 0},
};

struct Arguments {
    VstInt32 index;
    VstIntPtr value;
    float opt;
};

const float NaN = std::numeric_limits<float>::quiet_NaN();
const float INF = std::numeric_limits<float>::infinity();
const Arguments EDGES[] = {
    {0, 0, 0.0f},
    {-1, -1, NaN},
    {1, 1, -1.0f},
    {PARAM_COUNT, PARAM_COUNT, INF},
    {std::numeric_limits<VstInt32>::max(), std::numeric_limits<VstIntPtr>::max(), -INF},
    {std::numeric_limits<VstInt32>::min(), std::numeric_limits<VstIntPtr>::min(),
     std::numeric_limits<float>::denorm_min()},
};

constexpr std::size_t BUFFER_SIZE = 1024;
constexpr unsigned char FILL = 0x5a;

} // namespace

void sweepDispatcher(PluginHost& host) {
    alignas(16) unsigned char buffer[BUFFER_SIZE];

    for (const Request& r : KNOWN) {
        for (const Arguments& a : EDGES) {
            for (bool withPointer : {false, true}) {
                if (withPointer && r.pointer == Pointer::Null) {
                    continue;
                }
                SCOPED_TRACE(testing::Message()
                             << "opcode " << r.opcode << " index " << a.index << " value "
                             << a.value << " opt " << a.opt << (withPointer ? " with" : " without")
                             << " a pointer");
                std::memset(buffer, 0, sizeof buffer);
                // A chunk size claims no more than the block holds.
                const VstIntPtr value =
                    r.opcode == effSetChunk && withPointer && a.value > 0 ? 1 : a.value;
                const VstIntPtr answer =
                    host.dispatch(r.opcode, a.index, value, withPointer ? buffer : nullptr, a.opt);
                if (auto fixed = FIXED.find(r.opcode); fixed != FIXED.end()) {
                    EXPECT_EQ(answer, fixed->second);
                }
            }
        }
    }

    for (VstInt32 opcode : UNKNOWN) {
        for (const Arguments& a : EDGES) {
            SCOPED_TRACE(testing::Message() << "unknown opcode " << opcode);
            std::memset(buffer, FILL, sizeof buffer);
            EXPECT_EQ(host.dispatch(opcode, a.index, a.value, buffer, a.opt), 0);
            bool untouched = true;
            for (unsigned char b : buffer) {
                untouched = untouched && b == FILL;
            }
            EXPECT_TRUE(untouched) << "the plug-in wrote into the buffer";
            EXPECT_EQ(host.dispatch(opcode, a.index, a.value, nullptr, a.opt), 0);
        }
    }

    // A refused rate above leaves the instance silent until a rate it takes.
    host.setSampleRate(48000.0f);
    host.setSampleRate(44100.0f);
    host.setBlockSize(BLOCK);
    host.resume();
    expectTextsWellFormed(host);
    EXPECT_TRUE(padSounds(host));
}

namespace {

TEST(Dispatcher, EveryRequestWithEdgeArguments) {
    PluginHost host;
    ASSERT_TRUE(startWithKit(host));
    sweepDispatcher(host);
    expectRoundTripExact(host);
}

} // namespace
} // namespace orvik::torture
