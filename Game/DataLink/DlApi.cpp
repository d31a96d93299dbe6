/*
 * Converts between link objects and their text form, a Base64 string over a byte record of one
 * kind byte and a payload. The encoders build the record and append its text to the caller's
 * buffer. Decoding runs the other way: DataLinkDecode checks the alphabet, DataLinkDecodeRecord
 * checks the kind, and DecodeKind validates the payload and creates the matching reference-counted
 * object, or gives null. Channel links also depend on the shared s_channelInfo, which has to be
 * set before they can be decoded. The layouts written by the encoders and read by DecodeKind must
 * change together.
 */
#include "Game/DataLink/DlApi.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Item/ItemConst.h"
#include "Game/Item/ItemRarity.h"
#include "Services/Base64/Base64.h"

#include <cstring>

namespace {

using namespace DataLinkClient;

// The text id that wraps raw text as coded text, the raw string being its first literal parameter.
constexpr uint32_t TEXT_LITERAL = 49787;

// Not owned. Null until DataLinkSetChannelInfo is called, and it may become null again while
// channel links exist, so each use checks it.
const DataLinkChannelInfo* s_channelInfo = nullptr;

// Zero units at the end of the encoder's output are left out of the count, so the link text
// appended to the buffer ends with its last Base64 character.
void AppendBase64(TStrBuf<wchar>* out, const TFArray<uint8_t>& record) {
    TFArray<wchar> encoded;
    Base64Encode(record.Ptr(), record.Count(), &encoded);
    uint32_t chars = encoded.Count();
    while (chars && !encoded[chars - 1])
        --chars;
    out->AppendSubstring(encoded.Ptr(), chars, 0);
}

// Writes the terminator too, because ReadTerminated refuses a string without one. A three-unit
// name takes 8 bytes.
void AppendUnits(TFArray<uint8_t>* record, const wchar* text) {
    const uint32_t units = StrLen(text) + 1;
    const uint32_t at = record->Count();
    record->SetCount(at + units * 2);
    memcpy(record->Ptr() + at, text, units * 2);
}

// The id goes out low byte first, the order ReadU32 expects: id 0x01020304 gives the kind byte
// followed by 04 03 02 01. These five bytes become eight Base64 characters, the last one being
// '='. Returns 0 only for a null buffer.
int EncodeId(TStrBuf<wchar>* out, uint8_t kind, uint32_t id) {
    if (!out)
        return 0;
    TFArray<uint8_t> record;
    record.Add(kind);
    for (uint32_t shift = 0; shift < 32; shift += 8)
        record.Add(static_cast<uint8_t>(id >> shift));
    AppendBase64(out, record);
    return 1;
}

// The top byte is made unsigned before the shift, since a value of 0x80 or more shifted by 24
// would not fit in a signed int.
uint32_t ReadU32(const uint8_t* bytes) {
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

// The units of a string that fills the bytes exactly, its terminator being
// the first 0 unit; false otherwise.
bool ReadTerminated(const uint8_t* bytes, uint32_t count, TFArray<wchar>* units) {
    if (count < 2 || count % 2)
        return false;
    // Six bytes holding 'A', 'B', 0 pass; 'A', 0, 0 fails because of the early 0, and 'A', 'B',
    // 'C' fails for want of a terminator. Two zero bytes pass as an empty string. The bytes are
    // copied first because they may lie at an odd address.
    const uint32_t n = count / 2;
    units->SetCount(n);
    memcpy(units->Ptr(), bytes, count);
    for (uint32_t i = 0; i + 1 < n; ++i) {
        if (!(*units)[i])
            return false;
    }
    return !(*units)[n - 1];
}

bool IsBase64Char(wchar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'+' ||
           c == u'/';
}

// Text from other players: only the alphabet, with at most two '=' at the end.
bool IsBase64Text(const wchar* text, uint32_t chars) {
    // Counts no more than two '=' from the end, and the loop below then rejects any other. "QQ=="
    // passes with pad 2, while in "Q===" the second character is still checked and fails. The
    // length need not be a multiple of four here.
    uint32_t pad = 0;
    while (pad < chars && pad < 2 && text[chars - 1 - pad] == u'=')
        ++pad;
    for (uint32_t i = 0; i < chars - pad; ++i) {
        if (!IsBase64Char(text[i]))
            return false;
    }
    return true;
}

// Lowest byte first, so 0x11223344 becomes 44 33 22 11 and DataLinkGetColor puts the same number
// together again. CDataItem fills its bytes in this order too: blue, green, red, alpha.
void PutColor(uint32_t color, uint8_t out[4]) {
    for (uint32_t i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(color >> (8 * i));
}

// "[" + the definition's name + "]" as coded text.
const wchar* BracketName(uint32_t textName) {
    // The text is built in three steps, each appending to the result of the one before. A textName
    // of 0 skips the middle step and leaves just the brackets, the same look as the fallback for a
    // name that fails validation.
    const wchar* text = TextEncodeIdArgs(TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, u"[")});
    if (textName)
        text = TextAppendId(text, textName);
    text = TextAppendIdArgs(text, TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, u"]")});
    if (!TextValidateCoded(text)) {
        LogPrintf(LOG_ERROR, u"DataLink: the name of text %u is not valid coded text", textName);
        return TextEncodeIdArgs(TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, u"[]")});
    }
    return text;
}

