/*
 * Checks the packing of portal messages into fixed records by building messages as text, packing
 * their XML and reading the unpacked result back. Message parses the text, a GamePortalEventPack
 * function packs the body, Unpack applies the event's schema, and CReader walks the structure
 * field by field. The group tests follow another path: they set an event context, register packers
 * where needed, post a group, pump the events and examine what was posted. Packers handed to the
 * setters stay registered after their test, so they are static objects. CReader knows no field
 * names, so its calls must follow the schema's order, including the fields a test has no interest
 * in.
 */
#include "Game/Net/GamePortalEvent.h"

#include "Core/Basics/Str.h"
#include "Game/Net/GcInternal.h"
#include "Game/Net/GcPortalPackers.h"
#include "Game/Net/GcTestSupport.h"
#include "Services/InetMsg/InetMsg.h"
#include "Services/Msg/MsgPack.h"
#include "Services/Xml/RapidXml.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A received portal message from its text; the body refers to the text,
// which lives as long as the message.
struct CMessage {
    // Must stay declared before msg: members are destroyed in reverse order, so the parsed message
    // goes first and the characters it refers to go last.
    std::string text;
    std::unique_ptr<IInetMsg> msg;
    IInetMsg* get() const { return msg.get(); }
    // Tests hold a unique_ptr to this struct, so (*msg)->GetXml() reaches the portal message
    // through this operator, while msg->get() calls the get() above and not the one of unique_ptr.
    IInetMsg* operator->() const { return msg.get(); }
};

// Puts together the request line, the caller's headers, a length header and the body. Each header
// passed in must end with its own CRLF, because the "l:" header is appended directly after them.
std::unique_ptr<CMessage> Message(const std::string& service, const std::string& name, const std::string& headers,
                                  const std::string& body) {
    // The added newline is part of the body, so the length is taken from xml and not from body.
    const std::string xml = body + "\n";
    // The struct is built on the heap before parsing so that text never moves afterwards. A short
    // string keeps its characters inside the object, and returning the struct by value could leave
    // the parsed message pointing at the old place.
    auto message = std::make_unique<CMessage>();
    message->text = "P /" + service + "/" + name + " STS/1.0\r\n" + headers + "l:" + std::to_string(xml.size()) +
                    "\r\n\r\n" + xml;
    message->msg.reset(InetMsgCreate(INET_MSG_SPARE_BYTES, INET_MSG_POOL_CHUNK_BYTES));
    // EXPECT and not ASSERT, since a gtest ASSERT returns without a value and cannot stand in a
    // function that returns one. After a parse error the test goes on with the message as it is.
    EXPECT_EQ(1, message->msg->ParseWhole(message->text.data(), static_cast<uint32_t>(message->text.size())))
        << message->msg->GetError();
    return message;
}

// Reads a packed record back: a cursor over the structure the schema
// unpacks to (fields packed, strings and arrays by pointer).
class CReader {
public:
    // The cursor owns nothing and checks no bounds. The array that was unpacked into must outlive
    // it, and reading a field with the wrong width shifts all the fields after it.
    explicit CReader(const uint8_t* p) : m_p(p) {}
    uint32_t U8() { return Take(1); }
    uint32_t U16() { return Take(2); }
    uint32_t U32() { return Take(4); }
    // Copied with memcpy because packed fields may lie at addresses that are not aligned for a
    // 64-bit read.
    uint64_t U64() {
        uint64_t v;
        memcpy(&v, m_p, 8);
        m_p += 8;
        return v;
    }
    Bytes Id16() {
        Bytes id(m_p, m_p + 16);
        m_p += 16;
        return id;
    }
    // Reads the pointer stored in the structure, then the text it points to. A null pointer gives
    // an empty string, so a test cannot tell a missing text from an empty one.
    std::u16string Str() {
        const wchar* text;
        memcpy(&text, m_p, sizeof(text));
        m_p += sizeof(text);
        return text ? std::u16string(text) : std::u16string();
    }
    // Serves for arrays and nested structures: the result starts a second CReader, while this
    // cursor moves on by the size of the pointer only.
    const uint8_t* Ptr() {
        const uint8_t* p;
        memcpy(&p, m_p, sizeof(p));
        m_p += sizeof(p);
        return p;
    }

private:
    // Fills the low bytes of a zeroed value, which gives the right number on a little-endian
    // machine: the bytes FF FF read as U16 become 0x0000FFFF. At most 4 bytes may be asked for,
    // the size of v.
    uint32_t Take(uint32_t bytes) {
        uint32_t v = 0;
        memcpy(&v, m_p, bytes);
        m_p += bytes;
        return v;
    }
    const uint8_t* m_p;
};

// The event number picks the schema and must be the one the record was packed for. Where a test
// uses one out array for several records, it finishes reading a record before it unpacks the next.
const uint8_t* Unpack(TFArray<uint8_t>* out, uint32_t event, const uint8_t* packed, uint32_t bytes) {
    return static_cast<const uint8_t*>(MsgUnpackFromBuffer(out, GamePortalEventSchema(event), packed, bytes));
}

// The user information packed from a reply body, read back into out; null
// when nothing was packed.
const uint8_t* PackUserInfo(const std::string& body, uint32_t tag, TFArray<uint8_t>* out) {
    // The message and the packing buffer both end with this function, so the returned record may
    // lean on nothing but out, which the caller keeps.
    auto msg = Message("Presence", "GetUserInfo", "", body);
    TFArray<uint8_t> buffer;
    uint32_t bytes = 0;
    const uint8_t* packed = GamePortalEventPackUserInfo((*msg)->GetXml(), tag, &buffer, &bytes);
    return packed ? Unpack(out, GC_PORTAL_EVENT_USER_INFO, packed, bytes) : nullptr;
}

