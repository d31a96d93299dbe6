// The portal events as the client thread receives them: each body is
// unpacked by its schema and read with checked cursors; a body that does
// not read, and every entry that names something impossible, is skipped
// with an Error line.

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Net/GamePortalEvent.h"
#include "Game/Net/GcApi.h"
#include "Game/Portal/PortalInternal.h"
#include "Game/Portal/PortalRecord.h"
#include "Services/Msg/MsgPack.h"

#include <cstring>
#include <string>

namespace PortalClient {

namespace {

// A string or list in an unpacked record is a pointer field, so the item sizes grow with the
// pointer width. Each size is the plain sum of its fields without padding, in the order the loops
// below read them. With 8-byte pointers a channel item is 8 + 1 + 1 + 16 + 1 = 27 bytes. A field
// added to a loop must be added to its size too, or every item after the first is read from the
// wrong place.
constexpr uint32_t PTR = sizeof(void*);
constexpr uint32_t USER_CHANNEL_ITEM = PTR + 1 + 1 + 16 + 1;
constexpr uint32_t USER_GROUP_ITEM = 16 + PTR + PTR + 1;
constexpr uint32_t ROSTER_ITEM = PTR + 4 + 4 + 1;
constexpr uint32_t GROUP_MEMBER_ITEM = 16 + PTR + PTR;
constexpr uint32_t GROUP_RULES_ITEM = 2 + PTR + 4 + 4 + 1 + PTR;
constexpr uint32_t GROUP_ROLE_ITEM = 2 + PTR + 1;
// Roster kinds run from 0 to 3; an entry with a higher kind is left out of the roster.
constexpr uint32_t ROSTER_KINDS = 4;
// 16 bytes of group id and the 4-byte count of the body.
constexpr uint32_t GROUP_HEAD_BYTES = 20;
constexpr uint32_t ROLE_HEAD_CHARS = 16;
// The role form of the head puts a fixed field of 16 two-byte characters between id and count: 16
// + 32 + 4 = 52 bytes.
constexpr uint32_t ROLE_HEAD_BYTES = 16 + ROLE_HEAD_CHARS * 2 + 4;
constexpr uint32_t CONTACT_ALIAS_CHARS = 64;
// The presence status byte when the event gives none.
constexpr uint32_t STATUS_NOT_GIVEN = 3;

// A zero id stands for "none" in these events, so the readers test for it before they look
// anything up or create an object.
bool IsZero(const Guid& guid) {
    return !GuidNotEqual(guid, Guid{});
}

// The unpacked body of a packed event, or false with an Error line.
bool Unpack(uint32_t code, const void* data, uint32_t bytes, TFArray<uint8_t>* buffer, const char* what) {
    // The tests run from left to right, so the unpacker is reached only with a schema and a body
    // that is not empty. The buffer belongs to the caller and has to outlive each cursor made over
    // it.
    MsgFieldDef* schema = GamePortalEventSchema(code);
    if (!schema || !data || !bytes || !MsgUnpackFromBuffer(buffer, schema, data, bytes)) {
        LogPrintf(LOG_ERROR, "Portal: %s event of %u bytes does not unpack; skipped", what, bytes);
        return false;
    }
    return true;
}

// The cursor keeps pointers into the buffer and no copy, so the buffer must not be refilled or
// destroyed while it is being read.
CRecordCursor Cursor(const TFArray<uint8_t>& buffer) {
    return CRecordCursor(buffer.Ptr(), buffer.Ptr(), buffer.Ptr() + buffer.Count());
}

// The head of a group event: the group id and the byte count of what follows.
bool GroupHead(const void* data, uint32_t bytes, uint32_t headBytes, Guid* groupId, const uint8_t** body,
               uint32_t* bodyBytes, const char* what) {
    // This test comes first because the id and the count are then read without further checks.
    if (!data || bytes < headBytes) {
        LogPrintf(LOG_ERROR, "Portal: %s event of %u bytes is too short; skipped", what, bytes);
        return false;
    }
    const uint8_t* p = static_cast<const uint8_t*>(data);
    memcpy(groupId, p, 16);
    uint32_t count = 0;
    // The count is the last field of the head, whatever the head's length: at byte 16 of a 20-byte
    // head, at byte 48 of the 52-byte role head.
    memcpy(&count, p + headBytes - 4, 4);
    // The count must match exactly, with no bytes left over. With a 20-byte head, an event of 50
    // bytes has to say 30. A head alone with count 0 passes, and the caller decides whether an
    // empty body is acceptable.
    if (count != bytes - headBytes) {
        LogPrintf(LOG_ERROR, "Portal: %s event says %u bytes and carries %u; skipped", what, count,
                  bytes - headBytes);
        return false;
    }
    *body = p + headBytes;
    *bodyBytes = count;
    return true;
}

}  // namespace

// The event readers, with the context's private parts.
class CContextEvents {
public:
    // Made on the stack for a single event; it holds a reference to the context and keeps no state
    // between events.
    explicit CContextEvents(CContext* context) : c(*context) {}