// Joins the common link interface and the interface of one kind in a single object with one
// reference count. The object deletes itself when Release brings the count to zero, so links
// belong on the heap and are never deleted directly.
template <typename Kind>
class TData : public IData, public Kind {
public:
    void Release() override {
        if (!RefCountDecrement(&m_refCount))
            delete this;
    }
    void AddRef() override { RefCountIncrement(&m_refCount); }
    uint32_t GetRefCount() const override { return m_refCount.count; }

private:
    RefCount m_refCount;
};

// Looks up color and command at each call instead of storing them, so the link follows whatever
// channel info is installed at that moment. With none installed it has color 0 and an empty text.
class CDataChannel final : public TData<IDataChannel> {
public:
    explicit CDataChannel(uint32_t channel) : m_channel(channel) {}
    void GetColor(uint8_t out[4]) const override {
        PutColor(s_channelInfo ? s_channelInfo->getColor(m_channel) : 0, out);
    }
    const wchar* GetText() const override {
        const wchar* command = s_channelInfo ? s_channelInfo->getCommand(m_channel) : nullptr;
        return command ? command : TextEncodeIdArgs(TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, u"")});
    }
    uint32_t GetType() const override { return DATA_LINK_CHANNEL; }
    IDataChannel* AsChannel() override { return this; }
    uint32_t GetChannel() const override { return m_channel; }

private:
    uint32_t m_channel;
};

class CDataCoins final : public TData<IDataCoins> {
public:
    explicit CDataCoins(uint32_t coins) : m_coins(coins) {}
    void GetColor(uint8_t out[4]) const override { PutColor(DATA_LINK_COLOR_COINS, out); }
    const wchar* GetText() const override { return ConstItem::FormatCoins(m_coins); }
    uint32_t GetType() const override { return DATA_LINK_COINS; }
    IDataCoins* AsCoins() override { return this; }
    uint32_t GetCoins() const override { return m_coins; }

private:
    uint32_t m_coins;
};

class CDataItem final : public TData<IDataItem> {
public:
    // The definition must not be null, as the getters use it unchecked; DecodeKind tests it before
    // creating the link. The pointer is borrowed, and the same holds for the point of interest,
    // skill and trait links.
    explicit CDataItem(const Content::CItemDef* def) : m_def(def) {}
    void GetColor(uint8_t out[4]) const override {
        const ItemRarityColor* color = ConstItem::GetRarityColor(m_def->GetRarity());
        out[0] = color->blue;
        out[1] = color->green;
        out[2] = color->red;
        out[3] = color->alpha;
    }
    const wchar* GetText() const override { return BracketName(m_def->m_TextName); }
    uint32_t GetType() const override { return DATA_LINK_ITEM; }
    IDataItem* AsItem() override { return this; }
    const Content::CItemDef* GetItemDef() const override { return m_def; }

private:
    const Content::CItemDef* m_def;
};

class CDataNpc final : public TData<IDataNpc> {
public:
    // Copies the name, because DecodeKind passes a local array that is gone once it returns.
    // GetText gives this coded name as it is, without the brackets that definition links get.
    explicit CDataNpc(const wchar* codedName) { m_name.AssignSubstring(codedName, StrLen(codedName), 0); }
    void GetColor(uint8_t out[4]) const override { PutColor(0, out); }
    const wchar* GetText() const override { return m_name.Str(); }
    uint32_t GetType() const override { return DATA_LINK_NPC; }
    IDataNpc* AsNpc() override { return this; }

private:
    TStrBuf<wchar> m_name;
};

