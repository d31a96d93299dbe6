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
    // A game-server message in its structure form (its id first).
    virtual void GameMessage(const void* msg, uint32_t bytes) = 0;
};

// Sends through the portal wrappers and the current game connection.
ISend* PortalSendDefault();

// Game-server messages of the portal module (protocol 0).
constexpr uint32_t PORTAL_MSG_CREATE_SQUAD = 123;
constexpr uint32_t PORTAL_MSG_REPRESENT_GUILD = 130;
constexpr uint32_t PORTAL_MSG_LOOKING_FOR_GROUP = 140;
constexpr uint32_t PORTAL_MSG_REQUEST_RESULT = 446;

struct PortalMsgCreateSquad {
    uint32_t msgId;
    uint32_t requestId;
};
struct PortalMsgRepresentGuild {
    uint32_t msgId;
    uint8_t guildId[16];
};
struct PortalMsgLookingForGroup {
    uint32_t msgId;
    uint8_t lookingForGroup;
};
// Received: the outcome of a request that the game server carried.
struct PortalMsgRequestResult {
    uint32_t msgId;
    uint32_t requestId;
    uint16_t error;
    uint16_t product;
    uint16_t module;
    uint16_t line;
};

}  // namespace PortalClient
