/*
 * Turns XML bodies received from the portal, plus two headers of the carrying message, into packed
 * client events. A packing function reads the XML into a CRecord, a byte image whose field order
 * must match one of the schema tables, and Pack hands both to MsgPackToBuffer. Strings and lists
 * sit in a CRecord::Store that must stay alive until that call is done. Most functions append to
 * the caller's buffer and return the packed bytes, or null on failure. GamePortalEventPostGroup
 * instead posts a series of events itself, in a fixed order that ends with a done event.
 */
#include "Game/Net/GamePortalEvent.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Net/GcInternal.h"
#include "Game/Net/GcPortalPackers.h"
#include "Services/InetMsg/InetMsg.h"
#include "Services/Msg/MsgPack.h"
#include "Services/PortalHelpers/PortalHelpers.h"
#include "Services/Xml/RapidXml.h"

#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace {

using RapidXml::IXElem;

// Used both as the parameter of the schemas' ID field and as the two bytes that CRecord::Id
// writes.
constexpr uint32_t NO_MSG_ID = 0xFFFF;
constexpr uint32_t SENDER_NAME_CHARS = 64;
constexpr uint32_t TEXT_CHARS = 512;
constexpr uint32_t CHANNEL_CHARS = 128;
// Limit for the text after the colon of a group name. The fields that receive it hold 158 and 120
// characters, so CRecord::Str does not cut it a second time.
constexpr uint32_t GROUP_NAME_CHARS = 112;
constexpr uint32_t ROLE_CHARS = 16;
constexpr uint32_t ROSTER_NAME_CHARS = 20;
// The largest count that fits the single byte CRecord::Items writes; a count of 256 would be
// stored as 0.
constexpr uint32_t LIST_MAX = 255;
constexpr uint32_t ROLE_NAME_PART_CHARS = 16;
// 32 hexadecimal digits and 4 dashes, without a terminator, so buffers for the text add one.
constexpr uint32_t GUID_TEXT_CHARS_8 = 36;

// The temporary heap of one packing call.
class CCallHeap final : public ITempHeap {
public:
    void* Alloc(uint32_t bytes, bool zeroFill, uint32_t alignment) override {
        (void)alignment;
        (void)zeroFill;  // blocks come zeroed
        // The 16 extra bytes leave room for the rounding below, which moves the start by at most
        // 15. A block at 0x1008 is handed out from 0x1010, 8 bytes in, and still has the requested
        // size behind it.
        m_blocks.emplace_back(bytes + 16, 0);
        uint8_t* block = m_blocks.back().data();
        return reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(block) + 15) & ~uintptr_t{15});
    }

private:
    // Nothing is released singly. Every block lives until the heap object is destroyed, so results
    // placed here must be copied out before that.
    std::deque<std::vector<uint8_t>> m_blocks;
};

// Field records of the schemas; string params count the terminator.
constexpr MsgFieldDef F(uint32_t type, uint32_t param = 0, MsgFieldDef* ref = nullptr) {
    return MsgFieldDef{type, u"", param, ref, 0, 0};
}
constexpr MsgFieldDef ID = F(MP_MSGID, NO_MSG_ID);
constexpr MsgFieldDef END = F(MP_END);
constexpr MsgFieldDef S(uint32_t chars) {
    // S(64) gives a field parameter of 65, while the matching CRecord::Str call is given the plain
    // 64.
    return F(MP_STRING, chars + 1);
}

// One roster line as ParseRoster builds it; the last byte is 0 when the text has no V2 mark.
MsgFieldDef s_rosterEntry[] = {S(ROSTER_NAME_CHARS), F(MP_DWORD), F(MP_DWORD), F(MP_BYTE), END};
// The byte before the array tells whether a roster was present at all. The array itself takes a
// count byte and a pointer in the record, which is what CRecord::Items writes.
MsgFieldDef s_channelInfo[] = {ID,        S(CHANNEL_CHARS), F(MP_BYTE),
                               F(MP_BYTES16), F(MP_BYTE), F(MP_ARRAY_VAR_SMALL, GC_PORTAL_ROSTER_ENTRIES, s_rosterEntry),
                               END};
MsgFieldDef s_talk[] = {ID, S(CHANNEL_CHARS), F(MP_BYTES16), S(SENDER_NAME_CHARS), S(TEXT_CHARS), END};
// Shared by broadcasts and whispers, which differ only in whether a sender is required.
MsgFieldDef s_message[] = {ID, F(MP_BYTES16), S(SENDER_NAME_CHARS), S(TEXT_CHARS), END};
// The 32-bit field is written as 0, and the 64-bit field carries the raw bytes of a ClientErrInfo.
MsgFieldDef s_whisperResult[] = {ID,           F(MP_DWORD),   F(MP_QWORD), F(MP_BYTES16), F(MP_BYTES16),
                                 S(SENDER_NAME_CHARS), S(TEXT_CHARS), S(128),      S(256),        END};