    void Broadcast(const void* data, uint32_t bytes) {
        TFArray<uint8_t> buffer;
        if (!Unpack(GC_PORTAL_EVENT_BROADCAST, data, bytes, &buffer, "broadcast"))
            return;
        CRecordCursor r = Cursor(buffer);
        // The record begins with a 16-bit field that is not used here; it is read only to bring
        // the cursor to the sender.
        r.U16();
        const Guid sender = r.Bytes16();
        const wchar* name = r.Str();
        const wchar* text = r.Str();
        // Success is asked once, after the last read and before any listener is called, so a
        // malformed body has no partial effect.
        if (!r.Ok())
            return Bad("broadcast");
        c.m_notify.ForEach(&PortalClient::IContextNotify::OnBroadcast, sender, name, text);
    }

    void Talk(const void* data, uint32_t bytes) {
        TFArray<uint8_t> buffer;
        if (!Unpack(GC_PORTAL_EVENT_CHANNEL_TALK, data, bytes, &buffer, "talk"))
            return;
        CRecordCursor r = Cursor(buffer);
        r.U16();
        const wchar* channelName = r.Str();
        const Guid sender = r.Bytes16();
        r.Str();
        const wchar* text = r.Str();
        if (!r.Ok())
            return Bad("talk");
        // Channels are looked up by their name without the data center part, so that part is
        // skipped first. Talk in an unknown channel or from an unknown sender is dropped without
        // an Error line.
        CChannel* channel = c.FindChannel(PortalNameSkipDataCenter(channelName));
        CUser* user = c.FindUserObject(sender);
        if (!channel || !user)
            return;
        c.m_notify.ForEach(&PortalClient::IContextNotify::OnChannelTalk, static_cast<IChannel*>(channel), static_cast<IUser*>(user),
                           text);
        // Party listeners are told after the general ones, and only if this channel is the
        // sender's own party. Talk in any other channel stops at the general listeners.
        if (user->m_party == channel)
            c.m_partyNotify.ForEach(&IPartyNotify::OnPartyTalk, static_cast<IChannel*>(channel),
                                    static_cast<IUser*>(user), text);
    }

    void TalkFailure(const void* data, uint32_t bytes) {
        TFArray<uint8_t> buffer;
        if (!Unpack(GC_PORTAL_EVENT_TALK_FAILURE, data, bytes, &buffer, "talk failure"))
            return;
        CRecordCursor r = Cursor(buffer);
        r.U16();
        const wchar* channelName = r.Str();
        ClientErrInfo error;
        error.error = static_cast<uint16_t>(r.U16());
        error.product = static_cast<uint16_t>(r.U16());
        error.module = static_cast<uint16_t>(r.U16());
        error.line = static_cast<uint16_t>(r.U16());
        if (!r.Ok())
            return Bad("talk failure");
        if (CChannel* channel = c.FindChannel(PortalNameSkipDataCenter(channelName)))
            c.m_notify.ForEach(&PortalClient::IContextNotify::OnChannelTalkFailed, static_cast<IChannel*>(channel), error);
    }

    void RequestResult(const void* data, uint32_t bytes) {
        // This body is a plain struct and does not go through a schema. Extra bytes after it are
        // accepted, and it is copied out so that the data need not be aligned.
        if (!data || bytes < sizeof(GcPortalOpResult)) {
            LogPrintf(LOG_ERROR, "Portal: request result of %u bytes is too short; skipped", bytes);
            return;
        }
        GcPortalOpResult result;
        memcpy(&result, data, sizeof(result));
        // The tag is the request id that the asking call returned. An error of 0 also arrives by
        // this event and is passed on like the others, so the event alone does not mean failure.
        c.RequestResult(result.tag, result.errInfo);
    }