// The GUID is written so that its 16 bytes come out as 1 to 16. The first three groups are stored
// low byte first, so 04030201 becomes 01 02 03 04, and the last two groups keep their written
// order.
const char* const SENDER = "$04030201-0605-0807-090A-0B0C0D0E0F10;Sandra";

// Covers both treatments of a missing sender: channel talk gives no record at all, while a message
// packed with senderRequired false gets a zero id and an empty name.
TEST(GamePortalEvent, TalkNeedsItsSenderAndKeepsTheChannelFromV) {
    auto msg = Message("Channel", "Talk", std::string("f:") + SENDER + "\r\nv:party-7\r\n",
                       "<Event><Text>hello there</Text></Event>");
    TFArray<uint8_t> buffer;
    uint32_t bytes = 0;
    const uint8_t* packed = GamePortalEventPackTalk(msg->get(), (*msg)->GetXml(), &buffer, &bytes);
    ASSERT_NE(nullptr, packed);
    // The record's id field is -1.
    EXPECT_EQ(0xFF, packed[0]);
    // Together with the byte before it this is the 16-bit value 0xFFFF, checked here in the packed
    // form and again below after unpacking.
    EXPECT_EQ(0xFF, packed[1]);
    TFArray<uint8_t> out;
    const uint8_t* record = Unpack(&out, GC_PORTAL_EVENT_CHANNEL_TALK, packed, bytes);
    ASSERT_NE(nullptr, record);
    CReader r(record);
    EXPECT_EQ(0xFFFFu, r.U16());
    // The channel name is given only in the "v" header, not in the body, so this text can have
    // come from nowhere else.
    EXPECT_EQ(u"party-7", r.Str());
    EXPECT_EQ((Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}), r.Id16());
    EXPECT_EQ(u"Sandra", r.Str());
    EXPECT_EQ(u"hello there", r.Str());

    // No "f": no record; a broadcast takes an empty sender.
    auto anonymous = Message("Channel", "Talk", "", "<Event><Text>x</Text></Event>");
    // The buffer still holds the first record. That is harmless for the checks, as a packer
    // returns a pointer to its own record and the earlier one has been read already.
    EXPECT_EQ(nullptr, GamePortalEventPackTalk(anonymous->get(), (*anonymous)->GetXml(), &buffer, &bytes));
    auto broadcast = Message("Presence", "Broadcast", "", "<Event><Text>news</Text></Event>");
    packed = GamePortalEventPackMessage(broadcast->get(), (*broadcast)->GetXml(), false, &buffer, &bytes);
    ASSERT_NE(nullptr, packed);
    CReader b(Unpack(&out, GC_PORTAL_EVENT_BROADCAST, packed, bytes));
    b.U16();
    EXPECT_EQ(Bytes(16, 0), b.Id16());
    EXPECT_EQ(u"", b.Str());
    EXPECT_EQ(u"news", b.Str());
}

// The "f" header: "$", the sender's GUID, then ";" and the name; no name is
// kept from a refused header.
TEST(GamePortalEvent, SenderFromTheFromHeader) {
    // In order: no header, no "$", a last group one digit short, letters that are not hexadecimal,
    // an id without a name, and a whole header. The fifth is accepted with an empty name, so the
    // name is optional but the id is not.
    const struct {
        const char* header;
        bool accepted;
        const char16_t* name;
    } cases[] = {
        {nullptr, false, u""},
        {"04030201-0605-0807-090A-0B0C0D0E0F10;Sandra", false, u""},
        {"$04030201-0605-0807-090A-0B0C0D0E0F1;Sandra", false, u""},
        {"$04030201-0605-0807-090A-0B0C0D0E0FXY;Sandra", false, u""},
        {"$04030201-0605-0807-090A-0B0C0D0E0F10", true, u""},
        {SENDER, true, u"Sandra"},
    };
    for (const auto& c : cases) {
        auto msg = Message("Channel", "Talk", c.header ? std::string("f:") + c.header + "\r\n" : std::string(),
                           "<Event><Text>hi</Text></Event>");
        uint8_t id[16];
        // Both outputs start with rubbish, so the checks below show that a refused header clears
        // them to a zero id and an empty name instead of leaving them as they were.
        memset(id, 0xEE, sizeof(id));
        wchar name[65] = u"stale";
        EXPECT_EQ(c.accepted, GamePortalEventSender(msg->get(), id, name, 65)) << (c.header ? c.header : "none");
        EXPECT_EQ(std::u16string(c.name), std::u16string(name)) << (c.header ? c.header : "none");
        // An accepted header must give the bytes 1 to 16, thus i + 1 at index i; a refused one
        // must give 16 zeros.
        for (uint32_t i = 0; i < 16; ++i)
            EXPECT_EQ(c.accepted ? i + 1 : 0u, id[i]) << (c.header ? c.header : "none");
    }
}

