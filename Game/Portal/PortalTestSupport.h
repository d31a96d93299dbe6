/*
 * Lets tests drive a real CContext from both ends and compare what it does as text. Builders turn
 * short XML into packed event bodies, the fixture's Event feeds them to the context, and two
 * recorders catch the results: CSendLog what the context sends, CListener what it reports. Ids are
 * GUIDs that differ only in their last byte, so lines show them as small numbers. The fixture sets
 * the account's user id before it builds the context, and destroys the context while the recorders
 * still exist.
 */
#pragma once
// Test helpers of the portal model: a context whose sends are recorded, a
// listener that records every notification as a line, and the portal
// events built from XML by the game-client layer's own packers.

#include "Core/Basics/Str.h"
#include "Game/Mission/MissionTestSupport.h"
#include "Game/Net/GamePortalEvent.h"
#include "Game/Net/GcApi.h"
#include "Game/Net/GcPortal.h"
#include "Game/Portal/PortalInternal.h"
#include "Services/InetMsg/InetMsg.h"
#include "Services/Guid/Guid.h"
#include "Services/PortalCli/PortalCli.h"
#include "Services/PortalHelpers/PortalHelpers.h"
#include "Services/Xml/RapidXml.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace PortalTest {

using namespace PortalClient;

// Keeps only the low byte of each 16-bit character, so it is exact for ASCII alone: U+0141 comes
// out as "A" (0x41). Null gives an empty string.
inline std::string Narrow(const wchar* text) {
    std::string out;
    for (const wchar* c = text; c && *c; ++c)
        out += static_cast<char>(*c);
    return out;
}

// Widens byte by byte without decoding UTF-8, so the input has to be ASCII. For such text Narrow
// is the inverse.
inline std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// A GUID whose last byte is n (0: the zero GUID).
inline Guid Id(uint8_t n) {
    Guid guid{};
    // The recorders print this same byte, so Id(7) shows up as "7" in their lines. Ids not made
    // here would look alike if their last bytes match.
    guid.data4[7] = n;
    return guid;
}

// The text form of Id(n), for the XML builders; an object found with Id(n) is then the one that
// the XML named. The buffer has one place more than the text for the terminator.
inline std::string IdText(uint8_t n) {
    char text[GUID_TEXT_CHARS + 1];
    GuidToString(text, sizeof(text), Id(n));
    return text;
}

// Null becomes "-" and not an empty text, so a line keeps its number of fields and a test can see
// that no user was passed.
inline std::string Name(const IUser* user) {
    return user ? Narrow(user->GetName()) : "-";
}

inline std::string Name(const IChannel* channel) {
    return channel ? Narrow(channel->GetName()) : "-";
}

// Every send, as one line.
class CSendLog final : public ISend {
public:
    // In the order of sending, across all operations, so a test can check the sequence as well as
    // the content.
    std::vector<std::string> lines;
    // Full copies of the game messages, one for each "Game" line, because the line shows no more
    // than the message id.
    std::vector<std::vector<uint8_t>> gameMessages;

    // A user named Ann with Id(7) gives "Ann/7". Requests may name a user by id or by name alone:
    // without a name it is "/7", with a zero id "Ann/0".
    static std::string Of(const PortalCliUser& user) {
        return (user.name ? Narrow(user.name) : std::string()) + "/" + std::to_string(user.id.data4[7]);
    }
    // The channel's own name may be null and then leaves only the space: a channel given by user
    // Ann with Id(7) is "[ Ann/7]".
    static std::string Of(const PortalCliChannel& channel) {
        return "[" + (channel.name ? Narrow(channel.name) : std::string()) + " " + Of(channel.user) + "]";
    }
    void Add(const std::string& line) { lines.push_back(line); }

