#include "Game/AgentView/AgentViewConst.h"

#include "Core/Common/Startup.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/StartupCheck.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AgentViewConst, AnglesHaveTheirValues) {
    const CStartupEntry* entry = StartupTable()->Find("Game.AgentViewConst");
    ASSERT_NE(nullptr, entry);
    entry->Init()();
    EXPECT_NEAR(0.08715574, g_agentViewCos85, 1e-6);
    EXPECT_NEAR(0.99999986, g_agentViewCos003, 1e-7);
    EXPECT_LT(g_agentViewCos003, 1.0f);
}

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
    ASSERT_NE(CameraShakeGet(5), nullptr);
    EXPECT_FLOAT_NEAR(CameraShakeGet(5)->magnitude, 25.0f);
    EXPECT_FLOAT_NEAR(CameraShakeGet(5)->fadeSeconds, 0.3f);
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
    EXPECT_TRUE(WieldCodeIs(AV_ITEM_TYPE_WEAPON, 9, 0, 'p'));
    EXPECT_FALSE(WieldCodeIs(AV_ITEM_TYPE_WEAPON, 9, 0, 'w'));
}

}  // namespace
