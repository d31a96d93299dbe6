#pragma once
// Chat links: a small record (a kind byte and its payload) carried in text as
// Base64 between square brackets. The encoders append the Base64 text of a
// record (without the brackets) to a 16-bit buffer; the decoder turns the
// text between a pair of brackets back into a link object.

#include "Core/Basics/Ref.h"
#include "Core/Basics/StrBuf.h"
#include "Core/Basics/Types.h"

namespace Content {
struct CItemDef;
struct CPointOfInterestDef;
struct CSkillDef;
struct CTraitDef;
}  // namespace Content

// Link kinds, the record's first byte.
enum EDataLinkKind : uint8_t {
    DATA_LINK_CHANNEL = 0,
    DATA_LINK_COINS = 1,
    DATA_LINK_ITEM = 2,
    DATA_LINK_NPC = 3,
    DATA_LINK_POI = 4,
    DATA_LINK_SKILL = 5,
    DATA_LINK_TRAIT = 6,
    DATA_LINK_USER = 7,
    DATA_LINK_KINDS = 8,
};

constexpr uint32_t DATA_LINK_COLOR_COINS = 0xFFF2C20D;
constexpr uint32_t DATA_LINK_COLOR_CONTENT = 0xFFF8C56E;
// A user name keeps at most this many units, its terminator included.
constexpr uint32_t DATA_LINK_USER_NAME_CHARS = 20;

namespace DataLinkClient {

class IDataChannel {
public:
    virtual uint32_t GetChannel() const = 0;

protected:
    ~IDataChannel() = default;
};

class IDataCoins {
public:
    virtual uint32_t GetCoins() const = 0;

protected:
    ~IDataCoins() = default;
};

class IDataItem {
public:
    virtual const Content::CItemDef* GetItemDef() const = 0;

protected:
    ~IDataItem() = default;
};

class IDataNpc {
protected:
    ~IDataNpc() = default;
};

class IDataPoi {
public:
    virtual const Content::CPointOfInterestDef* GetPoiDef() const = 0;

protected:
    ~IDataPoi() = default;
};

class IDataSkill {
public:
    virtual const Content::CSkillDef* GetSkillDef() const = 0;

protected:
    ~IDataSkill() = default;
};

class IDataTrait {
public:
    virtual const Content::CTraitDef* GetTraitDef() const = 0;

protected:
    ~IDataTrait() = default;
};

class IDataUser {
public:
    virtual const Guid& GetUserId() const = 0;
    virtual const wchar* GetUserName() const = 0;

protected:
    ~IDataUser() = default;
};

// A decoded link. Reference counted: the decoder's caller owns one reference.
class IData : public IRefCount {
public:
    // 0xAARRGGBB; 0 for NPC and user links.
    virtual void GetColor(uint8_t out[4]) const = 0;
    // The coded display text.
    virtual const wchar* GetText() const = 0;
    virtual uint32_t GetType() const = 0;
    virtual IDataChannel* AsChannel() { return nullptr; }
    virtual IDataCoins* AsCoins() { return nullptr; }
    virtual IDataItem* AsItem() { return nullptr; }
    virtual IDataNpc* AsNpc() { return nullptr; }
    virtual IDataPoi* AsPoi() { return nullptr; }
    virtual IDataSkill* AsSkill() { return nullptr; }
    virtual IDataTrait* AsTrait() { return nullptr; }
    virtual IDataUser* AsUser() { return nullptr; }
};

// The colour of a link as one 0xAARRGGBB value.
uint32_t DataLinkGetColor(const IData* link);

}  // namespace DataLinkClient

// What the chat module tells the links about its channels; until it is set,
// no channel link decodes.
struct DataLinkChannelInfo {
    bool (*canSend)(uint32_t channel);
    uint32_t (*getColor)(uint32_t channel);
    const wchar* (*getCommand)(uint32_t channel);
};
void DataLinkSetChannelInfo(const DataLinkChannelInfo* info);

// Kind 1.
int DataLinkEncodeCoins(TStrBuf<wchar>* out, uint32_t amount);
// Kind 2.
int DataLinkEncodeItem(TStrBuf<wchar>* out, uint32_t itemDefId);
// Kind 3: the coded name with its terminator.
int DataLinkEncodeNpc(TStrBuf<wchar>* out, const wchar* codedName);
// Kind 4.
int DataLinkEncodePoi(TStrBuf<wchar>* out, uint32_t poiId);
// Kind 5.
int DataLinkEncodeSkill(TStrBuf<wchar>* out, uint32_t skillId);
// Kind 7: the 16 id bytes and the raw name with its terminator.
int DataLinkEncodeUser(TStrBuf<wchar>* out, const wchar* rawUserName, const Guid& userId);
// The coded text of "[", the link and "]"; in the thread's text pool.
const wchar* DataLinkWrapLiteral(const wchar* linkString);
// "[%s]" of the link's Base64 text into out, at most outChars units with the
// terminator; false when it does not fit (out then holds what fits).
bool DataLinkFormat(const wchar* link, wchar* out, uint32_t outChars);

// The link of the text between a pair of brackets; null when the text is not
// a valid link. The caller owns one reference of the result.
DataLinkClient::IData* DataLinkDecode(const wchar* text);
// The same for a record's bytes.
DataLinkClient::IData* DataLinkDecodeRecord(const uint8_t* bytes, uint32_t count);
// Whether a coded text is what an NPC name is: one text id (with its key)
// and no parameters. An NPC link in another player's text carries only this;
// any other coded text in it could pass a system line for the game's own.
bool DataLinkIsNpcName(const wchar* codedName);