    void ChannelInfo(const void* data, uint32_t bytes) {
        TFArray<uint8_t> buffer;
        if (!Unpack(GC_PORTAL_EVENT_CHANNEL_INFO, data, bytes, &buffer, "channel info"))
            return;
        CRecordCursor r = Cursor(buffer);
        r.U16();
        const wchar* name = r.Str();
        r.U8();
        const Guid groupId = r.Bytes16();
        const uint32_t flag = r.U8();
        const uint32_t count = r.U8();
        // The record holds a count and a pointer to the items; the second cursor walks them with a
        // stride of ROSTER_ITEM while the first stays on the record.
        CRecordCursor items = r.Items(r.Ptr(), count, ROSTER_ITEM);
        std::vector<ChannelRosterEntry> roster;
        for (uint32_t i = 0; i < count; ++i) {
            const wchar* entryName = items.Str();
            const uint32_t first = items.U32();
            const uint32_t second = items.U32();
            const uint32_t kind = items.U8();
            // All four fields are read before the kind is tested, so a dropped entry still moves
            // the cursor to the next one.
            if (kind < ROSTER_KINDS)
                roster.push_back({entryName, static_cast<float>(first), static_cast<float>(second), kind});
        }
        // Both cursors have to be good: the outer one may have read its fields well while the item
        // list did not.
        if (!r.Ok() || !items.Ok())
            return Bad("channel info");
        CChannel* channel = c.FindChannel(PortalNameSkipDataCenter(name));
        if (!channel)
            return;
        // A zero group id leaves the channel's present group as it is and tells no one.
        if (!IsZero(groupId)) {
            channel->m_groupId = groupId;
            c.m_notify.ForEach(&PortalClient::IContextNotify::OnChannelGroupChange, static_cast<IChannel*>(channel), groupId);
        }
        // Bit 0 says whether the event carries a roster. When it is set the new list replaces the
        // old one whole, even if it is empty; when it is clear the old roster stays.
        if (flag & 1)
            channel->m_roster = std::move(roster);
    }

    void ContactInfo(const void* data, uint32_t bytes) {
        TFArray<uint8_t> buffer;
        if (!Unpack(GC_PORTAL_EVENT_CONTACT_INFO, data, bytes, &buffer, "contact info"))
            return;
        CRecordCursor r = Cursor(buffer);
        r.U16();
        const Guid owner = r.Bytes16();
        const Guid target = r.Bytes16();
        const uint32_t dataCenter = r.U32();
        const uint32_t relation = r.U32();
        std::u16string alias = r.Str();
        r.Str();
        if (!r.Ok())
            return Bad("contact info");
        // A longer alias is cut to its first 64 characters and the contact is still taken.
        if (alias.size() > CONTACT_ALIAS_CHARS)
            alias.resize(CONTACT_ALIAS_CHARS);
        CContact* contact = IsZero(target) ? nullptr : c.m_contacts.Find(target);
        // The relation chooses the path: nonzero updates the known contact or adds a new one, zero
        // removes it.
        if (relation) {
            if (contact) {
                // A contact keeps the owner it was made with; an event that names another owner
                // changes nothing.
                if (GuidNotEqual(contact->m_ownerId, owner)) {
                    LogPrintf(LOG_ERROR, "Portal: contact info with another owner skipped "
                                         "(m_ownerUserId == contactInfo.ownerUserId)");
                    return;
                }
                contact->m_kind = PortalContactKind(relation);
                if (contact->m_alias != alias)
                    contact->m_alias = alias;
                contact->m_dataCenter = dataCenter;
                // Sent for every accepted update, even when kind, alias and data center are the
                // same as before.
                c.m_notify.ForEach(&PortalClient::IContextNotify::OnContactUpdate, static_cast<IContact*>(contact));
                return;
            }
            if (IsZero(target)) {
                LogPrintf(LOG_ERROR, "Portal: contact info without a target skipped (!targetUserId.IsZero())");
                return;
            }
            // The event carries no name that is used here, so the target's name is filled in only
            // if that user is already known.
            contact = new CContact(&c, owner, target, c.NextSequence());
            if (const CUser* user = c.FindUserObject(target))
                StrCopy(contact->m_targetName, user->m_name, PORTAL_USER_NAME_CHARS);
            contact->m_kind = PortalContactKind(relation);
            contact->m_alias = alias;
            contact->m_dataCenter = dataCenter;
            // The contact is complete and in the table before listeners hear of it, so they can
            // find it from within their call.
            c.m_contacts.Add(contact, CContact::KeyHash(target));
            c.m_notify.ForEach(&PortalClient::IContextNotify::OnContactAdd, static_cast<IContact*>(contact));
            return;
        }
        if (!contact) {
            LogPrintf(LOG_ERROR, "Portal: removal of an unknown contact skipped (contact)");
            return;
        }
        // Listeners go first, while the contact still exists. The user is looked at last, since
        // the contact may have been what kept it; target is a local copy and stays valid after the
        // contact is deleted.
        c.m_notify.ForEach(&PortalClient::IContextNotify::OnContactRemove, static_cast<IContact*>(contact));
        c.DestroyContact(contact);
        c.MaybeRelease(c.FindUserObject(target));
    }