MsgFieldDef s_contactInfo[] = {ID, F(MP_BYTES16), F(MP_BYTES16), F(MP_DWORD), F(MP_DWORD), S(500), S(500), END};
MsgFieldDef s_userChannel[] = {S(CHANNEL_CHARS), F(MP_BYTE), F(MP_BYTE), F(MP_BYTES16),
                               F(MP_BYTE),     END};
MsgFieldDef s_userGroup[] = {F(MP_BYTES16), S(158), S(ROLE_CHARS), F(MP_BYTE), END};
// The two small arrays take a one-byte count each, the large buffer a two-byte count, so the
// record must use Items for the former and BufferLarge for the latter.
MsgFieldDef s_userInfo[] = {ID,
                            F(MP_BYTES16),
                            S(SENDER_NAME_CHARS),
                            F(MP_BYTE),
                            F(MP_ARRAY_VAR_SMALL, LIST_MAX, s_userChannel),
                            F(MP_ARRAY_VAR_SMALL, LIST_MAX, s_userGroup),
                            F(MP_BUFFER_VAR_LARGE, GC_PORTAL_USER_APP_DATA_BYTES),
                            F(MP_DWORD),
                            END};
MsgFieldDef s_groupMember[] = {F(MP_BYTES16), S(SENDER_NAME_CHARS), S(ROLE_CHARS), END};
MsgFieldDef s_groupRole[] = {F(MP_WORD), S(ROLE_CHARS), F(MP_BYTE), END};
MsgFieldDef s_groupRules[] = {F(MP_WORD),  S(ROLE_CHARS), F(MP_DWORD), F(MP_DWORD),
                              F(MP_ARRAY_VAR_SMALL, LIST_MAX, s_groupRole), END};
// The rules are a fixed array of one, so the record holds only a pointer for them and no count
// byte.
MsgFieldDef s_groupInfo[] = {ID,
                             S(120),
                             F(MP_BYTE),
                             F(MP_WORD),
                             F(MP_ARRAY_VAR_SMALL, LIST_MAX, s_groupMember),
                             F(MP_ARRAY_FIXED, 1, s_groupRules),
                             END};
MsgFieldDef s_talkFailure[] = {ID, S(CHANNEL_CHARS), F(MP_QWORD), END};

// The structure of a form A record as the schema lays it out: packed
// fields, strings and arrays by pointer into storage the record owns.
class CRecord {
public:
    // Kept by the caller and shared by a record and the item records nested in it, because items
    // hold pointers into it too. A deque does not move its elements on push_back; in a vector,
    // short strings could move with their characters and leave the stored pointers dangling.
    struct Store {
        std::deque<std::u16string> strings;
        std::deque<std::vector<uint8_t>> blobs;
    };

    explicit CRecord(Store& store) : m_store(store) {}

    CRecord& Id() { return U16(NO_MSG_ID); }
    // Copies the first byte in memory, which is the low byte on a little-endian machine, so larger
    // values are cut: 0x1FF is stored as 0xFF. U16 does the same with two bytes.
    CRecord& U8(uint32_t value) { return Put(&value, 1); }
    CRecord& U16(uint32_t value) { return Put(&value, 2); }
    CRecord& U32(uint32_t value) { return Put(&value, 4); }
    // Takes an address rather than a value and copies 8 bytes from it, so the object behind it
    // must be at least that large.
    CRecord& U64(const void* value) { return Put(value, 8); }
    // A null id is written as 16 zero bytes, which keeps the following fields at their offsets.
    CRecord& Id16(const void* id) {
        if (id)
            return Put(id, 16);
        const uint8_t zero[16] = {};
        return Put(zero, 16);
    }
    // Cuts the text to maxChars, keeps a copy in the store and writes only the pointer to it into
    // the record. The limit should agree with the S() entry of the schema.
    CRecord& Str(const std::u16string& text, uint32_t maxChars) {
        m_store.strings.push_back(text.size() > maxChars ? text.substr(0, maxChars) : text);
        return Ptr(m_store.strings.back().c_str());
    }
    // Writes an optional count byte and then a pointer to a copy of the items, which are complete
    // records laid end to end. Pass counted as false for a fixed array, where the schema already
    // holds the count.
    CRecord& Items(uint32_t count, const std::vector<uint8_t>& items, bool counted = true) {
        if (counted)
            U8(count);
        m_store.blobs.push_back(items);
        return Ptr(m_store.blobs.back().data());
    }
    // The count takes two bytes, so 65535 is the most it can express. Zero bytes with a null
    // pointer give an empty buffer.
    CRecord& BufferLarge(const void* data, uint32_t bytes) {
        m_store.blobs.push_back(std::vector<uint8_t>(static_cast<const uint8_t*>(data),
                                                     static_cast<const uint8_t*>(data) + bytes));
        U16(bytes);
        return Ptr(m_store.blobs.back().data());
    }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    CRecord& Put(const void* data, uint32_t bytes) {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), p, p + bytes);
        return *this;
    }
    // Writes the address itself, so the record has the pointer size of the running build and is
    // meaningful only inside this process.
    CRecord& Ptr(const void* pointer) { return Put(&pointer, sizeof(pointer)); }

    Store& m_store;
    std::vector<uint8_t> m_bytes;
};

