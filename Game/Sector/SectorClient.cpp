/*
 * Turns three server messages into sector state and tells observers about it. The message layer
 * decodes a message by the schemas below and calls its Recv function, which finds the context,
 * looks up a sector id if the message has one, and calls a CContext method. Those methods change
 * the state first and notify afterwards, so an observer can read the new state back during its
 * call. Single reveals grow the bit words on demand, while a full replacement must have the word
 * count that the loaded content gives.
 */
#include "Game/Sector/SectorClient.h"

#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Services/Msg/MsgSchema.h"
#include "Services/WorldState/WorldState.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <mutex>

namespace SectorClient {

uint32_t SectorIndexOf(const Content::CSectorDef& sectorDef) {
    return sectorDef.GetDataId();
}

CContext::CContext() = default;

CContext::~CContext() {
    // Observers are told before the list is emptied, while the bits and the current sector can
    // still be read.
    m_notify.ForEach(&ISectorNotify::OnSectorContextDestroyed);
    // Observers that stayed are forgotten with the context.
    while (!m_notify.IsEmpty())
        m_notify.Erase(m_notify.Head());
}

void CContext::GetRevealBits(std::vector<uint32_t>* revealBits) const {
    ASSERTMSG(revealBits, "revealBits");
    *revealBits = m_revealBits;
}

bool CContext::IsSectorRevealed(uint32_t sectorIndex) const {
    // Index 37 is bit 5 of word 1. An index past the stored words, as with no words at all, counts
    // as not revealed.
    const size_t word = sectorIndex / 32;
    return word < m_revealBits.size() && (m_revealBits[word] >> (sectorIndex % 32) & 1) != 0;
}

void CContext::SetCurrentSector(const Content::CSectorDef* sectorDef) {
    // The diagnostic record names the sector as the map load records it.
    WorldStateSetMapSector(sectorDef ? sectorDef->m_header.GetLocalName().str : nullptr);
    // Stored before the notice, because observers compare GetCurrentSector with the definition
    // they are handed. The same sector set twice gives two notices.
    m_currentSector = sectorDef;
    m_notify.Notify(&ISectorNotify::OnCurrentSectorChanged, sectorDef);
}

void CContext::RevealSector(const Content::CSectorDef* sectorDef, uint8_t flag) {
    ASSERTMSG(sectorDef, "sectorDef");
    const uint32_t index = SectorIndexOf(*sectorDef);
    const size_t word = index / 32;
    // Words are added only as far as this index needs: a first reveal of index 37 makes two words,
    // the lower one zero. Words already there keep their bits.
    if (word >= m_revealBits.size())
        m_revealBits.resize(word + 1, 0);
    m_revealBits[word] |= 1u << (index % 32);
    // Sent even when the bit was already set. The flag is passed on to observers and not stored.
    m_notify.Notify2(&ISectorNotify::OnSectorRevealed, sectorDef, flag);
}

void CContext::Reset() {
    // Observers stay registered. Clearing alone would keep the vector's capacity, so the next call
    // asks for that to be given back too.
    m_revealBits.clear();
    m_revealBits.shrink_to_fit();
    m_currentSector = nullptr;
}

void CContext::AddNotify(ISectorNotify* notify) {
    // An observer may be in the list only once; RemoveNotify in turn requires that it is there.
    ASSERTMSG(!m_notify.Find(notify).IsValid(), "!iterator.IsValid()");
    m_notify.InsertAfter(notify, nullptr);
}

void CContext::RemoveNotify(ISectorNotify* notify) {
    TagListIterator iterator = m_notify.Find(notify);
    ASSERTMSG(iterator.IsValid(), "iterator.IsValid()");
    m_notify.Erase(iterator);
}

uint32_t CContext::RevealWordCount() {
    // Starting at 1 keeps the result at one word or more, even for content without sectors.
    uint32_t largest = 1;
    Content::IContext* content = ContentContext();
    uint32_t iterator = 0;
    while (const Content::IContentDef* def = content->Iterate(Content::CSectorDef::TYPE, &iterator)) {
        if (const auto* sector = Content::ContentDefCast<Content::CSectorDef>(def))
            largest = std::max(largest, SectorIndexOf(*sector));
    }
    // Largest index 63 gives 95 / 32 = 2 words and 64 gives 96 / 32 = 3. The sum is 64 bits wide
    // because index 0xFFFFFFFF plus one would wrap to zero in 32 bits.
    return static_cast<uint32_t>((static_cast<uint64_t>(largest) + 1 + 31) / 32);
}

bool CContext::ReplaceRevealBits(const uint32_t* words, uint32_t count) {
    const uint32_t expected = RevealWordCount();
    // A count of zero fails here too, since the expected count is at least one, so a null words
    // pointer that comes with it is not read.
    if (count != expected) {
        LogPrintf(LOG_ERROR,
                  "Sector: %u reveal words where the content's sectors need %u; message dropped "
                  "((sectorCount * sizeof(dword)) == m_revealBits.Bytes())",
                  count, expected);
        return false;
    }
    m_revealBits.assign(words, words + count);
    m_notify.ForEach(&ISectorNotify::OnRevealBitsReplaced);
    return true;
}

namespace {

#pragma pack(push, 1)
// The Msg structs are packed to match the decoded message: their fields stand in the order of the
// RECV schemas without padding, so sectorId sits at offset 2 here and at offset 3 in
// MsgSectorRevealed. Change a struct and its schema together.
struct MsgCurrentSector {
    uint16_t msgId;
    uint32_t sectorId;
};
struct MsgRevealBits {
    uint16_t msgId;
    uint16_t count;
    // Points at the words instead of holding them. ReplaceRevealBits copies them, so the pointer
    // is not kept after the handler.
    const uint32_t* words;
};
struct MsgSectorRevealed {
    uint16_t msgId;
    uint8_t flag;
    uint32_t sectorId;
};
#pragma pack(pop)

CContext* Context(uint16_t msgId) {
    // The cast is needed because ReplaceRevealBits is not part of IContext. An installed context
    // of another class gives null here, just like an empty slot.
    auto* context = dynamic_cast<CContext*>(SectorClientContext());
    if (!context)
        LogPrintf(LOG_ERROR, "Sector: message 0x%x arrived without the module's context", msgId);
    return context;
}

const Content::CSectorDef* FindSector(uint32_t sectorId) {
    return Content::ContentDefCast<Content::CSectorDef>(
        ContentContext()->FindByDataId(Content::CSectorDef::TYPE, sectorId));
}

int32_t RecvCurrentSector(uintptr_t, void* msg) {
    MsgCurrentSector message;
    // Copied out because the packed fields may be unaligned.
    memcpy(&message, msg, sizeof(message));
    if (CContext* context = Context(message.msgId))
        context->SetCurrentSector(message.sectorId ? FindSector(message.sectorId) : nullptr);
    return 1;
}

int32_t RecvRevealBits(uintptr_t, void* msg) {
    MsgRevealBits message;
    memcpy(&message, msg, sizeof(message));
    CContext* context = Context(message.msgId);
    if (!context)
        return 1;
    if (message.count && !message.words) {
        LogPrintf(LOG_ERROR, "Sector: reveal bits without their words; message dropped (message.sectors)");
        return 1;
    }
    context->ReplaceRevealBits(message.words, message.count);
    return 1;
}

int32_t RecvSectorRevealed(uintptr_t, void* msg) {
    MsgSectorRevealed message;
    memcpy(&message, msg, sizeof(message));
    CContext* context = Context(message.msgId);
    if (!context)
        return 1;
    // An unknown id is dropped here, whereas RecvCurrentSector turns it into no current sector.
    const Content::CSectorDef* sectorDef = FindSector(message.sectorId);
    if (!sectorDef) {
        LogPrintf(LOG_ERROR, "Sector: reveal of unknown sector %u dropped (sectorDef)", message.sectorId);
        return 1;
    }
    context->RevealSector(sectorDef, message.flag);
    return 1;
}

constexpr MsgFieldDef F(uint32_t type, uint32_t param = 0, MsgFieldDef* ref = nullptr) {
    return MsgFieldDef{type, u"", param, ref, 0, 0};
}

MsgFieldDef WORD_ITEM[] = {F(MP_DWORD), F(MP_END)};
MsgFieldDef RECV_CURRENT[] = {F(MP_MSGID, SECTOR_MSG_CURRENT), F(MP_DWORD), F(MP_END)};
// The array becomes the count and pointer pair of MsgRevealBits, and its items follow WORD_ITEM.
MsgFieldDef RECV_REVEAL_BITS[] = {F(MP_MSGID, SECTOR_MSG_REVEAL_BITS),
                                  F(MP_ARRAY_VAR_LARGE, SECTOR_REVEAL_WORDS_MAX, WORD_ITEM), F(MP_END)};
MsgFieldDef RECV_REVEALED[] = {F(MP_MSGID, SECTOR_MSG_REVEALED), F(MP_BYTE), F(MP_DWORD), F(MP_END)};

const MsgRecvDef RECV[] = {
    {RECV_CURRENT, RecvCurrentSector},
    {RECV_REVEAL_BITS, RecvRevealBits},
    {RECV_REVEALED, RecvSectorRevealed},
};

StartupExitFn Startup() {
    PropSetCreateFunc(PROP_SLOT_SECTOR_CLIENT, SectorClientContextCreate);
    PropSetDestroyFunc(PROP_SLOT_SECTOR_CLIENT, SectorClientContextDestroy);
    SectorClientRegisterMsgs();
    return nullptr;
}

STARTUP_INIT(STARTUP_GAME_SECTOR, "Game.Sector.Client", Startup);

}  // namespace

}  // namespace SectorClient

void* SectorClientContextCreate() {
    // The slot's void pointer must come from an IContext pointer, because SectorClientContext
    // casts it back to that type; the destroy function takes the same steps in reverse.
    return static_cast<SectorClient::IContext*>(
        MEM_NEW(MEM_ARENA_DEFAULT, SectorClient::SECTOR_MEM_CATEGORY, SectorClient::CContext)());
}

void SectorClientContextDestroy(void* context) {
    MemDelete(static_cast<SectorClient::CContext*>(static_cast<SectorClient::IContext*>(context)));
}

void SectorClientRegisterMsgs() {
    static std::once_flag s_registered;
    // Startup and the tests' CSlot both call this, so the table must be registered just once per
    // process.
    std::call_once(s_registered, [] {
        MsgChannelRegister(MSG_PROTOCOL_GAME, 0, 0, nullptr, static_cast<uint32_t>(std::size(SectorClient::RECV)),
                           SectorClient::RECV);
    });
}
