/*
 * Drives the pet host and the dedera's profession panel with a kennel and a clock that the tests
 * move by hand. The fixture gives the controlled character a kennel and makes a second character,
 * agent id 7, to be its pet. The tests bring the pet out or send it away through ActivatePet, then
 * read the outcome from child frames, native sizes and positions. Step moves the clock and the
 * frames together, because the host's delay is in milliseconds while the frames advance in
 * seconds.
 */
#include "Game/Ui/Widgets/AgentStatus/AsPet.h"

#include "Core/Platform/Common/Time.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/FrameSystem.h"
#include "Game/Char/CharKennel.h"
#include "Game/Ui/Widgets/AgentStatus/AsProfession.h"
#include "Game/Ui/Widgets/Skillbar/SbTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/Wait.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Ui::AgentStatus;

uint32_t s_now = 0;
uint32_t Clock() {
    return s_now;
}

// The fixture owns the pet: a test that destroys it must also null m_pet, or TearDown would
// destroy it a second time.
class PetStatusTest : public SbTest::CControlledFixture {
protected:
    void SetUp() override {
        CControlledFixture::SetUp();
        s_now = 5000;
        TimeSetTestClock(&Clock);
        ASSERT_TRUE(m_character->CreateKennel(0, 0));
        m_pet = m_context->CharacterCreate(&m_petAgent);
        ASSERT_TRUE(m_pet && m_pet->Finalize());
    }
    void TearDown() override {
        if (m_pet)
            m_context->CharacterDestroy(m_pet);
        CControlledFixture::TearDown();
        // Comes last, so the base teardown still runs on the test clock.
        TimeSetTestClock(nullptr);
    }
    CharClient::CKennel* Kennel() const { return m_character->GetKennel(); }
    // Steps the clock and the frames together.
    void Step(float seconds) {
        // Adding a half rounds to the nearest millisecond: 0.2 gives 200, where plain truncation
        // could lose one to float error.
        s_now += static_cast<uint32_t>(seconds * 1000.0f + 0.5f);
        ui.Frame(seconds);
    }

    CharTest::CFakeAgent m_petAgent{7, CharTest::MonsterWord(1)};
    CharClient::CCharacter* m_pet = nullptr;
};

TEST_F(PetStatusTest, APetShowsAtOnceOnSettingAndALostPetSlidesAwayAfterAQuarterSecond) {
    ASSERT_TRUE(Kennel()->ActivatePet(0, 7));
    const FrameId host = FrameCreate(parent, 0x08, 0, &CPetFrameHost::Proc, nullptr);
    FrameSendMsg(host, PET_HOST_MSG_SET_AGENT, static_cast<Agent::IAgent*>(&m_self), nullptr);
    // The host's height is 40 times its shown fraction.
    auto shown = [&] { return FrameMeasureNativeSize(host, {1000.0f, 1000.0f}).y / 40.0f; };
    EXPECT_TRUE(FrameGetChild(host, 0));
    EXPECT_FLOAT_NEAR(1.0f, shown());
    EXPECT_FLOAT_NEAR(160.0f, FrameMeasureNativeSize(host, {1000.0f, 1000.0f}).x);

    // Slot 4 with agent 0 means no pet. The status goes at once, while the host keeps its height
    // until the delay has run out.
    ASSERT_TRUE(Kennel()->ActivatePet(4, 0));
    EXPECT_FALSE(FrameGetChild(host, 0));
    // 200 ms lies inside the 250 ms delay. The next step brings the total to 300, and the one
    // after it gives the slide time to show.
    Step(0.2f);
    EXPECT_FLOAT_NEAR(1.0f, shown());
    Step(0.1f);
    Step(0.05f);
    EXPECT_LT(shown(), 1.0f);
    // At most 60 steps, three seconds in all, so a host that fails to close fails the test instead
    // of hanging it.
    for (int i = 0; i < 60 && shown() > 0.0f; ++i)
        Step(0.05f);
    EXPECT_FLOAT_NEAR(0.0f, shown());
    FrameDestroy(host);
}

TEST_F(PetStatusTest, TheStatusGoesWithItsPetAndTheHostWithItsKennel) {
    ASSERT_TRUE(Kennel()->ActivatePet(0, 7));
    const FrameId host = FrameCreate(parent, 0x08, 0, &CPetFrameHost::Proc, nullptr);
    FrameSendMsg(host, PET_HOST_MSG_SET_AGENT, static_cast<Agent::IAgent*>(&m_self), nullptr);
    const FrameId status = FrameGetChild(host, 0);
    ASSERT_TRUE(status);
    // The right button's release opens the pet's context menu.
    Mouse(status, FRAME_MSG_MOUSE_UP, 0, true);
    // Button 0 must leave the status without a child, so that the child found after button 2 can
    // be taken for the menu.
    EXPECT_FALSE(FrameGetChild(status, 0));
    Mouse(status, FRAME_MSG_MOUSE_UP, 2, true);
    EXPECT_TRUE(FrameGetChild(status, 0));
    Frame();
    m_context->CharacterDestroy(m_pet);
    m_pet = nullptr;
    Frame();
    EXPECT_FALSE(FrameGetChild(host, 0));
    // The host is still alive here. The step past the 250 ms delay runs its frames with no kennel
    // left to read.
    ASSERT_TRUE(m_character->DestroyKennel());
    Step(0.3f);
    FrameDestroy(host);
}

