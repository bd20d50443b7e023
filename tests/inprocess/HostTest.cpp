// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers

// Loads the built plug-in binary through the host library, as a sequencer
// does, and runs every shared check as its own test case.

#include "tests/inprocess/PluginChecks.h"

#include <gtest/gtest.h>

namespace orvik::checks {
// Names the case in test listings instead of dumping its bytes.
void PrintTo(const PluginCheck& check, std::ostream* os) {
    *os << check.name;
}
} // namespace orvik::checks

namespace orvik {
namespace {

class PluginBinary : public ::testing::TestWithParam<checks::PluginCheck> {};

TEST_P(PluginBinary, Answers) {
    PluginHost host;
    ASSERT_TRUE(host.load(ORVIK_PLUGIN_PATH)) << host.error();
    for (const std::string& failure : GetParam().run(host)) {
        ADD_FAILURE() << failure;
    }
}

INSTANTIATE_TEST_SUITE_P(Checks, PluginBinary, ::testing::ValuesIn(checks::pluginChecks()),
                         [](const ::testing::TestParamInfo<checks::PluginCheck>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
} // namespace orvik