    void ChannelInvite(uint32_t tag, const PortalCliChannel& channel, const PortalCliUser& invitee,
                       uint32_t type) override {
        // With tag 5, a channel named "P" without user, an invitee given as Id(2) and type 2, the
        // line is "Invite 5 [P /0] /2 2".
        Add("Invite " + std::to_string(tag) + " " + Of(channel) + " " + Of(invitee) + " " + std::to_string(type));
    }
    void ChannelJoin(uint32_t tag, const PortalCliChannel& channel, uint32_t role, uint32_t type,
                     bool existing) override {
        // The existing flag changes the first word instead of adding a field, so the two forms of
        // join cannot be mistaken for each other.
        Add(std::string(existing ? "JoinExisting " : "Join ") + std::to_string(tag) + " " + Of(channel) + " " +
            std::to_string(role) + " " + std::to_string(type));
    }
    void ChannelSetRole(uint32_t tag, const PortalCliChannel& channel, const Guid& userId, uint32_t role) override {
        Add("SetRole " + std::to_string(tag) + " " + Of(channel) + " " + std::to_string(userId.data4[7]) + " " +
            std::to_string(role));
    }
    void ChannelTalk(const PortalCliChannel& channel, const wchar* channelName, const wchar* text) override {
        Add("Talk " + Of(channel) + " " + Narrow(channelName) + " " + Narrow(text));
    }
    void GroupGetInfo(const Guid& groupId, uint32_t parts) override {
        Add("GetGroupInfo " + std::to_string(groupId.data4[7]) + " " + std::to_string(parts));
    }
    void GroupInvite(uint32_t tag, const Guid& groupId, const PortalCliUser& user) override {
        Add("GroupInvite " + std::to_string(tag) + " " + std::to_string(groupId.data4[7]) + " " + Of(user));
    }
    void GroupSetRoleData(uint32_t tag, const Guid& groupId, const wchar* name, const wchar* newName, uint32_t rank,
                          uint32_t flags) override {
        // A new name is put in quotes and a null one is written as bare null. This keeps "leave
        // the name out" apart from an empty name, which gives '', and from a role that is really
        // called null, which gives 'null'.
        Add("SetRoleData " + std::to_string(tag) + " " + std::to_string(groupId.data4[7]) + " " + Narrow(name) +
            " " + (newName ? "'" + Narrow(newName) + "'" : std::string("null")) + " " + std::to_string(rank) + " " +
            std::to_string(flags));
    }
    void GroupSetRole(const Guid& groupId, const Guid& userId, const wchar* role) override {
        Add("GroupSetRole " + std::to_string(groupId.data4[7]) + " " + std::to_string(userId.data4[7]) + " " +
            Narrow(role));
    }
    void GroupSetWatch(const Guid& groupId, uint32_t groupType, uint32_t parts, const PortalCliEventList* lists,
                       uint32_t count) override {
        // Records groupType too, which the default sender drops. Group Id(3), type 1, parts 2 and
        // one list with key 8 and mask 1 give "SetWatch 3 1 2 {8,1}"; with count 0 the lists
        // pointer is not read.
        std::string line = "SetWatch " + std::to_string(groupId.data4[7]) + " " + std::to_string(groupType) + " " +
                           std::to_string(parts);
        for (uint32_t i = 0; i < count; ++i)
            line += " {" + std::to_string(lists[i].key) + "," + std::to_string(lists[i].mask) + "}";
        Add(line);
    }
    void PresSetContactData(uint32_t tag, const PortalCliUser& contact, uint32_t dataCenter,
                            const wchar* alias) override {
        Add("SetContactData " + std::to_string(tag) + " " + Of(contact) + " " + std::to_string(dataCenter) + " " +
            Narrow(alias));
    }
    void PresSetContactRelation(uint32_t tag, const PortalCliUser& contact, uint32_t relation) override {
        Add("SetContactRelation " + std::to_string(tag) + " " + Of(contact) + " " + std::to_string(relation));
    }
    void PresGetUserInfo(uint32_t tag, const PortalCliUser& user, uint32_t parts) override {
        Add("GetUserInfo " + std::to_string(tag) + " " + Of(user) + " " + std::to_string(parts));
    }
    void PresSetStatus(uint32_t tag, uint32_t netStatus) override {
        Add("SetStatus " + std::to_string(tag) + " " + std::to_string(netStatus));
    }
    void GameMessage(const void* msg, uint32_t bytes) override {
        const uint8_t* p = static_cast<const uint8_t*>(msg);
        // Copied at once, because the caller's message may be a local structure that is gone when
        // the test looks at it.
        gameMessages.emplace_back(p, p + bytes);
        uint16_t id = 0;
        // Reads the first two bytes as the id, while the message structures begin with a 32-bit
        // msgId. On a little-endian machine these are its low bytes, so 123 reads as 123. A
        // message shorter than two bytes is recorded as "Game 0".
        if (bytes >= sizeof(id))
            memcpy(&id, p, sizeof(id));
        Add("Game " + std::to_string(id));
        // Passed on after the line is written, so anything that the other sender sets off is
        // recorded after it. The pointer is not owned and has to stay valid while messages are
        // sent.
        if (gameRoad)
            gameRoad->GameMessage(msg, bytes);
    }
    // When set, game messages also go out through it.
    ISend* gameRoad = nullptr;
};