TEST(GamePortalEvent, ChannelInformationAndItsRoster) {
    // The expected values of one roster entry, in the order they are read back: the name, two
    // 32-bit numbers and a last number of 8 bits.
    struct Entry {
        std::u16string name;
        uint32_t first;
        uint32_t second;
        uint32_t last;
    };
    struct Case {
        std::string appData;
        uint32_t flags;
        std::vector<Entry> entries;
    };
    // More entries than a roster holds: the first 32 are kept.
    std::string full = "<AppData><_W>V2";
    std::vector<Entry> kept;
    // Builds 33 entries, one above GC_PORTAL_ROSTER_ENTRIES. The numbers in the text are
    // hexadecimal, so entry 13 is written as "13" and expected as 0x10 + 3 = 0x13.
    for (uint32_t i = 0; i < 33; ++i) {
        const std::string name = "m" + std::to_string(i);
        full += "," + name + ",1" + std::to_string(i % 10) + ",0,1";
        if (i < 32)
            kept.push_back({std::u16string(name.begin(), name.end()), 0x10 + i % 10, 0, 1});
    }
    full += "</_W></AppData>";
    // With "V2" in front an entry is a name and three numbers; without it a name and two numbers,
    // and the last field reads 0. In the second case "bob,2" lacks two numbers and is dropped,
    // while "ann" before it is kept. The flags are 0 only in the case without an AppData element.
    const Case cases[] = {
        {"", 0, {}},
        // V2, one whole entry, then a name and a single number: one entry.
        {"<AppData><_W>V2,ann,1A,ff,3,bob,2</_W></AppData>", 1, {{u"ann", 0x1A, 0xFF, 3}}},
        {"<AppData><_W>V2,ann,1A,ff,3,bob,2,3,1f</_W></AppData>", 1, {{u"ann", 0x1A, 0xFF, 3}, {u"bob", 2, 3, 0x1F}}},
        {"<AppData><GroupId>04030201-0605-0807-090A-0B0C0D0E0F10</GroupId><_W>ann,1,2,cat,3,4</_W></AppData>",
         1,
         {{u"ann", 1, 2, 0}, {u"cat", 3, 4, 0}}},
        {full, 1, kept},
    };
    for (const Case& c : cases) {
        auto msg = Message("Channel", "ChannelInfo", "",
                           std::string("<Event><Channel>room</Channel><Type>vlm:Squad?</Type>") + c.appData +
                               "</Event>");
        TFArray<uint8_t> buffer;
        uint32_t bytes = 0;
        const uint8_t* packed = GamePortalEventPackChannelInfo(msg->get(), (*msg)->GetXml(), &buffer, &bytes);
        ASSERT_NE(nullptr, packed) << c.appData;
        TFArray<uint8_t> out;
        CReader r(Unpack(&out, GC_PORTAL_EVENT_CHANNEL_INFO, packed, bytes));
        r.U16();
        EXPECT_EQ(u"room", r.Str());
        // The value expected for the type "vlm:Squad?".
        EXPECT_EQ(4u, r.U8());
        // Read now because the cursor only moves forward, but compared at the end, where the check
        // depends on whether the case names a GroupId.
        const Bytes group = r.Id16();
        EXPECT_EQ(c.flags, r.U8()) << c.appData;
        const uint32_t count = r.U8();
        // Must stop the test on a mismatch: the loop below steps through the entries by the
        // expected count and would otherwise read beyond the ones that were unpacked.
        ASSERT_EQ(c.entries.size(), count) << c.appData;
        CReader item(r.Ptr());
        for (const Entry& e : c.entries) {
            EXPECT_EQ(e.name, item.Str()) << c.appData;
            EXPECT_EQ(e.first, item.U32()) << c.appData;
            EXPECT_EQ(e.second, item.U32()) << c.appData;
            EXPECT_EQ(e.last, item.U8()) << c.appData;
        }
        if (c.appData.find("GroupId") != std::string::npos) {
            EXPECT_EQ(1u, group[0]);
        } else {
            EXPECT_EQ(Bytes(16, 0), group);
        }
    }
}

// One channel and one group are of a type that is kept, and one of each is not, so both counts
// must come out as 1 although the body holds two of each.
TEST(GamePortalEvent, UserInformationKeepsKnownChannelsAndGuildGroups) {
    const std::string body =
        "<Reply><UserId>04030201-0605-0807-090A-0B0C0D0E0F10</UserId><UserName>Sandra</UserName>"
        "<Status>away</Status>"
        "<Channel><Name>p1</Name><Type>vlm:Party.Ui?</Type><Role>admin</Role>"
        "<Vote><UserId>04030201-0605-0807-090A-0B0C0D0E0F11</UserId><Role>member</Role></Vote></Channel>"
        "<Channel><Name>x</Name><Type>other</Type></Channel>"
        "<Group><Type>vlm:Guild</Type><Name>vlm:$04030201-0605-0807-090A-0B0C0D0E0F12;Knights</Name>"
        "<Role>officer</Role></Group>"
        "<Group><Type>vlm:Club</Type><Name>c</Name></Group></Reply>";
    TFArray<uint8_t> out;
    const uint8_t* record = PackUserInfo(body, 77, &out);
    ASSERT_NE(nullptr, record);
    CReader r(record);
    r.U16();
    r.Id16();
    EXPECT_EQ(u"Sandra", r.Str());
    // The number expected for the status "away".
    EXPECT_EQ(2u, r.U8());
    // The count comes right before the pointer to its elements. It is asserted, as following the
    // pointer of an empty list would not be valid.
    ASSERT_EQ(1u, r.U8());
    CReader channel(r.Ptr());
    EXPECT_EQ(u"p1", channel.Str());
    // Type, role, voter and vote follow the channel's name: 2 stands for the Party type, 4 for
    // "admin" and 3 for the "member" inside Vote. The voter is told from the user by its last
    // byte, 0x11 against 0x10.
    EXPECT_EQ(2u, channel.U8());
    EXPECT_EQ(4u, channel.U8());
    EXPECT_EQ(0x11u, channel.Id16()[15]);
    EXPECT_EQ(3u, channel.U8());
    ASSERT_EQ(1u, r.U8());
    CReader group(r.Ptr());
    // The guild's id comes out of its name, from the GUID after the "$"; the element has no id of
    // its own.
    EXPECT_EQ(0x12u, group.Id16()[15]);
    // Only the "vlm:" in front is taken off. The GUID and the ";" stay in the name even though the
    // id was read from them.
    EXPECT_EQ(u"$04030201-0605-0807-090A-0B0C0D0E0F12;Knights", group.Str());
    EXPECT_EQ(u"officer", group.Str());
    EXPECT_EQ(0u, r.U16());  // no application data without a packer
    r.Ptr();
    EXPECT_EQ(77u, r.U32());
}

