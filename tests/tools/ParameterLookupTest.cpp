// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/common/ToolError.h"
#include "tools/orvik/kit/SettingParser.h"
#include "tools/orvik/render/RenderCommand.h"
#include "tools/orvik/wiring/EngineKit.h"

#include <gtest/gtest.h>

#include <string>

namespace orvik {
namespace {

// Names find their parameter; norm: gives the normalised value as written.
TEST(ParameterLookup, SettingsFindTheirParameter) {
    EngineKit kit;
    SettingParser parser(kit);
    // The pad parameters lie 26 apart: "11Output" is 10 * 26 = 260 and "16Solo" is 15 * 26 + 25 =
    // 415. The MasterVol entry shows that spaces around the equals sign and a prefix in capitals
    // are accepted.
    const struct {
        const char* text;
        int index;
        float value;
    } cases[] = {
        {"1VCF Cut=norm:0.35", 12, 0.35f},     {"16Solo=norm:1", 415, 1.0f},
        {"2Choke Group=norm:0.25", 27, 0.25f}, {"MasterVol = NORM:0", 418, 0.0f},
        {"11Output=norm:.75", 260, 0.75f},     {"1Output=norm:1e-1", 0, 0.1f},
    };
    for (const auto& c : cases) {
        const ParameterLookup::Setting s = parser.parse(c.text);
        EXPECT_EQ(s.index, c.index) << c.text;
        EXPECT_FLOAT_EQ(s.value, c.value) << c.text;
    }
}

TEST(ParameterLookup, BadSettingsSayWhatIsWrong) {
    EngineKit kit;
    SettingParser parser(kit);
    // Each message is a fragment looked for anywhere in the error text. A name that differs only
    // in case is refused with a suggestion, unlike the prefix, and nan and inf count as no number
    // at all.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"1VCF Cut", "expected NAME=VALUE"},
        {"17Output=0.5", "unknown parameter \"17Output\""},
        {"1vcf cut=0.5", "did you mean \"1VCF Cut\"?"},
        {"1VCF Cut=norm:-0.01", "outside 0..1"},
        {"1VCF Cut=norm:1.5", "outside 0..1"},
        {"1VCF Cut=norm:nan", "is not a number"},
        {"1VCF Cut=norm:inf", "is not a number"},
        {"1VCF Cut=norm:", "is not a number"},
        {"1VCF Cut=0.5x", "is not a number"},
        {"1VCF Cut=", "is not a number"},
    };
    for (const auto& c : cases) {
        try {
            (void)parser.parse(c.text);
            // Without this a setting that parses would pass unnoticed. It is not fatal, so the
            // remaining cases still run.
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const ToolError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(RenderCommand, StemsAreNamedAfterTheHostOutputs) {
    // The number goes before the last dot of the file name. Dots in folder names do not count, and
    // a name without an extension gains ".wav".
    EXPECT_EQ(RenderCommand::stemPath("out.wav", 3), "out-3.wav");
    EXPECT_EQ(RenderCommand::stemPath("renders/demo.take1.wav", 6), "renders/demo.take1-6.wav");
    EXPECT_EQ(RenderCommand::stemPath("./noext", 4), "./noext-4.wav");
    EXPECT_EQ(RenderCommand::stemPath("a.b/mix", 5), "a.b/mix-5.wav");
}

} // namespace
} // namespace orvik
