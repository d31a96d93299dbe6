#include "Core/Common/PropContext.h"
#include "Core/Common/Startup.h"
#include "Game/Net/GcMsgTables.h"
#include "Game/Net/GcMsgs.h"
#include "Game/Net/GcTestSupport.h"
#include "Game/Portal/PortalTestSupport.h"
#include "Services/Msg/MsgPack.h"
#include "Services/PortalCli/PortalClient.h"
#include "Tests/Peers/GcServer/GcServer.h"

#include <unistd.h>

namespace PortalTest {
namespace {

class PortalContext : public CPortalFixture {
protected:
    // The client user (Id 1) and a party channel it is admin of.
    void JoinParty(const std::string& channel = "vlm:party1") {
        User(1, "self", ChannelXml(channel, 2, 4));
    }
};

TEST_F(PortalContext, RequestIdsRunFromOneAndWrapPastTheMaskWithoutZero) {
    User(1, "self");
    EXPECT_EQ(1u, context->RequestUserInfoByName(u"ann", 0));
    context->SetRequestCounterForTest(0x1FFFFFFE);
    EXPECT_EQ(0x1FFFFFFFu, context->RequestUserInfoByName(u"ann", 0));
    EXPECT_EQ(1u, context->RequestUserInfoByName(u"ann", 0));
    context->SetRequestCounterForTest(0xFFFFFFFF);
    EXPECT_EQ(1u, context->RequestUserInfoByName(u"ann", 0));
    // The local form of the name, and the game's parts one bit down.
    EXPECT_EQ("GetUserInfo 1 vlm:ann/0 0", sent.lines.back());
    EXPECT_EQ(2u, context->RequestUserInfoByName(u"gw:bob", 0x82));
    EXPECT_EQ("GetUserInfo 2 gw:bob/0 65", sent.lines.back());
}

TEST_F(PortalContext, SequenceNumbersStartAtTwoAndRestartAtOne) {
    User(5, "ann", ChannelXml("vlm:c", 0, 3));
    EXPECT_EQ(2u, Find(5)->GetSequence());
    EXPECT_EQ(3u, static_cast<IChannel*>(context->FindChannel(u"vlm:c"))->GetSequence());
    context->SetSequenceForTest(0xFFFFFFFE);
    User(6, "bob", ChannelXml("vlm:c", 0, 3));
    User(7, "cy", ChannelXml("vlm:c", 0, 3));
    EXPECT_EQ(0xFFFFFFFFu, Find(6)->GetSequence());
    EXPECT_EQ(1u, Find(7)->GetSequence());
}

TEST_F(PortalContext, SetStatusMapsToThePresenceStatusAndSkipsTheCurrentOne) {
    User(1, "self", "", "online");
    ASSERT_EQ(PORTAL_STATUS_ONLINE, context->GetClientUser()->GetStatus());
    EXPECT_EQ(0u, context->SetStatus(PORTAL_STATUS_ONLINE));
    EXPECT_TRUE(sent.lines.empty());

    struct Case {
        uint32_t status;
        bool onMap;
        const char* portal;
        int lfgByte;  // -1: no game message
    };
    const Case cases[] = {
        {PORTAL_STATUS_OFFLINE, false, "1", -1},
        {PORTAL_STATUS_AWAY, true, "2", 0},
        {PORTAL_STATUS_LOOKING_FOR_GROUP, true, "0", 1},
        {PORTAL_STATUS_LOOKING_FOR_GROUP, false, "0", -1},
    };
    for (const Case& c : cases) {
        sent.lines.clear();
        sent.gameMessages.clear();
        mission.SetConnected(c.onMap);
        const uint32_t id = context->SetStatus(c.status);
        ASSERT_NE(0u, id) << c.status;
        ASSERT_EQ(sent.lines.back(), "SetStatus " + std::to_string(id) + " " + c.portal);
        if (c.lfgByte < 0) {
            EXPECT_TRUE(sent.gameMessages.empty()) << c.status;
        } else {
            ASSERT_EQ(1u, sent.gameMessages.size());
            Gc::MsgPortalLookingForGroup msg;
            ASSERT_EQ(sizeof(msg), sent.gameMessages[0].size());
            memcpy(&msg, sent.gameMessages[0].data(), sizeof(msg));
            EXPECT_EQ(Gc::GC_PORTAL_MSG_LOOKING_FOR_GROUP, msg.id);
            EXPECT_EQ(c.lfgByte, msg.lookingForGroup) << c.status;
        }
    }
}

TEST_F(PortalContext, OneInvitationWaitsForThePartyAndIsSentWhenTheClientJoinsIt) {
    User(1, "self");
    const uint32_t invite = context->InviteToPartyByName(u"ann");
    ASSERT_EQ(1u, invite);
    // The party is created with its own request id.
    ASSERT_EQ(1u, sent.lines.size());
    EXPECT_EQ("Join 2 [ /0] 4 2", sent.lines[0]);
    EXPECT_EQ(2u, context->CreateParty());
    // A second invitation before the party exists is not queued.
    EXPECT_EQ(0u, context->InviteToPartyById(Id(9)));
    EXPECT_EQ(1u, sent.lines.size());

    Event(GC_API_EVENT_PORTAL_OP_FAILED, OpResult(2, 0));
    JoinParty();
    ASSERT_EQ(2u, sent.lines.size());
    EXPECT_EQ("Invite 1 [vlm:party1 self/1] ann/0 2", sent.lines[1]);
    // Once: joining again sends nothing more.
    JoinParty();
    EXPECT_EQ(2u, sent.lines.size());
    // In a party, an invitation goes out at once.
    const uint32_t direct = context->InviteToPartyById(Id(9));
    EXPECT_EQ("Invite " + std::to_string(direct) + " [vlm:party1 self/1] /9 2", sent.lines.back());
}

TEST_F(PortalContext, AFailedPartyCreationFailsTheWaitingInvitationOnce) {
    User(1, "self");
    const uint32_t invite = context->InviteToPartyByName(u"ann");
    const uint32_t party = context->CreateParty();
    ASSERT_NE(invite, party);
    listener.lines.clear();
    // The smallest error is a failure.
    Event(GC_API_EVENT_PORTAL_OP_FAILED, OpResult(party, 1));
    const std::vector<std::string> expected = {"RequestResult " + std::to_string(invite) + " 1",
                                               "RequestResult " + std::to_string(party) + " 1"};
    EXPECT_EQ(expected, listener.lines);
    // Nothing waits any more: joining a party sends no invitation, and a new
    // creation is a new request.
    sent.lines.clear();
    const uint32_t again = context->CreateParty();
    EXPECT_NE(party, again);
    EXPECT_EQ("Join " + std::to_string(again) + " [ /0] 4 2", sent.lines.back());
    Event(GC_API_EVENT_PORTAL_OP_FAILED, OpResult(again, 0));
    JoinParty();
    EXPECT_EQ(1u, sent.lines.size());
}

TEST_F(PortalContext, ANegativeErrorOfThePartyCreationKeepsTheInvitation) {
    User(1, "self");
    context->InviteToPartyByName(u"ann");
    const uint32_t party = context->CreateParty();
    Event(GC_API_EVENT_PORTAL_OP_FAILED, OpResult(party, 0xFFFF));
    JoinParty();
    EXPECT_EQ("Invite 1 [vlm:party1 self/1] ann/0 2", sent.lines.back());
}

TEST_F(PortalContext, AFailedInvitationMakesTheClientLeaveThePartyItMadeForIt) {
    User(1, "self");
    const uint32_t invite = context->InviteToPartyByName(u"ann");
    Event(GC_API_EVENT_PORTAL_OP_FAILED, OpResult(context->CreateParty(), 0));
    JoinParty();
    sent.lines.clear();
    Event(GC_API_EVENT_PORTAL_OP_FAILED, OpResult(invite, 12));
    ASSERT_EQ(1u, sent.lines.size());
    EXPECT_EQ("SetRole 3 [vlm:party1 /0] 1 0", sent.lines[0]);
    // The game server's message 446 is read as the same result.
    listener.lines.clear();
    const Gc::MsgPortalRequestResult msg{Gc::GC_PORTAL_MSG_REQUEST_RESULT, 3, 0, 11, 0, 0};
    context->OnRequestResultMsg(msg.requestId, msg.Err());
    EXPECT_EQ(std::vector<std::string>{"RequestResult 3 0"}, listener.lines);
}

// The invitation's own result: a success keeps the client in its party, a
// failure without a party sends nothing, and either frees the way for the
// next invitation to wait for a party.
TEST_F(PortalContext, TheWaitingInvitationsResultLeavesOnlyAPartyMadeForAFailure) {
    User(1, "self");
    const uint32_t first = context->InviteToPartyByName(u"ann");
    Event(GC_API_EVENT_PORTAL_OP_FAILED, OpResult(context->CreateParty(), 0));
    JoinParty();
    sent.lines.clear();
    Event(GC_API_EVENT_PORTAL_OP_FAILED, OpResult(first, 0));
    EXPECT_TRUE(sent.lines.empty());
    // Out of the party, the next invitation waits for a new one.
    User(1, "self", ChannelXml("vlm:party1", 2, 0));
    ASSERT_EQ(nullptr, context->GetPartyChannel());
    sent.lines.clear();
    const uint32_t second = context->InviteToPartyByName(u"bob");
    EXPECT_NE(0u, second);
    ASSERT_EQ(1u, sent.lines.size());
    EXPECT_EQ(0u, sent.lines[0].find("Join "));
    // Its failure before any party exists leaves nothing to leave.
    Event(GC_API_EVENT_PORTAL_OP_FAILED, OpResult(second, 12));
    EXPECT_EQ(1u, sent.lines.size());
}

TEST_F(PortalContext, PartyOperationsWithoutAPartySendNothing) {
    User(1, "self");
    EXPECT_EQ(0u, context->KickFromParty(Id(4)));
    EXPECT_EQ(0u, context->LeaveSquad());
    EXPECT_EQ(nullptr, context->GetPartyChannel());
    EXPECT_EQ(0u, context->GetClientPartyRole());
    EXPECT_TRUE(sent.lines.empty());
    // A squad is asked of the game server.
    context->CreateSquad();
    ASSERT_EQ(1u, sent.gameMessages.size());
    Gc::MsgPortalCreateSquad msg;
    ASSERT_EQ(sizeof(msg), sent.gameMessages[0].size());
    memcpy(&msg, sent.gameMessages[0].data(), sizeof(msg));
    EXPECT_EQ(Gc::GC_PORTAL_MSG_CREATE_SQUAD, msg.id);
    EXPECT_EQ(1u, msg.requestId);
    const Guid guild = Id(40);
    context->RepresentGuild(&guild);
    context->RepresentGuild(nullptr);
    ASSERT_EQ(3u, sent.gameMessages.size());
    ASSERT_EQ(sizeof(Gc::MsgPortalRepresentGuild), sent.gameMessages[1].size());
    EXPECT_EQ(40u, sent.gameMessages[1][2 + 15]);
    EXPECT_EQ(std::vector<uint8_t>(16, 0), std::vector<uint8_t>(sent.gameMessages[2].begin() + 2, sent.gameMessages[2].end()));
}

// Joining another's party names that user as the channel and asks to be
// let in; a squad invitation names the invitee as the channel and the
// client as the invited user; a kick sets the member's role in the party
// to none.
TEST_F(PortalContext, PartyAndSquadRequestsNameTheirChannelAndRoles) {
    JoinParty();
    EXPECT_EQ(1u, context->JoinPartyOfName(u"ann"));
    EXPECT_EQ(2u, context->JoinPartyOfUser(Id(7)));
    EXPECT_EQ(3u, context->InviteToSquadByName(u"bob"));
    EXPECT_EQ(4u, context->InviteToSquadById(Id(8)));
    EXPECT_EQ(5u, context->KickFromParty(Id(7)));
    const std::vector<std::string> expected = {
        "JoinExisting 1 [ ann/0] 1 2", "JoinExisting 2 [ /7] 1 2", "Invite 3 [ bob/0] self/1 4",
        "Invite 4 [ /8] self/1 4",    "SetRole 5 [vlm:party1 /0] 7 0"};
    EXPECT_EQ(expected, sent.lines);
}

TEST_F(PortalContext, ContactRequestsNameTheLocalUserAndTheRelation) {
    User(1, "self");
    EXPECT_EQ(1u, context->AddFriendByName(u"ann"));
    EXPECT_EQ(2u, context->AddFriendById(Id(5)));
    EXPECT_EQ(3u, context->RemoveContact(Id(5)));
    EXPECT_EQ(4u, context->BlockUser(Id(5)));
    EXPECT_EQ(5u, context->RemoveContactAgain(Id(5)));
    const std::vector<std::string> expected = {
        "SetContactRelation 1 vlm:ann/0 8", "SetContactRelation 2 /5 8", "SetContactRelation 3 /5 0",
        "SetContactRelation 4 /5 4", "SetContactRelation 5 /5 0"};
    EXPECT_EQ(expected, sent.lines);
}

class CPrinted {
public:
    static void Print(void* user, const wchar* line) { static_cast<CPrinted*>(user)->lines.push_back(Narrow(line)); }
    std::vector<std::string> lines;
};

TEST_F(PortalContext, PartyCliPrintsHelpForAnUnknownWordAndTheStateForInfo) {
    CPrinted printed;
    context->SetPrint(&CPrinted::Print, &printed);
    context->PartyCliCommand(u"foo");
    context->PartyCliCommand(u"");
    const std::string help = "PartyCli commands:\n  /.partycli info - Print client state\n";
    EXPECT_EQ((std::vector<std::string>{help, help}), printed.lines);

    printed.lines.clear();
    JoinParty();
    User(5, "ann", ChannelXml("vlm:party1", 2, 2));
    User(6, "bob", GroupXml(30, "Knights", "member"));
    context->PartyCliCommand(u"   info");
    const std::vector<std::string> expected = {
        "PartyCli: Info",
        "Party 1. vlm:party1",
        "  1.  Leader | self | Player: 0 / Agent: 0\n    " + IdText(1),
        "  2.  Invitee | ann | Player: 0 / Agent: 0\n    " + IdText(5),
        "Solo players:",
        "bob | Player: 0 / Agent: 0\n  " + IdText(6),
    };
    EXPECT_EQ(expected, printed.lines);
}

// A listener that takes itself off the list in OnUserRemove.
class CLeaving final : public IContextNotify {
public:
    explicit CLeaving(CContext* context) : m_context(context) {}
    void OnUserRemove(IUser*) override {
        ++calls;
        m_context->RemoveNotify(this);
    }
    int calls = 0;

private:
    CContext* m_context;
};

TEST_F(PortalContext, ListenersAreCalledOnceAndMayLeaveDuringTheirCall) {
    CLeaving leaving(context.get());
    context->AddNotify(&leaving);
    context->AddNotify(&listener);  // already there
    context->RemoveNotify(&listener);
    context->AddNotify(&listener);  // now after the leaving one
    User(5, "ann", ChannelXml("vlm:c", 0, 3));
    User(6, "bob", ChannelXml("vlm:c", 0, 3));
    User(5, "ann", ChannelXml("vlm:c", 0, 0));
    User(6, "bob", ChannelXml("vlm:c", 0, 0));
    EXPECT_EQ(1, leaving.calls);
    EXPECT_EQ(1u, listener.Count("UserAdd ann"));
    EXPECT_EQ(1u, listener.Count("UserRemove ann"));
    EXPECT_EQ(1u, listener.Count("UserRemove bob"));
}

TEST_F(PortalContext, ResetDropsEverythingAndTheClientUserLink) {
    JoinParty();
    User(5, "ann", ChannelXml("vlm:party1", 2, 3) + GroupXml(30, "Knights", "member"));
    Event(GC_PORTAL_EVENT_CONTACT_INFO, ContactInfo(1, 7, "<Follow/>"));
    TRef<IUser> link(context->GetClientUser());
    ASSERT_TRUE(link);
    listener.lines.clear();
    context->Reset();
    EXPECT_FALSE(link);
    EXPECT_EQ(nullptr, context->GetClientUser());
    EXPECT_EQ(nullptr, context->EnumUsers(nullptr));
    EXPECT_EQ(nullptr, context->EnumChannels(nullptr));
    EXPECT_EQ(nullptr, context->EnumGroups(nullptr));
    EXPECT_EQ(nullptr, context->EnumContacts(nullptr));
    ASSERT_FALSE(listener.lines.empty());
    EXPECT_EQ("Reset", listener.lines.front());
    EXPECT_TRUE(listener.Has("UserRemove self"));
    EXPECT_TRUE(listener.Has("UserRemove ann"));
    EXPECT_TRUE(listener.Has("ChannelRemove vlm:party1"));
    EXPECT_TRUE(listener.Has("GroupRemove 30"));
    EXPECT_EQ("ContactRemove 7", listener.lines.back());
    // Request ids start again.
    User(1, "self");
    EXPECT_EQ(1u, context->AddFriendById(Id(5)));
}

TEST_F(PortalContext, StartTakesTheKnownClientUser) {
    // A user known before the account's id was: Start finds it.
    GcPortalSetUserIdForTest(nullptr);
    User(1, "self", ChannelXml("vlm:c", 0, 3));
    ASSERT_EQ(nullptr, context->GetClientUser());
    const Guid self = Id(1);
    GcPortalSetUserIdForTest(reinterpret_cast<const uint8_t*>(&self));
    context->Start();
    ASSERT_NE(nullptr, context->GetClientUser());
    EXPECT_TRUE(context->GetClientUser()->IsClient());
}

TEST_F(PortalContext, UnknownEventsAndBodiesThatDoNotReadChangeNothing) {
    const uint32_t codes[] = {GC_PORTAL_EVENT_BROADCAST,      GC_PORTAL_EVENT_USER_INFO,    GC_PORTAL_EVENT_CHANNEL_TALK,
                              GC_PORTAL_EVENT_GROUP_INFO,     GC_PORTAL_EVENT_GROUP_APP_DATA,
                              GC_PORTAL_EVENT_GROUP_EVENT_LIST, GC_PORTAL_EVENT_ROLE_APP_DATA, GC_PORTAL_EVENT_GROUP_DONE,
                              GC_PORTAL_EVENT_CHANNEL_INFO,   GC_PORTAL_EVENT_CONTACT_INFO, GC_PORTAL_EVENT_TALK_FAILURE,
                              9999};
    const Bytes valid = UserInfo(5, "ann", "online", ChannelXml("vlm:c", 0, 3));
    for (uint32_t code : codes) {
        for (size_t cut = 0; cut < valid.size(); cut += 7) {
            const Bytes part(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(cut));
            context->OnAppEvent(code, cut ? part.data() : nullptr, static_cast<uint32_t>(part.size()));
        }
    }
    EXPECT_EQ(nullptr, context->EnumUsers(nullptr));
    EXPECT_EQ(nullptr, context->EnumChannels(nullptr));
    // A cut body may still read as another event's record; it never makes
    // a user or channel of a body that is not whole.
    EXPECT_EQ(0u, listener.Count("UserAdd"));
    EXPECT_TRUE(HasError("Portal: user info event of"));
}

// Start makes the known user of the account's portal id the client user;
// without an id (the portal logged out since) it only says so.
TEST_F(PortalContext, StartFindsTheClientUserAndWaitsWithoutAPortalId) {
    GcPortalSetUserIdForTest(nullptr);
    context->Start();
    EXPECT_TRUE(HasError("Portal: start without a portal user id"));
    User(1, "self", ChannelXml("vlm:c", 0, 3));
    EXPECT_EQ(nullptr, context->GetClientUser());
    const Guid self = Id(1);
    GcPortalSetUserIdForTest(reinterpret_cast<const uint8_t*>(&self));
    context->Start();
    EXPECT_EQ(context->FindUser(self), context->GetClientUser());
}

// Message 446 as the game server sends it, unpacked by its registered schema
// and dispatched to its registered handler; -1 when it is not registered.
int32_t Receive446(uint32_t requestId, uint32_t error) {
    Msg::IMsgChannel* channel = MsgChannelFind(MSG_PROTOCOL_GAME, 0, nullptr);
    const MsgRecvDef* entry = channel ? channel->GetRecv(Gc::GC_PORTAL_MSG_REQUEST_RESULT) : nullptr;
    const std::vector<uint8_t> wire =
        Peers::CGcMsgBuilder(Gc::GC_PORTAL_MSG_REQUEST_RESULT).U32(requestId).Err(error, 1000, 2, 3).Bytes();
    TFArray<uint8_t> buffer;
    void* msg = entry ? MsgUnpackFromBuffer(&buffer, entry->defArray, wire.data(), static_cast<uint32_t>(wire.size()))
                      : nullptr;
    const int32_t result = msg ? entry->dispatch(0, msg) : -1;
    MsgChannelRelease(channel);
    return result;
}

// It reaches the context of slot 40, and nothing without one.
TEST_F(PortalContext, GameMessage446ReachesTheContextOfTheSlot) {
    GcTest::CEventScope events;
    GcMsgRegisterPortal();
    GcMsgSetPortalResultHandler(PortalCliRecvRequestResult);
    EXPECT_EQ(1, Receive446(9, 0));
    EXPECT_TRUE(listener.lines.empty());
    PropSetSlot(PROP_SLOT_PORTAL_CLIENT, context.get());
    ASSERT_EQ(context.get(), static_cast<CContext*>(PortalModelContext()));
    EXPECT_EQ(1, Receive446(0x1ABCDEF0, 5));
    PropSetSlot(PROP_SLOT_PORTAL_CLIENT, nullptr);
    GcMsgSetPortalResultHandler(nullptr);
    EXPECT_EQ(std::vector<std::string>{"RequestResult 448585456 5"}, listener.lines);
}

// The program's start-up installs the module: the context of slot 40 that
// message 446 reaches, and the view's portal context. Run in a child, as
// it lasts for the process.
TEST(PortalContextDeathTest, InstalledAtStartUp) {
    EXPECT_EXIT(
        {
            bool ok = PortalClientContext() != PortalViewContext() && Receive446(1, 0) == -1;
            StartupRun();
            ok = ok && PortalClientContext() == PortalViewContext();
            {
                GcTest::CEventScope events;
                IContext* model = PortalModelContext();
                CListener listener;
                if (model)
                    model->AddNotify(&listener);
                ok = ok && model && Receive446(9, 5) == 1 &&
                     listener.lines == std::vector<std::string>{"RequestResult 9 5"};
                if (model)
                    model->RemoveNotify(&listener);
            }
            _exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(PortalContext, ChannelNamesMatchWithoutRegardToCase) {
    User(5, "ann", ChannelXml("vlm:Party", 2, 3));
    User(6, "bob", ChannelXml("VLM:PARTY", 2, 3));
    ASSERT_EQ(context->FindChannel(u"vlm:party"), Find(6)->GetPartyChannel());
    EXPECT_EQ(2u, context->FindChannel(u"vlm:party")->CountActiveMembers());
    EXPECT_EQ(1u, listener.Count("ChannelAdd"));
}

}  // namespace
}  // namespace PortalTest
