/*
 * Tests the view's hosts against fake view and chat contexts and a character context with one
 * creature in it. The fakes count calls or keep the texts they receive, and the tests read those
 * back. The view, chat and test host pointers are global, so a test that installs one takes it out
 * again before its fake leaves scope.
 */
#include "Game/View/ViewCinematicHosts.h"

#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Chat/ChatConst.h"
#include "Game/View/View.h"
#include "Game/View/ViewFakeContext.h"
#include "Game/View/ViewTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Stands in for the view context and counts the calls that the cinematic host makes.
class CViews final : public ViewTest::CFakeContext {
public:
    void BeginCinematic() override { ++begun; }
    void EndCinematic() override { ++ended; }
    // Adds the end count and not 1, so that the order shows: end then after gives 1, after then
    // end would leave 0.
    void AfterCinematic() override { after += ended; }
    int begun = 0;
    int ended = 0;
    int after = 0;
};

TEST(ViewCinematicHost, LeavingDuringAGameLoadLeavesTheLoadViewAlone) {
    CViews views;
    View::IContext* previous = ViewSetContextForTest(&views);
    View::CCinematicHost* host = ViewCinematicHost();
    views.view = VIEW_GAME_LOAD;
    EXPECT_TRUE(host->IsGameLoadView());
    host->LeaveCinematicView();
    // The leave above ran in VIEW_GAME_LOAD, so it reached neither the end nor the after call. The
    // counts checked further down come from the gameplay part alone.
    EXPECT_EQ(views.ended, 0);
    views.view = VIEW_GAMEPLAY;
    EXPECT_FALSE(host->IsGameLoadView());
    host->EnterCinematicView();
    host->LeaveCinematicView();
    EXPECT_EQ(views.begun, 1);
    EXPECT_EQ(views.ended, 1);
    EXPECT_EQ(views.after, 1);  // after the end, not before it
    ViewSetContextForTest(previous);
}

// Keeps copies of what reaches the chat, so the texts can be compared after the sender's strings
// are gone.
class CDevChat final : public ViewTest::CFakeChat {
public:
    void AddChannelText(uint32_t channel, const wchar* text) override { texts.push_back({channel, text}); }
    void AddChannelLine(uint32_t channel, uint32_t type, const wchar* text, const wchar* name, const Guid&) override {
        // A null name is stored as an empty one, because a std::u16string must not be built from a
        // null pointer.
        lines.push_back({channel, type, text, name ? name : u""});
    }
    struct Line {
        uint32_t channel;
        uint32_t type;
        std::u16string text;
        std::u16string name;
    };
    std::vector<std::pair<uint32_t, std::u16string>> texts;
    std::vector<Line> lines;
};

TEST(ViewAvTestHost, TheDeveloperCommandsAnswerInTheDeveloperChannel) {
    CDevChat chat;
    ChatClientContextSet(&chat);
    AgentView::AvSetTestHost(ViewAvTestHost());
    AgentView::CAvTest test(nullptr);
    test.ProcessCommand(u"  nosuchcommand");
    ASSERT_EQ(1u, chat.texts.size());
    EXPECT_EQ(static_cast<uint32_t>(CHAT_CHANNEL_DEV), chat.texts[0].first);
    // The expected text passes through ConstChatLiteral as well, because PrintToChat wraps the
    // text before sending it.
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

TEST(ViewCinematicHost, LimitedCinematicsReadTheCharactersAndPostTheirLinesToChat) {
    CharTest::CHost charHost;
    CharTest::CContextScope context;
    CharTest::CCharAgent agent{4};
    CharClient::CCharacter* character = context->CharacterCreate(&agent);
    ASSERT_TRUE(character->CreateCoreStats());
    ASSERT_TRUE(character->Finalize());
    context->SetControlledCharacter(character);
    View::CCinematicHost* host = ViewCinematicHost();
    // Id 99 finds nothing and falls back to the controlled character. Agent 4 is itself a
    // creature, so the next call with star 4 also arrives there through the fallback, and picker 2
    // then chooses from a list of one.
    EXPECT_EQ(host->PickPlayer(0, 99), 4u) << "no such star: the controlled character";
    EXPECT_EQ(host->PickPlayer(2, 4), 4u) << "no party: the star";
    bool complete = false;
    EXPECT_FALSE(host->GetProgressComplete(4, u"Vlm.Common.Progress.Any", 0, &complete)) << "a creature";
    uint32_t race = 9, sex = 9;
    EXPECT_TRUE(host->GetPlayerRaceSex(4, &race, &sex));
    EXPECT_EQ(race, character->GetCoreStats()->GetRace());
    EXPECT_FALSE(host->GetPlayerRaceSex(99, &race, &sex));
    EXPECT_EQ(host->GetPlayerName(4), nullptr) << "a creature is no player";
    EXPECT_EQ(host->GetBiographyAnswerByName(4, u"Vlm.Common.MadLib.Q:Academy"), nullptr);
    context->SetControlledCharacter(nullptr);

    CDevChat chat;
    ChatClientContextSet(&chat);
    const std::u16string name(ConstChatLiteral(u"Star"));
    const std::u16string text(ConstChatLiteral(u"Hello"));
    host->PostChatLine(name.c_str(), text.c_str());
    ChatClientContextSet(nullptr);
    host->PostChatLine(name.c_str(), text.c_str());  // no chat module: nothing
    ASSERT_EQ(chat.lines.size(), 1u);
    // PostChatLine posts with LC_CHAT_CHANNEL and LC_CHAT_KIND, which these two checks pin to 0
    // and 1.
    EXPECT_EQ(chat.lines[0].channel, 0u);
    EXPECT_EQ(chat.lines[0].type, 1u);
    EXPECT_EQ(chat.lines[0].text, text);
    EXPECT_EQ(chat.lines[0].name, name);
}

}  // namespace
