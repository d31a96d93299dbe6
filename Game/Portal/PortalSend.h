#pragma once
// What the portal client context sends: portal requests through the
// game-client layer's portal wrappers, and its three game-server messages.
// The context sends through one of these; tests install a recording one.

#include "Core/Basics/Types.h"

struct PortalCliUser;
struct PortalCliChannel;
struct PortalCliEventList;

namespace PortalClient {

class ISend {
public:
    virtual ~ISend() = default;
    virtual void ChannelInvite(uint32_t tag, const PortalCliChannel& channel, const PortalCliUser& invitee,
                               uint32_t type) = 0;
    virtual void ChannelJoin(uint32_t tag, const PortalCliChannel& channel, uint32_t role, uint32_t type,
                             bool existing) = 0;
    virtual void ChannelSetRole(uint32_t tag, const PortalCliChannel& channel, const Guid& userId,
                                uint32_t role) = 0;
    virtual void ChannelTalk(const PortalCliChannel& channel, const wchar* channelName, const wchar* text) = 0;
    virtual void GroupGetInfo(const Guid& groupId, uint32_t parts) = 0;
    virtual void GroupInvite(uint32_t tag, const Guid& groupId, const PortalCliUser& user) = 0;
    virtual void GroupSetRoleData(uint32_t tag, const Guid& groupId, const wchar* name, const wchar* newName,
                                  uint32_t rank, uint32_t flags) = 0;
    virtual void GroupSetRole(const Guid& groupId, const Guid& userId, const wchar* role) = 0;
    virtual void GroupSetWatch(const Guid& groupId, uint32_t groupType, uint32_t parts,
                               const PortalCliEventList* lists, uint32_t count) = 0;
    virtual void PresSetContactData(uint32_t tag, const PortalCliUser& contact, uint32_t dataCenter,
                                    const wchar* alias) = 0;
    virtual void PresSetContactRelation(uint32_t tag, const PortalCliUser& contact, uint32_t relation) = 0;
    virtual void PresGetUserInfo(uint32_t tag, const PortalCliUser& user, uint32_t parts) = 0;
    virtual void PresSetStatus(uint32_t tag, uint32_t netStatus) = 0;
    // A game-server message as its packed structure (Gc::MsgPortal*, its
    // 16-bit id first).
    virtual void GameMessage(const void* msg, uint32_t bytes) = 0;
};

// Sends through the portal wrappers and the current game connection.
ISend* PortalSendDefault();

}  // namespace PortalClient