// The user's application data come from the registered packer; more than
// 65535 bytes cannot be counted, so they are dropped and the rest is kept.
class CBigUserPacker final : public IGcUserAppDataPacker {
public:
    // Takes the wanted size from the XML, so each message decides how much data is offered. The
    // data lie in the caller's buffer and stay valid only as long as that buffer is not changed.
    bool Pack(uint32_t, const RapidXml::IXElem* appData, TFArray<uint8_t>* buffer, ITempHeap*, const void** data,
              uint32_t* bytes) override {
        const uint32_t size = appData->GetChildInt("Size", 0);
        buffer->SetCount(size);
        memset(buffer->Ptr(), 0x5A, size);
        *data = buffer->Ptr();
        *bytes = size;
        return true;
    }
};

TEST(GamePortalEvent, UserDataOverTheCountLimitAreDropped) {
    // Static because the registration is not taken back, so the pointer must still be good after
    // this test.
    static CBigUserPacker s_packer;
    GamePortalEventSetUserAppDataPacker(&s_packer);
    // 65535 is the largest count a 16-bit field can hold. 65636 is 65536 + 100, so a count that
    // was merely cut to 16 bits would read 100; the expected 0 tells dropping from wrapping.
    for (uint32_t size : {100u, 65535u, 65636u}) {
        auto msg = Message("Presence", "UserInfo", "",
                           "<Event><UserName>u</UserName><AppData><Size>" + std::to_string(size) +
                               "</Size></AppData></Event>");
        TFArray<uint8_t> buffer;
        uint32_t bytes = 0;
        const uint8_t* packed = GamePortalEventPackUserInfo((*msg)->GetXml(), 0, &buffer, &bytes);
        ASSERT_NE(nullptr, packed) << size;
        TFArray<uint8_t> out;
        CReader r(Unpack(&out, GC_PORTAL_EVENT_USER_INFO, packed, bytes));
        r.U16();
        r.Id16();
        EXPECT_EQ(u"u", r.Str());
        // Steps over the status, then the count and pointer of the channels and those of the
        // groups, to reach the count of application data.
        r.U8();
        r.U8();
        r.Ptr();
        r.U8();
        r.Ptr();
        EXPECT_EQ(size <= 65535 ? size : 0u, r.U16()) << size;
    }
}

