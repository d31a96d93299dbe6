#pragma once
// Sectors: which sector the player is in and which sectors the player has
// revealed, as the game server reports them. The context lives in module
// slot 47 and tells its observers of every change. Client thread only.

#include "Core/Basics/Types.h"
#include "Core/Common/PropContext.h"
#include "Services/TagList/TagList.h"

#include <vector>

namespace Content {
struct CSectorDef;
}

namespace SectorClient {

constexpr uint16_t SECTOR_MSG_CURRENT = 0x1e1;
constexpr uint16_t SECTOR_MSG_REVEAL_BITS = 0x1e2;
constexpr uint16_t SECTOR_MSG_REVEALED = 0x1e3;
constexpr uint32_t SECTOR_REVEAL_WORDS_MAX = 125;
constexpr uint32_t SECTOR_MEM_CATEGORY = 128;

class ISectorNotify {
public:
    // sectorDef is null when the player is in no known sector.
    virtual void OnCurrentSectorChanged(const Content::CSectorDef* sectorDef) { (void)sectorDef; }
    // The whole revealed set was replaced.
    virtual void OnRevealBitsReplaced() {}
    virtual void OnSectorRevealed(const Content::CSectorDef* sectorDef, uint8_t flag) {
        (void)sectorDef;
        (void)flag;
    }
    // The context goes away; its observers are forgotten.
    virtual void OnSectorContextDestroyed() {}

protected:
    ~ISectorNotify() = default;
};

class IContext {
public:
    virtual ~IContext() = default;
    virtual const Content::CSectorDef* GetCurrentSector() const = 0;
    // Bit i of word i / 32 is set when sector index i is revealed.
    virtual void GetRevealBits(std::vector<uint32_t>* revealBits) const = 0;
    // False for an index beyond the bits.
    virtual bool IsSectorRevealed(uint32_t sectorIndex) const = 0;
    virtual void SetCurrentSector(const Content::CSectorDef* sectorDef) = 0;
    virtual void RevealSector(const Content::CSectorDef* sectorDef, uint8_t flag) = 0;
    // Forgets the bits and the current sector without telling anyone.
    virtual void Reset() = 0;
    virtual void AddNotify(ISectorNotify* notify) = 0;
    virtual void RemoveNotify(ISectorNotify* notify) = 0;
};

// The bit number of a sector: its data id, which the messages and the world
// map's layout name it by.
uint32_t SectorIndexOf(const Content::CSectorDef& sectorDef);

class CContext final : public IContext {
public:
    CContext();
    ~CContext() override;
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    const Content::CSectorDef* GetCurrentSector() const override { return m_currentSector; }
    void GetRevealBits(std::vector<uint32_t>* revealBits) const override;
    bool IsSectorRevealed(uint32_t sectorIndex) const override;
    void SetCurrentSector(const Content::CSectorDef* sectorDef) override;
    void RevealSector(const Content::CSectorDef* sectorDef, uint8_t flag) override;
    void Reset() override;
    void AddNotify(ISectorNotify* notify) override;
    void RemoveNotify(ISectorNotify* notify) override;

    // Replaces the bits with the server's words; false (nothing changed)
    // when their count is not the one the content's sectors need.
    bool ReplaceRevealBits(const uint32_t* words, uint32_t count);
    // The word count the content's sectors need: (largest index + 1 + 31) / 32.
    static uint32_t RevealWordCount();

private:
    const Content::CSectorDef* m_currentSector = nullptr;
    std::vector<uint32_t> m_revealBits;
    TTagList<ISectorNotify> m_notify;
};

// Test seam of SectorClientContext: a context in place of the slot's.
inline IContext* s_contextOverride = nullptr;

}  // namespace SectorClient

// The sector context of the thread's module table (slot 47), or null.
inline SectorClient::IContext* SectorClientContext() {
    if (SectorClient::s_contextOverride)
        return SectorClient::s_contextOverride;
    PropContext* prop = PropContextGet();
    return prop ? static_cast<SectorClient::IContext*>(prop->slot[PROP_SLOT_SECTOR_CLIENT]) : nullptr;
}
// Installs a context in place of the slot's (null: the slot's again).
inline void SectorClientContextSet(SectorClient::IContext* context) {
    SectorClient::s_contextOverride = context;
}

void* SectorClientContextCreate();
void SectorClientContextDestroy(void* context);
// Registers the sector messages with the message layer; later calls do nothing.
void SectorClientRegisterMsgs();
