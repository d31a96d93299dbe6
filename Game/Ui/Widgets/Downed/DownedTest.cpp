/*
 * Exercises the life-force bar, the downed skillbar, the two banners and the rally button as live
 * frames. Run moves time forward in short frames so that wipes and timers can follow each other,
 * and Click sends raw mouse messages to the rally frame. What the rally button does is read from
 * two records: the fake PvP context keeps the chosen respawn points, and the fixture keeps the
 * world map broadcasts. Outside a match a click should reach the second record, and in a match the
 * first.
 */
#include "Game/Ui/Widgets/Downed/DwnBanner.h"
#include "Game/Ui/Widgets/Downed/DwnNecroLifeForce.h"
#include "Game/Ui/Widgets/Downed/DwnSkillbar.h"
#include "Game/Ui/Widgets/Downed/DwnRally.h"

#include "Game/Char/CharCoreStats.h"
#include "Game/Char/CharProfession.h"
#include "Game/Poi/PoiTestSupport.h"
#include "Game/Pvp/PvpCliContext.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Widgets/Skillbar/SbTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Ui::Downed;

// The PvP context with its observers and respawn choices recorded.
class CFakePvp final : public PvpClient::CContext {
public:
    // Recorded and passed on to the base, so the context still works as usual while a test can
    // call the observers directly.
    void AddNotify(PvpClient::IPvpContextNotify* notify) override {
        listeners.push_back(notify);
        CContext::AddNotify(notify);
    }
    void RemoveNotify(PvpClient::IPvpContextNotify* notify) override {
        std::erase(listeners, notify);
        CContext::RemoveNotify(notify);
    }
    // Not passed to the base: the choice is just noted.
    void SetPendingRespawn(uint32_t pointId) override { selected.push_back(pointId); }

    std::vector<PvpClient::IPvpContextNotify*> listeners;
    std::vector<uint32_t> selected;
};

class DownedTest : public SbTest::CControlledFixture {
protected:
    void SetUp() override {
        CControlledFixture::SetUp();
        PvpClientContextSet(&m_pvp);
        FrameRegisterBroadcast(UI_MSG_WORLD_MAP, &DownedTest::OnWorldMap, this);
    }
    // The context is cleared last, so that frames which go away during the base teardown can still
    // find it.
    void TearDown() override {
        FrameUnregisterBroadcast(UI_MSG_WORLD_MAP, &DownedTest::OnWorldMap, this);
        CControlledFixture::TearDown();
        PvpClientContextSet(nullptr);
    }
    // The broadcast's parameter is a pointer to a number, which is copied at once; the user
    // pointer is the fixture given at registration.
    static void OnWorldMap(uint32_t, const void* param, void* user) {
        static_cast<DownedTest*>(user)->m_mapOpened.push_back(*static_cast<const uint32_t*>(param));
    }
    // Steps of at most 0.05 seconds: 0.6 takes about twelve frames. One long frame would not let a
    // timer set at the end of a wipe run within the same call. The small threshold keeps a
    // rounding remainder from adding another frame.
    void Run(float seconds) {
        for (; seconds > 1e-6f; seconds -= 0.05f)
            ui.Frame(std::min(seconds, 0.05f));
    }
    CDownedRallyFrame* CreateRally() {
        m_rallyId = FrameCreate(parent, 0x10, 3, &CDownedRallyFrame::Proc, nullptr);
        FrameSetPlacement(m_rallyId, {100, 100}, {256, 64});
        return CDownedRallyFrame::FromFrameId(m_rallyId);
    }
    // The release message is the same in both cases. Leaving the button is told just by the
    // MOUSE_OVER message sent before it.
    void Click(bool releaseInside = true) {
        Mouse(m_rallyId, FRAME_MSG_MOUSE_DOWN, 0, true);
        if (!releaseInside)
            Mouse(m_rallyId, FRAME_MSG_MOUSE_OVER, 0, false);
        Mouse(m_rallyId, FRAME_MSG_MOUSE_UP, 0, true, 0);
    }

    CFakePvp m_pvp;
    // The shrines a test offers to the rally button; without Add there are none from the test.
    PoiTest::CShrines m_poi;
    FrameId m_rallyId = 0;
    std::vector<uint32_t> m_mapOpened;
};