// Converts UTF-8 to at most maxChars UTF-16 units, and null to an empty string. The last unit of
// the buffer is forced to zero, so the string built from it ends inside the buffer.
std::u16string Wide(const char* text, uint32_t maxChars) {
    if (!text)
        return std::u16string();
    std::vector<wchar> buffer(maxChars + 1);
    StrUtf8ToUtf16(buffer.data(), text, maxChars + 1);
    buffer[maxChars] = 0;
    return std::u16string(buffer.data());
}

// Accepts a null element and then gives an empty string, so callers can chain lookups of optional
// elements without checking each one.
std::u16string Child(const IXElem* elem, const char* name, uint32_t maxChars) {
    return Wide(elem ? elem->GetChildValue(name) : nullptr, maxChars);
}

// The output is zeroed before anything is looked up, so it is defined even when the result is
// false. Most callers ignore the result and let a zero id stand for a missing or unreadable one.
bool ChildGuid(const IXElem* elem, const char* name, uint8_t out[16]) {
    memset(out, 0, 16);
    const char* text = elem ? elem->GetChildValue(name) : nullptr;
    Guid guid;
    if (!text || !StrParseGuid(text, &guid))
        return false;
    memcpy(out, &guid, 16);
    return true;
}

// A missing element or child counts as 0, the same as a written 0.
uint32_t ChildNumber(const IXElem* elem, const char* name, int base = 10) {
    const char* text = elem ? elem->GetChildValue(name) : nullptr;
    return text ? StrToUnsigned(text, nullptr, base) : 0;
}

// The text after the first ':' of a group name.
std::u16string AfterColon(const char* text, uint32_t maxChars) {
    if (!text)
        return std::u16string();
    const char* colon = StrChr(text, ':');
    // Only the first colon splits: "a:b:c" gives "b:c". Text without a colon is taken whole.
    return Wide(colon ? colon + 1 : text, maxChars);
}

const uint8_t* Pack(MsgFieldDef* schema, const CRecord& record, TFArray<uint8_t>* buffer, uint32_t* bytes) {
    ASSERTMSG(buffer, "msgBuffer");
    ASSERTMSG(bytes, "packedBytes");
    // The buffer may already hold data, so the size is measured as growth: from 10 to 42 bytes
    // gives 32. When packing fails, *bytes is left untouched.
    const uint32_t start = buffer->Count();
    uint8_t* packed = MsgPackToBuffer(buffer, schema, record.Bytes().data(),
                                      static_cast<uint32_t>(record.Bytes().size()), nullptr);
    if (!packed)
        return nullptr;
    *bytes = buffer->Count() - start;
    return packed;
}