// Every notification, as one line.
class CListener final : public IContextNotify, public IGroupNotify, public IPartyNotify, public ISquadNotify {
public:
    // One list for all the interfaces, so the order between, say, a channel callback and a party
    // callback for the same change can be checked.
    std::vector<std::string> lines;
    void Add(const std::string& line) { lines.push_back(line); }
    // Compares whole lines; use Count for a match on the beginning alone.
    bool Has(const std::string& line) const {
        for (const std::string& l : lines) {
            if (l == line)
                return true;
        }
        return false;
    }
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // starts-with test that adds 0 or 1 for each line. Choose the prefix with care: "GroupRole"
    // counts both GroupRoleAdd and GroupRoleRemove lines.
    size_t Count(const std::string& prefix) const {
        size_t n = 0;
        for (const std::string& l : lines)
            n += l.rfind(prefix, 0) == 0;
        return n;
    }

    static std::string R(uint32_t role) { return std::to_string(role); }
    // The common form of the callbacks with channel, user and role. Channel "P", user "Ann" and
    // role 3 give "MemberAdd P Ann 3", or "PartyMemberAdd P Ann 3" from the party list, so the
    // first word alone tells which callback ran.
    void Member(const char* what, IChannel* c, IUser* u, uint32_t r) {
        Add(std::string(what) + " " + Name(c) + " " + Name(u) + " " + R(r));
    }

