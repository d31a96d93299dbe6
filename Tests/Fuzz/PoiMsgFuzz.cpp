// The point-of-interest messages of the game server (0x1b8 to 0x1bd) on an
// enciphered game connection, fed in pieces of the first byte's size, over
// a content of three points (10 and 11 shrines, 70 a landmark). Whatever
// arrives, every point known is a shrine of the content, each once, and
// the reveal bits answer for any id.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Poi/PoiCliContext.h"
#include "Services/Msg/MsgTestConn.h"

#include <cstring>
#include <set>

namespace {

using namespace Content;

// Serves as the process's content context from construction to destruction. It does not restore an
// earlier context, so two must not overlap, and the pointers it hands out point into pois and last
// only as long as it does.
class CContent final : public Content::IContext {
public:
    CContent() {
        const uint32_t ids[3] = {10, 11, 70};
        for (uint32_t i = 0; i < 3; ++i) {
            pois[i].m_header.m_contentType = CPointOfInterestDef::TYPE;
            pois[i].m_DataId = ids[i];
            pois[i].m_Type = i < 2 ? PointOfInterestClient::POINT_OF_INTEREST_TYPE_RESURRECTION_SHRINE
                                   : PointOfInterestClient::POINT_OF_INTEREST_TYPE_LANDMARK;
        }
        // Comes after the loop, so the definitions are filled in before anyone can look them up.
        ContentContextSet(this);
    }
    ~CContent() override { ContentContextSet(nullptr); }
    const IContentDef* Iterate(uint32_t type, uint32_t* iterator) override {
        // The caller's cursor starts at 0 and moves only on a hit: three calls give 10, 11 and 70,
        // the fourth gives null. Another type gives null and leaves the cursor alone.
        return type == CPointOfInterestDef::TYPE && *iterator < 3 ? &pois[(*iterator)++].m_header : nullptr;
    }
    const IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        for (CPointOfInterestDef& def : pois)
            if (type == CPointOfInterestDef::TYPE && def.m_DataId == dataId)
                return &def.m_header;
        return nullptr;
    }
    CPointOfInterestDef pois[3] = {};
};

// Writes each value in the given number of bytes, lowest first: {2, 0x1b8} becomes b8 01. The
// width must not pass 4, since the shift would then exceed the 32-bit value.
void Put(FuzzBytes& out, std::initializer_list<std::pair<uint32_t, uint32_t>> fields) {
    for (const auto& [bytes, value] : fields)
        for (uint32_t i = 0; i < bytes; ++i)
            out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

void FuzzInit() {
    PointOfInterestClientRegisterMsgs();
}

void FuzzOne(const uint8_t* data, size_t size) {
    if (!size)
        return;
    MsgTest::CScope table;
    CContent content;
    MsgTest::CConn conn(MSG_PROTOCOL_GAME);
    // A reference, so clearing it at the end clears the property context's own slot and the next
    // input makes a fresh context.
    void*& slot = PropContextGet()->slot[PROP_SLOT_POINT_OF_INTEREST_CLIENT];
    if (!slot)
        slot = PointOfInterestClientContextCreate();
    PointOfInterestClient::IContext* context = PointOfInterestClientContext();
    conn.FeedPieces(data + 1, size - 1, 1 + data[0] % 32);
    std::set<uint32_t> seen;
    uint32_t cursor = 0;
    while (PointOfInterestClient::IPointOfInterest* point = context->GetNext(&cursor)) {
        const uint32_t id = point->GetDef()->GetDataId();
        FUZZ_CHECK(id == 10 || id == 11);
        // insert reports false for an id already in the set, so a point listed twice fails here.
        FUZZ_CHECK(seen.insert(id).second);
    }
    // A shrine, a landmark, ids outside the content and both ends of the range. The answers are
    // dropped; only that each call returns matters.
    for (uint32_t id : {0u, 10u, 70u, 4000u, 0xFFFFFFFFu})
        (void)context->IsRevealed(id);
    PointOfInterestClientContextDestroy(slot);
    slot = nullptr;
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    FuzzBytes shrines = {7};
    Put(shrines, {{2, 0x1b8}, {4, 10}, {4, 0}, {4, 0}, {4, 0}, {4, 0}, {1, 3}});
    Put(shrines, {{2, 0x1b8}, {4, 11}, {4, 0}, {4, 0}, {4, 0}, {4, 9}, {1, 1}});
    // 70 is the landmark, so FuzzOne's check fails if this message makes it a known point.
    Put(shrines, {{2, 0x1b8}, {4, 70}, {4, 0}, {4, 0}, {4, 0}, {4, 0}, {1, 3}});
    Put(shrines, {{2, 0x1ba}, {4, 10}, {1, 0}});
    Put(shrines, {{2, 0x1bc}, {4, 11}, {4, 0}, {1, 1}, {1, 1}});
    Put(shrines, {{2, 0x1bd}});
    seeds->push_back({"shrines-then-clear", shrines});

    FuzzBytes bits = {3};
    // The count 3 is followed by three words. With 32 ids to a word, 0x400 in the first is id 10,
    // and 0x40 in the third is 2 * 32 + 6 = 70.
    Put(bits, {{2, 0x1b9}, {2, 3}, {4, 0x400}, {4, 0}, {4, 0x40}});
    Put(bits, {{2, 0x1b9}, {2, 2}, {4, 1}, {4, 1}});
    Put(bits, {{2, 0x1bb}, {1, 1}, {4, 70}});
    // 9999 is not in the content, so FindByDataId has only null for it.
    Put(bits, {{2, 0x1bb}, {1, 1}, {4, 9999}});
    seeds->push_back({"reveal-bits-and-reveals", bits});
}