// "_W": an optional "V2", then per entry a name, two hexadecimal numbers
// and, with V2, a hexadecimal byte; parsing stops at the first missing field.
uint32_t ParseRoster(const char* text, std::vector<uint8_t>* items, CRecord::Store& store) {
    // Returns the number of entries and appends their records to items; their name pointers lead
    // into store, so the caller must build the outer record on the same one. "V2,Ann,1F,2,3"
    // splits into five fields and yields one entry: Ann, 31, 2 and 3.
    if (!text)
        return 0;
    std::vector<std::string> fields;
    std::string field;
    for (const char* c = text;; ++c) {
        // The terminator closes the last field just as a comma does, so empty text still yields
        // one empty field, too few for an entry. Blanks are kept as part of a field.
        if (*c == ',' || !*c) {
            fields.push_back(field);
            field.clear();
            if (!*c)
                break;
        } else {
            field += *c;
        }
    }
    size_t at = 0;
    bool v2 = false;
    if (!fields.empty() && fields[0] == "V2") {
        v2 = true;
        at = 1;
    }
    const size_t perEntry = v2 ? 4 : 3;
    uint32_t count = 0;
    // The index starts at 0, or at 1 when a first field exists, and advances only when a whole
    // entry remains. It therefore cannot pass fields.size(), and the unsigned subtraction cannot
    // wrap. Entries beyond the roster limit are ignored.
    while (count < GC_PORTAL_ROSTER_ENTRIES && fields.size() - at >= perEntry) {
        CRecord entry(store);
        entry            .Str(Wide(fields[at].c_str(), ROSTER_NAME_CHARS), ROSTER_NAME_CHARS)
            .U32(StrToUnsigned(fields[at + 1].c_str(), nullptr, 16))
            .U32(StrToUnsigned(fields[at + 2].c_str(), nullptr, 16))
            .U8(v2 ? StrToUnsigned(fields[at + 3].c_str(), nullptr, 16) : 0);
        items->insert(items->end(), entry.Bytes().begin(), entry.Bytes().end());
        at += perEntry;
        ++count;
    }
    return count;
}

bool IsGuildType(const IXElem* body) {
    const char* type = body ? body->GetChildValue("Type") : nullptr;
    // The length test makes this a match of the whole name, ignoring case; the comparison of 9
    // characters alone would also accept longer names that begin the same way.
    return type && !StrCmpI(type, "vlm:Guild", 9) && StrLen(type) == 9;
}

void PostTwoParts(uint32_t code, const std::vector<uint8_t>& head, const void* data, uint32_t bytes) {
    const void* parts[2] = {head.data(), data};
    const uint32_t sizes[2] = {static_cast<uint32_t>(head.size()), bytes};
    // With no data, only the head is posted and the second part is left out.
    GcPostEventParts(code, bytes ? 2 : 1, parts, sizes);
}

// Builds the fixed prefix of a group event: the 16-byte group id, a role name block if a name is
// given, then the data size in 4 bytes. That makes 20 bytes without a role and 52 with one, as the
// block is always 16 two-byte characters.
std::vector<uint8_t> GroupHead(const uint8_t groupId[16], const wchar* roleName, uint32_t bytes) {
    std::vector<uint8_t> head(groupId, groupId + 16);
    if (roleName) {
        // Zeroed first, so the characters behind a short name are posted as zeros and not as stack
        // contents.
        wchar role[ROLE_NAME_PART_CHARS] = {};
        StrCopy(role, roleName, ROLE_NAME_PART_CHARS);
        const uint8_t* p = reinterpret_cast<const uint8_t*>(role);
        head.insert(head.end(), p, p + sizeof(role));
    }
    const uint8_t* count = reinterpret_cast<const uint8_t*>(&bytes);
    head.insert(head.end(), count, count + 4);
    return head;
}

}  // namespace

// Gives the table that the matching packing function uses, so both ends agree on the layout. The
// other group events have none, since they are posted as a plain head and data.
MsgFieldDef* GamePortalEventSchema(uint32_t event) {
    switch (event) {
        case GC_PORTAL_EVENT_CHANNEL_INFO:
            return s_channelInfo;
        case GC_PORTAL_EVENT_CHANNEL_TALK:
            return s_talk;
        case GC_PORTAL_EVENT_BROADCAST:
        case GC_PORTAL_EVENT_WHISPER:
            return s_message;
        case GC_PORTAL_EVENT_WHISPER_RESULT:
            return s_whisperResult;
        case GC_PORTAL_EVENT_CONTACT_INFO:
            return s_contactInfo;
        case GC_PORTAL_EVENT_USER_INFO:
            return s_userInfo;
        case GC_PORTAL_EVENT_GROUP_INFO:
            return s_groupInfo;
        case GC_PORTAL_EVENT_TALK_FAILURE:
            return s_talkFailure;
        default:
            return nullptr;
    }
}