    // IContextNotify
    void OnChannelAdd(IChannel* c) override { Add("ChannelAdd " + Name(c)); }
    // Reads the name from the object inside the callback, so the context has to announce the
    // removal before it destroys the channel. The other remove callbacks here depend on the same
    // order.
    void OnChannelRemove(IChannel* c) override { Add("ChannelRemove " + Name(c)); }
    void OnChannelGroupChange(IChannel* c, const Guid& g) override {
        Add("ChannelGroupChange " + Name(c) + " " + std::to_string(g.data4[7]));
    }
    // Writes only the error number; the remaining fields of the error information are not in the
    // line.
    void OnChannelTalkFailed(IChannel* c, const ClientErrInfo& e) override {
        Add("ChannelTalkFailed " + Name(c) + " " + std::to_string(e.error));
    }
    void OnChannelMemberPending(IChannel* c, IUser* u, uint32_t r) override { Member("MemberPending", c, u, r); }
    void OnChannelMemberAdd(IChannel* c, IUser* u, uint32_t r) override { Member("MemberAdd", c, u, r); }
    void OnChannelMemberRemove(IChannel* c, IUser* u, uint32_t r) override { Member("MemberRemove", c, u, r); }
    void OnChannelTalk(IChannel* c, IUser* u, const wchar* t) override {
        Add("Talk " + Name(c) + " " + Name(u) + " " + Narrow(t));
    }
    void OnChannelMemberVote(IChannel* c, const ChannelVote& v) override {
        Add("Vote " + Name(c) + " " + Name(v.member) + " " + Name(v.vote) + " " + R(v.role));
    }
    void OnReset() override { Add("Reset"); }
    void OnClientChannelJoin(IChannel* c, IUser* u, uint32_t r) override { Member("ClientChannelJoin", c, u, r); }
    void OnClientChannelLeave(IChannel* c) override { Add("ClientChannelLeave " + Name(c)); }
    void OnClientGuildChange(const void* g) override { Add(std::string("ClientGuildChange ") + (g ? "guild" : "none")); }
    // The kind is read during the call, so the line shows the kind that the contact has when it is
    // announced, not a later one.
    void OnContactAdd(IContact* c) override { Add("ContactAdd " + std::to_string(c->GetKind())); }
    // Unlike the add and update lines, this one names the contact by its target user's id and not
    // by its kind.
    void OnContactRemove(IContact* c) override { Add("ContactRemove " + std::to_string(c->GetTargetUserId().data4[7])); }
    void OnContactUpdate(IContact* c) override { Add("ContactUpdate " + std::to_string(c->GetKind())); }
    void OnBroadcast(const Guid& s, const wchar* n, const wchar* t) override {
        Add("Broadcast " + std::to_string(s.data4[7]) + " " + Narrow(n) + " " + Narrow(t));
    }
    // Only the size of the key data is recorded; a test that cares about the content needs a
    // listener of its own. GetName gets null because the character count is not wanted, so an
    // implementation has to accept that.
    void OnRoleAppData(IRole* r, const void*, uint32_t b) override {
        Add("RoleAppData " + Narrow(r->GetName(nullptr)) + " " + std::to_string(b));
    }
    void OnRoleFlagsChange(IRole* r, uint32_t old) override {
        Add("RoleFlagsChange " + Narrow(r->GetName(nullptr)) + " " + std::to_string(old));
    }
    void OnRoleRankChange(IRole* r, uint32_t old) override {
        Add("RoleRankChange " + Narrow(r->GetName(nullptr)) + " " + std::to_string(old));
    }
    void OnUserAchievementChange(IUser* u) override { Add("Achievement " + Name(u)); }
    void OnUserCraftingChange(IUser* u) override { Add("Crafting " + Name(u)); }
    void OnUserLevelChange(IUser* u) override { Add("Level " + Name(u)); }
    void OnUserCharacterNameChange(IUser* u) override { Add("CharacterName " + Name(u)); }
    void OnUserProfessionChange(IUser* u) override { Add("Profession " + Name(u)); }
    void OnUserAdd(IUser* u) override { Add("UserAdd " + Name(u)); }
    void OnUserRemove(IUser* u) override { Add("UserRemove " + Name(u)); }
    void OnUserGuildChange(IUser* u, const void* g) override {
        Add("UserGuildChange " + Name(u) + " " + (g ? "guild" : "none"));
    }
    void OnUserShardChange(IUser* u) override { Add("Shard " + Name(u)); }
    void OnUserInfoReply(uint32_t id, IUser* u) override { Add("UserInfoReply " + std::to_string(id) + " " + Name(u)); }
    // Only the ie value appears in this line and the next; a change in ig or im alone does not
    // show.
    void OnUserIeClear(IUser* u, const UserIeValues& v) override { Add("IeClear " + Name(u) + " " + std::to_string(v.ie)); }
    void OnUserIeSet(IUser* u, const UserIeValues& v) override { Add("IeSet " + Name(u) + " " + std::to_string(v.ie)); }
    void OnUserLocationChange(IUser* u) override { Add("Location " + Name(u)); }
    void OnUserStatusChange(IUser* u) override { Add("Status " + Name(u)); }
    void OnUserCharacterAdd(IUser* u) override { Add("CharacterAdd " + Name(u)); }
    void OnUserCharacterRemove(IUser* u) override { Add("CharacterRemove " + Name(u)); }
    void OnRequestResult(uint32_t id, const ClientErrInfo& e) override {
        Add("RequestResult " + std::to_string(id) + " " + std::to_string(e.error));
    }

