// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers

// One instance through every group's treatment in turn; the kit it ends with saves, restores
// and saves again to the same bytes.

#include "tests/torture/TortureSupport.h"
#include "tests/torture/Workouts.h"

#include <gtest/gtest.h>

namespace orvik::torture {
namespace {

TEST(RoundTrip, TheKitSavesBackExactlyAfterEveryGroup) {
    PluginHost host;
    ASSERT_TRUE(startWithKit(host));
    sweepDispatcher(host);
    changeRatesWhileNotesSound(host);
    renderOddBlocks(host);
    writeExtremeValues(host);
    offerRefusedChunks(host);
    // Last: events left waiting beyond their block stay queued.
    sendEveryStorm(host);
    // Global off, so the load's forced pass leaves every pad's own values as they are.
    host.setParameter(PARAM_GLOBAL, 0.0f);
    expectRoundTripExact(host);
}

} // namespace
} // namespace orvik::torture