// Checks the filter on the group's type and then the contents of the group information. The group
// has no application data and no event lists, so only the first and the closing event are
// expected.
TEST(GamePortalEvent, GroupEventsOfTheGuildTypeOnly) {
    GcTest::CEventScope events;
    GcSetEventContext(events.Context());
    const std::string group =
        "<GroupId>04030201-0605-0807-090A-0B0C0D0E0F10</GroupId><GroupName>vlm:Knights</GroupName>"
        "<FullMembers>2</FullMembers><Rules><Name>std</Name><MaxFullMembers>50</MaxFullMembers>"
        "<Roles><Role><Name>leader</Name><Rank>1</Rank><Flags><Admin/><Talk/></Flags></Role></Roles></Rules>"
        "<Members><Member><UserId>04030201-0605-0807-090A-0B0C0D0E0F11</UserId><UserName>ann</UserName>"
        "<UserRole>leader</UserRole></Member></Members>";
    // A different word, a word of the same length that differs in the last letter, and a mere
    // beginning of the right one: the whole type must match, not a part of it.
    for (const char* type : {"vlm:Club", "vlm:Guilt", "vlm:Guil"}) {
        auto other = Message("Group", "GroupInfo", "", std::string("<Event><Type>") + type + "</Type>" + group +
                                                           "</Event>");
        GamePortalEventPostGroup((*other)->GetXml());
        // Events are looked at only after pumping, so an event wrongly posted for this type would
        // show up here.
        events.Pump();
        EXPECT_TRUE(GcTest::Posted().empty()) << type;
    }

    // Written in other letter case on purpose: the type is compared without regard to case.
    auto guild = Message("Group", "GroupInfo", "", "<Event><Type>VLM:guild</Type>" + group + "</Event>");
    GamePortalEventPostGroup((*guild)->GetXml());
    events.Pump();
    ASSERT_EQ(2u, GcTest::Posted().size());
    const GcTest::PostedEvent& info = GcTest::Posted()[0];
    EXPECT_EQ(static_cast<uint32_t>(GC_PORTAL_EVENT_GROUP_INFO), info.code);
    // Two parts: the group id and the byte count, then the packed record.
    ASSERT_GT(info.data.size(), 20u);
    EXPECT_EQ(1u, info.data[0]);
    // The head is 16 bytes of group id and 4 bytes of count, so the record starts at byte 20 and
    // the whole event is 20 + packedBytes long.
    uint32_t packedBytes = 0;
    memcpy(&packedBytes, info.data.data() + 16, 4);
    ASSERT_EQ(info.data.size(), 20u + packedBytes);
    TFArray<uint8_t> out;
    CReader r(Unpack(&out, GC_PORTAL_EVENT_GROUP_INFO, info.data.data() + 20, packedBytes));
    r.U16();
    // The group's name, too, loses its "vlm:" prefix.
    EXPECT_EQ(u"Knights", r.Str());
    EXPECT_EQ(0u, r.U8());
    EXPECT_EQ(2u, r.U16());
    ASSERT_EQ(1u, r.U8());
    CReader member(r.Ptr());
    member.Id16();
    EXPECT_EQ(u"ann", member.Str());
    EXPECT_EQ(u"leader", member.Str());
    // No count stands before this pointer: the rules are a single nested structure, not an array.
    CReader rules(r.Ptr());
    EXPECT_EQ(0u, rules.U16());
    EXPECT_EQ(u"std", rules.Str());
    EXPECT_EQ(50u, rules.U32());
    EXPECT_EQ(0u, rules.U32());
    ASSERT_EQ(1u, rules.U8());
    CReader role(rules.Ptr());
    // The bits expected for a role with both the Admin and the Talk flag.
    EXPECT_EQ(0x81u, role.U16());
    EXPECT_EQ(u"leader", role.Str());
    EXPECT_EQ(1u, role.U8());
    // Last, event 108 with the group id and no bytes.
    const GcTest::PostedEvent& done = GcTest::Posted()[1];
    EXPECT_EQ(static_cast<uint32_t>(GC_PORTAL_EVENT_GROUP_DONE), done.code);
    EXPECT_EQ(20u, done.data.size());
    // Taken back while the event scope still exists, so that no later code posts into the context
    // of a scope that has ended.
    GcSetEventContext(nullptr);
}

// Packs a key as "name=value", and the change id it was given before it;
// an empty value packs to no bytes (yet says it packed).
class CKeyPacker final : public IGcGroupAppDataKeyPacker, public IGcGroupRoleAppDataKeyPacker,
                         public IGcGroupEventListPacker {
public:
    // One function serves the keys of group data and of role data, as both interfaces declare the
    // same parameters; the overload below serves event lists. The change id is put into the output
    // so that the test can see which one was passed.
    bool Pack(uint32_t changeId, const RapidXml::IXElem* elem, TFArray<uint8_t>* buffer, const void** data,
              uint32_t* bytes) override {
        // Gives an empty result a real address that outlives the call, so it is the zero byte
        // count, not a null pointer, that keeps the event from being posted.
        static const uint8_t s_none = 0;
        // GetValue may return null for an element without text, and a std::string must not be
        // built from null.
        const std::string value = elem->GetValue() ? elem->GetValue() : "";
        if (value.empty()) {
            *data = &s_none;
            *bytes = 0;
            return true;
        }
        const std::string text = std::to_string(changeId) + ":" + elem->GetName() + "=" + value;
        // Emptied first because the same buffer may come in again for the next key; the data then
        // start with this key's text.
        buffer->SetCount(0);
        for (char c : text)
            buffer->Add(static_cast<uint8_t>(c));
        *data = buffer->Ptr();
        *bytes = buffer->Count();
        return true;
    }
    // Packs just the first event of a list, with 0 as the change id. A list without children
    // returns false, and the check on first keeps null from reaching the other overload.
    bool Pack(const RapidXml::IXElem* events, TFArray<uint8_t>* buffer, const void** data,
              uint32_t* bytes) override {
        const RapidXml::IXElem* first = events->GetFirstChild();
        return first && Pack(0, first, buffer, data, bytes);
    }
};