TEST_F(PetStatusTest, TheDederasPetBarRisesWhileAPetStatusShows) {
    ASSERT_TRUE(m_character->CreateCoreStats());
    m_character->GetCoreStats()->SetProfessionValue(4);
    ASSERT_TRUE(Kennel()->ActivatePet(0, 7));
    const FrameId panel = FrameCreate(parent, 0x10, 3, &CProfessionFrame::Proc, nullptr);
    FrameSendMsg(panel, PROFESSION_MSG_SET_AGENT, static_cast<Agent::IAgent*>(&m_self), nullptr);
    FrameSetRect(panel, {0.0f, 0.0f, PROFESSION_PANEL_WIDTH, PROFESSION_PANEL_HEIGHT});
    // Child 0 of the panel is the profession frame; its own child 0 is the pet host and child 1
    // the pet's skill bar.
    const FrameId dedera = FrameGetChild(panel, 0);
    ASSERT_TRUE(dedera);
    EXPECT_TRUE(FrameGetChild(dedera, 0));
    EXPECT_TRUE(FrameGetChild(dedera, 1));
    auto barY = [&] { return FrameGetPosition(FrameGetChild(dedera, 1)).y; };
    Step(0.016f);
    // -20 + 17 * 1 = -3 while a pet is shown; without one the bar rests at -20.
    EXPECT_FLOAT_NEAR(-3.0f, barY());
    // The host reports the lost pet at once; the bar eases down 17 units.
    ASSERT_TRUE(Kennel()->ActivatePet(4, 0));
    Step(0.1f);
    EXPECT_LT(barY(), -3.0f);
    EXPECT_GT(barY(), -20.0f);
    for (int i = 0; i < 100 && barY() > -20.0f; ++i)
        Step(0.05f);
    EXPECT_FLOAT_NEAR(-20.0f, barY());
    FrameDestroy(panel);
}

// Made with no pet out, the dedera's pet skill bar starts 17 units low at
// once; a pet coming out raises it back.
TEST_F(PetStatusTest, TheDederasPetBarStartsLowWithoutAPetAndRisesWhenOneComesOut) {
    ASSERT_TRUE(m_character->CreateCoreStats());
    m_character->GetCoreStats()->SetProfessionValue(4);
    // The result is not checked here; the next line asserts the slot that the test depends on.
    Kennel()->ActivatePet(4, 0);
    ASSERT_EQ(4u, Kennel()->GetActiveSlot());
    const FrameId panel = FrameCreate(parent, 0x10, 3, &CProfessionFrame::Proc, nullptr);
    FrameSendMsg(panel, PROFESSION_MSG_SET_AGENT, static_cast<Agent::IAgent*>(&m_self), nullptr);
    FrameSetRect(panel, {0.0f, 0.0f, PROFESSION_PANEL_WIDTH, PROFESSION_PANEL_HEIGHT});
    const FrameId dedera = FrameGetChild(panel, 0);
    ASSERT_TRUE(dedera);
    auto barY = [&] { return FrameGetPosition(FrameGetChild(dedera, 1)).y; };
    Step(0.016f);
    // A single 16 ms step is too short for an eased fall, so this shows that the bar began at its
    // low place.
    EXPECT_FLOAT_NEAR(-20.0f, barY());
    ASSERT_TRUE(Kennel()->ActivatePet(0, 7));
    Step(0.1f);
    EXPECT_GT(barY(), -20.0f);
    for (int i = 0; i < 100 && barY() < -3.0f; ++i)
        Step(0.05f);
    EXPECT_FLOAT_NEAR(-3.0f, barY());
    FrameDestroy(panel);
}

// With a UI pixel larger than one unit the sliding host keeps to whole pixels.
TEST_F(PetStatusTest, TheSlidingHostKeepsToWholeUiPixels) {
    const int32_t option = FrameGetFontManagerValue();
    ui.gr.m_uiScale = 0.8f;
    FrameSetFontOption(option + 1);
    ui.Advance();
    // 1 / 0.8 = 1.25 units to a pixel, so the full height of 40 units is 32 pixels.
    ASSERT_FLOAT_NEAR(1.25f, FrameGetPixelSize());
    ASSERT_TRUE(Kennel()->ActivatePet(0, 7));
    const FrameId host = FrameCreate(parent, 0x08, 0, &CPetFrameHost::Proc, nullptr);
    FrameSendMsg(host, PET_HOST_MSG_SET_AGENT, static_cast<Agent::IAgent*>(&m_self), nullptr);
    ASSERT_TRUE(Kennel()->ActivatePet(4, 0));
    // Goes past the 250 ms delay, so that the samples below fall within the slide.
    Step(0.3f);
    uint32_t between = 0;
    for (int i = 0; i < 60; ++i) {
        Step(0.01f);
        const float height = FrameMeasureNativeSize(host, {1000.0f, 1000.0f}).y;
        EXPECT_FLOAT_NEAR(std::round(height / 1.25f), height / 1.25f) << height;
        between += height > 0.0f && height < 40.0f ? 1 : 0;
    }
    // Both ends, 40 and 0, are whole pixels as well. Without heights in between, a host that
    // simply jumped would pass.
    EXPECT_GT(between, 3u);
    FrameDestroy(host);
    // Both settings are put back and advanced once more, so the changed pixel size does not stay
    // behind.
    ui.gr.m_uiScale = 1.0f;
    FrameSetFontOption(option);
    ui.Advance();
}

}  // namespace