// Reads the 'f' header, laid out as "$", a 36-character GUID and optionally ";" with a name. On
// failure it returns false with a zero id and an empty name, so callers that tolerate a missing
// sender can still use both.
bool GamePortalEventSender(IInetMsg* msg, uint8_t id[16], wchar* name, uint32_t nameChars) {
    memset(id, 0, 16);
    if (name && nameChars)
        name[0] = 0;
    IInetHeader* header = msg ? msg->FindHeader('f') : nullptr;
    const char* text = header ? msg->GetHeaderText(header) : nullptr;
    if (!text || text[0] != '$' || StrLen(text) < 1 + GUID_TEXT_CHARS_8)
        return false;
    char guidText[GUID_TEXT_CHARS_8 + 1];
    // The buffer holds exactly the 36 characters and a terminator, which cuts off the name before
    // the GUID is parsed.
    StrCopy(guidText, text + 1, sizeof(guidText));
    Guid guid;
    if (!StrParseGuid(guidText, &guid))
        return false;
    memcpy(id, &guid, 16);
    // Index 37, just past the GUID. Without a ';' there the sender is still accepted and the name
    // stays empty.
    const char* rest = text + 1 + GUID_TEXT_CHARS_8;
    if (*rest == ';' && name && nameChars) {
        const std::u16string wide = Wide(rest + 1, nameChars - 1);
        StrCopy(name, wide.c_str(), nameChars);
    }
    return true;
}

const uint8_t* GamePortalEventPackChannelInfo(IInetMsg* msg, const IXElem* xbody, TFArray<uint8_t>* msgBuffer,
                                              uint32_t* packedBytes) {
    (void)msg;
    ASSERTMSG(xbody, "xbody");
    if (!xbody)
        return nullptr;
    CRecord::Store store;
    const IXElem* appData = xbody->GetFirstChild("AppData");
    uint8_t groupId[16] = {};
    // Without AppData or a readable GroupId the id stays zero and the event is still packed.
    ChildGuid(appData, "GroupId", groupId);
    const char* roster = appData ? appData->GetChildValue("_W") : nullptr;
    std::vector<uint8_t> entries;
    const uint32_t count = ParseRoster(roster, &entries, store);
    CRecord record(store);
    record.Id()
        .Str(Child(xbody, "Channel", CHANNEL_CHARS), CHANNEL_CHARS)
        .U8(PhChannelTypeFromName(xbody->GetChildValue("Type")))
        .Id16(groupId)
        .U8(roster ? 1 : 0)
        .Items(count, entries);
    return Pack(s_channelInfo, record, msgBuffer, packedBytes);
}

const uint8_t* GamePortalEventPackTalk(IInetMsg* msg, const IXElem* xbody, TFArray<uint8_t>* msgBuffer,
                                       uint32_t* packedBytes) {
    ASSERTMSG(xbody, "xbody");
    uint8_t sender[16];
    wchar name[SENDER_NAME_CHARS + 1];
    // Success here also proves that msg is not null, which the header lookup below relies on.
    if (!xbody || !GamePortalEventSender(msg, sender, name, SENDER_NAME_CHARS + 1))
        return nullptr;
    // The channel name comes from the 'v' header and not from the body; without that header it is
    // packed as an empty string.
    IInetHeader* via = msg->FindHeader('v');
    const char* channel = via ? msg->GetHeaderText(via) : nullptr;
    CRecord::Store store;
    CRecord record(store);
    record.Id()
        .Str(Wide(channel, CHANNEL_CHARS), CHANNEL_CHARS)
        .Id16(sender)
        .Str(name, SENDER_NAME_CHARS)
        .Str(Child(xbody, "Text", TEXT_CHARS), TEXT_CHARS);
    return Pack(s_talk, record, msgBuffer, packedBytes);
}

const uint8_t* GamePortalEventPackMessage(IInetMsg* msg, const IXElem* xbody, bool senderRequired,
                                          TFArray<uint8_t>* msgBuffer, uint32_t* packedBytes) {
    ASSERTMSG(xbody, "xbody");
    uint8_t sender[16];
    wchar name[SENDER_NAME_CHARS + 1];
    // The sender is read before senderRequired is tested. In the opposite order, an optional
    // sender would leave the id and the name uninitialized for the record below.
    if (!xbody || (!GamePortalEventSender(msg, sender, name, SENDER_NAME_CHARS + 1) && senderRequired))
        return nullptr;
    CRecord::Store store;
    CRecord record(store);
    record.Id().Id16(sender).Str(name, SENDER_NAME_CHARS).Str(Child(xbody, "Text", TEXT_CHARS), TEXT_CHARS);
    return Pack(s_message, record, msgBuffer, packedBytes);
}

