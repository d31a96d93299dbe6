/*
 * Checks the constant tables through their public functions, mainly at the last valid index and
 * the first one beyond it. The expected values are written out again here, so a changed or
 * reordered shake or wield row fails a test. The angle tests run the start-up initialiser, because
 * the globals hold zero without it.
 */
#include "Game/AgentView/AgentViewConst.h"

#include "Core/Common/Startup.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/StartupCheck.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AgentViewConst, AnglesHaveTheirValues) {
    const CStartupEntry* entry = StartupTable()->Find("Game.AgentViewConst");
    ASSERT_NE(nullptr, entry);
    // Init() yields the initialiser and the second pair of parentheses calls it, so this test does
    // not depend on start-up having run already.
    entry->Init()();
    EXPECT_NEAR(0.08715574, g_agentViewCos85, 1e-6);
    EXPECT_NEAR(0.99999986, g_agentViewCos003, 1e-7);
    // The cosine is so close to 1 that a coarser calculation could round it to exactly 1, which
    // the tolerance above would not rule out clearly.
    EXPECT_LT(g_agentViewCos003, 1.0f);
}

// GoogleTest runs suites whose names end in DeathTest before the others. That matters here, as the
// first condition wants the angle still at zero and the test above leaves it set.
TEST(AgentViewConstStartupDeathTest, StartUpSetsTheAngles) {
    TestSupport::ExpectStartUpBuilds([] { return g_agentViewCos85 == 0.0f; },
                                     [] { return g_agentViewCos85 > 0.0871f && g_agentViewCos85 < 0.0872f; });
}

}  // namespace

namespace {

using namespace AgentView;

TEST(AgentViewConst, NameTablesAnswerNullBeyondTheirEnd) {
    EXPECT_EQ(std::u16string(CharAnimName(19)), u"Air Jump Prepare");
    EXPECT_EQ(std::u16string(CharAnimName(161)), u"Water Threaten");
    EXPECT_EQ(CharAnimName(162), nullptr);
    EXPECT_EQ(std::u16string(CharTransitionName(3)), u"Turn 180");
    EXPECT_EQ(CharTransitionName(6), nullptr);
}

TEST(AgentViewConst, CameraShakesAndWieldCodes) {
    // Magnitude, hold and fade of each shake an effect can ask for.
    const AvCameraShake shakes[] = {{5.0f, 0.1f, 0.1f}, {10.0f, 0.2f, 0.2f}, {10.0f, 0.1f, 0.2f},
                                    {0.0f, 0.0f, 0.0f}, {10.0f, 0.2f, 0.2f}, {25.0f, 0.1f, 0.3f}};
    for (uint32_t type = 0; type < 6; ++type) {
        const AvCameraShake* shake = CameraShakeGet(type);
        // ASSERT ends the test on null, before the lines below read through the pointer.
        ASSERT_NE(shake, nullptr) << type;
        EXPECT_FLOAT_NEAR(shake->magnitude, shakes[type].magnitude) << type;
        EXPECT_FLOAT_NEAR(shake->holdSeconds, shakes[type].holdSeconds) << type;
        EXPECT_FLOAT_NEAR(shake->fadeSeconds, shakes[type].fadeSeconds) << type;
    }
    EXPECT_EQ(CameraShakeGet(6), nullptr);

    struct Case {
        uint32_t itemType, weaponType;
        uint16_t own;
        char main, off;
    };
    const Case cases[] = {
        {AV_ITEM_TYPE_WEAPON, 5, 0, 'w', 'd'},    // dagger
        {AV_ITEM_TYPE_WEAPON, 8, 0, 't', 't'},    // pistol
        {AV_ITEM_TYPE_WEAPON, 22, 0, 'w', 'w'},   // toy
        {AV_ITEM_TYPE_WEAPON, 5, 0x167, 'g', 'g'},  // its own code's low byte
        {AV_ITEM_TYPE_WEAPON, 23, 0, 'u', 'u'},   // beyond the table
        {3, 5, 0, 'u', 'u'},                      // not a weapon
    };
    for (const Case& c : cases) {
        char main = 0, off = 0;
        WieldCodeGet(c.itemType, c.weaponType, c.own, &main, &off);
        EXPECT_EQ(main, c.main) << c.weaponType;
        EXPECT_EQ(off, c.off) << c.weaponType;
    }
    // Every weapon type's pair, main hand then off hand.
    const char* const pairs = "ww hh bb bb ww wd gg ww tt pp rr cc ss ww ww ww ww qq qq ww rr ww ww";
    // Each pair takes three characters with its space, so type 5 reads positions 15 and 16, 'w'
    // and 'd'.
    for (uint32_t type = 0; type < 23; ++type) {
        char main = 0, off = 0;
        WieldCodeGet(AV_ITEM_TYPE_WEAPON, type, 0, &main, &off);
        EXPECT_EQ(main, pairs[3 * type]) << type;
        EXPECT_EQ(off, pairs[3 * type + 1]) << type;
    }
    EXPECT_TRUE(WieldCodeIs(AV_ITEM_TYPE_WEAPON, 9, 0, 'p'));
    EXPECT_FALSE(WieldCodeIs(AV_ITEM_TYPE_WEAPON, 9, 0, 'w'));
}

// An index beyond a table answers nothing and says so in the log.
TEST(AgentViewConst, IndicesBeyondTheTablesAnswerNothingAndAreLogged) {
    char main = 0, off = 0;
    // The lambdas capture nothing, so they convert to plain function pointers. The wield code case
    // needs main and off and answers 'u', so it stands apart below.
    const struct {
        const char* what;
        bool (*answersNothing)();
    } cases[] = {
        {"shake", [] { return CameraShakeGet(6) == nullptr; }},
        {"profession", [] { return ProfessionToken(10) == 0; }},
        {"race", [] { return RaceToken(6) == 0; }},
        {"sex", [] { return SexToken(3) == 0; }},
        {"weapon", [] { return WeaponToken(23) == 0; }},
        {"weapon skill", [] { return WeaponSkillToken(25) == 0; }},
    };
    for (const auto& c : cases) {
        // A fresh capture for each case, so that the count of one covers that lookup alone.
        TestSupport::CLogLines log;
        EXPECT_TRUE(c.answersNothing()) << c.what;
        EXPECT_EQ(log.Count(LOG_ERROR), 1u) << c.what;
    }
    TestSupport::CLogLines log;
    WieldCodeGet(AV_ITEM_TYPE_WEAPON, 23, 0, &main, &off);
    EXPECT_EQ(main, 'u');
    EXPECT_EQ(log.Count("weapon type 23 has no wield code", LOG_ERROR), 1u);
}

}  // namespace