class CDataPoi final : public TData<IDataPoi> {
public:
    explicit CDataPoi(const Content::CPointOfInterestDef* def) : m_def(def) {}
    void GetColor(uint8_t out[4]) const override { PutColor(DATA_LINK_COLOR_CONTENT, out); }
    const wchar* GetText() const override { return BracketName(m_def->m_TextName); }
    uint32_t GetType() const override { return DATA_LINK_POI; }
    IDataPoi* AsPoi() override { return this; }
    const Content::CPointOfInterestDef* GetPoiDef() const override { return m_def; }

private:
    const Content::CPointOfInterestDef* m_def;
};

class CDataSkill final : public TData<IDataSkill> {
public:
    explicit CDataSkill(const Content::CSkillDef* def) : m_def(def) {}
    void GetColor(uint8_t out[4]) const override { PutColor(DATA_LINK_COLOR_CONTENT, out); }
    const wchar* GetText() const override { return BracketName(m_def->m_TextName); }
    uint32_t GetType() const override { return DATA_LINK_SKILL; }
    IDataSkill* AsSkill() override { return this; }
    const Content::CSkillDef* GetSkillDef() const override { return m_def; }

private:
    const Content::CSkillDef* m_def;
};

class CDataTrait final : public TData<IDataTrait> {
public:
    explicit CDataTrait(const Content::CTraitDef* def) : m_def(def) {}
    void GetColor(uint8_t out[4]) const override { PutColor(DATA_LINK_COLOR_CONTENT, out); }
    const wchar* GetText() const override { return BracketName(m_def->m_TextName); }
    uint32_t GetType() const override { return DATA_LINK_TRAIT; }
    IDataTrait* AsTrait() override { return this; }
    const Content::CTraitDef* GetTraitDef() const override { return m_def; }

private:
    const Content::CTraitDef* m_def;
};

class CDataUser final : public TData<IDataUser> {
public:
    CDataUser(const Guid& userId, const wchar* name) : m_userId(userId) {
        // The copy is limited to the size of m_name, so the field's length bounds the name a link
        // can show.
        StrCopy(m_name, name, DATA_LINK_USER_NAME_CHARS);
    }
    void GetColor(uint8_t out[4]) const override { PutColor(0, out); }
    // The stored name is raw text, so it is wrapped as a literal here; GetUserName returns it
    // unwrapped.
    const wchar* GetText() const override {
        return TextEncodeIdArgs(TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, m_name)});
    }
    uint32_t GetType() const override { return DATA_LINK_USER; }
    IDataUser* AsUser() override { return this; }
    const Guid& GetUserId() const override { return m_userId; }
    const wchar* GetUserName() const override { return m_name; }

private:
    Guid m_userId;
    wchar m_name[DATA_LINK_USER_NAME_CHARS];
};

template <typename Def>
const Def* FindDef(const Content::IContentDef* def) {
    return Content::ContentDefCast<Def>(def);
}

