/*
 * Checks which portraits the image frame asks for and when it lets them go. The fixture pairs a
 * controlled character with a fake view of the same agent id, and adds a portrait manager and a
 * material cache that record their use. The tests send control messages, run a frame so that the
 * content is built, and then read the recorded requests, releases and held count.
 */
#include "Game/Ui/Widgets/AgentStatus/AsPortrait.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Services/Portraits/PortraitManager.h"
#include "Game/Ui/Services/Portraits/PortraitTestSupport.h"
#include "Game/Ui/Widgets/Hud/HudTestSupport.h"
#include "Game/View/ViewTestSupport.h"
#include "Game/WorldView/WvTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Ui::AgentStatus;
using Ui::Portraits::PortraitCacheData;

namespace {

class PortraitFrameTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        controlled.Control();
    }
    FrameId Portrait(uint32_t style) {
        const FrameId frame = FrameCreate(parent, style, 5, AgentStatusPortraitProc, nullptr);
        FrameSetPlacement(frame, {0.0f, 0.0f}, {60.0f, 60.0f});
        return frame;
    }

    // Declared before the view, whose initialiser reads this agent's id: members are built in the
    // order of their declaration.
    HudWidgetTest::CControlled controlled;
    PortraitTest::CFakeView view{controlled.agent.GetAgentId()};
    PortraitTest::COneView context{&view};
    McTest::CRecordingMaterialCache materials;
    PortraitTest::CRecordingPortraits portraits;
};

}  // namespace

TEST_F(PortraitFrameTest, StylesChooseTheSizeAndFramingOfTheRequest) {
    struct Case {
        uint32_t style;
        uint32_t size;
        uint32_t kind;
    };
    // 0x2A00 is 0x2000 + 0x800 + 0x200: framed, 128 units, kind 1. 0x0300 sets both kind bits and
    // gets kind 0; 0x1C00 sets all three size bits and gets 32; 0x0000 falls back to 64 and kind
    // 0.
    const Case cases[] = {
        {0x2A00, 128, 1}, {0x4508, 64, 0}, {0x1000, 32, 0}, {0x0300, 64, 0}, {0x0000, 64, 0}, {0x1C00, 32, 0},
    };
    for (const Case& c : cases) {
        // Emptied so that the single request expected below belongs to this case.
        portraits.requests.clear();
        const FrameId frame = Portrait(c.style);
        FrameSendMsg(frame, PORTRAIT_IMAGE_MSG_SET_AGENT, &controlled.agent, nullptr);
        EXPECT_EQ(AgentStatusPortraitAgent(frame), &controlled.agent);
        // The request is made while the content is built, not when the message arrives.
        Frame();
        ASSERT_EQ(portraits.requests.size(), 1u) << std::hex << c.style;
        EXPECT_EQ(portraits.requests[0].agent, controlled.agent.GetAgentId());
        EXPECT_EQ(portraits.requests[0].size, c.size) << std::hex << c.style;
        EXPECT_EQ(portraits.requests[0].kind, c.kind) << std::hex << c.style;
        FrameDestroy(frame);
    }
    EXPECT_EQ(portraits.held, 0) << "destruction releases the token";
}

TEST_F(PortraitFrameTest, ATokenIsKeptAcrossBuildsUntilTheAgentChanges) {
    const FrameId frame = Portrait(0x2A00);
    FrameSendMsg(frame, PORTRAIT_IMAGE_MSG_SET_AGENT, &controlled.agent, nullptr);
    Frame();
    // Forces a second build, which must find the held token and ask for nothing.
    FrameInvalidateContent(frame);
    Frame();
    EXPECT_EQ(portraits.requests.size(), 1u);

    // A refresh on a held token is consumed without a new request.
    FrameSendMsg(frame, PORTRAIT_IMAGE_MSG_REFRESH, nullptr, nullptr);
    Frame();
    EXPECT_EQ(portraits.requests.size(), 1u);

    // The same agent again changes nothing; another agent lets go.
    FrameSendMsg(frame, PORTRAIT_IMAGE_MSG_SET_AGENT, &controlled.agent, nullptr);
    EXPECT_EQ(portraits.releases, 0);
    FrameSendMsg(frame, PORTRAIT_IMAGE_MSG_SET_AGENT, nullptr, nullptr);
    // The message itself releases the token; no frame has to run first.
    EXPECT_EQ(portraits.releases, 1);
    EXPECT_EQ(portraits.held, 0);

    // A refresh asked before the first request goes with it.
    FrameSendMsg(frame, PORTRAIT_IMAGE_MSG_REFRESH, nullptr, nullptr);
    // No frame runs between the two messages, so one build sees both the refresh flag and the new
    // agent.
    FrameSendMsg(frame, PORTRAIT_IMAGE_MSG_SET_AGENT, &controlled.agent, nullptr);
    Frame();
    ASSERT_EQ(portraits.requests.size(), 2u);
    EXPECT_EQ(portraits.requests[1].flags, Ui::Portraits::PORTRAIT_FLAG_REFRESH);
    FrameDestroy(frame);
    EXPECT_EQ(portraits.held, 0);
}

TEST_F(PortraitFrameTest, OnlyCharactersAreRendered) {
    // A gadget with a view of its own, and an agent of the character's id
    // that is not a character, ask the portrait manager for nothing.
    CharTest::CFakeAgent gadget(40, 0, 2);
    gadget.agentType = AGENT_TYPE_GADGET;
    WvTest::CFakeAgent gadgetView;
    gadgetView.character = false;
    gadgetView.agentId = 40;
    context.gadget = &gadgetView;
    // It shares the controlled character's id, so a lookup by id alone would find that character.
    // The agent's type has to rule it out.
    CharTest::CFakeAgent item(controlled.agent.GetAgentId(), 0, 2);
    item.agentType = AGENT_TYPE_ITEM;
    const FrameId frame = Portrait(0x2A00);
    for (Agent::IAgent* agent : {static_cast<Agent::IAgent*>(&gadget), static_cast<Agent::IAgent*>(&item)}) {
        FrameSendMsg(frame, PORTRAIT_IMAGE_MSG_SET_AGENT, agent, nullptr);
        Frame();
    }
    EXPECT_TRUE(portraits.gadgetRequests.empty());
    EXPECT_TRUE(portraits.requests.empty());
    FrameDestroy(frame);
    EXPECT_EQ(portraits.held, 0);
}

TEST_F(PortraitFrameTest, AnUnknownControlMessageIsFatal) {
    const FrameId frame = Portrait(0);
    // EXPECT_DEATH runs the statement in a child process, so the frame survives here and still has
    // to be destroyed. 73 is the first number after the two handled messages, 71 and 72.
    EXPECT_DEATH(FrameSendMsg(frame, 73, nullptr, nullptr), "'hdr.msgId'");
    FrameDestroy(frame);
}
