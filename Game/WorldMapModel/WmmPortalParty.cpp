/*
 * Answers each member query by walking the portal's party channel afresh and turns portal
 * callbacks into calls on the model context. No member list is kept here: the model is given ids,
 * and a later lookup finds the user again by id. The only state that changes after construction is
 * m_losingCharacter, which lets a query made during a character's removal see that user as already
 * without one.
 */
#include "Game/WorldMapModel/WmmPortalParty.h"

#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/WorldMapModel/WmmContext.h"

#include <cstring>

namespace WorldMapModel {

PartyMemberId WmmPartyMemberId(const Guid& userId) {
    // The raw byte copy needs both types to be equally large; a mismatch stops the build instead
    // of cutting the id short.
    static_assert(sizeof(Guid) == sizeof(PartyMemberId::bytes));
    PartyMemberId id;
    std::memcpy(id.bytes, &userId, sizeof(id.bytes));
    return id;
}

CPortalParty::CPortalParty(PortalClient::IContext* portal, CContext* model) : m_portal(portal), m_model(model) {
    if (!m_portal)
        return;
    m_portal->AddNotify(this);
    m_portal->AddPartyNotify(this);
}

CPortalParty::~CPortalParty() {
    if (!m_portal)
        return;
    m_portal->RemovePartyNotify(this);
    m_portal->RemoveNotify(this);
}

bool CPortalParty::EnumMembers(std::vector<PartyMemberId>* members) const {
    // Cleared before the party test, so a false return also leaves an empty list.
    members->clear();
    const PortalClient::IChannel* party = m_portal ? m_portal->GetPartyChannel() : nullptr;
    if (!party)
        return false;
    uint32_t cursor = 0;
    while (const PortalClient::IUser* user = party->EnumMembers(&cursor))
        members->push_back(WmmPartyMemberId(user->GetUserId()));
    return true;
}

PortalClient::IUser* CPortalParty::FindMember(const PartyMemberId& member) const {
    const PortalClient::IChannel* party = m_portal ? m_portal->GetPartyChannel() : nullptr;
    if (!party)
        return nullptr;
    uint32_t cursor = 0;
    while (PortalClient::IUser* user = party->EnumMembers(&cursor)) {
        if (WmmPartyMemberId(user->GetUserId()) == member)
            return user;
    }
    return nullptr;
}

PartyMemberFacts CPortalParty::Facts(const PortalClient::IUser* user, bool characterGone) const {
    PartyMemberFacts facts;
    if (!user)
        return facts;
    facts.exists = true;
    facts.isLocalUser = user->IsClient();
    facts.joinedClient = user->IsInClientParty();
    facts.mapId = user->GetMapId();
    if (const wchar* name = user->GetName())
        facts.name = name;
    // Set for every user found, with or without a character, since nothing here fills
    // facts.reported.
    facts.noReportedPosition = true;
    CharClient::CPlayer* player = characterGone ? nullptr : user->GetPlayer();
    CharClient::ICharacter* character = player ? player->GetOwnedCharacter() : nullptr;
    if (character) {
        facts.hasLocalEntry = facts.hasCharacter = true;
        facts.agentId = character->GetAgentId();
    }
    return facts;
}

PartyMemberFacts CPortalParty::GetMember(const PartyMemberId& member) const {
    const PortalClient::IUser* user = FindMember(member);
    return Facts(user, user && user == m_losingCharacter);
}

void CPortalParty::Changed(PortalClient::IUser* user) {
    if (user && user->IsInClientParty())
        m_model->OnPartyMemberChanged(WmmPartyMemberId(user->GetUserId()));
}

void CPortalParty::OnUserCharacterRemove(PortalClient::IUser* user) {
    // The mark has to be in place while Changed runs, because GetMember compares against it if the
    // model asks for facts from inside that call.
    m_losingCharacter = user;
    Changed(user);
    m_losingCharacter = nullptr;
}

void CPortalParty::OnReset() {
    m_model->OnPortalReset();
}

void CPortalParty::OnClientPartyJoin(PortalClient::IChannel*, PortalClient::IUser*, uint32_t) {
    m_model->OnPartyJoined();
}

void CPortalParty::OnClientPartyLeave(PortalClient::IChannel*, PortalClient::IUser*, uint32_t) {
    m_model->OnPartyLeft();
}

void CPortalParty::OnPartyMemberAdd(PortalClient::IChannel*, PortalClient::IUser* user, uint32_t) {
    Changed(user);
}

void CPortalParty::OnPartyMemberRemove(PortalClient::IChannel*, PortalClient::IUser* user, uint32_t) {
    // Does not go through Changed: its IsInClientParty test could drop the report for a user who
    // is already out.
    if (user)
        m_model->OnPartyMemberLeft(WmmPartyMemberId(user->GetUserId()));
}

}  // namespace WorldMapModel