// Here count is the payload size without the kind byte. A new object has no reference yet;
// DataLinkDecodeRecord adds the first one. The content context may be null, which the kinds that
// look up a definition check before using it.
IData* DecodeKind(uint8_t kind, const uint8_t* payload, uint32_t count) {
    Content::IContext* content = ContentContext();
    switch (kind) {
        case DATA_LINK_CHANNEL:
            // The size is tested before payload[0] is read. Channels 0 to 14 pass the range test,
            // but the installed info must also allow sending to the channel, so with no info every
            // channel link is refused.
            if (count != 1 || payload[0] >= 15 || !s_channelInfo || !s_channelInfo->canSend(payload[0]))
                return nullptr;
            return new CDataChannel(payload[0]);
        case DATA_LINK_COINS:
            // Coins need at least four bytes and ignore what follows, whereas the definition kinds
            // below need exactly four.
            return count >= 4 ? new CDataCoins(ReadU32(payload)) : nullptr;
        case DATA_LINK_ITEM: {
            if (count != 4 || !content)
                return nullptr;
            const auto* def = FindDef<Content::CItemDef>(content->GetItemDef(ReadU32(payload)));
            if (!def)
                return nullptr;
            if (def->GetType() == ConstItem::ITEM_TYPE_WEAPON) {
                const Content::CItemWeapon* weapon = def->GetItemWeapon();
                // Weapons of these two types give no link. An item of weapon type without weapon
                // data still gets one.
                if (weapon && (weapon->m_Type == 17 || weapon->m_Type == 18))
                    return nullptr;
            }
            return new CDataItem(def);
        }
        case DATA_LINK_NPC: {
            TFArray<wchar> name;
            // The order matters: ReadTerminated proves that the array ends in 0 before the
            // validator walks it as a string.
            if (!ReadTerminated(payload, count, &name) || !TextValidateCoded(name.Ptr()))
                return nullptr;
            return new CDataNpc(name.Ptr());
        }
        case DATA_LINK_POI: {
            if (count != 4 || !content)
                return nullptr;
            const auto* def = FindDef<Content::CPointOfInterestDef>(content->GetPointOfInterestDef(ReadU32(payload)));
            return def ? new CDataPoi(def) : nullptr;
        }
        case DATA_LINK_SKILL: {
            if (count != 4 || !content)
                return nullptr;
            const auto* def = FindDef<Content::CSkillDef>(content->GetSkill(ReadU32(payload)));
            return def ? new CDataSkill(def) : nullptr;
        }
        case DATA_LINK_TRAIT: {
            if (count != 4 || !content)
                return nullptr;
            const auto* def = FindDef<Content::CTraitDef>(content->GetTraitDef(ReadU32(payload)));
            return def ? new CDataTrait(def) : nullptr;
        }
        case DATA_LINK_USER: {
            TFArray<wchar> name;
            // The first test keeps count - sizeof(Guid) from wrapping below zero. A payload of
            // just the Guid leaves 0 bytes for the name, which ReadTerminated refuses, while a
            // lone terminator counts as an empty name.
            if (count < sizeof(Guid) || !ReadTerminated(payload + sizeof(Guid), count - sizeof(Guid), &name) ||
                !TextValidateLiteral(name.Ptr()))
                return nullptr;
            Guid userId;
            // Copied bytewise, as the payload starts one byte into the record and may not be
            // aligned for a Guid.
            memcpy(&userId, payload, sizeof(Guid));
            return new CDataUser(userId, name.Ptr());
        }
        default:
            return nullptr;
    }
}

}  // namespace

uint32_t DataLinkClient::DataLinkGetColor(const IData* link) {
    uint8_t bytes[4];
    link->GetColor(bytes);
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

// Keeps the pointer itself, so info must stay alive until it is replaced or cleared with null.
void DataLinkSetChannelInfo(const DataLinkChannelInfo* info) {
    s_channelInfo = info;
}

int DataLinkEncodeCoins(TStrBuf<wchar>* out, uint32_t amount) {
    return EncodeId(out, DATA_LINK_COINS, amount);
}

int DataLinkEncodeItem(TStrBuf<wchar>* out, uint32_t itemDefId) {
    return EncodeId(out, DATA_LINK_ITEM, itemDefId);
}

int DataLinkEncodePoi(TStrBuf<wchar>* out, uint32_t poiId) {
    return EncodeId(out, DATA_LINK_POI, poiId);
}

int DataLinkEncodeSkill(TStrBuf<wchar>* out, uint32_t skillId) {
    return EncodeId(out, DATA_LINK_SKILL, skillId);
}

// The record is the kind byte, then the name's units with their terminator: a name of three units
// gives 9 bytes, hence 12 characters with no '='. A null buffer or name returns 0 and appends
// nothing.
int DataLinkEncodeNpc(TStrBuf<wchar>* out, const wchar* codedName) {
    ASSERTMSG(codedName && TextValidateCoded(codedName), "TextValidateCoded(codedName)");
    if (!out || !codedName)
        return 0;
    TFArray<uint8_t> record;
    record.Add(DATA_LINK_NPC);
    AppendUnits(&record, codedName);
    AppendBase64(out, record);
    return 1;
}

int DataLinkEncodeUser(TStrBuf<wchar>* out, const wchar* rawUserName, const Guid& userId) {
    static constexpr Guid ZERO = {};
    ASSERTMSG(rawUserName && TextValidateLiteral(rawUserName), "TextValidateLiteral(rawUserName)");
    ASSERTMSG(memcmp(&userId, &ZERO, sizeof(Guid)), "!portalUserId.IsZero()");
    if (!out || !rawUserName)
        return 0;
    TFArray<uint8_t> record;
    record.Add(DATA_LINK_USER);
    // The raw Guid bytes come before the name, so the decoder finds them at a fixed place and
    // takes all the rest as the name.
    record.AddArray(reinterpret_cast<const uint8_t*>(&userId), sizeof(Guid));
    AppendUnits(&record, rawUserName);
    AppendBase64(out, record);
    return 1;
}

// Gives coded text of three literals, unlike DataLinkFormat, which writes plain characters to a
// buffer. A null link is treated as empty and gives just the brackets.
const wchar* DataLinkWrapLiteral(const wchar* linkString) {
    ASSERTMSG(linkString && TextValidateLiteral(linkString), "TextValidateLiteral(linkString)");
    const wchar* open = TextEncodeIdArgs(TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, u"[")});
    const wchar* link = TextAppendIdArgs(open, TEXT_LITERAL,
                                         {TextParamString(TEXT_PARAM_LITERAL_FIRST, linkString ? linkString : u"")});
    return TextAppendIdArgs(link, TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, u"]")});
}