const uint8_t* GamePortalEventPackContactInfo(const IXElem* xbody, TFArray<uint8_t>* msgBuffer,
                                              uint32_t* packedBytes) {
    ASSERTMSG(xbody, "xbody");
    if (!xbody)
        return nullptr;
    uint8_t owner[16];
    uint8_t user[16];
    // Either id may be missing or malformed; it is then packed as zeros and the contact is not
    // rejected.
    ChildGuid(xbody, "OwnerId", owner);
    ChildGuid(xbody, "UserId", user);
    CRecord::Store store;
    CRecord record(store);
    record.Id()
        .Id16(owner)
        .Id16(user)
        .U32(ChildNumber(xbody, "DataCenter"))
        .U32(PhReadRelation(xbody))
        .Str(Child(xbody, "Alias", 64), 500)
        .Str(Child(xbody, "Text", 500), 500);
    return Pack(s_contactInfo, record, msgBuffer, packedBytes);
}

// The tag is passed through unchanged as the last field of the event. Channels and groups are
// collected first, because their counts stand ahead of their items in the record.
const uint8_t* GamePortalEventPackUserInfo(const IXElem* xbody, uint32_t tag, TFArray<uint8_t>* msgBuffer,
                                           uint32_t* packedBytes) {
    ASSERTMSG(xbody, "xbody");
    if (!xbody)
        return nullptr;
    CRecord::Store store;
    uint8_t userId[16];
    ChildGuid(xbody, "UserId", userId);

    std::vector<uint8_t> channels;
    uint32_t channelCount = 0;
    for (const IXElem* channel = xbody->GetFirstChild("Channel"); channel && channelCount < LIST_MAX;
         channel = channel->GetNextSibling("Channel")) {
        const uint32_t type = PhChannelTypeFromName(channel->GetChildValue("Type"));
        // Channels of an unknown type are skipped without being counted, so the limit applies to
        // the accepted ones and the count stays equal to the number of item records.
        if (type >= NET_PORTAL_CHANNEL_TYPES)
            continue;
        const IXElem* vote = channel->GetFirstChild("Vote");
        uint8_t voter[16];
        // With no Vote element the voter becomes a zero id, and the role byte below becomes 0.
        ChildGuid(vote, "UserId", voter);
        CRecord item(store);
        item
            .Str(Child(channel, "Name", CHANNEL_CHARS), CHANNEL_CHARS)
            .U8(type)
            .U8(PhChannelRoleFromName(channel->GetChildValue("Role")))
            .Id16(voter)
            .U8(vote ? PhChannelRoleFromName(vote->GetChildValue("Role")) : 0);
        channels.insert(channels.end(), item.Bytes().begin(), item.Bytes().end());
        ++channelCount;
    }
    std::vector<uint8_t> groups;
    uint32_t groupCount = 0;
    for (const IXElem* group = xbody->GetFirstChild("Group"); group && groupCount < LIST_MAX;
         group = group->GetNextSibling("Group")) {
        if (!IsGuildType(group))
            continue;
        const char* name = group->GetChildValue("Name");
        // The group id is the GUID between "$" and ";" in the name.
        uint8_t groupId[16] = {};
        // At most 36 characters after the "$" are taken, which leaves out the ";" and what
        // follows. If they do not parse, the group is still listed, with a zero id.
        if (const char* dollar = name ? StrChr(name, '$') : nullptr) {
            char guidText[GUID_TEXT_CHARS_8 + 1];
            StrCopy(guidText, dollar + 1, sizeof(guidText));
            Guid guid;
            if (StrParseGuid(guidText, &guid))
                memcpy(groupId, &guid, 16);
        }
        CRecord item(store);
        item
            .Id16(groupId)
            .Str(AfterColon(name, GROUP_NAME_CHARS), 158)
            .Str(Child(group, "Role", ROLE_CHARS), ROLE_CHARS)
            .U8(0);
        groups.insert(groups.end(), item.Bytes().begin(), item.Bytes().end());
        ++groupCount;
    }
    // The user's application data through the registered packer; more
    // than 65535 bytes cannot be counted and are dropped.
    const void* appData = nullptr;
    uint32_t appBytes = 0;
    TFArray<uint8_t> appBuffer;
    std::vector<uint8_t> appCopy;
    if (IGcUserAppDataPacker* packer = GcGetUserAppDataPacker()) {
        if (const IXElem* element = xbody->GetFirstChild("AppData")) {
            // This heap ends with the enclosing block, while the record is built after it. The
            // bytes are therefore copied to appCopy first; a pointer kept from the packer could
            // lead into freed memory.
            CCallHeap heap;
            // A refusal, or success without data, is treated as no data: the user event is still
            // packed, with an empty buffer.
            if (!packer->Pack(0, element, &appBuffer, &heap, &appData, &appBytes) || !appData)
                appBytes = 0;
            if (appBytes > GC_PORTAL_USER_APP_DATA_BYTES) {
                LogPrintf(LOG_ERROR, "GcPortal: user data of %u bytes dropped", appBytes);
                appBytes = 0;
            }
            if (appBytes)
                appCopy.assign(static_cast<const uint8_t*>(appData), static_cast<const uint8_t*>(appData) + appBytes);
        }
    }
    CRecord record(store);
    record.Id()
        .Id16(userId)
        .Str(Child(xbody, "UserName", SENDER_NAME_CHARS), SENDER_NAME_CHARS)
        .U8(PhReadStatus(xbody))
        .Items(channelCount, channels)
        .Items(groupCount, groups)
        .BufferLarge(appCopy.data(), static_cast<uint32_t>(appCopy.size()))
        .U32(tag);
    return Pack(s_userInfo, record, msgBuffer, packedBytes);
}

