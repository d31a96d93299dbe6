#pragma once
// The world map's view of the portal party: who is in the client's party
// channel, what each member's portal user tells of it, and the portal's
// reports forwarded to a world map model context. The portal client keeps
// no position for a member outside the current map, so such a member has
// no reported position.

#include "Game/Portal/PortalModel.h"
#include "Game/Portal/PortalNotify.h"
#include "Game/WorldMapModel/WmmWorld.h"

#include <vector>

namespace WorldMapModel {

class CContext;

class CPortalParty final : public PortalClient::IContextNotify, public PortalClient::IPartyNotify {
public:
    // Registers with the portal context (none: no party is ever known).
    CPortalParty(PortalClient::IContext* portal, CContext* model);
    ~CPortalParty();
    CPortalParty(const CPortalParty&) = delete;
    CPortalParty& operator=(const CPortalParty&) = delete;

    bool EnumMembers(std::vector<PartyMemberId>* members) const;
    PartyMemberFacts GetMember(const PartyMemberId& member) const;

    // PortalClient::IContextNotify
    void OnReset() override;
    void OnUserLocationChange(PortalClient::IUser* user) override { Changed(user); }
    void OnUserCharacterAdd(PortalClient::IUser* user) override { Changed(user); }
    void OnUserCharacterRemove(PortalClient::IUser* user) override;

    // PortalClient::IPartyNotify
    void OnClientPartyJoin(PortalClient::IChannel* channel, PortalClient::IUser* user, uint32_t role) override;
    void OnClientPartyLeave(PortalClient::IChannel* channel, PortalClient::IUser* user, uint32_t role) override;
    void OnPartyMemberAdd(PortalClient::IChannel* channel, PortalClient::IUser* user, uint32_t role) override;
    void OnPartyMemberRemove(PortalClient::IChannel* channel, PortalClient::IUser* user, uint32_t role) override;

private:
    PortalClient::IUser* FindMember(const PartyMemberId& member) const;
    PartyMemberFacts Facts(const PortalClient::IUser* user, bool characterGone) const;
    // A member of the client's party whose facts changed.
    void Changed(PortalClient::IUser* user);

    PortalClient::IContext* m_portal;
    CContext* m_model;
    // The user whose character is going, while the portal reports it.
    const PortalClient::IUser* m_losingCharacter = nullptr;
};

PartyMemberId WmmPartyMemberId(const Guid& userId);

}  // namespace WorldMapModel
