// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "engine/Envelope.h"
#include "engine/EngineConstants.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace orvik;

namespace {

// An envelope as a voice leaves it after initialisation, then given times.
Envelope makeEnvelope(int attack, int decay, double sustain, int release) {
    // The first setup and setIdle leave a known idle state, so the second setup only stores the
    // times under test and has no running stage to rescale.
    Envelope e;
    EXPECT_EQ(e.setup(1, 1, 0.0, 1), 0);
    e.setIdle();
    EXPECT_EQ(e.setup(attack, decay, sustain, release), 0);
    return e;
}

// Each tick returns the level from before its own step. A stage of n ticks therefore yields its
// start level first and ends one step short of its target, while e.stage has already moved on. The
// envelope is taken by reference, so successive calls continue where the last one stopped.
std::vector<double> ticks(Envelope& e, int n) {
    std::vector<double> out;
    for (int i = 0; i < n; ++i) {
        out.push_back(e.tick());
    }
    return out;
}

} // namespace

TEST(Envelope, SetupRejectsBadValuesAndKeepsTheOldOnes) {
    struct Case {
        int attack, decay;
        double sustain;
        int release, code;
    };
    const Case cases[] = {
        {0, 5, 0.5, 5, RESULT_BAD_ATTACK},   {5, 0, 0.5, 5, RESULT_BAD_DECAY},
        {5, 5, -0.1, 5, RESULT_BAD_SUSTAIN}, {5, 5, 1.5, 5, RESULT_BAD_SUSTAIN},
        {5, 5, 0.5, 0, RESULT_BAD_RELEASE},
    };
    for (const Case& c : cases) {
        // A fresh envelope for each case, so the old values to compare with are known: 100, 200,
        // 0.25 and 300.
        Envelope e = makeEnvelope(100, 200, 0.25, 300);
        EXPECT_EQ(e.setup(c.attack, c.decay, c.sustain, c.release), c.code);
        if (c.code == RESULT_BAD_ATTACK) {
            EXPECT_EQ(e.attack, 100);
        }
        if (c.code == RESULT_BAD_DECAY) {
            EXPECT_EQ(e.decay, 200);
        }
        if (c.code == RESULT_BAD_SUSTAIN) {
            EXPECT_EQ(e.sustain, 0.25);
        }
        // Checked in every case: the first four pass a valid release of 5, which must not be
        // stored once an earlier argument has been refused.
        EXPECT_EQ(e.release, 300) << c.code;
    }
}

TEST(Envelope, IdleEnvelopeOutputsZero) {
    // Sustain is at full level here, so a zero output can only come from the idle stage.
    Envelope e = makeEnvelope(10, 10, 1.0, 10);
    EXPECT_EQ(e.stage, ENV_IDLE);
    for (double v : ticks(e, 5)) {
        EXPECT_EQ(v, 0.0);
    }
}

TEST(Envelope, AttackRisesLinearlyThenDecaysToSustain) {
    Envelope e = makeEnvelope(441, 1000, 0.0, 441);
    e.start();
    // The values run from 0 to 440/441; the full 1.0 appears as the first decay value below.
    const std::vector<double> attack = ticks(e, 441);
    for (int i = 0; i < 441; ++i) {
        EXPECT_NEAR(attack[i], i / 441.0, 1e-12) << i;
    }
    EXPECT_EQ(e.stage, ENV_DECAY);
    const std::vector<double> decay = ticks(e, 1000);
    EXPECT_NEAR(decay[0], 1.0, 1e-12);
    EXPECT_NEAR(decay[500], 0.5, 1e-12);
    // One step short of the end: 1 - 999/1000 = 0.001.
    EXPECT_NEAR(decay[999], 0.001, 1e-12);
    // Decayed to zero without Sustain: held at the sustain level, not idle.
    EXPECT_EQ(e.stage, ENV_SUSTAIN);
    EXPECT_EQ(e.hold, 1);
    EXPECT_EQ(e.tick(), 0.0);
}

TEST(Envelope, SustainHoldsFullLevelUntilReleased) {
    Envelope e = makeEnvelope(10, 1, 1.0, 441);
    e.start();
    // Ten attack ticks and the single decay tick, after which the level is held.
    ticks(e, 11);
    EXPECT_EQ(e.hold, 1);
    for (double v : ticks(e, 10000)) {
        // Compared exactly, because a held level must not drift by even a rounding error.
        ASSERT_EQ(v, 1.0);
    }
    e.startRelease();
    const std::vector<double> rel = ticks(e, 441);
    EXPECT_NEAR(rel[0], 1.0, 1e-9);
    EXPECT_NEAR(rel[440], 1.0 / 441, 1e-9);
    EXPECT_EQ(e.stage, ENV_IDLE);
    EXPECT_EQ(e.tick(), 0.0);
}

TEST(Envelope, ReleaseFromMidAttackFallsFromTheCurrentLevel) {
    Envelope e = makeEnvelope(1000, 1000, 0.0, 441);
    e.start();
    // 300 of 1000 attack ticks bring the level to 0.3. The release then takes its full 441 ticks
    // from there, with steps of 0.3/441, not a share of them.
    ticks(e, 300);
    e.startRelease();
    const std::vector<double> rel = ticks(e, 441);
    for (int i = 0; i < 441; ++i) {
        EXPECT_NEAR(rel[i], 0.3 * (441 - i) / 441.0, 1e-12) << i;
    }
    EXPECT_EQ(e.stage, ENV_IDLE);
    // A second release does not restart it.
    e.startRelease();
    EXPECT_EQ(e.stage, ENV_IDLE);
}

