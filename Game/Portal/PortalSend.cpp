/*
 * Forwards each portal operation of ISend to its free-function wrapper in the game-client layer,
 * and game-server messages to the current game connection. The wrappers take more parameters than
 * ISend offers, and those are filled with null or 0 here. The class has no state, so
 * PortalSendDefault hands the same object to every caller.
 */
#include "Game/Portal/PortalSend.h"

#include "Game/Net/GcApi.h"
#include "Game/Net/GcPortal.h"
#include "Services/Msg/MsgPack.h"
#include "Services/PortalCli/PortalCli.h"

namespace PortalClient {

namespace {

class CSendDefault final : public ISend {
public:
    void ChannelInvite(uint32_t tag, const PortalCliChannel& channel, const PortalCliUser& invitee,
                       uint32_t type) override {
        GcPortalChannelInvite(tag, channel, invitee, type, nullptr, nullptr);
    }
    void ChannelJoin(uint32_t tag, const PortalCliChannel& channel, uint32_t role, uint32_t type,
                     bool existing) override {
        // The argument order changes here: existing comes last, after three nulls for parameters
        // that ISend does not carry.
        GcPortalChannelJoin(tag, channel, role, type, nullptr, nullptr, nullptr, existing);
    }
    void ChannelSetRole(uint32_t tag, const PortalCliChannel& channel, const Guid& userId, uint32_t role) override {
        GcPortalChannelSetRole(tag, channel, userId, role, nullptr);
    }
    void ChannelTalk(const PortalCliChannel& channel, const wchar* channelName, const wchar* text) override {
        GcPortalChannelTalk(channel, channelName, text);
    }
    void GroupGetInfo(const Guid& groupId, uint32_t parts) override { GcPortalGroupGetInfo(groupId, parts); }
    void GroupInvite(uint32_t tag, const Guid& groupId, const PortalCliUser& user) override {
        GcPortalGroupInvite(tag, groupId, user, nullptr, nullptr);
    }
    void GroupSetRoleData(uint32_t tag, const Guid& groupId, const wchar* name, const wchar* newName, uint32_t rank,
                          uint32_t flags) override {
        GcPortalGroupSetRoleData(tag, groupId, name, newName, rank, flags, nullptr);
    }
    void GroupSetRole(const Guid& groupId, const Guid& userId, const wchar* role) override {
        GcPortalGroupSetRole(groupId, userId, role);
    }
    void GroupSetWatch(const Guid& groupId, uint32_t groupType, uint32_t parts, const PortalCliEventList* lists,
                       uint32_t count) override {
        (void)groupType;  // the wrapper knows only group type 0
        GcPortalGroupSetWatch(groupId, parts, lists, count);
    }
    void PresSetContactData(uint32_t tag, const PortalCliUser& contact, uint32_t dataCenter,
                            const wchar* alias) override {
        GcPortalPresSetContactData(tag, contact, dataCenter, alias);
    }
    void PresSetContactRelation(uint32_t tag, const PortalCliUser& contact, uint32_t relation) override {
        GcPortalPresSetContactRelation(tag, contact, 0, relation, nullptr);
    }
    void PresGetUserInfo(uint32_t tag, const PortalCliUser& user, uint32_t parts) override {
        GcPortalPresGetUserInfo(tag, user, parts);
    }
    void PresSetStatus(uint32_t tag, uint32_t netStatus) override { GcPortalPresSetStatus(tag, netStatus, nullptr); }
    void GameMessage(const void* msg, uint32_t bytes) override {
        // The connection is asked for at each send instead of being kept, so a message goes to the
        // one that is current at that moment. Without a connection the message is dropped and the
        // caller is not told. MsgSendRaw takes the size before the data, the reverse of this
        // operation.
        if (MsgConn* conn = GcApiGetGameConn())
            MsgSendRaw(conn, bytes, msg);
    }
};

}  // namespace

ISend* PortalSendDefault() {
    // Built on the first call and kept until the program ends. Callers borrow the pointer and must
    // not delete it, although ISend has a public virtual destructor.
    static CSendDefault s_send;
    return &s_send;
}

}  // namespace PortalClient