    // IGroupNotify
    static std::string G(IGroup* g) { return std::to_string(g->GetGroupId().data4[7]); }
    void OnGroupAppData(IGroup* g, const void*, uint32_t b) override { Add("GroupAppData " + G(g) + " " + std::to_string(b)); }
    void OnGroupAdd(IGroup* g) override { Add("GroupAdd " + G(g)); }
    void OnGroupRemove(IGroup* g) override { Add("GroupRemove " + G(g)); }
    void OnGroupEventList(IGroup* g, const void*, uint32_t b) override {
        Add("GroupEventList " + G(g) + " " + std::to_string(b));
    }
    void OnGroupInfoComplete(IGroup* g) override { Add("GroupInfoComplete " + G(g)); }
    void OnGroupRoleAdd(IGroup* g, IRole* r) override { Add("GroupRoleAdd " + G(g) + " " + Narrow(r->GetName(nullptr))); }
    void OnGroupRoleRemove(IGroup* g, IRole* r) override {
        Add("GroupRoleRemove " + G(g) + " " + Narrow(r->GetName(nullptr)));
    }
    void OnGroupMemberPending(IGroup* g, IUser* u) override { Add("GroupMemberPending " + G(g) + " " + Name(u)); }
    void OnGroupMemberAdd(IGroup* g, IUser* u) override { Add("GroupMemberAdd " + G(g) + " " + Name(u)); }
    // The count is written so that tests also check that it includes the terminator: group Id(3),
    // user "Ann" and old role "Member" give "GroupMemberRoleChange 3 Ann Member 7".
    void OnGroupMemberRoleChange(IGroup* g, IUser* u, const wchar* old, uint32_t chars) override {
        Add("GroupMemberRoleChange " + G(g) + " " + Name(u) + " " + Narrow(old) + " " + std::to_string(chars));
    }
    void OnGroupMemberRemove(IGroup* g, IUser* u, const wchar* old, uint32_t chars) override {
        Add("GroupMemberRemove " + G(g) + " " + Name(u) + " " + Narrow(old) + " " + std::to_string(chars));
    }
    void OnGroupMemberDemote(IGroup* g, IUser* u, const wchar* old, uint32_t chars) override {
        Add("GroupMemberDemote " + G(g) + " " + Name(u) + " " + Narrow(old) + " " + std::to_string(chars));
    }

    // IPartyNotify
    void OnClientPartyJoin(IChannel* c, IUser* u, uint32_t r) override { Member("ClientPartyJoin", c, u, r); }
    void OnClientPartyLeave(IChannel* c, IUser* u, uint32_t r) override { Member("ClientPartyLeave", c, u, r); }
    void OnPartyMemberPending(IChannel* c, IUser* u, uint32_t r) override { Member("PartyMemberPending", c, u, r); }
    void OnPartyMemberAdd(IChannel* c, IUser* u, uint32_t r) override { Member("PartyMemberAdd", c, u, r); }
    void OnPartyMemberRemove(IChannel* c, IUser* u, uint32_t r) override { Member("PartyMemberRemove", c, u, r); }
    void OnPartyTalk(IChannel* c, IUser* u, const wchar* t) override {
        Add("PartyTalk " + Name(c) + " " + Name(u) + " " + Narrow(t));
    }

    // ISquadNotify
    void OnClientSquadJoin(IChannel* c, IUser* u, uint32_t r) override { Member("ClientSquadJoin", c, u, r); }
    void OnClientSquadLeave(IChannel* c, IUser* u, uint32_t r) override { Member("ClientSquadLeave", c, u, r); }
    void OnSquadMemberAdd(IChannel* c, IUser* u, uint32_t r) override { Member("SquadMemberAdd", c, u, r); }
    void OnSquadMemberRemove(IChannel* c, IUser* u, uint32_t r) override { Member("SquadMemberRemove", c, u, r); }
};

// A parsed XML element for the packers.
class CXml {
public:
    // Parses the member copy and not the argument, which may be a temporary that ends with the
    // statement. A failed parse marks the test as failed but does not stop it, and Root is then
    // null.
    explicit CXml(const std::string& text) : m_text(text), m_parser(16384, 16384) {
        m_root = m_parser.Parse(m_text.data());
        EXPECT_NE(nullptr, m_root) << text;
    }
    // The element belongs to this object's parser, so the CXml has to outlive every use of it,
    // including the packer call.
    const RapidXml::IXElem* Root() const { return m_root; }

private:
    // Declared before the parser, so it is built first and destroyed last; the parser never
    // outlives the text it was given.
    std::string m_text;
    RapidXml::CXParser m_parser;
    RapidXml::IXElem* m_root = nullptr;
};

