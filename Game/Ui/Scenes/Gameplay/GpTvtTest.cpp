/*
 * Tests the large-scale PvP, tournament and conversation parts with modules that live on the
 * test's stack. A module is installed before its part is constructed, because the part fetches the
 * context only then. The part lives in an inner block, so that its destructor can unregister while
 * the module still exists, and the global pointer is cleared afterwards.
 */
#include "Game/Ui/Scenes/Gameplay/GpTvt.h"

#include "Core/Common/PropContext.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Tvt/TvtTestSupport.h"
#include "Game/Ui/Scenes/Gameplay/GpPartTestSupport.h"
#include "Game/Ui/Widgets/Conversation/Conversation.h"
#include "Game/Ui/Widgets/Tvt/TvtHud.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Ui::Gameplay;

class GpTvtTest : public testing::Test, public GpTest::CSceneFixture {
protected:
    void TearDown() override { DestroyScene(); }
};

TEST_F(GpTvtTest, OffALargeScalePvpMapTheRangeIsCleared) {
    // The range is 1000037 up to but not including 1100037, so 1100036 is the last code cleared
    // and 1100037 has to survive.
    const FrameId inside = FrameCreate(m_scene, 0, 1000038, FrTest::CProcs::Proc(1), nullptr);
    const FrameId last = FrameCreate(m_scene, 0, 1100036, FrTest::CProcs::Proc(1), nullptr);
    const FrameId outside = FrameCreate(m_scene, 0, 1100037, FrTest::CProcs::Proc(1), nullptr);
    CTvt part;
    // No module is installed in this test, so the Refresh inside Init takes the branch that clears
    // the range.
    part.Init(m_scene, 1000037, 1100037, 700029, 800029);
    EXPECT_FALSE(FrameIsValid(inside));
    EXPECT_FALSE(FrameIsValid(last));
    EXPECT_TRUE(FrameIsValid(outside));
    EXPECT_EQ(0u, part.Child(CTvt::SCORE_TIMER));
    EXPECT_EQ(0, part.OnKeyDown(161));
}

TEST_F(GpTvtTest, TournamentErrorsHaveTheirTextsAndEachOpensAMessageBox) {
    const struct {
        uint32_t code;
        uint32_t text;
    } rows[] = {{42, 70935}, {1025, 70936}, {1026, 70937}, {1027, 70938}};
    // Wrapped in strings so that the characters are compared and not the pointers.
    for (const auto& row : rows)
        EXPECT_EQ(std::u16string(TextEncodeId(row.text)), std::u16string(TournamentErrorText(row.code)));
    EXPECT_EQ(std::u16string(TextEncodeIdArgs(49780, {TextParamNumber(1, 7)})),
              std::u16string(TournamentErrorText(7)));

    // The module's errors reach the part; each opens its own box.
    TournamentClient::CContext module;
    // Has to come before the part is constructed, or it would not be registered for the results
    // below.
    TournamentClientContextSet(&module);
    {
        CTournament part;
        part.Init(m_scene, 800035, 900035, 600028, 700028);
        module.NotifyTournamentResult(42);
        module.NotifyTournamentResult(7);
    }
    module.NotifyTournamentResult(1025);  // the part has gone: no box
    TournamentClientContextSet(nullptr);
    // Both boxes share code 800035, and a lookup by code returns a single frame, so the scene's
    // children are walked and counted.
    uint32_t boxes = 0;
    for (FrameId child = FrameGetRelative(m_scene, FRAME_REL_FIRST_CREATED, 0); child;
         child = FrameGetRelative(m_scene, FRAME_REL_NEXT_CREATED, child))
        boxes += FrameGetChildCode(child) == 800035;
    EXPECT_EQ(2u, boxes);
}