    void UserInfo(const void* data, uint32_t bytes) {
        TFArray<uint8_t> buffer;
        if (!Unpack(GC_PORTAL_EVENT_USER_INFO, data, bytes, &buffer, "user info"))
            return;
        CRecordCursor r = Cursor(buffer);
        r.U16();
        const Guid userId = r.Bytes16();
        const wchar* userName = r.Str();
        const uint32_t status = r.U8();
        const uint32_t channelCount = r.U8();
        CRecordCursor channels = r.Items(r.Ptr(), channelCount, USER_CHANNEL_ITEM);
        const uint32_t groupCount = r.U8();
        CRecordCursor groups = r.Items(r.Ptr(), groupCount, USER_GROUP_ITEM);
        // The application data is a 16-bit byte count and a pointer; the bytes themselves are read
        // further down, after the channels and groups are up to date.
        const uint32_t appBytes = r.U16();
        const void* appData = r.Ptr();
        const uint32_t requestId = r.U32();
        if (!r.Ok() || !channels.Ok() || !groups.Ok())
            return Bad("user info");
        if (IsZero(userId)) {
            LogPrintf(LOG_ERROR, "Portal: user info without a user id skipped");
            return;
        }

        CUser* user = c.FindUserObject(userId);
        // The name in the event is used only to create the user; a user already known keeps its
        // name.
        if (!user)
            user = c.CreateUser(userId, userName);
        // 0 to 2 are stored and announced, even if unchanged; 3 means the event gives no status; a
        // value such as 5 is logged and the old status stays. In each case the rest of the event
        // is still handled.
        if (status != STATUS_NOT_GIVEN) {
            if (status > 2) {
                LogPrintf(LOG_ERROR, "Portal: user info with status %u; status left alone", status);
            } else {
                user->m_presStatus = status;
                c.m_notify.ForEach(&PortalClient::IContextNotify::OnUserStatusChange, static_cast<IUser*>(user));
            }
        }

        // Filled by UpdateMembership with the ids of other users who lost their place; they are
        // looked at only at the end, once channels and groups are settled.
        std::vector<Guid> dropped;
        for (uint32_t i = 0; i < channelCount; ++i) {
            const wchar* rawName = channels.Str();
            const uint32_t type = channels.U8();
            const uint32_t role = channels.U8();
            const Guid voteId = channels.Bytes16();
            const uint32_t voteRole = channels.U8();
            if (!channels.Ok())
                break;
            const wchar* name = PortalNameSkipDataCenter(rawName);
            if (role > PORTAL_CHANNEL_ROLE_ADMIN) {
                LogPrintf(LOG_ERROR, "Portal: channel entry with role %u skipped "
                                     "(No valid case for switch variable 'ENetPortalChannelRole')", role);
                continue;
            }
            CChannel* channel = c.FindChannel(name);
            if (!channel) {
                // Role 0 means the user is not in the channel. For a channel that is not known
                // there is nothing to leave, so none is created just to be destroyed again.
                if (!role)
                    continue;
                if (type >= PORTAL_CHANNEL_TYPES) {
                    LogPrintf(LOG_ERROR, "Portal: channel entry with type %u skipped "
                                         "(No valid case for switch variable 'ENetPortalChannelType')", type);
                    continue;
                }
                if (!PortalNameHasScope(name) || PortalNameHasDataCenter(name)) {
                    LogPrintf(LOG_ERROR, u"Portal: channel name '%s' without a scope or with a data center skipped",
                              name);
                    continue;
                }
                channel = c.CreateChannel(name, type);
            }
            c.UpdateMembership(user, channel, role, &dropped);
            // A role of 0 has just ended the membership, so a vote is recorded only while the user
            // is still a member. An unknown vote id gives a null vote user, which is passed on as
            // such.
            if (user->FindMembership(channel)) {
                CUser* vote = c.FindUserObject(voteId);
                const ChannelVote entry = channel->SetVote(user, vote, voteRole);
                c.m_notify.ForEach(&PortalClient::IContextNotify::OnChannelMemberVote, static_cast<IChannel*>(channel), entry);
            }
            // A channel lives only as long as it has members: when the last one arrives here with
            // role 0, the channel goes at once.
            if (channel->m_members.empty())
                c.DestroyChannel(channel);
        }

        for (uint32_t i = 0; i < groupCount; ++i) {
            const Guid groupId = groups.Bytes16();
            const wchar* groupName = groups.Str();
            const wchar* roleText = groups.Str();
            const uint32_t groupType = groups.U8();
            if (!groups.Ok())
                break;
            if (IsZero(groupId) || groupType >= PORTAL_GROUP_TYPES) {
                LogPrintf(LOG_ERROR, "Portal: group entry without an id or of type %u skipped", groupType);
                continue;
            }
            CGroup* group = c.m_groups.Find(groupId);
            if (!group) {
                // As with channels, an entry without a role does not bring an unknown group into
                // being.
                if (PortalRoleIsNone(roleText))
                    continue;
                group = c.CreateGroup(groupId, groupType);
                StrCopy(group->m_name, groupName, PORTAL_GROUP_NAME_CHARS);
            }
            c.UpdateGroupMembership(user, group, roleText);
            if (group->m_members.empty())
                c.DestroyGroup(group);
        }

        if (appBytes) {
            const uint8_t* app = static_cast<const uint8_t*>(appData);
            const uint8_t* begin = buffer.Ptr();
            const uint8_t* end = begin + buffer.Count();
            PlRecord record;
            if (app && app >= begin && static_cast<size_t>(end - app) >= appBytes &&
                PlUnpack(app, appBytes, &record)) {
                // The record is applied before listeners are called, so they already see the new
                // values in the user's data.
                const PlApplyResult result = PlUserDataApply(&user->m_data, record);
                PlUserDataNotify(user, user->m_data, result, &c.m_notify);
            }
        }

        // A nonzero id marks the event as the answer to a request. The reply comes after all the
        // changes above, so the listener sees the user in its final state.
        if (requestId)
            c.m_notify.ForEach(&PortalClient::IContextNotify::OnUserInfoReply, requestId, static_cast<IUser*>(user));

        // Members the client's leaving took out go too when nothing holds
        // them; they are found again by id, as a listener may have changed
        // the tables meanwhile.
        for (const Guid& id : dropped) {
            CUser* other = c.FindUserObject(id);
            if (other && other != user)
                c.MaybeRelease(other);
        }
        // The user itself goes last, as everything above still uses it. One created by this event
        // goes again at once if nothing came to hold it.
        c.MaybeRelease(user);
    }

