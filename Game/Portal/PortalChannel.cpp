/*
 * Implements a portal channel and the context calls that create and destroy one. Questions about
 * members go through the role each user holds for the channel, filtered for types where a user has
 * one current channel. Requests such as leaving, inviting or talking change nothing locally; they
 * are sent through the context on behalf of the client user. Votes are kept in a vector sorted by
 * the voting member's sequence.
 */
#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Game/Portal/PortalInternal.h"
#include "Services/PortalCli/PortalCli.h"

#include <algorithm>

namespace PortalClient {

namespace {

// Channel types for which being a member is not enough: CountedRole also asks whether the channel
// is the user's current one.
bool TypeHasCurrent(uint32_t type) {
    return type == PORTAL_CHANNEL_TYPE_PARTY || type == PORTAL_CHANNEL_TYPE_SQUAD || type == PORTAL_CHANNEL_TYPE_TEAM;
}

}  // namespace

CChannel::CChannel(CContext* context, const wchar* name, uint32_t type, uint32_t sequence)
    : m_context(context), m_type(type), m_sequence(sequence) {
    // A null name becomes an empty one. The key is then set from the stored copy, so it matches
    // m_name even if the copy was cut to fit.
    StrCopy(m_name, name ? name : u"", PORTAL_CHANNEL_NAME_CHARS);
    SetString(m_name);
}

CChannel::~CChannel() {
    ClearRefs();
}

void CChannel::ClearRefs() {
    TRef<IChannel>::ClearChain(m_refFirst);
    m_refFirst = nullptr;
}

// The role used for counting and listing, 0 when the user does not count. A user who is a member
// of two parties counts in the current one and gives 0 in the other; a pending role is returned
// whether or not the channel is current.
uint32_t CChannel::CountedRole(CUser* user) const {
    const ChannelMembership* membership = user->FindMembership(this);
    if (!membership)
        return 0;
    if (PortalChannelRoleIsMember(membership->role) && TypeHasCurrent(m_type) && !user->IsCurrent(this))
        return 0;
    return membership->role;
}

IUser* CChannel::EnumMembers(uint32_t* cursor) const {
    return NextMember(m_members, cursor, [](CUser*) { return true; });
}

IUser* CChannel::EnumPendingMembers(uint32_t* cursor) const {
    return NextMember(m_members, cursor, [this](CUser* user) { return PortalChannelRoleIsPending(CountedRole(user)); });
}

IUser* CChannel::EnumActiveMembers(uint32_t* cursor) const {
    return NextMember(m_members, cursor, [this](CUser* user) { return PortalChannelRoleIsMember(CountedRole(user)); });
}

uint32_t CChannel::CountPendingMembers() const {
    uint32_t count = 0;
    // The predicate's true or false adds 1 or 0.
    for (CUser* user : m_members)
        count += PortalChannelRoleIsPending(CountedRole(user));
    return count;
}

uint32_t CChannel::CountActiveMembers() const {
    uint32_t count = 0;
    for (CUser* user : m_members)
        count += PortalChannelRoleIsMember(CountedRole(user));
    return count;
}

// The first in the order of m_members; an admin whose current channel is another one is passed
// over for the types TypeHasCurrent names.
IUser* CChannel::GetFirstAdmin() const {
    for (CUser* user : m_members) {
        if (CountedRole(user) == PORTAL_CHANNEL_ROLE_ADMIN)
            return user;
    }
    return nullptr;
}

// Asks the client user's own role directly and does not go through CountedRole.
bool CChannel::IsClientPending() const {
    const CUser* client = m_context->ClientUser();
    return client && PortalChannelRoleIsPending(client->GetChannelRole(this));
}

bool CChannel::IsClientMember() const {
    const CUser* client = m_context->ClientUser();
    return client && PortalChannelRoleIsMember(client->GetChannelRole(this));
}

const ChannelVote* CChannel::GetVote(uint32_t index) const {
    ASSERTMSG(index < m_votes.size(), "index < m_count");
    return index < m_votes.size() ? &m_votes[index] : nullptr;
}

// A null user is sent as the zero id. The result is the request id, or 0 when the role is out of
// range and nothing was sent.
uint32_t CChannel::SetMemberRole(IUser* user, uint32_t role) {
    ASSERTMSG(role <= PORTAL_CHANNEL_ROLE_ADMIN, "No valid case for switch variable 'EPortalChannelRole'");
    if (role > PORTAL_CHANNEL_ROLE_ADMIN)
        return 0;
    return m_context->SetChannelRole(this, user ? user->GetUserId() : Guid{}, role);
}

uint32_t CChannel::InviteSelf() {
    CUser* client = m_context->ClientUser();
    if (!client)
        return 0;
    const uint32_t requestId = m_context->NextRequestId();
    const PortalCliUser self{client->m_guid, client->m_name};
    m_context->Send()->ChannelInvite(requestId, PortalCliChannel{self, m_name}, self, PORTAL_CHANNEL_TYPE_PARTY);
    return requestId;
}

// Asks for the role NONE for the client user; the membership here stays as it is during this call.
uint32_t CChannel::Leave() {
    CUser* client = m_context->ClientUser();
    if (!client)
        return 0;
    return m_context->SetChannelRole(this, client->m_guid, PORTAL_CHANNEL_ROLE_NONE);
}

// Returns 0 whether or not the text was sent, so the result says nothing about success.
uint32_t CChannel::Talk(const wchar* text) {
    ASSERTMSG(text != nullptr, "text != NULL");
    ASSERTMSG(!text || *text != u'\0', "*text != L'\\0'");
    CUser* client = m_context->ClientUser();
    if (!text || !*text || !client)
        return 0;
    m_context->Send()->ChannelTalk(PortalCliChannel{PortalCliUser{client->m_guid, client->m_name}, m_name}, m_name,
                                   text);
    return 0;
}

// Sets, replaces or, with a null vote, removes the member's entry, and returns a copy of what now
// holds. Entries stay sorted by the member's sequence: with votes from members 3 and 7, one from
// member 5 goes between them.
ChannelVote CChannel::SetVote(CUser* member, CUser* vote, uint32_t role) {
    auto before = [](const ChannelVote& entry, const CUser* user) {
        return static_cast<const CUser*>(entry.member)->m_sequence < user->m_sequence;
    };
    auto at = std::lower_bound(m_votes.begin(), m_votes.end(), member, before);
    // The search gives the first entry not below the member's sequence, which may be another
    // member's or the end.
    const bool found = at != m_votes.end() && at->member == member;
    if (!vote) {
        if (found)
            m_votes.erase(at);
        return ChannelVote{member, nullptr, PORTAL_CHANNEL_ROLE_VOTE_CLEARED};
    }
    if (found) {
        at->vote = vote;
        at->role = role;
        return *at;
    }
    return *m_votes.insert(at, ChannelVote{member, vote, role});
}

// Drops the entry the user cast and, with asVoteToo, also those cast for the user, so no entry
// keeps a pointer to a user that is going away.
void CChannel::RemoveVotesOf(const CUser* user, bool asVoteToo) {
    m_votes.erase(std::remove_if(m_votes.begin(), m_votes.end(),
                                 [user, asVoteToo](const ChannelVote& entry) {
                                     return entry.member == user || (asVoteToo && entry.vote == user);
                                 }),
                  m_votes.end());
}

// Listeners are told after the channel is in the table, so they can already find it by name.
CChannel* CContext::CreateChannel(const wchar* name, uint32_t type) {
    ASSERTMSG(!FindChannel(name), "!Find(channelName)");
    CChannel* channel = new CChannel(this, name, type, NextSequence());
    m_channels.Add(channel, CChannel::KeyHash(channel->m_name));
    m_notify.ForEach(&PortalClient::IContextNotify::OnChannelAdd, static_cast<IChannel*>(channel));
    return channel;
}

// Listeners hear of the removal while the members are still there. The members go next, from the
// back, and the channel leaves the table before it is deleted.
void CContext::DestroyChannel(CChannel* channel) {
    m_notify.ForEach(&PortalClient::IContextNotify::OnChannelRemove, static_cast<IChannel*>(channel));
    while (!channel->m_members.empty())
        RemoveMembership(channel->m_members.back(), channel);
    m_channels.Remove(channel);
    delete channel;
}

}  // namespace PortalClient