// Role data go out with the role's name, group data with the change id of
// any base, event lists one by one; what packs to nothing is not posted, and
// event 108 closes the group's events.
TEST(GamePortalEvent, GroupDataGoThroughTheRegisteredPackersInOrder) {
    // One static object is registered for all three kinds of data, before anything is posted, and
    // it stays registered when the test is over.
    static CKeyPacker s_packer;
    GamePortalEventSetGroupAppDataKeyPacker(0, &s_packer);
    GamePortalEventSetGroupRoleAppDataKeyPacker(0, &s_packer);
    GamePortalEventSetGroupEventListPacker(0, &s_packer);
    GcTest::CEventScope events;
    GcSetEventContext(events.Context());
    // K3, G2 and E2 have no value and thus pack to no bytes. E2 stands between two filled lists,
    // which shows that an empty one is skipped and does not end the run. The change id is in
    // hexadecimal here: 0x1F must arrive as 31.
    auto msg = Message(
        "Group", "GroupInfo", "",
        "<Event><Type>vlm:Guild</Type><GroupId>04030201-0605-0807-090A-0B0C0D0E0F10</GroupId>"
        "<GroupName>vlm:Knights</GroupName><ChangeId>0x1F</ChangeId>"
        "<Rules><Name>std</Name><Roles>"
        "<Role><Name>leader</Name><AppData><K1>a</K1><K2>b</K2></AppData></Role>"
        "<Role><Name>member</Name><AppData><K3></K3></AppData></Role></Roles></Rules>"
        "<AppData><G1>x</G1><G2></G2></AppData>"
        "<Events><E1>y</E1></Events><Events><E2></E2></Events><Events><E3>z</E3></Events></Event>");
    GamePortalEventPostGroup((*msg)->GetXml());
    events.Pump();
    struct Expected {
        uint32_t code;
        const char16_t* role;  // null: no role name in the head
        std::string data;
    };
    // Both roles' data come before the group's own data, then the event lists in document order,
    // then the closing event. Only the group's data carry the change id 31; the role keys show 0.
    const Expected expected[] = {
        {GC_PORTAL_EVENT_GROUP_INFO, nullptr, ""},
        {GC_PORTAL_EVENT_ROLE_APP_DATA, u"leader", "0:K1=a"},
        {GC_PORTAL_EVENT_ROLE_APP_DATA, u"leader", "0:K2=b"},
        {GC_PORTAL_EVENT_GROUP_APP_DATA, nullptr, "31:G1=x"},
        {GC_PORTAL_EVENT_GROUP_EVENT_LIST, nullptr, "0:E1=y"},
        {GC_PORTAL_EVENT_GROUP_EVENT_LIST, nullptr, "0:E3=z"},
        {GC_PORTAL_EVENT_GROUP_DONE, nullptr, ""},
    };
    // Asserted so that indexing the posted events by the expected count below stays in range.
    ASSERT_EQ(std::size(expected), GcTest::Posted().size());
    for (size_t i = 0; i < std::size(expected); ++i) {
        const Expected& e = expected[i];
        const GcTest::PostedEvent& posted = GcTest::Posted()[i];
        EXPECT_EQ(static_cast<uint32_t>(e.code), posted.code) << i;
        ASSERT_GE(posted.data.size(), 20u) << i;
        EXPECT_EQ(1u, posted.data[0]) << i;
        // Walks through the event's head: 16 bytes of id, for role data 32 bytes of name, then 4
        // bytes of count. The first role event is thus 16 + 32 + 4 + 6 = 58 bytes, the 6 being
        // "0:K1=a".
        size_t at = 16;
        if (e.role) {
            ASSERT_GE(posted.data.size(), at + 32 + 4) << i;
            // The name is a fixed field of 16 characters of 2 bytes each. It is copied whole and
            // then cut at the first zero character.
            std::u16string role(16, u'\0');
            memcpy(role.data(), posted.data.data() + at, 32);
            role.resize(std::char_traits<char16_t>::length(role.c_str()));
            EXPECT_EQ(std::u16string(e.role), role) << i;
            at += 32;
        }
        uint32_t bytes = 0;
        memcpy(&bytes, posted.data.data() + at, 4);
        at += 4;
        ASSERT_EQ(posted.data.size(), at + bytes) << i;
        // Here the bytes are a packed record and not text from the key packer, so only their
        // presence is checked; the test above reads the contents.
        if (e.code == GC_PORTAL_EVENT_GROUP_INFO) {
            EXPECT_GT(bytes, 0u);
        } else {
            EXPECT_EQ(e.data, std::string(posted.data.begin() + static_cast<std::ptrdiff_t>(at), posted.data.end()))
                << i;
        }
    }
    GcSetEventContext(nullptr);
}

}  // namespace