using Bytes = std::vector<uint8_t>;

// Copies the bytes because the builders give the packers a local array that ends when the builder
// returns. A null result fails the test without stopping it and yields an empty body.
inline Bytes Packed(const uint8_t* packed, uint32_t bytes) {
    EXPECT_NE(nullptr, packed);
    return packed ? Bytes(packed, packed + bytes) : Bytes();
}

// "<Channel>" of a user information.
inline std::string ChannelXml(const std::string& name, uint32_t type, uint32_t role, uint8_t vote = 0,
                              uint32_t voteRole = 0) {
    std::string xml = "<Channel><Name>" + name + "</Name><Type>" + PhChannelTypeName(type) + "</Type><Role>" +
                      PhChannelRoleName(role) + "</Role>";
    // 0 means no vote, so a vote for the zero GUID cannot be built with this helper. The voteRole
    // is ignored in that case.
    if (vote)
        xml += "<Vote><UserId>" + IdText(vote) + "</UserId><Role>" + PhChannelRoleName(voteRole) + "</Role></Vote>";
    return xml + "</Channel>";
}

// "<Group>" of a user information (guild type).
inline std::string GroupXml(uint8_t id, const std::string& name, const std::string& role) {
    // The id and the readable name share the Name element, as "vlm:$", the id text, ";" and the
    // name. A semicolon in the name would therefore be a doubtful choice for a test.
    return "<Group><Type>vlm:Guild</Type><Name>vlm:$" + IdText(id) + ";" + name + "</Name><Role>" + role +
           "</Role></Group>";
}

// A "UserInfo" event body; status "" leaves it out.
inline Bytes UserInfo(uint8_t id, const std::string& name, const std::string& status, const std::string& inner,
                      uint32_t tag = 0) {
    // The texts go into the XML unescaped, so names must not contain characters such as "<" or
    // "&". The inner part is meant to hold markup, for instance the results of ChannelXml and
    // GroupXml one after another.
    CXml xml("<Event><UserId>" + IdText(id) + "</UserId><UserName>" + name + "</UserName>" +
             (status.empty() ? std::string() : "<Status>" + status + "</Status>") + inner + "</Event>");
    TFArray<uint8_t> buffer;
    uint32_t bytes = 0;
    const uint8_t* packed = GamePortalEventPackUserInfo(xml.Root(), tag, &buffer, &bytes);
    return Packed(packed, bytes);
}

inline Bytes ContactInfo(uint8_t owner, uint8_t user, const std::string& relation, const std::string& alias = "") {
    // An empty alias leaves the element out, so an alias element with empty content cannot be
    // built here. The relation text is passed to the packer as it stands.
    CXml xml("<Event><OwnerId>" + IdText(owner) + "</OwnerId><UserId>" + IdText(user) + "</UserId><Relation>" +
             relation + "</Relation>" + (alias.empty() ? std::string() : "<Alias>" + alias + "</Alias>") + "</Event>");
    TFArray<uint8_t> buffer;
    uint32_t bytes = 0;
    const uint8_t* packed = GamePortalEventPackContactInfo(xml.Root(), &buffer, &bytes);
    return Packed(packed, bytes);
}

inline Bytes ChannelInfo(const std::string& channel, const std::string& appData) {
    // The type element is fixed to the party type, so this helper describes party channels only.
    // The appData argument is put in as markup, not as plain text.
    CXml xml("<Event><Channel>" + channel + "</Channel><Type>vlm:Party</Type><AppData>" + appData +
             "</AppData></Event>");
    TFArray<uint8_t> buffer;
    uint32_t bytes = 0;
    const uint8_t* packed = GamePortalEventPackChannelInfo(nullptr, xml.Root(), &buffer, &bytes);
    return Packed(packed, bytes);
}