// Every input except the output buffer and size may be null. A missing body leaves the target's id
// in place and the reply fields empty, so a failed whisper can be reported without any reply.
const uint8_t* GamePortalEventPackWhisperResult(const IXElem* xbody, const ClientErrInfo* error,
                                                const uint8_t targetId[16], const wchar* targetName,
                                                const wchar* text, TFArray<uint8_t>* msgBuffer,
                                                uint32_t* packedBytes) {
    CRecord::Store store;
    uint8_t userId[16] = {};
    uint8_t center[16] = {};
    if (targetId)
        memcpy(userId, targetId, 16);
    if (xbody) {
        // A reply that names no user keeps the held target's id.
        uint8_t replied[16];
        // ChildGuid zeroes its output even when it fails, so reading straight into userId would
        // wipe the held id.
        if (ChildGuid(xbody, "UserId", replied))
            memcpy(userId, replied, 16);
        ChildGuid(xbody, "UserCenter", center);
    }
    // Stands in for a missing error as all zero bytes, since U64 needs an address to copy from.
    const ClientErrInfo none = {};
    CRecord record(store);
    record.Id()
        .U32(0)
        .U64(error ? error : &none)
        .Id16(userId)
        .Id16(center)
        .Str(targetName ? targetName : u"", SENDER_NAME_CHARS)
        .Str(text ? text : u"", TEXT_CHARS)
        .Str(Child(xbody, "Away", 128), 128)
        .Str(Child(xbody, "Channel", 256), 256);
    return Pack(s_whisperResult, record, msgBuffer, packedBytes);
}

const uint8_t* GamePortalEventPackTalkFailure(const wchar* channelName, const ClientErrInfo& error,
                                              TFArray<uint8_t>* msgBuffer, uint32_t* packedBytes) {
    CRecord::Store store;
    CRecord record(store);
    record.Id().Str(channelName ? channelName : u"", CHANNEL_CHARS).U64(&error);
    return Pack(s_talkFailure, record, msgBuffer, packedBytes);
}