    void GroupInfo(const void* data, uint32_t bytes) {
        Guid groupId{};
        const uint8_t* body = nullptr;
        uint32_t bodyBytes = 0;
        if (!GroupHead(data, bytes, GROUP_HEAD_BYTES, &groupId, &body, &bodyBytes, "group info"))
            return;
        TFArray<uint8_t> buffer;
        if (!Unpack(GC_PORTAL_EVENT_GROUP_INFO, body, bodyBytes, &buffer, "group info"))
            return;
        CRecordCursor r = Cursor(buffer);
        r.U16();
        const wchar* name = r.Str();
        const uint32_t type = r.U8();
        r.U16();
        const uint32_t memberCount = r.U8();
        CRecordCursor members = r.Items(r.Ptr(), memberCount, GROUP_MEMBER_ITEM);
        // The rules are a list of exactly one item, and the roles are a list inside that item, so
        // their count and pointer are read from the rules cursor.
        CRecordCursor rules = r.Items(r.Ptr(), 1, GROUP_RULES_ITEM);
        rules.U16();
        const wchar* rulesName = rules.Str();
        rules.U32();
        rules.U32();
        const uint32_t roleCount = rules.U8();
        CRecordCursor roles = rules.Items(rules.Ptr(), roleCount, GROUP_ROLE_ITEM);
        if (!r.Ok() || !members.Ok() || !rules.Ok() || !roles.Ok())
            return Bad("group info");
        if (IsZero(groupId) || type >= PORTAL_GROUP_TYPES) {
            LogPrintf(LOG_ERROR, "Portal: group info without an id or of type %u skipped", type);
            return;
        }

        CGroup* group = c.m_groups.Find(groupId);
        if (!group)
            group = c.CreateGroup(groupId, PortalGroupTypeFromNet(type));
        StrCopy(group->m_name, name, PORTAL_GROUP_NAME_CHARS);

        // Without a rules name the event says nothing about roles, and the group's roles stay
        // untouched. With a name but no usable role entries, all the group's roles are removed.
        if (rulesName[0]) {
            struct Named {
                const wchar* name;
                uint32_t flags;
                uint32_t rank;
            };
            std::vector<Named> named;
            for (uint32_t i = 0; i < roleCount; ++i) {
                const uint32_t flags = roles.U16();
                const wchar* roleName = roles.Str();
                const uint32_t rank = roles.U8();
                if (roleName[0])
                    named.push_back({roleName, PortalRoleFlagsFromNet(flags), rank});
            }
            // Roles are matched by name in two passes: first those the event no longer names are
            // removed, then the named ones are added or updated. With roles A and B and an event
            // naming B and C, A is removed, B updated and C added. The next role is fetched first
            // because the present one may be destroyed.
            for (CRole* role = group->m_roles.Head(); role;) {
                CRole* next = group->m_roles.Next(role);
                bool kept = false;
                for (const Named& entry : named)
                    kept |= !StrCmp(entry.name, role->GetString());
                if (!kept) {
                    // Told before the role is destroyed, so the listener can still read it.
                    c.m_groupNotify.ForEach(&IGroupNotify::OnGroupRoleRemove, static_cast<IGroup*>(group),
                                            static_cast<IRole*>(role));
                    group->DestroyRole(role);
                }
                role = next;
            }
            for (const Named& entry : named) {
                CRole* role = group->FindRoleByName(entry.name);
                if (!role) {
                    role = group->AddRole(entry.name, c.NextSequence());
                    role->m_rank = entry.rank;
                    role->m_flags = entry.flags;
                    // Set for roles that a group info event has described; GroupData passes on
                    // role data only for those.
                    role->m_known = true;
                    c.m_groupNotify.ForEach(&IGroupNotify::OnGroupRoleAdd, static_cast<IGroup*>(group),
                                            static_cast<IRole*>(role));
                    continue;
                }
                if (role->m_rank != entry.rank) {
                    // The old value is kept because listeners get it beside a role that already
                    // holds the new one.
                    const uint32_t old = role->m_rank;
                    role->m_rank = entry.rank;
                    c.m_notify.ForEach(&PortalClient::IContextNotify::OnRoleRankChange, static_cast<IRole*>(role), old);
                }
                if (role->m_flags != entry.flags) {
                    const uint32_t old = role->m_flags;
                    role->m_flags = entry.flags;
                    c.m_notify.ForEach(&PortalClient::IContextNotify::OnRoleFlagsChange, static_cast<IRole*>(role), old);
                }
                role->m_known = true;
            }
        }

        for (uint32_t i = 0; i < memberCount; ++i) {
            const Guid userId = members.Bytes16();
            const wchar* userName = members.Str();
            const wchar* roleText = members.Str();
            if (IsZero(userId))
                continue;
            CUser* user = c.FindUserObject(userId);
            if (!user)
                user = c.CreateUser(userId, userName);
            // The group may go with a member's leaving; the event then ends.
            c.UpdateGroupMembership(user, group, roleText);
            c.MaybeRelease(user);
        }
    }