// A received portal message with a sender and a "v" header.
inline Bytes Talk(const std::string& channel, uint8_t sender, const std::string& text) {
    const std::string body = "<Event><Text>" + text + "</Text></Event>\n";
    // The "l" header must give the exact size of the body, final newline included, which is why
    // the body is built first. For the text "Hi" the body has 31 bytes: 7 and 6 for the opening
    // tags, 2 for the text, 7 and 8 for the closing tags, and 1 for the newline.
    const std::string wire = "P /Channel/Talk STS/1.0\r\nf:$" + IdText(sender) + ";x\r\nv:" + channel + "\r\nl:" +
                             std::to_string(body.size()) + "\r\n\r\n" + body;
    // The message object has to live until the event is packed, because the packer reads both its
    // headers and its XML.
    std::unique_ptr<IInetMsg> msg(InetMsgCreate(INET_MSG_SPARE_BYTES, INET_MSG_POOL_CHUNK_BYTES));
    // A result other than 1 fails the test but does not end it, so the packer still runs on what
    // was parsed.
    EXPECT_EQ(1, msg->ParseWhole(wire.data(), static_cast<uint32_t>(wire.size())));
    TFArray<uint8_t> buffer;
    uint32_t bytes = 0;
    const uint8_t* packed = GamePortalEventPackTalk(msg.get(), msg->GetXml(), &buffer, &bytes);
    return Packed(packed, bytes);
}

inline Bytes OpResult(uint32_t tag, uint16_t error) {
    // This body is the memory image of the structure and goes through no packer, so it follows the
    // structure's layout directly. To answer a recorded send, pass the tag that its line shows.
    GcPortalOpResult result{tag, ClientErrInfo{error, 1000, 0, 0}};
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&result);
    return Bytes(p, p + sizeof(result));
}

// A context with recorded sends and a recording listener on every list;
// the account's portal user id is Id(1).
class CPortalFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const Guid self = Id(1);
        // Set before the context is constructed, so that the context finds the account's id from
        // its first step on. This is state outside the fixture, which TearDown has to put back.
        GcPortalSetUserIdForTest(reinterpret_cast<const uint8_t*>(&self));
        context = std::make_unique<CContext>();
        // Installed before any event is fed in, so the requests of a test end up in the log and
        // not at the default sender.
        context->SetSend(&sent);
        context->AddNotify(&listener);
        context->AddGroupNotify(&listener);
        context->AddPartyNotify(&listener);
        context->AddSquadNotify(&listener);
        // Drops what the set-up itself logged; HasError then answers for the test body alone.
        m_log.Clear();
    }
    void TearDown() override {
        // Destroyed first, while the account's id is still set and the sender and listener that it
        // points to still exist.
        context.reset();
        // Null takes the test id away again, so it does not carry over into the next test.
        GcPortalSetUserIdForTest(nullptr);
    }

    // Hands the body to the context as an application event, synchronously: when this returns, the
    // resulting lines can be checked. The bytes are only lent for the call.
    void Event(uint32_t code, const Bytes& body) { context->OnAppEvent(code, body.data(), static_cast<uint32_t>(body.size())); }
    void User(uint8_t id, const std::string& name, const std::string& inner = "", const std::string& status = "") {
        // Status and inner change places here: this helper takes inner first, since tests give it
        // more often than a status, while UserInfo takes status first. The tag stays 0, so the
        // event answers no particular request.
        Event(GC_PORTAL_EVENT_USER_INFO, UserInfo(id, name, status, inner));
    }
    // Returns the context's own CUser class and not the IUser interface, so tests can also reach
    // what the interface leaves out.
    CUser* Find(uint8_t id) { return context->FindUserObject(Id(id)); }
    // Puts "2:" in front of the part, so pass the beginning of the message text and not a piece
    // from its middle.
    bool HasError(const std::string& part) const { return m_log.Has("2:" + part); }

    // Declared first, so it exists before the other members and is destroyed after them.
    TestSupport::CLogLines m_log;

    MissionTest::CSlot mission;
    CSendLog sent;
    CListener listener;
    // Declared last and so destroyed before the mission slot, the send log and the listener, even
    // if TearDown did not run.
    std::unique_ptr<CContext> context;
};

}  // namespace PortalTest