namespace {

// A contact's record: both ids, the datacenter in decimal, the relation
// bits, the alias cut to 64 characters and the text.
TEST(GamePortalEvent, ContactInformation) {
    // Six characters more than the alias field keeps.
    const std::string alias(70, 'a');
    auto msg = Message("Presence", "ContactInfo", "",
                       "<Event><OwnerId>04030201-0605-0807-090A-0B0C0D0E0F10</OwnerId>"
                       "<UserId>04030201-0605-0807-090A-0B0C0D0E0F11</UserId><DataCenter>0012</DataCenter>"
                       "<Relation><Keep/><Block/></Relation><Alias>" + alias + "</Alias><Text>hi</Text></Event>");
    TFArray<uint8_t> buffer;
    uint32_t bytes = 0;
    const uint8_t* packed = GamePortalEventPackContactInfo((*msg)->GetXml(), &buffer, &bytes);
    ASSERT_NE(nullptr, packed);
    TFArray<uint8_t> out;
    CReader r(Unpack(&out, GC_PORTAL_EVENT_CONTACT_INFO, packed, bytes));
    EXPECT_EQ(0xFFFFu, r.U16());
    // The owner comes before the contact. Their ids differ only in the last byte, so a swap of the
    // two would be noticed.
    EXPECT_EQ(0x10u, r.Id16()[15]);
    EXPECT_EQ(0x11u, r.Id16()[15]);
    // "0012" must read as 12: taken as octal it would be 10, and as hexadecimal 18.
    EXPECT_EQ(12u, r.U32());
    EXPECT_EQ(1u | 4u, r.U32());
    EXPECT_EQ(std::u16string(64, u'a'), r.Str());
    EXPECT_EQ(u"hi", r.Str());
}

// A whisper's result: the held target and text; a reply adds the user and
// centre ids, the away text and the channel, an error its record. A reply
// that names no user keeps the held target's id.
TEST(GamePortalEvent, WhisperResultKeepsTheHeldTarget) {
    // The held target, the user and the centre end in 0x33, 0x44 and 0x55, so the last byte alone
    // tells which id reached a field.
    const uint8_t target[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0x33};
    struct Case {
        const char* reply;  // null: an error
        uint8_t userLast;
        uint8_t centerLast;
        const char16_t* away;
        const char16_t* channel;
    };
    const Case cases[] = {
        {"<Reply><UserId>04030201-0605-0807-090A-0B0C0D0E0F44</UserId>"
         "<UserCenter>04030201-0605-0807-090A-0B0C0D0E0F55</UserCenter><Away>brb</Away><Channel>c1</Channel></Reply>",
         0x44, 0x55, u"brb", u"c1"},
        {"<Reply><Away>out</Away></Reply>", 0x33, 0, u"out", u""},
        {nullptr, 0x33, 0, u"", u""},
    };
    // The first argument comes back as the member error, 50, and the last as line, 9.
    const ClientErrInfo refused = ClientErr(50, 1000, 7, 9);
    for (const Case& c : cases) {
        // Declared outside the condition so that the message, and with it the XML, is still alive
        // during the packing call. It stays null for the error case.
        std::unique_ptr<CMessage> msg;
        if (c.reply)
            msg = Message("Presence", "Whisper", "", c.reply);
        TFArray<uint8_t> buffer;
        uint32_t bytes = 0;
        // Exactly one of the reply and the error is passed; the other is null.
        const uint8_t* packed = GamePortalEventPackWhisperResult(msg ? (*msg)->GetXml() : nullptr,
                                                                 msg ? nullptr : &refused, target, u"Bob", u"psst",
                                                                 &buffer, &bytes);
        ASSERT_NE(nullptr, packed);
        TFArray<uint8_t> out;
        CReader r(Unpack(&out, GC_PORTAL_EVENT_WHISPER_RESULT, packed, bytes));
        r.U16();
        EXPECT_EQ(0u, r.U32());
        ClientErrInfo error;
        const uint64_t word = r.U64();
        // The error travels as one 64-bit word and is copied back by its bytes, which relies on
        // ClientErrInfo being no larger than 8 bytes. For a reply the members checked must be 0.
        memcpy(&error, &word, sizeof(error));
        EXPECT_EQ(c.reply ? 0u : 50u, error.error);
        EXPECT_EQ(c.reply ? 0u : 9u, error.line);
        EXPECT_EQ(c.userLast, r.Id16()[15]) << (c.reply ? c.reply : "error");
        EXPECT_EQ(c.centerLast, r.Id16()[15]);
        EXPECT_EQ(u"Bob", r.Str());
        EXPECT_EQ(u"psst", r.Str());
        EXPECT_EQ(c.away, r.Str());
        EXPECT_EQ(c.channel, r.Str());
    }
}

// A whisper event needs its sender; a talk failure carries the channel and
// the error.
TEST(GamePortalEvent, WhisperEventAndTalkFailure) {
    // No "f" header and senderRequired true, so no record is made, unlike the broadcast in the
    // first test.
    auto anonymous = Message("Presence", "Whisper", "", "<Event><Text>x</Text></Event>");
    TFArray<uint8_t> buffer;
    uint32_t bytes = 0;
    EXPECT_EQ(nullptr, GamePortalEventPackMessage(anonymous->get(), (*anonymous)->GetXml(), true, &buffer, &bytes));
    auto whisper = Message("Presence", "Whisper", std::string("f:") + SENDER + "\r\n", "<Event><Text>x</Text></Event>");
    const uint8_t* packed = GamePortalEventPackMessage(whisper->get(), (*whisper)->GetXml(), true, &buffer, &bytes);
    ASSERT_NE(nullptr, packed);
    TFArray<uint8_t> out;
    CReader w(Unpack(&out, GC_PORTAL_EVENT_WHISPER, packed, bytes));
    w.U16();
    EXPECT_EQ(0x10u, w.Id16()[15]);
    EXPECT_EQ(u"Sandra", w.Str());
    EXPECT_EQ(u"x", w.Str());

    const ClientErrInfo error = ClientErr(12, 1000, 3, 4);
    packed = GamePortalEventPackTalkFailure(u"party-7", error, &buffer, &bytes);
    ASSERT_NE(nullptr, packed);
    // Unpacks into the same array as the whisper, whose reader is not used from here on.
    CReader f(Unpack(&out, GC_PORTAL_EVENT_TALK_FAILURE, packed, bytes));
    f.U16();
    EXPECT_EQ(u"party-7", f.Str());
    const uint64_t word = f.U64();
    // Compares the complete error, not single members as the whisper result test does.
    EXPECT_EQ(0, memcmp(&word, &error, sizeof(error)));
}

// User information without a known status is offline (3); a channel role
// that is not known is 0 and a channel without a vote has a zero voter; a
// guild whose name holds no "$" has a zero id.
TEST(GamePortalEvent, UserInformationDefaults) {
    // Leaves out or misspells optional parts to see what the record holds instead. Nothing here
    // makes packing fail: even without a UserId there is a record, with a zero id.
    TFArray<uint8_t> out;
    const uint8_t* record =
        PackUserInfo("<Reply><UserName>" + std::string(70, 'n') + "</UserName><Status>sleeping</Status>"
                     "<Channel><Name>p1</Name><Type>vlm:Party.Ui?</Type><Role>king</Role></Channel>"
                     "<Group><Type>VLM:GUILD</Type><Name>vlm:Knights</Name></Group></Reply>",
                     0, &out);
    ASSERT_NE(nullptr, record);
    CReader r(record);
    r.U16();
    EXPECT_EQ(Bytes(16, 0), r.Id16());
    EXPECT_EQ(std::u16string(64, u'n'), r.Str());
    EXPECT_EQ(3u, r.U8());
    ASSERT_EQ(1u, r.U8());
    CReader channel(r.Ptr());
    channel.Str();
    channel.U8();
    EXPECT_EQ(0u, channel.U8());
    EXPECT_EQ(Bytes(16, 0), channel.Id16());
    EXPECT_EQ(0u, channel.U8());
    ASSERT_EQ(1u, r.U8());
    CReader group(r.Ptr());
    EXPECT_EQ(Bytes(16, 0), group.Id16());
    // Without "$" the name is still kept, less its prefix, so a zero id does not mean that the
    // guild was dropped.
    EXPECT_EQ(u"Knights", group.Str());
}

}  // namespace

