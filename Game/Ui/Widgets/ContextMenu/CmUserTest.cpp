// The user menu's entries by the target's relation, the scene and the
// menu's style, and its requests.

#include "Game/Ui/Widgets/ContextMenu/ContextMenu.h"

#include "Core/Common/PropContext.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Game/Portal/PortalModel.h"

#include <gtest/gtest.h>

namespace {

using namespace PortalClient;

const Guid SELF = {1, 0, 0, {0}};
const Guid BOB = {2, 0, 0, {0}};

// A portal client with no users, contacts or channels; it counts the
// requests the menus send.
class CFakePortal final : public IContext {
public:
    Guid GetClientUserId() const override { return SELF; }
    IContact* FindContact(const Guid&) const override { return nullptr; }
    void AddNotify(IContextNotify*) override {}
    void RemoveNotify(IContextNotify*) override {}
    void Connect() override {}
    void Disconnect() override {}
    void Reset() override {}
    void Start() override {}
    void Stop() override {}
    void PartyCliCommand(const wchar*) override {}
    uint32_t SetStatus(uint32_t) override { return 0; }
    IUser* GetClientUser() const override { return nullptr; }
    IChannel* EnumChannels(const IChannel*) const override { return nullptr; }
    IGroup* EnumGroups(const IGroup*) const override { return nullptr; }
    IGroup* FindGroup(const Guid&) const override { return nullptr; }
    void AddGroupNotify(IGroupNotify*) override {}
    void RemoveGroupNotify(IGroupNotify*) override {}
    void RequestGroupInfo(const Guid&, uint32_t) override {}
    uint32_t InviteToGroup(const Guid&, const Guid&, const wchar*) override { return 0; }
    void SetGroupMemberRole(const Guid&, const Guid&, const IRole*) override {}
    void RepresentGuild(const Guid*) override {}
    uint32_t InviteToGuildByName(const wchar*) override { return 0; }
    uint32_t InviteToGuildById(const Guid&) override { return 0; }
    IUser* EnumUsers(const IUser*) const override { return nullptr; }
    IUser* FindUserByPlayer(const CharClient::CPlayer*) const override { return nullptr; }
    IUser* FindUser(const Guid&) const override { return nullptr; }
    uint32_t RequestUserInfoByName(const wchar*, uint32_t) override { return 0; }
    IChannel* GetPartyChannel() const override { return nullptr; }
    uint32_t GetClientPartyRole() const override { return 0; }
    void AddPartyNotify(IPartyNotify*) override {}
    void RemovePartyNotify(IPartyNotify*) override {}
    uint32_t CreateParty() override { return 0; }
    uint32_t InviteToPartyByName(const wchar*) override { return 0; }
    uint32_t InviteToPartyById(const Guid&) override { return 0; }
    uint32_t JoinPartyOfName(const wchar*) override { return 0; }
    uint32_t JoinPartyOfUser(const Guid&) override { return 0; }
    uint32_t KickFromParty(const Guid&) override { return 0; }
    IChannel* GetSquadChannel() const override { return nullptr; }
    uint32_t GetClientSquadRole() const override { return 0; }
    bool IsClientSquadAdmin() const override { return 0; }
    void AddSquadNotify(ISquadNotify*) override {}
    void RemoveSquadNotify(ISquadNotify*) override {}
    void CreateSquad() override {}
    uint32_t InviteToSquadByName(const wchar*) override { return 0; }
    uint32_t InviteToSquadById(const Guid&) override { return 0; }
    uint32_t LeaveSquad() override { return 0; }
    IContact* EnumContacts(const IContact*) const override { return nullptr; }
    uint32_t AddFriendByName(const wchar*) override { return 0; }
    uint32_t AddFriendById(const Guid&) override { return ++friendRequests; }
    uint32_t RemoveContact(const Guid&) override { return 0; }
    uint32_t BlockUser(const Guid&) override { return ++blockRequests; }
    uint32_t RemoveContactAgain(const Guid&) override { return 0; }

    uint32_t friendRequests = 0;
    uint32_t blockRequests = 0;
};

class UserMenu : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        PropContextGet()->slot[PROP_SLOT_PORTAL_CLIENT] = &m_portal;
    }
    void TearDown() override {
        PropContextGet()->slot[PROP_SLOT_PORTAL_CLIENT] = nullptr;
        CFixture::TearDown();
    }
    FrameId Open(uint32_t styles, const Guid& user, const wchar* name) {
        const FrameId menu = FrameCreate(parent, styles, 6, UiUserMenuProc, nullptr);
        if (auto* target = static_cast<Ui::IUserMenu*>(FrameGetObject(menu)))
            target->SetTarget(user, name);
        return menu;
    }
    static std::vector<int32_t> Entries(FrameId menu) {
        std::vector<int32_t> codes;
        for (FrameId entry = FrameGetRelative(menu, FRAME_REL_FIRST_CREATED, 0); entry;
             entry = FrameGetRelative(menu, FRAME_REL_NEXT_CREATED, entry))
            codes.push_back(FrameGetChildCode(entry));
        return codes;
    }

    CFakePortal m_portal;
};

TEST_F(UserMenu, OnesOwnUserGetsNoMenu) {
    const FrameId menu = Open(0x95, SELF, u"Me");
    EXPECT_FALSE(FrameIsValid(menu));
}

TEST_F(UserMenu, OutsideTheGameAnOfflineStrangerGetsTheContactEntriesOnlyFromTheContactsStyle) {
    // From a chat name: only the block entry.
    EXPECT_EQ(std::vector<int32_t>{6}, Entries(Open(0x95, BOB, u"Bob")));
    // From a contact row: add as contact, the owner's entry, block.
    EXPECT_EQ((std::vector<int32_t>{1, 4, 6}), Entries(Open(0x195, BOB, u"Bob")));
}

TEST_F(UserMenu, AChosenEntrySendsItsRequestAndCloses) {
    const FrameId menu = Open(0x195, BOB, u"Bob");
    Mouse(FrameGetChild(menu, 1), FRAME_MSG_MOUSE_UP, 0, true);
    EXPECT_EQ(1u, m_portal.friendRequests);
    EXPECT_FALSE(FrameIsValid(menu));
    const FrameId again = Open(0x95, BOB, u"Bob");
    Mouse(FrameGetChild(again, 6), FRAME_MSG_MOUSE_UP, 0, true);
    EXPECT_EQ(1u, m_portal.blockRequests);
    EXPECT_FALSE(FrameIsValid(again));
}

}  // namespace