    void GroupData(uint32_t code, const void* data, uint32_t bytes) {
        const bool role = code == GC_PORTAL_EVENT_ROLE_APP_DATA;
        const char* what = role ? "role app data" : code == GC_PORTAL_EVENT_GROUP_APP_DATA ? "group app data"
                                                                                           : "group event list";
        Guid groupId{};
        const uint8_t* body = nullptr;
        uint32_t bodyBytes = 0;
        // The three events differ in their head: role data has the 52-byte one with the role's
        // name, the other two the 20-byte one.
        if (!GroupHead(data, bytes, role ? ROLE_HEAD_BYTES : GROUP_HEAD_BYTES, &groupId, &body, &bodyBytes, what))
            return;
        // GroupHead accepts a count of 0, so the empty body is refused here. Data for an unknown
        // group, by contrast, is dropped below without an Error line.
        if (!bodyBytes) {
            LogPrintf(LOG_ERROR, "Portal: %s event without data skipped", what);
            return;
        }
        CGroup* group = IsZero(groupId) ? nullptr : c.m_groups.Find(groupId);
        if (!group)
            return;
        if (code == GC_PORTAL_EVENT_GROUP_APP_DATA) {
            // The body is handed on as raw bytes that lie inside the event's own data; no copy is
            // made here.
            c.m_groupNotify.ForEach(&IGroupNotify::OnGroupAppData, static_cast<IGroup*>(group),
                                    static_cast<const void*>(body), bodyBytes);
        } else if (code == GC_PORTAL_EVENT_GROUP_EVENT_LIST) {
            c.m_groupNotify.ForEach(&IGroupNotify::OnGroupEventList, static_cast<IGroup*>(group),
                                    static_cast<const void*>(body), bodyBytes);
        } else {
            // One character more than the field and zeroed, so a name that fills all 16 characters
            // is still terminated.
            wchar roleName[ROLE_HEAD_CHARS + 1] = {};
            memcpy(roleName, static_cast<const uint8_t*>(data) + 16, ROLE_HEAD_CHARS * sizeof(wchar));
            CRole* hostRole = group->FindRoleByName(roleName);
            if (hostRole && hostRole->m_known)
                c.m_notify.ForEach(&PortalClient::IContextNotify::OnRoleAppData, static_cast<IRole*>(hostRole),
                                   static_cast<const void*>(body), bodyBytes);
        }
    }