// The necromancer's bar holds its profession slot, and the downed skills
// are the spirit's, while the profession stands in its life-force state;
// the profession number of the core stats plays no part.
TEST_F(DownedTest, TheLifeForceStateGivesTheNecromancerSlotAndTheSpiritSkills) {
    ASSERT_TRUE(m_character->CreateCoreStats());
    auto* necro = new CharClient::CProfessionNecro(m_character);
    ASSERT_TRUE(m_character->CreateProfession(necro));
    // Both profession values run with and without the state. The expected result follows the state
    // alone: 5 with it has the slot, 8 without it has not.
    const struct {
        uint32_t professionValue;
        uint32_t state;
        bool lifeForce;
    } cases[] = {{8, CharClient::CHAR_PROFESSION_STATE_LIFE_FORCE, true}, {8, 0, false}, {5, 0, false},
                 {5, CharClient::CHAR_PROFESSION_STATE_LIFE_FORCE, true}};
    for (const auto& c : cases) {
        m_character->GetCoreStats()->SetProfessionValue(c.professionValue);
        necro->SetState(c.state);
        CharClient::ICharacter* character = m_character;
        // The bar and the skillbar are created anew for each case, after the state is set, and
        // destroyed before the next one.
        const FrameId bar = FrameCreate(parent, 0x10, 2, DownedNecroLifeForceBarProc, character);
        EXPECT_EQ(c.lifeForce, FrameGetChild(bar, 1) != 0) << c.professionValue << " " << c.state;
        FrameDestroy(bar);
        const FrameId skills = FrameCreate(parent, 0x10, 5, DownedSkillbarProc, character);
        // The four slots carry exactly one of the two styles, so each case checks that one is
        // present and the other absent.
        for (int32_t i = 0; i < 4; ++i) {
            const FrameId slot = FrameGetChild(skills, i);
            EXPECT_EQ(c.lifeForce,
                      FrameTestStyles(slot, Ui::Skillbar::SKILLBAR_SLOT_STYLE_SPIRIT_WALK_SKILLBAR) != 0)
                << c.professionValue << " " << c.state;
            EXPECT_EQ(!c.lifeForce, FrameTestStyles(slot, Ui::Skillbar::SKILLBAR_SLOT_STYLE_DOWNED_SKILLBAR) != 0);
        }
        FrameDestroy(skills);
    }
}

TEST_F(DownedTest, BannerWipesInHoldsASecondAndRemovesItself) {
    const FrameId id = FrameCreate(parent, 0x10, 0, &CDownedBannerFrame::Proc, nullptr);
    CDownedBannerFrame* banner = CDownedBannerFrame::FromFrameId(id);
    ASSERT_NE(nullptr, banner);
    EXPECT_EQ(static_cast<uint32_t>(WIPE_STATE_IN), banner->GetWipe().GetState());
    // The wipe in takes 0.5 seconds, so the hold starts at about 0.5 and ends at about 1.5. The
    // steps here stop at 0.6, 1.4, 1.7 and 2.3: shown, still shown, wiping out, gone.
    Run(0.6f);
    EXPECT_EQ(static_cast<uint32_t>(WIPE_STATE_SHOWN), banner->GetWipe().GetState());
    Run(0.8f);
    ASSERT_TRUE(FrameIsValid(id));
    EXPECT_EQ(static_cast<uint32_t>(WIPE_STATE_SHOWN), banner->GetWipe().GetState());
    Run(0.3f);
    ASSERT_TRUE(FrameIsValid(id));
    EXPECT_EQ(static_cast<uint32_t>(WIPE_STATE_OUT), banner->GetWipe().GetState());
    Run(0.6f);
    EXPECT_FALSE(FrameIsValid(id));
    // Needs a new banner, since the first has destroyed itself.
    EXPECT_FLOAT_NEAR(512.0f, FrameMeasureNativeSize(FrameCreate(parent, 0x10, 0, &CDownedBannerFrame::Proc, nullptr),
                                                     {0, 0})
                                  .x);
}

TEST_F(DownedTest, RallyBannerRunsItsOwnWipe) {
    const FrameId id = FrameCreate(parent, 0x10, 4, &CDownedRallyBannerFrame::Proc, nullptr);
    ASSERT_NE(nullptr, CDownedRallyBannerFrame::FromFrameId(id));
    // 0.75 s in, 1 s shown, 0.75 s out.
    Run(2.4f);
    EXPECT_TRUE(FrameIsValid(id));
    Run(0.4f);
    EXPECT_FALSE(FrameIsValid(id));
}

