// The context's game messages over the real road: its three sends go out
// through the registered schemas on the game connection to the fake game
// server, and the server's request result (446) comes back to the context.

#include "Core/Common/PropContext.h"
#include "Game/Net/GcLoopbackSupport.h"
#include "Game/Net/GcMsgs.h"
#include "Game/Portal/PortalTestSupport.h"
#include "Services/Msg/MsgPack.h"

namespace PortalTest {
namespace {

using Peers::CGcMsgBuilder;
using Peers::CGcServer;
using Peers::GcWireMsg;

class PortalGameMessages : public GcTest::CLoopback {
protected:
    void SetUp() override {
        CLoopback::SetUp();
        const Guid self = Id(1);
        GcPortalSetUserIdForTest(reinterpret_cast<const uint8_t*>(&self));
        // What the fake server reads them by: the wire after the 16-bit id.
        m_game.SetClientSchema(Gc::GC_PORTAL_MSG_CREATE_SQUAD, {0x404});
        m_game.SetClientSchema(Gc::GC_PORTAL_MSG_REPRESENT_GUILD, {0x1005});
        m_game.SetClientSchema(Gc::GC_PORTAL_MSG_LOOKING_FOR_GROUP, {0x104});
        GcMsgSetPortalResultHandler(PortalCliRecvRequestResult);
        // Portal requests are only recorded; game messages take the real road.
        m_sent.gameRoad = PortalSendDefault();
        m_context = std::make_unique<CContext>();
        m_context->SetSend(&m_sent);
        PropSetSlot(PROP_SLOT_PORTAL_CLIENT, m_context.get());
        m_context->AddNotify(&m_listener);
    }
    void TearDown() override {
        PropSetSlot(PROP_SLOT_PORTAL_CLIENT, nullptr);
        m_context.reset();
        GcMsgSetPortalResultHandler(nullptr);
        CLoopback::TearDown();
    }

    MissionTest::CSlot m_mission;
    CSendLog m_sent;
    CListener m_listener;
    std::unique_ptr<CContext> m_context;
};

TEST_F(PortalGameMessages, SendsReachTheGameServerAndItsResultReachesTheContext) {
    std::vector<GcWireMsg> got;
    Join([&got](CGcServer& s) {
        for (uint32_t id : {Gc::GC_PORTAL_MSG_CREATE_SQUAD, Gc::GC_PORTAL_MSG_REPRESENT_GUILD,
                            Gc::GC_PORTAL_MSG_REPRESENT_GUILD, Gc::GC_PORTAL_MSG_LOOKING_FOR_GROUP}) {
            GcWireMsg msg;
            if (!s.ReadUntil(id, &msg)) {
                s.Fail("message " + std::to_string(id));
                return false;
            }
            got.push_back(msg);
        }
        // The squad request fails on the server.
        return s.Send(CGcMsgBuilder(Gc::GC_PORTAL_MSG_REQUEST_RESULT).U32(got[0].U32(0)).Err(31, 1000, 2, 3));
    });
    ASSERT_NE(nullptr, GcApiGetGameConn());
    const Bytes self = UserInfo(1, "self", "online", "");
    m_context->OnAppEvent(GC_PORTAL_EVENT_USER_INFO, self.data(), static_cast<uint32_t>(self.size()));
    ASSERT_NE(nullptr, m_context->GetClientUser());
    m_mission.SetConnected(true);

    m_context->CreateSquad();
    const Guid guild = Id(40);
    m_context->RepresentGuild(&guild);
    m_context->RepresentGuild(nullptr);
    const uint32_t status = m_context->SetStatus(PORTAL_STATUS_LOOKING_FOR_GROUP);
    ASSERT_NE(0u, status);
    ASSERT_TRUE(m_events.PumpUntil([this] { return m_listener.Has("RequestResult 1 31"); })) << m_game.Failure();
    ASSERT_TRUE(Finish(m_game)) << m_game.Failure();
    EXPECT_EQ("SetStatus " + std::to_string(status) + " 0", m_sent.lines.back());

    ASSERT_EQ(4u, got.size());
    EXPECT_EQ(1u, got[0].U32(0));
    const Guid zero{};
    ASSERT_EQ(1u, got[1].fields.size());
    EXPECT_EQ(0, memcmp(got[1].fields[0].data(), &guild, sizeof(guild)));
    EXPECT_EQ(0, memcmp(got[2].fields[0].data(), &zero, sizeof(zero)));
    EXPECT_EQ(std::vector<std::vector<uint8_t>>{{1}}, got[3].fields);
}

// The registered send schemas take exactly the records the context fills;
// the unused 128 counts its buffer's pointer in 8 bytes.
TEST(PortalGameSchemas, RecordsAreTheSizesOfTheirSchemas) {
    uint32_t count = 0;
    MsgFieldDef* const* send = GcMsgGetPortalSendSchemas(&count);
    ASSERT_EQ(4u, count);
    std::vector<std::pair<uint32_t, uint32_t>> sizes;
    for (uint32_t i = 0; i < count; ++i)
        sizes.emplace_back(send[i][0].param, MsgSchemaPrepare(send[i])[0].defSize);
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {
        {Gc::GC_PORTAL_MSG_RESERVED, 2 + 4 + 16 + 16 + 1 + 8},
        {Gc::GC_PORTAL_MSG_REPRESENT_GUILD, sizeof(Gc::MsgPortalRepresentGuild)},
        {Gc::GC_PORTAL_MSG_LOOKING_FOR_GROUP, sizeof(Gc::MsgPortalLookingForGroup)},
        {Gc::GC_PORTAL_MSG_CREATE_SQUAD, sizeof(Gc::MsgPortalCreateSquad)},
    };
    EXPECT_EQ(expected, sizes);
    const MsgRecvDef* recv = GcMsgGetPortalRecvTable(&count);
    ASSERT_EQ(1u, count);
    EXPECT_EQ(uint32_t{Gc::GC_PORTAL_MSG_REQUEST_RESULT}, recv[0].defArray[0].param);
    EXPECT_EQ(sizeof(Gc::MsgPortalRequestResult), MsgSchemaPrepare(recv[0].defArray)[0].defSize);
}

}  // namespace
}  // namespace PortalTest