bool DataLinkFormat(const wchar* link, wchar* out, uint32_t outChars) {
    if (!out || !outChars)
        return false;
    const uint32_t chars = link ? StrLen(link) : 0;
    // Three extra units cover the two brackets and the terminator. The sum is made in 64 bits so
    // that a huge length cannot wrap.
    const bool fits = uint64_t{chars} + 3 <= outChars;
    uint32_t at = 0;
    out[at++] = u'[';
    // One unit is always held back for the terminator. With link "AB", a buffer of 5 receives
    // "[AB]" and the result is true; a buffer of 4 receives "[AB" and the result is false. A
    // buffer of 1 ends up as an empty string, its '[' overwritten by the terminator.
    for (uint32_t i = 0; i < chars && at + 1 < outChars; ++i)
        out[at++] = link[i];
    if (at + 1 < outChars)
        out[at++] = u']';
    out[at < outChars ? at : outChars - 1] = 0;
    return fits;
}

// Needs the kind byte and at least one payload byte, so count - 1 cannot wrap. The link returned
// carries one reference, which the caller gives back with Release.
DataLinkClient::IData* DataLinkDecodeRecord(const uint8_t* bytes, uint32_t count) {
    if (!bytes || count < 2 || bytes[0] >= DATA_LINK_KINDS)
        return nullptr;
    IData* link = DecodeKind(bytes[0], bytes + 1, count - 1);
    if (link)
        link->AddRef();
    return link;
}

DataLinkClient::IData* DataLinkDecode(const wchar* text) {
    if (!text || !*text)
        return nullptr;
    const uint32_t chars = StrLen(text);
    // Checked before decoding, so Base64Decode never sees spaces, line ends or other foreign
    // characters.
    if (!IsBase64Text(text, chars))
        return nullptr;
    TFArray<uint8_t> bytes;
    Base64Decode(text, static_cast<int32_t>(chars), &bytes);
    return DataLinkDecodeRecord(bytes.Ptr(), bytes.Count());
}

// True for a coded name made of one number, or two in a row, and nothing else.
bool DataLinkIsNpcName(const wchar* codedName) {
    if (!codedName || !TextValidateCoded(codedName))
        return false;
    // One past the terminator, so the terminator itself belongs to the range being parsed.
    const wchar* term = codedName + StrLen(codedName) + 1;
    const wchar* p = codedName;
    uint64_t value = 0;
    if (!Text::ParserReadNumber(&p, term, &value))
        return false;
    // A second number is read only if the next unit carries WORD_BIT_MORE; any other unit is left
    // for the final test.
    if (p < term && (*p & WORD_BIT_MORE) && !Text::ParserReadNumber(&p, term, &value))
        return false;
    // The parser must have stopped exactly on the string's terminator, so a name with anything
    // after its numbers, such as parameters, gives false.
    return p + 1 == term && *p == TERM_FINAL;
}