TEST_F(DownedTest, RallyGeometryScalesWithTheFrame) {
    // The native size is 256 by 64 scaled by 2/3, and at that size the offsets shrink by the same
    // factor: the inner right edge is 80 * 2/3, about 53.3.
    const Vec2 native = {256.0f * 2 / 3, 64.0f * 2 / 3};
    const RallyGeometry g = RallyGeometryOf(native.x, native.y, native);
    const float s = 2.0f / 3.0f;
    EXPECT_FLOAT_NEAR(-24.0f * s, g.button.x0);
    EXPECT_FLOAT_NEAR(96.0f * s, g.button.y1);
    EXPECT_FLOAT_NEAR(-6.0f * s, g.inner.x0);
    EXPECT_FLOAT_NEAR(-9.0f * s, g.inner.y0);
    EXPECT_FLOAT_NEAR(80.0f * s, g.inner.x1);
    EXPECT_FLOAT_NEAR(78.0f * s, g.inner.y1);
    // Twice the native width and height: twice the scale; the smaller ratio
    // wins.
    const RallyGeometry wide = RallyGeometryOf(native.x * 3, native.y * 2, native);
    // The ratios are 3 across and 2 down; 2 wins, so the edge moves to about 106.7.
    EXPECT_FLOAT_NEAR(80.0f * s * 2, wide.inner.x1);
}

TEST_F(DownedTest, RallyOutsideAMatchWipesInAtOnceAndAsksForRespawn) {
    CDownedRallyFrame* rally = CreateRally();
    ASSERT_NE(nullptr, rally);
    EXPECT_EQ(static_cast<uint32_t>(WIPE_STATE_IN), rally->GetWipe().GetState());
    EXPECT_FLOAT_NEAR(170.66667f, FrameMeasureNativeSize(m_rallyId, {0, 0}).x);
    Run(1.0f);
    // A usable shrine: the world map opens for the choice.
    m_poi.Add(11, true, true);
    Click();
    EXPECT_EQ(std::vector<uint32_t>{DOWNED_RALLY_OPEN_MAP}, m_mapOpened);
    EXPECT_EQ(0u, rally->GetFlags() & DOWNED_RALLY_HELD);
    // Pressing, leaving and releasing does nothing.
    Click(false);
    EXPECT_EQ(1u, m_mapOpened.size());
    // A close query wipes out instead of closing; a release then only
    // clears the held state.
    EXPECT_EQ(0, FrameClose(m_rallyId));
    EXPECT_TRUE(FrameIsValid(m_rallyId));
    EXPECT_EQ(static_cast<uint32_t>(WIPE_STATE_OUT), rally->GetWipe().GetState());
    Click();
    EXPECT_EQ(1u, m_mapOpened.size());
    EXPECT_EQ(0u, rally->GetFlags() & DOWNED_RALLY_HELD);
    EXPECT_TRUE(m_pvp.selected.empty());
    // The show message turns a frame that is wiping out back to wiping in.
    FrameSendMsg(m_rallyId, DOWNED_RALLY_MSG_SHOW, 0, nullptr);
    EXPECT_EQ(static_cast<uint32_t>(WIPE_STATE_IN), rally->GetWipe().GetState());
}

TEST_F(DownedTest, RallyInAMatchWaitsForTheCountdownAndPicksAReadyShrine) {
    // The game has to be running before the rally frame is created; the frame then registers as an
    // observer and stays hidden.
    m_pvp.StartGame(3, 0, 0, 0);
    // Shrine 11 differs from the others in its last flag and is passed over. Of the two that
    // remain, the one added first, 12, is expected.
    m_poi.Add(11, true, false);
    m_poi.Add(12, true, true);
    m_poi.Add(13, true, true);
    CDownedRallyFrame* rally = CreateRally();
    ASSERT_NE(nullptr, rally);
    ASSERT_EQ(1u, m_pvp.listeners.size());
    Run(1.0f);
    EXPECT_EQ(static_cast<uint32_t>(WIPE_STATE_HIDDEN), rally->GetWipe().GetState());
    EXPECT_FALSE(FrameGetChild(m_rallyId, 1));
    // Calls the observer directly in place of a real countdown. Child 1 of the rally frame exists
    // from this point on.
    m_pvp.listeners[0]->OnRespawnTimerExpired();
    EXPECT_EQ(static_cast<uint32_t>(WIPE_STATE_IN), rally->GetWipe().GetState());
    EXPECT_TRUE(FrameGetChild(m_rallyId, 1));
    Run(1.0f);
    Click();
    EXPECT_EQ(std::vector<uint32_t>{12}, m_pvp.selected);
    EXPECT_TRUE(m_mapOpened.empty());
    FrameDestroy(m_rallyId);
    // Destroying the frame has to remove its observer, or the context would keep a pointer to a
    // dead object.
    EXPECT_TRUE(m_pvp.listeners.empty());
}

}  // namespace
