/*
 * Lets a test drive the real message handlers without a server or loaded content. CContent answers
 * the lookups the handlers make, the builder functions lay out message bytes through Put, and
 * CSlot provides the context that those messages change. Install the content with
 * ContentContextSet before feeding messages, and remove it before it is destroyed.
 */
#pragma once
// Test helpers of the sector module: content holding sector definitions of
// given data ids, and the wire bytes of the server's sector messages.

#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Sector/SectorClient.h"
#include "Services/Msg/MsgTestConn.h"

#include <deque>
#include <initializer_list>
#include <vector>

namespace SectorTest {

class CContent final : public Content::IContext {
public:
    explicit CContent(std::initializer_list<uint32_t> dataIds) {
        for (uint32_t id : dataIds)
            Add(id);
    }
    const Content::CSectorDef* Add(uint32_t dataId) {
        Content::CSectorDef& def = m_defs.emplace_back();
        def.m_header.m_contentType = Content::CSectorDef::TYPE;
        def.m_DataId = dataId;
        return &def;
    }
    const Content::CSectorDef* Def(uint32_t dataId) const {
        for (const auto& def : m_defs)
            if (def.m_DataId == dataId)
                return &def;
        return nullptr;
    }
    // The iterator is the index of the next definition and must start at 0. Null ends the walk,
    // which is what stops the loop in RevealWordCount.
    const Content::IContentDef* Iterate(uint32_t type, uint32_t* iterator) override {
        if (type != Content::CSectorDef::TYPE || *iterator >= m_defs.size())
            return nullptr;
        return &m_defs[(*iterator)++].m_header;
    }
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        const Content::CSectorDef* def = type == Content::CSectorDef::TYPE ? Def(dataId) : nullptr;
        return def ? &def->m_header : nullptr;
    }

private:
    // A deque does not move its elements when one is added at the end, so pointers from Add and
    // Def stay valid after later calls to Add.
    std::deque<Content::CSectorDef> m_defs;
};

// Writes the lowest byte first: 0x1e1 in two bytes becomes E1 01.
inline void Put(std::vector<uint8_t>* out, uint64_t value, uint32_t bytes) {
    for (uint32_t i = 0; i < bytes; ++i)
        out->push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline std::vector<uint8_t> CurrentSector(uint32_t sectorId) {
    std::vector<uint8_t> wire;
    Put(&wire, SectorClient::SECTOR_MSG_CURRENT, 2);
    Put(&wire, sectorId, 4);
    return wire;
}

inline std::vector<uint8_t> RevealBits(const std::vector<uint32_t>& words) {
    std::vector<uint8_t> wire;
    Put(&wire, SectorClient::SECTOR_MSG_REVEAL_BITS, 2);
    // The count takes 16 bits and the words follow it directly; the pointer in MsgRevealBits
    // exists only after decoding.
    Put(&wire, words.size(), 2);
    for (uint32_t w : words)
        Put(&wire, w, 4);
    return wire;
}

inline std::vector<uint8_t> Revealed(uint8_t flag, uint32_t sectorId) {
    std::vector<uint8_t> wire;
    Put(&wire, SectorClient::SECTOR_MSG_REVEALED, 2);
    // The flag goes before the id, as in the receive schema.
    Put(&wire, flag, 1);
    Put(&wire, sectorId, 4);
    return wire;
}

// A prop context for the test's thread with a sector context in its slot,
// and the sector messages registered, for the scope's life.
class CSlot {
public:
    CSlot() {
        SectorClientRegisterMsgs();
        void*& slot = PropContextGet()->slot[PROP_SLOT_SECTOR_CLIENT];
        // A context that is already in the slot is used as it is and left there by the destructor.
        if (!slot) {
            slot = SectorClientContextCreate();
            m_owned = true;
        }
    }
    ~CSlot() {
        if (!m_owned)
            return;
        void*& slot = PropContextGet()->slot[PROP_SLOT_SECTOR_CLIENT];
        void* context = slot;
        // Emptied before the destruction, so an observer that asks for the slot's context during
        // the last notice does not get the dying one. m_scope is a member and thus outlives this
        // body.
        slot = nullptr;
        SectorClientContextDestroy(context);
    }
    CSlot(const CSlot&) = delete;
    CSlot& operator=(const CSlot&) = delete;
    SectorClient::IContext* Get() const { return SectorClientContext(); }

private:
    MsgTest::CScope m_scope;
    bool m_owned = false;
};

}  // namespace SectorTest
