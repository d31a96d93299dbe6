// The mission module's 32 server messages and the time of day's 0x1e4 on an
// enciphered game connection: any plain bytes, fed in pieces of the first
// byte's size, reach the handlers through their schemas or close the
// connection. The host only records: nothing joins, relaunches or loads.

#include "Tests/Fuzz/FuzzTarget.h"
#include "Tests/Fuzz/MsgFeed.h"

#include "Core/Common/PropContext.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Mission/MissionCliMsgs.h"
#include "Game/Mission/MissionTestSupport.h"
#include "Game/TimeOfDay/TodCliContext.h"
#include "Services/Msg/MsgConn.h"
#include "Services/Msg/MsgTestConn.h"


namespace {

// The one map id the content below recognises. Seeds use it to reach the path where a map is
// found.
constexpr uint32_t KNOWN_MAP = 40;

class CQuietHost final : public MissionClient::IMissionHost {
public:
    void GameRedirect(uint32_t, uint32_t, uint32_t, const wchar*, const uint8_t*) override { ++calls; }
    void CharCreateRedirect() override { ++calls; }
    void GameJoin(uint32_t, uint32_t, const NetAddress&, uint32_t, uint32_t) override { ++calls; }
    void GameDisconnect() override { ++calls; }
    void CancelTransactions(uint32_t) override { ++calls; }
    void SetServerData(const uint8_t*, const uint8_t*, uint32_t, uint32_t bytes, const void* data) override {
        // Null data is accepted only together with a zero byte count.
        FUZZ_CHECK(!bytes || data);
        ++calls;
    }
    void SendGameMessage(const void* message, uint32_t bytes) override {
        FUZZ_CHECK(message && bytes >= sizeof(uint32_t));
        ++calls;
    }
    void Relaunch() override { ++calls; }
    // The callback is never called, so for the mission a map load starts but does not report back.
    void LoadMap(const wchar* fileName, uint32_t, const MissionArrival&, const float position[3], float,
                 MissionMapLoadCallback) override {
        FUZZ_CHECK(fileName && position);
        ++calls;
    }
    uint32_t calls = 0;
};

class CContent final : public Content::IContext {
public:
    // The header carries the same type and id that FindByDataId matches on, so the definition
    // agrees with the lookup that returns it.
    CContent() {
        map.m_header.m_contentType = Content::CMapDef::TYPE;
        map.m_DataId = KNOWN_MAP;
    }
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        return type == Content::CMapDef::TYPE && dataId == KNOWN_MAP ? &map.m_header : nullptr;
    }
    // Other ids get a different content type instead of a failure, so inputs can meet both
    // answers.
    uint32_t GetMapContentType(uint32_t mapId) override { return mapId == KNOWN_MAP ? 4 : 13; }
    Content::CMapDef map = {};
};

}  // namespace

void FuzzInit() {
    MissionCliRegisterMsgs();
    TodCliRegisterMsgs();
}

void FuzzOne(const uint8_t* data, size_t size) {
    if (!size)
        return;
    // Host and content are declared outside the inner block because the mission refers to them
    // through globals. They must outlive the mission and the connection, which are destroyed at
    // the end of that block.
    CQuietHost host;
    CContent content;
    MissionClient::MissionSetHost(&host);
    ContentContextSet(&content);
    MsgTest::CScope scope;
    {
        MissionTest::CSlot mission;
        TimeOfDayClient::CContext timeOfDay;
        PropSetSlot(PROP_SLOT_TIME_OF_DAY_CLIENT, &timeOfDay);
        MsgTest::CConn conn(MSG_PROTOCOL_GAME);
        FuzzFeedInPieces(conn, data, size);
        // The map the server named is one the content knows, or none.
        const Content::IContentDef* map = MissionGetMapDef();
        // Compared by address: a lookup of map 40 gives exactly this header, and a lookup of 999
        // gives null.
        FUZZ_CHECK(!map || map == &content.map.m_header);
        PropSetSlot(PROP_SLOT_TIME_OF_DAY_CLIENT, nullptr);
    }
    // Cleared only after the mission is gone, so its teardown still finds the content and the
    // host, and before both objects go out of scope, so no global is left pointing at them.
    ContentContextSet(nullptr);
    MissionClient::MissionSetHost(nullptr);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    using MsgTest::Put16;
    using MsgTest::Put32;
    // Prompts, a player flag, the map value, the time of day and the state
    // toggles that carry no fields.
    FuzzBytes small = {7};
    // Pieces of 7 cut across messages: the first holds all 3 bytes of 0x173 and only 4 of the 6
    // bytes of 0x176, whose last two fields wait for the next piece.
    Put16(small, 0x173);
    small.push_back(1);
    Put16(small, 0x176);
    small.insert(small.end(), {1, 2, 3, 4});
    Put16(small, 0x17C);
    for (uint32_t w : {1u, 2u, 3u, 4u})
        Put32(small, w);
    Put16(small, 0x180);
    Put16(small, 9);
    Put16(small, 0x18F);
    Put32(small, KNOWN_MAP);
    Put16(small, 0x190);
    Put32(small, 5);
    Put16(small, 0x230);
    Put16(small, 3);
    Put16(small, 0x231);
    Put16(small, 2);
    Put32(small, 7);
    small.push_back(1);
    Put16(small, 0x1E4);
    Put32(small, 3600000);
    Put32(small, 0x3F800000);
    // Each of these is the two-byte id alone, so one follows directly on another.
    for (uint16_t id : {0x175, 0x17A, 0x17B, 0x17E, 0x184, 0x185, 0x18A})
        Put16(small, id);
    seeds->push_back({"fields-and-toggles", small});

    // The server's map: 28 bytes, then the map's values.
    FuzzBytes map = {11};
    // Each of the two messages in this seed is 46 bytes. With pieces of 11, the fifth piece
    // carries the last 2 bytes of the first message and the first 9 of the second.
    Put16(map, 0x18C);
    for (int i = 0; i < 28; ++i)
        map.push_back(static_cast<uint8_t>(i));
    Put32(map, 1);
    Put32(map, KNOWN_MAP);
    Put16(map, 9);
    Put32(map, 0);
    Put16(map, 0);
    // The same message again with map 999, which the content does not know, so the lookup fails
    // after an earlier one could succeed.
    Put16(map, 0x18C);
    map.insert(map.end(), 28, 0);
    Put32(map, 1);
    Put32(map, 999);
    Put16(map, 0);
    Put32(map, 0);
    Put16(map, 0);
    seeds->push_back({"server-map", map});

    FuzzBytes zone = {5};
    // This message is 15 bytes, exactly three pieces of 5, so the next one starts on a piece
    // boundary.
    Put16(zone, 0x17F);
    for (int i = 0; i < 8; ++i)
        zone.push_back(static_cast<uint8_t>(0x10 + i));
    zone.push_back(1);
    Put32(zone, 0x40000000);
    Put16(zone, 0x182);
    zone.push_back(2);
    Put16(zone, 0x187);
    // The largest value the 16-bit field can hold.
    Put16(zone, 0xFFFF);
    seeds->push_back({"zone-and-flags", zone});
}