    void GroupDone(const void* data, uint32_t bytes) {
        Guid groupId{};
        const uint8_t* body = nullptr;
        uint32_t bodyBytes = 0;
        if (!GroupHead(data, bytes, GROUP_HEAD_BYTES, &groupId, &body, &bodyBytes, "group done"))
            return;
        // Only the group id matters here; a body, if there is one, is not read.
        if (CGroup* group = IsZero(groupId) ? nullptr : c.m_groups.Find(groupId))
            c.m_groupNotify.ForEach(&IGroupNotify::OnGroupInfoComplete, static_cast<IGroup*>(group));
    }

private:
    // Returns nothing, so a reader can log and leave in a single return statement.
    static void Bad(const char* what) { LogPrintf(LOG_ERROR, "Portal: %s event is malformed; skipped", what); }

    CContext& c;
};

void CContext::OnAppEvent(uint32_t code, const void* data, uint32_t bytes) {
    // The data has to stay valid until this call returns, since some listeners get pointers
    // straight into it.
    CContextEvents events(this);
    switch (code) {
        case GC_PORTAL_EVENT_BROADCAST:
            events.Broadcast(data, bytes);
            break;
        case GC_PORTAL_EVENT_USER_INFO:
            events.UserInfo(data, bytes);
            break;
        case GC_PORTAL_EVENT_CHANNEL_TALK:
            events.Talk(data, bytes);
            break;
        case GC_PORTAL_EVENT_GROUP_INFO:
            events.GroupInfo(data, bytes);
            break;
        case GC_API_EVENT_PORTAL_OP_FAILED:
            events.RequestResult(data, bytes);
            break;
        case GC_PORTAL_EVENT_GROUP_APP_DATA:
        // These three share a reader, which is given the code to choose the head's length and the
        // listener call.
        case GC_PORTAL_EVENT_GROUP_EVENT_LIST:
        case GC_PORTAL_EVENT_ROLE_APP_DATA:
            events.GroupData(code, data, bytes);
            break;
        case GC_PORTAL_EVENT_GROUP_DONE:
            events.GroupDone(data, bytes);
            break;
        case GC_PORTAL_EVENT_CHANNEL_INFO:
            events.ChannelInfo(data, bytes);
            break;
        case GC_PORTAL_EVENT_CONTACT_INFO:
            events.ContactInfo(data, bytes);
            break;
        case GC_PORTAL_EVENT_TALK_FAILURE:
            events.TalkFailure(data, bytes);
            break;
        // An unknown code is ignored without an Error line.
        default:
            break;
    }
}

void CContext::DestroyContact(CContact* contact) {
    // Taken out of the table before it is deleted, so the table never holds a dead contact.
    // Listeners are not told here; that is up to the caller, beforehand.
    m_contacts.Remove(contact);
    delete contact;
}

}  // namespace PortalClient
