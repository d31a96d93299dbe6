#include "Game/View/ViewCinematicHosts.h"

#include "Game/Chat/ChatConst.h"
#include "Game/View/View.h"
#include "Game/View/ViewFakeContext.h"
#include "Game/View/ViewTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

class CViews final : public ViewTest::CFakeContext {
public:
    void BeginCinematic() override { ++begun; }
    void EndCinematic() override { ++ended; }
    int begun = 0;
    int ended = 0;
};

TEST(ViewCinematicHost, LeavingDuringAGameLoadLeavesTheLoadViewAlone) {
    CViews views;
    View::IContext* previous = ViewSetContextForTest(&views);
    View::CCinematicHost* host = ViewCinematicHost();
    views.view = VIEW_GAME_LOAD;
    EXPECT_TRUE(host->IsGameLoadView());
    host->LeaveCinematicView();
    EXPECT_EQ(views.ended, 0);
    views.view = VIEW_GAMEPLAY;
    EXPECT_FALSE(host->IsGameLoadView());
    host->EnterCinematicView();
    host->LeaveCinematicView();
    EXPECT_EQ(views.begun, 1);
    EXPECT_EQ(views.ended, 1);
    ViewSetContextForTest(previous);
}

class CDevChat final : public ViewTest::CFakeChat {
public:
    void AddChannelText(uint32_t channel, const wchar* text) override { texts.push_back({channel, text}); }
    std::vector<std::pair<uint32_t, std::u16string>> texts;
};

TEST(ViewAvTestHost, TheDeveloperCommandsAnswerInTheDeveloperChannel) {
    CDevChat chat;
    ChatClientContextSet(&chat);
    AgentView::AvSetTestHost(ViewAvTestHost());
    AgentView::CAvTest test(nullptr);
    test.ProcessCommand(u"  nosuchcommand");
    ASSERT_EQ(1u, chat.texts.size());
    EXPECT_EQ(static_cast<uint32_t>(CHAT_CHANNEL_DEV), chat.texts[0].first);
    const std::u16string help(ConstChatLiteral(
        u"AgentView commands:\n/.av effect               - Play an effect\n/.av enableeffects        - Enable or "
        u"disable effects played by the target\n/.av shapeshift           - Change model\n"));
    EXPECT_EQ(help, chat.texts[0].second);
    test.ProcessCommand(u"EnableEffects maybe");
    ASSERT_EQ(2u, chat.texts.size());
    EXPECT_NE(std::u16string::npos, chat.texts[1].second.find(u"AgentView::EnableEffects"));
    AgentView::AvSetTestHost(nullptr);
    ChatClientContextSet(nullptr);
    test.ProcessCommand(u"");  // the built-in host: logged only
    EXPECT_EQ(2u, chat.texts.size());
}

}  // namespace