TEST_F(GpTvtTest, AConversationOpensItsWindowAndANewOneReplacesIt) {
    ConversationClient::CContext module;
    ConversationClientContextSet(&module);
    struct CListener final : ConversationClient::IConversationNotify {
        void OnLineComplete(ConversationClient::IConversationInstance*) override { ++completed; }
        uint32_t completed = 0;
    } listener;
    ConversationClient::IConversationInstance* first = module.Start(1, 5, 10, 0, u"");
    // The listener counts completed lines: marking the line below makes it 1, and Init repeating
    // the state to its new window makes it 2.
    first->AddListener(&listener);
    first->MarkLineComplete(5);
    {
        CConversation part;
        part.Init(m_scene, 9, 300011);
        const FrameId window = part.Window();
        ASSERT_NE(0u, window);
        EXPECT_EQ(300011, FrameGetZOrder(window));
        EXPECT_TRUE(FrameHasClass(window, ConversationFrameProc));
        EXPECT_EQ(2u, listener.completed);  // the active one told its state again
        ConversationClient::IConversationInstance* second = module.Start(1, 6, 11, 0, u"");
        module.Activate();
        // The first window's id is no longer valid, while the same child code now finds the second
        // one.
        EXPECT_FALSE(FrameIsValid(window));
        EXPECT_NE(0u, part.Window());
        // The window was handed this conversation by pointer, so it is destroyed before the
        // conversation is released.
        FrameDestroy(part.Window());
        second->Release();
    }
    // The listener is a local of this test, so it is taken off before the conversation is given
    // up.
    first->RemoveListener(&listener);
    first->Release();
    ConversationClientContextSet(nullptr);
}

// On a large-scale PvP map the score timer and the supply counter come,
// once, on their codes and layers; the timer stands at the top middle, the
// counter at the right edge, half way up.
TEST_F(GpTvtTest, OnALargeScalePvpMapTheTimerAndCounterStandOnTheirLayersAndEdges) {
    TvtTest::CWorldMapHost worldMap;
    // The host and the module slot are both set before the part is constructed, since Init decides
    // at once whether to create the widgets.
    TvtClient::TvtSetHost(&worldMap);
    TvtClient::CContext tvt;
    PropContextGet()->slot[PROP_SLOT_TVT_CLIENT] = &tvt;
    {
        CTvt part;
        part.Init(m_scene, 1000037, 1100037, 700029, 800029);
        const FrameId timer = FrameGetChild(m_scene, 1000038);
        const FrameId counter = FrameGetChild(m_scene, 1000039);
        ASSERT_TRUE(timer && counter);
        EXPECT_TRUE(FrameHasClass(timer, &Ui::Tvt::CTvtScoreTimer::Proc));
        EXPECT_TRUE(FrameHasClass(counter, &Ui::Tvt::CTvtPlayerSupplyCounter::Proc));
        // The layers use the same offsets as the codes: 700029 + 1 for the timer and 700029 + 2
        // for the counter.
        EXPECT_EQ(700030, FrameGetZOrder(timer));
        EXPECT_EQ(700031, FrameGetZOrder(counter));
        EXPECT_EQ(0x30u, FrameTestStyles(timer, 0x30u));
        EXPECT_EQ(0x30u, FrameTestStyles(counter, 0x30u));
        // A second Refresh must find both widgets and add nothing; the count of 2 and the
        // unchanged ids below show it.
        part.Refresh();
        uint32_t made = 0;
        for (FrameId child = FrameGetRelative(m_scene, FRAME_REL_FIRST_CREATED, 0); child;
             child = FrameGetRelative(m_scene, FRAME_REL_NEXT_CREATED, child))
            made += FrameGetChildCode(child) == 1000038 || FrameGetChildCode(child) == 1000039;
        EXPECT_EQ(2u, made);
        EXPECT_EQ(timer, part.Child(CTvt::SCORE_TIMER));
        EXPECT_EQ(counter, part.Child(CTvt::SUPPLY_COUNTER));
        part.Layout({1000.0f, 800.0f});
        m_ui.Advance();
        const RectF t = FrameGetRect(timer);
        const RectF c = FrameGetRect(counter);
        // y grows upwards, so the top edge is y1 at 800. The timer's middle is 1000 / 2 = 500
        // across, and the counter's is 800 / 2 = 400 up.
        EXPECT_NEAR(800.0f, t.y1, 1e-3f);
        EXPECT_NEAR(500.0f, (t.x0 + t.x1) / 2.0f, 1e-3f);
        EXPECT_NEAR(1000.0f, c.x1, 1e-3f);
        EXPECT_NEAR(400.0f, (c.y0 + c.y1) / 2.0f, 1e-3f);
    }
    // Cleared only after the part has gone, because its destructor still calls the module; tvt
    // itself ends with this test.
    PropContextGet()->slot[PROP_SLOT_TVT_CLIENT] = nullptr;
    TvtClient::TvtSetHost(nullptr);
}

}  // namespace