namespace {

// Names and texts are cut to their fields: a sender's name to 64
// characters, a contact's text to 500; the user information keeps at most
// 255 channels and 255 guilds.
TEST(GamePortalEvent, LongFieldsAreCutAndListsCapped) {
    // Each text here is longer than its field, and the checks expect exactly the field's length: a
    // long text is shortened and does not make the packing fail.
    const std::string longName(70, 's');
    const std::string from = "f:$04030201-0605-0807-090A-0B0C0D0E0F10;" + longName + "\r\n";
    TFArray<uint8_t> buffer;
    TFArray<uint8_t> out;
    uint32_t bytes = 0;
    auto talk = Message("Channel", "Talk", from + "v:c\r\n", "<Event><Text>t</Text></Event>");
    const uint8_t* packed = GamePortalEventPackTalk(talk->get(), (*talk)->GetXml(), &buffer, &bytes);
    ASSERT_NE(nullptr, packed);
    CReader t(Unpack(&out, GC_PORTAL_EVENT_CHANNEL_TALK, packed, bytes));
    t.U16();
    t.Str();
    t.Id16();
    EXPECT_EQ(std::u16string(64, u's'), t.Str());
    auto whisper = Message("Presence", "Whisper", from, "<Event><Text>w</Text></Event>");
    packed = GamePortalEventPackMessage(whisper->get(), (*whisper)->GetXml(), true, &buffer, &bytes);
    ASSERT_NE(nullptr, packed);
    CReader w(Unpack(&out, GC_PORTAL_EVENT_WHISPER, packed, bytes));
    w.U16();
    w.Id16();
    EXPECT_EQ(std::u16string(64, u's'), w.Str());

    auto contact = Message("Presence", "ContactInfo", "", "<Event><Text>" + std::string(510, 'x') + "</Text></Event>");
    packed = GamePortalEventPackContactInfo((*contact)->GetXml(), &buffer, &bytes);
    ASSERT_NE(nullptr, packed);
    CReader c(Unpack(&out, GC_PORTAL_EVENT_CONTACT_INFO, packed, bytes));
    c.U16();
    c.Id16();
    c.Id16();
    c.U32();
    c.U32();
    c.Str();
    EXPECT_EQ(std::u16string(500, u'x'), c.Str());

    auto reply = Message("Presence", "Whisper", "",
                         "<Reply><Away>" + std::string(130, 'a') + "</Away><Channel>" + std::string(260, 'c') +
                             "</Channel></Reply>");
    const std::u16string longText(520, u't');
    // Neither the reply nor the caller gives a target id, so the id must come out as zeros. The
    // temporary name lives until the end of this statement, which is long enough for the call.
    packed = GamePortalEventPackWhisperResult((*reply)->GetXml(), nullptr, nullptr,
                                              reinterpret_cast<const wchar*>(std::u16string(70, u'b').c_str()),
                                              reinterpret_cast<const wchar*>(longText.c_str()), &buffer, &bytes);
    ASSERT_NE(nullptr, packed);
    CReader r(Unpack(&out, GC_PORTAL_EVENT_WHISPER_RESULT, packed, bytes));
    r.U16();
    r.U32();
    r.U64();
    EXPECT_EQ(Bytes(16, 0), r.Id16());
    r.Id16();
    // The limits differ by field: 64 characters for the target's name, 512 for the text, 128 for
    // the away text and 256 for the channel.
    EXPECT_EQ(std::u16string(64, u'b'), r.Str());
    EXPECT_EQ(std::u16string(512, u't'), r.Str());
    EXPECT_EQ(std::u16string(128, u'a'), r.Str());
    EXPECT_EQ(std::u16string(256, u'c'), r.Str());

    // 256 of each is one more than an 8-bit count can hold. A count that wrapped would read 0, so
    // the expected 255 shows that the lists are capped.
    std::string body = "<Reply>";
    for (int i = 0; i < 256; ++i)
        body += "<Channel><Name>p</Name><Type>vlm:Party.Ui?</Type></Channel>";
    for (int i = 0; i < 256; ++i)
        body += "<Group><Type>vlm:Guild</Type><Name>vlm:g</Name></Group>";
    const uint8_t* record = PackUserInfo(body + "</Reply>", 0, &out);
    ASSERT_NE(nullptr, record);
    CReader u(record);
    u.U16();
    u.Id16();
    u.Str();
    u.U8();
    EXPECT_EQ(255u, u.U8());
    u.Ptr();
    EXPECT_EQ(255u, u.U8());
}

}  // namespace
