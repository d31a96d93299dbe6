// The context over the real road: its requests go through the portal
// wrappers to the fake portal on loopback, and the portal's replies and
// events come back as application events of the client thread.

#include "Core/Common/PropContext.h"
#include "Game/Net/GcLoopbackSupport.h"
#include "Game/Param/Param.h"
#include "Game/Portal/PortalTestSupport.h"
#include "Tests/Peers/PortalServer/PortalServer.h"

namespace PortalTest {
namespace {

using GcTest::FindPosted;

// The process's Sts library runs in a server mode, so that the fake portal
// may listen; the portal client then runs over it.
class CPlatformEnvironment final : public testing::Environment {
public:
    void SetUp() override { Peers::CPortalServer::StartStsForTests(); }
    void TearDown() override {
        Peers::CPortalServer::StopStsForTests();
        PlatformShutdown();
    }
};
[[maybe_unused]] testing::Environment* const s_platform = testing::AddGlobalTestEnvironment(new CPlatformEnvironment);

const uint8_t USER_ID[16] = {0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47,
                             0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F};
const char* const USER_TEXT = "43424140-4544-4746-4849-4A4B4C4D4E4F";

class PortalLoopback : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(0u, m_portal.GetPort());
        Peers::PortalAccount account;
        account.password = "pw-1";
        memcpy(account.userId, USER_ID, 16);
        account.aliases = {"Main"};
        m_portal.AddAccount("ann@example.test", account);
        const std::string gate = "127.0.0.1:" + std::to_string(m_portal.GetPort());
        const std::u16string wide(gate.begin(), gate.end());
        ParamSetString(PARAM_STRING_PORTAL, wide.c_str());
        ParamSetString(PARAM_STRING_PORTALALIAS, u"");
        MsgKeyParams params;
        memcpy(&params, m_auth.GetKeyParams(), sizeof(params));
        MsgKeyParamsSet(&params, "test.keyParams");
        uint32_t count = 0;
        const MsgCmdSendDef* auth = GcMsgGetAuthSendTable(&count);
        GcTest::SetClientSchemas(m_auth, auth, count);
        GcApiInit(m_auth.GetPort());
        GcApiPortalLogin(u"ann@example.test", u"pw-1", 0);
        ASSERT_TRUE(m_events.PumpUntil([] { return FindPosted(GC_API_EVENT_PORTAL_LOGIN) != nullptr; }));

        // The model in its slot, after the event context: it takes the
        // application events itself.
        m_context = std::make_unique<CContext>();
        PropSetSlot(PROP_SLOT_PORTAL_CLIENT, m_context.get());
        m_context->AddNotify(&m_listener);
        m_context->AddPartyNotify(&m_listener);
    }
    void TearDown() override {
        PropSetSlot(PROP_SLOT_PORTAL_CLIENT, nullptr);
        m_context.reset();
        GcApiDestroy();
        ParamSetString(PARAM_STRING_PORTAL, u"");
        ParamSetString(PARAM_STRING_PORTALALIAS, u"");
        m_auth.Close();
    }

    bool Pump(const std::string& line) {
        return m_events.PumpUntil([&] { return m_listener.Has(line); });
    }

    GcTest::CEventScope m_events;
    Peers::CPortalServer m_portal;
    Peers::CGcServer m_auth;
    CListener m_listener;
    std::unique_ptr<CContext> m_context;
};

TEST_F(PortalLoopback, RequestsGoToThePortalAndResultsAndEventsComeBack) {
    ASSERT_TRUE(m_portal.SendEvent("Presence", "UserInfo", "", "",
                                   std::string("<Event><UserId>") + USER_TEXT +
                                       "</UserId><UserName>ann</UserName><Status>online</Status>"
                                       "<Channel><Name>vlm:p</Name><Type>vlm:Party.Ui?</Type><Role>admin</Role>"
                                       "</Channel><AppData><CN>Annika</CN></AppData></Event>"));
    ASSERT_TRUE(Pump("ClientPartyJoin vlm:p ann 4"));
    ASSERT_NE(nullptr, m_context->GetClientUser());
    EXPECT_EQ(u"Annika", std::u16string(m_context->GetClientUser()->GetDisplayName()));

    // A success and a failure come back once each, with their request ids.
    m_portal.SetReply("SetStatus", "");
    const uint32_t status = m_context->SetStatus(PORTAL_STATUS_AWAY);
    ASSERT_NE(0u, status);
    ASSERT_TRUE(Pump("RequestResult " + std::to_string(status) + " 0"));
    EXPECT_EQ(1u, m_portal.CountRequests("SetStatus"));

    m_portal.SetErrorReply("Invite", 3007);
    const uint32_t invite = m_context->InviteToPartyByName(u"bob");
    ASSERT_NE(0u, invite);
    ASSERT_TRUE(Pump("RequestResult " + std::to_string(invite) + " 3007"));
    EXPECT_EQ(1u, m_portal.CountRequests("Invite"));

    // Talk in the party reaches the party listeners.
    ASSERT_TRUE(m_portal.SendEvent("Channel", "Talk", std::string("$") + USER_TEXT + ";ann", "vlm:p",
                                   "<Event><Text>hi all</Text></Event>"));
    EXPECT_TRUE(Pump("PartyTalk vlm:p ann hi all"));
}

}  // namespace
}  // namespace PortalTest