// Posts one guild update as a sequence: information, role data, group data, event lists, done.
// Each event starts with the group id, which ties them together. A null body or another group type
// posts nothing, not even the closing event.
void GamePortalEventPostGroup(const IXElem* xbody) {
    if (!IsGuildType(xbody))
        return;
    uint8_t groupId[16];
    ChildGuid(xbody, "GroupId", groupId);
    const IXElem* rules = xbody->GetFirstChild("Rules");
    const IXElem* roles = rules ? rules->GetFirstChild("Roles") : nullptr;

    // 1. The group information.
    {
        // One store serves the roles, rules, members and outer record, since the outer record
        // leads to all the others by pointer until Pack has run.
        CRecord::Store store;
        std::vector<uint8_t> roleItems;
        uint32_t roleCount = 0;
        for (const IXElem* role = roles ? roles->GetFirstChild("Role") : nullptr; role && roleCount < LIST_MAX;
             role = role->GetNextSibling("Role")) {
            CRecord item(store);
            item
                .U16(PhReadRoleFlags(role->GetFirstChild("Flags")))
                .Str(Child(role, "Name", ROLE_CHARS), ROLE_CHARS)
                .U8(ChildNumber(role, "Rank"));
            roleItems.insert(roleItems.end(), item.Bytes().begin(), item.Bytes().end());
            ++roleCount;
        }
        // The rules become a record of their own, which the group record points to as its array of
        // one. It is packed even without a Rules element, with an empty name and zero numbers.
        CRecord rulesRecord(store);
        rulesRecord
            .U16(0)
            .Str(Child(rules, "Name", ROLE_CHARS), ROLE_CHARS)
            .U32(ChildNumber(rules, "MaxFullMembers"))
            .U32(ChildNumber(rules, "MinMembers"))
            .Items(roleCount, roleItems);
        std::vector<uint8_t> memberItems;
        uint32_t memberCount = 0;
        const IXElem* members = xbody->GetFirstChild("Members");
        for (const IXElem* member = members ? members->GetFirstChild("Member") : nullptr;
             member && memberCount < LIST_MAX; member = member->GetNextSibling("Member")) {
            uint8_t userId[16];
            ChildGuid(member, "UserId", userId);
            CRecord item(store);
            item
                .Id16(userId)
                .Str(Child(member, "UserName", SENDER_NAME_CHARS), SENDER_NAME_CHARS)
                .Str(Child(member, "UserRole", ROLE_CHARS), ROLE_CHARS);
            memberItems.insert(memberItems.end(), item.Bytes().begin(), item.Bytes().end());
            ++memberCount;
        }
        CRecord record(store);
        record.Id()
            .Str(AfterColon(xbody->GetChildValue("GroupName"), GROUP_NAME_CHARS), 120)
            .U8(0)
            .U16(ChildNumber(xbody, "FullMembers"))
            .Items(memberCount, memberItems)
            .Items(1, rulesRecord.Bytes(), false);
        TFArray<uint8_t> buffer;
        uint32_t bytes = 0;
        const uint8_t* packed = Pack(s_groupInfo, record, &buffer, &bytes);
        ASSERTMSG(packed && bytes, "groupInfoBytes && groupInfoData");
        if (packed && bytes)
            PostTwoParts(GC_PORTAL_EVENT_GROUP_INFO, GroupHead(groupId, nullptr, bytes), packed, bytes);
    }
    // 2. Role application data.
    if (IGcGroupRoleAppDataKeyPacker* packer = GcGetGroupRoleAppDataKeyPacker(0)) {
        for (const IXElem* role = roles ? roles->GetFirstChild("Role") : nullptr; role;
             role = role->GetNextSibling("Role")) {
            const IXElem* appData = role->GetFirstChild("AppData");
            const std::u16string name = Child(role, "Name", ROLE_CHARS);
            for (const IXElem* key = appData ? appData->GetFirstChild() : nullptr; key; key = key->GetNextSibling()) {
                // A new buffer for each key, so one event never carries the bytes of the key
                // before it.
                TFArray<uint8_t> buffer;
                const void* data = nullptr;
                uint32_t bytes = 0;
                if (packer->Pack(0, key, &buffer, &data, &bytes) && data && bytes)
                    PostTwoParts(GC_PORTAL_EVENT_ROLE_APP_DATA, GroupHead(groupId, name.c_str(), bytes), data, bytes);
            }
        }
    }
    // 3. Group application data.
    if (IGcGroupAppDataKeyPacker* packer = GcGetGroupAppDataKeyPacker(0)) {
        // Handed to the packer with each key; the role step above passes 0 in that place.
        const uint32_t changeId = ChildNumber(xbody, "ChangeId", 0);
        const IXElem* appData = xbody->GetFirstChild("AppData");
        for (const IXElem* key = appData ? appData->GetFirstChild() : nullptr; key; key = key->GetNextSibling()) {
            TFArray<uint8_t> buffer;
            const void* data = nullptr;
            uint32_t bytes = 0;
            if (packer->Pack(changeId, key, &buffer, &data, &bytes) && data && bytes)
                PostTwoParts(GC_PORTAL_EVENT_GROUP_APP_DATA, GroupHead(groupId, nullptr, bytes), data, bytes);
        }
    }
    // 4. Event lists.
    if (IGcGroupEventListPacker* packer = GcGetGroupEventListPacker(0)) {
        // A group may have several Events elements, and each is posted separately. One that packs
        // to nothing is logged, and the loop goes on to the next.
        for (const IXElem* events = xbody->GetFirstChild("Events"); events; events = events->GetNextSibling("Events")) {
            TFArray<uint8_t> buffer;
            const void* data = nullptr;
            uint32_t bytes = 0;
            if (packer->Pack(events, &buffer, &data, &bytes) && data && bytes)
                PostTwoParts(GC_PORTAL_EVENT_GROUP_EVENT_LIST, GroupHead(groupId, nullptr, bytes), data, bytes);
            else
                LogPrintf(LOG_ERROR, "GcPortal: an event list packed to nothing");
        }
    }
    // 5. The end of the group's events.
    const std::vector<uint8_t> head = GroupHead(groupId, nullptr, 0);
    GcPostEvent(GC_PORTAL_EVENT_GROUP_DONE, head.data(), static_cast<uint32_t>(head.size()));
}