TEST(Envelope, ReleaseAtLevelZeroGoesIdleAtOnce) {
    Envelope e = makeEnvelope(100, 100, 0.0, 441);
    e.start();
    // No tick has run since start, so the level is still 0 and there is nothing to fade over the
    // 441 release ticks.
    e.startRelease();
    EXPECT_EQ(e.stage, ENV_IDLE);
    EXPECT_EQ(e.tick(), 0.0);
}

// A change of a time (or of the sustain level) in the middle of a stage
// finishes the stage in the new remaining time, from the current level.
TEST(Envelope, ChangesMidStageFinishInTheNewRemainingTime) {
    struct Case {
        const char* name;
        int stageTicks;                         // ticks into the stage before the change
        std::function<void(Envelope&)> prepare; // brings the envelope into the stage
        std::function<void(Envelope&)> change;
        // Also the first value returned after the change, since the change itself must not make
        // the level jump.
        double levelAtChange;
        // The stage's new length less the ticks already spent: 600 - 400 = 200 for the shorter
        // decay, and 1000 - 400 = 600 for the new sustain, which leaves the length alone.
        int ticksLeft;  // ticks that still return stage values after the change
        double target;  // level the stage reaches
        int stageAfter; // stage once it has run out
    };
    const Case cases[] = {
        {"shorter decay", 400,
         [](Envelope& e) {
             // With an attack of one tick, a single tick puts the envelope at the start of its
             // decay at level 1.0.
             e.start();
             e.tick();
         },
         [](Envelope& e) { e.setDecay(600); }, 0.6, 200, 0.0, ENV_SUSTAIN},
        {"longer decay", 400,
         [](Envelope& e) {
             e.start();
             e.tick();
         },
         [](Envelope& e) { e.setDecay(1900); }, 0.6, 1500, 0.0, ENV_SUSTAIN},
        {"new sustain", 400,
         [](Envelope& e) {
             e.start();
             e.tick();
         },
         [](Envelope& e) { e.setSustain(0.5); }, 0.6, 600, 0.5, ENV_SUSTAIN},
        {"shorter attack", 250, [](Envelope& e) { e.start(); },
         [](Envelope& e) { e.setAttack(500); }, 0.25, 250, 1.0, ENV_DECAY},
        {"shorter release", 500,
         [](Envelope& e) {
             // Released right after the attack, so the fall starts from 1.0 and reaches 0.5 after
             // 500 of 1000 ticks.
             e.start();
             e.tick();
             e.startRelease();
         },
         [](Envelope& e) { e.setRelease(700); }, 0.5, 200, 0.0, ENV_IDLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Envelope e = makeEnvelope(1, 1000, 0.0, 1000);
        // Only the attack case ends in decay. It needs a long attack, set before prepare starts
        // it, so that 250 ticks stop midway at 0.25.
        if (c.stageAfter == ENV_DECAY) {
            e.setAttack(1000);
        }
        c.prepare(e);
        ticks(e, c.stageTicks);
        ASSERT_NEAR(e.level, c.levelAtChange, 1e-12);
        c.change(e);
        const std::vector<double> out = ticks(e, c.ticksLeft);
        // Signed: the shorter decay gives -0.6 / 200 = -0.003, so its last returned value is
        // 0.003, and e.level reaches 0 only after that tick.
        const double stepSize = (c.target - c.levelAtChange) / c.ticksLeft;
        EXPECT_NEAR(out.front(), c.levelAtChange, 1e-12);
        EXPECT_NEAR(out.back(), c.levelAtChange + (c.ticksLeft - 1) * stepSize, 1e-9);
        EXPECT_EQ(e.stage, c.stageAfter);
        EXPECT_NEAR(e.level, c.target, 1e-9);
    }
}

TEST(Envelope, ReleaseShortenedBelowItsElapsedTimeEndsAtOnce) {
    Envelope e = makeEnvelope(1, 1000, 0.0, 1000);
    e.start();
    e.tick();
    e.startRelease();
    ticks(e, 300);
    // 300 ticks have passed and the new length is 200, so no time remains. The setter itself ends
    // the stage, dropping from level 0.7 without waiting for a tick.
    e.setRelease(200);
    EXPECT_EQ(e.stage, ENV_IDLE);
    EXPECT_EQ(e.tick(), 0.0);
}

TEST(Envelope, RestartFromCurrentRisesFromTheCurrentOutput) {
    Envelope e = makeEnvelope(1, 1000, 0.0, 441);
    e.start();
    e.tick();
    ticks(e, 499); // decay output of the next tick: 0.501
    // The decay is running, so this leaves the level alone and only sets the time the restart will
    // use.
    e.setAttack(100);
    e.restartFromCurrent();
    EXPECT_EQ(e.stage, ENV_ATTACK);
    EXPECT_NEAR(e.level, 0.501, 1e-12);
    // The 100 attack ticks climb from 0.501 in steps of 0.499/100; the 101st value is the first of
    // the decay, at 1.0.
    const std::vector<double> out = ticks(e, 101);
    EXPECT_NEAR(out[0], 0.501, 1e-12);
    EXPECT_NEAR(out[100], 1.0, 1e-9);
    EXPECT_EQ(e.stage, ENV_DECAY);
}
