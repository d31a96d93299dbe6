/*
 * Builds the surroundings that character code needs in a test and keeps what the code does to
 * them. The agents answer getters from public fields or constants and store the calls they record
 * as copies, so a test sets a field, runs the code and compares the records. CHost installs itself
 * when built and turns each outgoing message into wire bytes through PackGameMessage, and
 * CLayoutHost adds maps and tasks to it. CHost, CContextScope, CCombatTexts and CProgressContent
 * each set something shared when built and set it to null when destroyed, without restoring an
 * earlier one, so two of a kind must not overlap. Some calls have an order: PlaceMap before
 * AddTask or AddChallenge, Add before Install, AddSkillPoints before SetSkillPointStates.
 */
#pragma once
// Test helpers: an agent without a world, the character it makes through
// the context's factory, and a host that records what the module sends and
// marks.

#include "Engine/Agent/Agent.h"
#include "Engine/Agent/AgentChar.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharMsgs.h"
#include "Engine/Text/TextDecode.h"
#include "Engine/Text/TextTestSupport.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentPool.h"
#include "Game/Content/ContentTestSupport.h"
#include "Services/Msg/MsgPack.h"

#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace CharTest {

// A character agent outside any agent world: an id, a creation word and a
// position.
class CFakeAgent final : public Agent::IAgent {
public:
    CFakeAgent(AgentId id, uint32_t creationWord, uint32_t category = AGENT_CATEGORY_CHAR)
        : m_id(id), m_word(creationWord), m_category(category) {}
    ~CFakeAgent() override { ClearRefs(); }

    // Public so that a test can drop the references while the agent object still exists. The head
    // is set to null afterwards, so the destructor's own call starts from an empty chain and not
    // from the one already cleared.
    void ClearRefs() {
        TRef<Agent::IAgent>::ClearChain(m_refFirst);
        m_refFirst = nullptr;
    }
    TRef<Agent::IAgent>* GetRefFirst() override { return m_refFirst; }
    void SetRefFirst(TRef<Agent::IAgent>* first) override { m_refFirst = first; }

    uint32_t GetCategory() override { return m_category; }
    void Destroy() override {}
    void Abort(uint32_t) override {}
    void Action(uint32_t, uint32_t, const AgentBehavior*) override {}
    void Effect(uint32_t, const AgentBehavior*) override {}
    // Copies the behavior's bytes, byteCount of them, so the record stays readable after the
    // caller's behavior is gone. The behavior must not be null, since its byteCount is read
    // directly.
    void Signal(uint32_t channel, const AgentBehavior* behavior) override {
        const uint8_t* data = AgentBehaviorGetData(behavior);
        signals.push_back({channel, std::vector<uint8_t>(data, data + behavior->byteCount)});
    }
    void SignalImmediate(uint32_t, const AgentBehavior*) override {}
    AgentId GetAgentId() override { return m_id; }
    const AgentBehavior* GetActiveCommandBehavior() override { return nullptr; }
    uint32_t GetCreationWord() override { return m_word; }
    void GetFacing(Vec3* out) override { *out = facing; }
    float GetFacingAngle() override { return 0.0f; }
    float GetHeight() override { return 2.0f; }
    void GetVelocity(Vec3* out) override { *out = velocity; }
    uint32_t GetMedium() override { return medium; }
    Agent::IAgentNotify* GetNotify() override { return nullptr; }
    // The static side a test gives the agent (its collision file), or none.
    Agent::IAgentStatic* AsStatic() override { return staticSide; }
    Agent::IAgentStatic* staticSide = nullptr;
    // The position and center getters of this agent, simulated and interpolated ones included,
    // give the same point. The center is not raised by the height of 2, so a test that sets
    // position moves them all together.
    void GetPosition(Point3f* out) override { *out = position; }
    void GetInterpolatedPosition(Point3f* out) override { *out = position; }
    void GetCenter(Point3f* out) override { *out = position; }
    void GetInterpolatedCenter(Point3f* out) override { *out = position; }
    float GetRadius() override { return radius; }
    EAgentType GetAgentType() override { return agentType; }
    void CollectVisibleAgents(TFArray<Agent::IAgent*>*) override {}
    void GetSimulatedPosition(Point3f* out) override { *out = position; }
    void GetInterpolatedBodyPosition(Point3f* out) override { *out = position; }
    void GetSimulatedCenter(Point3f* out) override { *out = position; }
    void GetInterpolatedBodyCenter(Point3f* out) override { *out = position; }
    bool IsDestroying() override { return false; }
    bool IsInWorld() override { return true; }
    bool HasPlatform() override { return false; }
    bool TestAgentBit(uint32_t) override { return false; }
    bool TestAgentFlag01() override { return true; }

    Point3f position{1.0f, 2.0f, 3.0f, 0};
    Vec3 velocity{};
    Vec3 facing{1.0f, 0.0f, 0.0f};
    EAgentType agentType = 0;
    float radius = 1.0f;
    // 0 on the ground, 1 in the air, 2 in water.
    uint32_t medium = 0;
    // The signals sent through the agent: channel and bytes.
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> signals;

private:
    AgentId m_id;
    uint32_t m_word;
    uint32_t m_category;
    TRef<Agent::IAgent>* m_refFirst = nullptr;
};

// A player's account guid made from a number.
inline Guid GuidOf(uint32_t n) {
    // Zeroed first, so that guids made from the same number compare equal in all their fields and
    // differ from others in data1 alone.
    Guid guid{};
    guid.data1 = n;
    return guid;
}

// The kind sits in the top four bits and the id in the 28 below: PlayerWord(5) is 0x30000005. An
// id of 0x10000000 or more reaches into the kind bits, so 0x10000000 would give the same word as
// player 0.
constexpr uint32_t PlayerWord(uint32_t playerId) {
    return 0x30000000u | playerId;
}
// Same layout as PlayerWord with another kind: MonsterWord(1) is 0x20000001. The species id must
// stay below 0x10000000, for that value would set the bit that turns the word into PlayerWord(0).
constexpr uint32_t MonsterWord(uint32_t speciesId) {
    return 0x20000000u | speciesId;
}

// A character agent outside any world that records the commands and
// signals the orders start.
class CCharAgent final : public Agent::IAgentChar {
public:
    explicit CCharAgent(AgentId id) : m_id(id) {}
    ~CCharAgent() override { TRef<Agent::IAgent>::ClearChain(m_refFirst); }

    // One recorded signal; channel holds the first argument of Signal. The defaulted comparison
    // covers both the channel and the bytes, so a test can compare a whole signal or a whole list
    // of them at once.
    struct Sent {
        uint32_t channel;
        std::vector<uint8_t> bytes;
        bool operator==(const Sent&) const = default;
    };

    TRef<Agent::IAgent>* GetRefFirst() override { return m_refFirst; }
    void SetRefFirst(TRef<Agent::IAgent>* first) override { m_refFirst = first; }
    Agent::IAgentChar* AsChar() override { return this; }
    uint32_t GetCategory() override { return AGENT_CATEGORY_CHAR; }
    void Destroy() override {}
    void Abort(uint32_t flags) override { Say("abort " + std::to_string(flags)); }
    // Leaves a line with both numbers in decimal, so Action(100, 3, b) is recorded as "action 100
    // 3". The behavior's bytes and id go to last and lastId, which hold one command's data and are
    // overwritten by the next one.
    void Action(uint32_t ms, uint32_t flags, const AgentBehavior* b) override {
        Say("action " + std::to_string(ms) + " " + std::to_string(flags));
        last = Bytes(b);
        lastId = b->id;
    }
    void Effect(uint32_t, const AgentBehavior*) override {}
    // Signals go to their own list and not into commands, so the order of a signal relative to a
    // command can't be read back from the records.
    void Signal(uint32_t flags, const AgentBehavior* b) override { signals.push_back({flags, Bytes(b)}); }
    void SignalImmediate(uint32_t, const AgentBehavior*) override {}
    AgentId GetAgentId() override { return m_id; }
    const AgentBehavior* GetActiveCommandBehavior() override { return nullptr; }
    uint32_t GetCreationWord() override { return creationWord; }
    void GetFacing(Vec3* out) override { *out = facing; }
    float GetFacingAngle() override { return 0.0f; }
    float GetHeight() override { return 2.0f; }
    void GetVelocity(Vec3* out) override { *out = Vec3{}; }
    uint32_t GetMedium() override { return 0; }
    Agent::IAgentNotify* GetNotify() override { return nullptr; }
    void GetPosition(Point3f* out) override { *out = position; }
    void GetInterpolatedPosition(Point3f* out) override { *out = position; }
    // Unlike the position getters above, this and the other center and simulated getters ignore
    // the position field and give the zero point.
    void GetCenter(Point3f* out) override { *out = Point3f{}; }
    void GetInterpolatedCenter(Point3f* out) override { *out = Point3f{}; }
    float GetRadius() override { return 1.0f; }
    EAgentType GetAgentType() override { return 0; }
    void CollectVisibleAgents(TFArray<Agent::IAgent*>*) override {}
    void GetSimulatedPosition(Point3f* out) override { *out = Point3f{}; }
    void GetInterpolatedBodyPosition(Point3f* out) override { *out = Point3f{}; }
    void GetSimulatedCenter(Point3f* out) override { *out = Point3f{}; }
    void GetInterpolatedBodyCenter(Point3f* out) override { *out = Point3f{}; }
    bool IsDestroying() override { return false; }
    bool IsInWorld() override { return true; }
    bool HasPlatform() override { return false; }
    bool TestAgentBit(uint32_t) override { return false; }
    bool TestAgentFlag01() override { return true; }

    void ActionAt(const Vec3&, uint32_t, uint32_t, const AgentBehavior*) override {}
    void SetFacingCommand(const Vec3&, uint32_t, const AgentBehavior* b) override {
        Say("face");
        last = Bytes(b);
    }
    // Keeps the direction and speed of the latest timed move in single fields, where a further
    // timed move replaces them. The text line carries the duration before the flags.
    void MoveDirectionTimed(const Vec3& direction, const Vec3&, float speed, uint32_t ms, uint32_t flags,
                            const AgentBehavior* b) override {
        Say("timed " + std::to_string(ms) + " " + std::to_string(flags));
        timedDirection = direction;
        timedSpeed = speed;
        last = Bytes(b);
        lastId = b->id;
    }
    // Adds one entry to moves and one to facings. MoveTeleport adds to facings too, so after a
    // teleport the same index no longer names the same command in both lists.
    void MoveDirection(const Vec3& direction, const Vec3& f, uint32_t, const AgentBehavior* b) override {
        Say("move");
        moves.push_back(direction);
        facings.push_back(f);
        last = Bytes(b);
        lastId = b->id;
    }
    void MoveOnPath(Agent::CAgentPath*, float, uint32_t, uint32_t, const AgentBehavior*) override {}
    void MoveRotate(float rate, uint32_t, const AgentBehavior*) override {
        Say("rotate");
        rates.push_back(rate);
    }
    void MoveRotateToFace(uint32_t, const Vec3&, uint32_t, const AgentBehavior*) override {}
    // The position parameter hides the member of that name, so the destination lands in
    // teleportedTo while GetPosition goes on giving the old place. A test that wants the agent to
    // arrive sets position itself.
    void MoveTeleport(const Point3f& position, const Vec3& f, uint32_t longRunning, uint32_t,
                      const AgentBehavior* b) override {
        Say("teleport " + std::to_string(longRunning));
        teleportedTo = position;
        facings.push_back(f);
        last = Bytes(b);
    }
    void MoveToPoint(const Point3f&, float, uint32_t, uint32_t, uint32_t, const AgentBehavior*) override {}
    void Jump(uint32_t, const AgentBehavior* b) override {
        Say("jump");
        last = Bytes(b);
    }
    void JumpCustom(uint32_t, uint32_t, const AgentBehavior*) override {}
    // Rays meet the ground at groundHit when it has a value.
    bool CastRay(const Point3f& from, const Point3f& to, Point3f* hit, Vec3* normal) override {
        // Recorded before the hit test, so rays that miss are listed as well.
        rays.push_back({from, to});
        // On a miss hit and normal stay as the caller left them. With groundHit set, the answer is
        // that point whatever the ray's ends are, and the normal points along negative z.
        if (!groundHit)
            return false;
        *hit = *groundHit;
        *normal = Vec3{0.0f, 0.0f, -1.0f};
        return true;
    }
    bool CastShape(const Point3f&, const Point3f&, Vec3*, Vec3*) override { return false; }
    bool CastShapeBy(const Vec3&, Vec3*, Vec3*) override { return false; }
    uint32_t FindPath(const Point3f&, bool, Agent::CAgentPath**) override { return 0; }
    void SetGravity(float) override {}
    void SetTurnSpeed(float) override {}
    void SetSpeed(float) override {}
    void SetSwimmingDisabled(bool) override {}
    bool IsSettled() override { return true; }
    float GetFallDistance() override { return 0.0f; }
    uint32_t GetFallDuration() override { return 0; }
    float GetGravity() override { return 0.0f; }
    float GetTurnSpeed() override { return 0.0f; }
    float GetTurnRate() override { return 0.0f; }
    float GetSpeed() override { return speed; }
    float GetCurrentSpeed() override { return 0.0f; }
    float GetColliderSpeed() override { return 0.0f; }
    uint32_t GetAgentState() override { return state; }
    bool IsControlledChar() override { return controlled; }
    bool IsFalling() override { return false; }
    bool IsInWater() override { return false; }
    bool IsRevealed() override { return true; }
    bool IsSwimmingDisabled() override { return false; }
    // The bound is tested before the array is read, so layer 2 or higher answers false instead of
    // reading past the two entries. With controlled off, both layers answer false whatever their
    // own switches say.
    bool HasClientControl(uint32_t layer) override { return controlled && layer < 2 && layers[layer]; }

    static std::vector<uint8_t> Bytes(const AgentBehavior* b) {
        const uint8_t* data = AgentBehaviorGetData(b);
        return std::vector<uint8_t>(data, data + b->byteCount);
    }
    void Say(const std::string& what) { commands.push_back(what); }

    uint32_t creationWord = MonsterWord(1);
    Point3f position{};
    Vec3 facing{1.0f, 0.0f, 0.0f};
    uint32_t state = 0;
    float speed = 0.0f;
    bool controlled = true;
    bool layers[2] = {true, true};
    std::vector<std::string> commands;
    std::vector<Sent> signals;
    std::vector<uint8_t> last;
    // Set by Action, MoveDirectionTimed and MoveDirection. Facing, teleport and jump commands
    // replace last but leave this alone, so after one of them the two fields belong to different
    // commands.
    uint32_t lastId = 0;
    Vec3 timedDirection{};
    float timedSpeed = 0.0f;
    std::vector<Vec3> moves;
    std::vector<Vec3> facings;
    std::vector<float> rates;
    Point3f teleportedTo{};
    std::vector<std::pair<Point3f, Point3f>> rays;
    std::optional<Point3f> groundHit;

private:
    AgentId m_id;
    TRef<Agent::IAgent>* m_refFirst = nullptr;
};

// The wire bytes the game channel's send schema makes of a message record;
// empty when the channel has no schema of the record's id and size.
inline std::vector<uint8_t> PackGameMessage(const void* message, uint32_t bytes) {
    uint16_t msgId = 0;
    // The id is taken from the first two bytes of the record, so a shorter record has none to read
    // and gives the empty result.
    if (bytes < sizeof(msgId))
        return {};
    memcpy(&msgId, message, sizeof(msgId));
    uint32_t maxRecv = 0;
    Msg::IMsgChannel* channel = MsgChannelFind(MSG_PROTOCOL_GAME, 0, &maxRecv);
    MsgFieldDef* schema = channel ? channel->GetSend(msgId) : nullptr;
    std::vector<uint8_t> out;
    // The record must be exactly as large as the prepared schema says, because packing reads it by
    // that schema. On a mismatch, an unknown id or a failed pack, out simply stays empty.
    if (schema && MsgSchemaPrepare(schema)->defSize == bytes) {
        TFArray<uint8_t> buffer;
        uint32_t wire = 0;
        if (const uint8_t* packed = MsgPackToBuffer(&buffer, schema, message, bytes, &wire))
            out.assign(packed, packed + wire);
    }
    // Reached on every path after the lookup, so a channel that was found is given back whether or
    // not packing worked.
    if (channel)
        MsgChannelRelease(channel);
    return out;
}

// Records the messages sent (as the wire carries them), the markers and the
// saves asked for; with a connection set, sends through it instead.
class CHost : public CharClient::ICharHost {
public:
    // The messages are registered before the host is installed, so by the time module code can
    // send through this host, PackGameMessage has had its channel and schemas set up.
    CHost() {
        CharClient::CharRegisterMsgs();
        CharClient::CharSetHost(this);
    }
    ~CHost() override { CharClient::CharSetHost(nullptr); }
    CHost(const CHost&) = delete;
    CHost& operator=(const CHost&) = delete;

    // A connection gets the record as it is, whereas sent gets the packed bytes. A record that
    // can't be packed still adds an empty entry, so the size of sent counts the calls made without
    // a connection.
    void SendGameMessage(const void* message, uint32_t bytes) override {
        if (conn)
            MsgSendRaw(conn, bytes, message);
        else
            sent.push_back(PackGameMessage(message, bytes));
    }
    void SaveAccountPrefs(uint32_t delayMs) override { saves.push_back(delayMs); }
    bool IsDemo() override { return false; }
    const wchar* CombatLogName() override { return logName; }
    void FaceAgent(Agent::IAgent* agent) override { faced.push_back(agent); }
    // The agents the character was turned toward, in order.
    std::vector<Agent::IAgent*> faced;
    bool DescribeGadget(Agent::IAgent* agent, CharClient::CharGadgetFacts* out) override {
        auto found = gadgets.find(agent->GetAgentId());
        if (found == gadgets.end())
            return false;
        *out = found->second;
        return true;
    }
    // The gadgets behind agents, by agent id.
    std::map<AgentId, CharClient::CharGadgetFacts> gadgets;
    bool HasMarker(AgentId agentId, uint32_t kind) override { return markers.count({agentId, kind}) != 0; }
    // A marker is held once per agent and kind, while its value follows the latest call: adding
    // the same pair with 5 and then 7 leaves one marker with value 7. Removing a marker leaves its
    // entry in markerValues, so a test can still see what it was added with.
    void AddMarker(AgentId agentId, uint32_t kind, uint32_t value) override {
        markers.insert({agentId, kind});
        markerValues[{agentId, kind}] = value;
    }
    void RemoveMarker(AgentId agentId, uint32_t kind) override { markers.erase({agentId, kind}); }
    // Erasing invalidates the iterator at the erased entry, so the loop continues from the one
    // erase returns and steps forward itself just when the entry is kept.
    void RemoveAgentMarkers(AgentId agentId) override {
        for (auto it = markers.begin(); it != markers.end();)
            it = it->first == agentId ? markers.erase(it) : std::next(it);
    }
    void AnnotateCrash(const wchar* line) override { crashLines.emplace_back(line); }
    uint32_t SelectedCraftingStation() override { return station; }
    void AddChatLine(uint32_t channel, uint32_t kind, const wchar* codedText) override {
        chatLines.push_back({channel, kind, codedText});
    }
    // Reading a value that was not set gives 0 and also creates its entry, so the size of
    // prefValues may grow through reads alone.
    uint32_t GetPrefValue(uint32_t value) override { return prefValues[value]; }
    void SetPrefValue(uint32_t value, uint32_t bits) override { prefValues[value] = bits; }
    bool IsPvpMap() override { return pvpMap; }
    bool IsInPvpGame() override { return pvpMap; }
    bool IsPvpEquipmentLocked() override { return pvpEquipmentLocked; }
    uint32_t GetMapType() override { return mapType; }
    uint32_t GetMapFlags() override { return mapFlags; }

    struct ChatLine {
        uint32_t channel;
        uint32_t kind;
        std::u16string text;
    };
    // The counter is raised before use, so the first handle is 1. Freed handles are not given out
    // again: after freeing 2, the next marker is still 3. The kind is stored as a float beside the
    // coordinates, which is exact up to 16777216.
    uint32_t CreateMapMarker(const float position[3], uint32_t kind, const Content::IContentDef*) override {
        mapMarkers[++lastMapMarker] = {position[0], position[1], position[2], static_cast<float>(kind)};
        return lastMapMarker;
    }
    void FreeMapMarker(uint32_t marker) override { mapMarkers.erase(marker); }
    void PostDebugLine(const wchar* codedText) override { debugLines.emplace_back(codedText); }
    void RefreshQuestFloorRoute(uint32_t redirectorMarker, const float*) override {
        floorRoutes.push_back(redirectorMarker);
    }
    bool IsInClientParty(const CharClient::CPlayer* player) override { return party.count(player) != 0; }

    // A plain pointer to text the host doesn't own; whatever a test puts here must stay alive as
    // long as the host may be asked for it.
    const wchar* logName = u"";
    // Borrowed: the host sends through it but doesn't release it. While it is null, messages are
    // recorded in sent.
    MsgConn* conn = nullptr;
    uint32_t station = CharClient::CRAFTING_DISCIPLINE_NONE;
    std::vector<std::vector<uint8_t>> sent;
    std::vector<uint32_t> saves;
    std::set<std::pair<AgentId, uint32_t>> markers;
    // The value each marker was added with.
    std::map<std::pair<AgentId, uint32_t>, uint32_t> markerValues;
    std::vector<std::u16string> crashLines;
    std::vector<ChatLine> chatLines;
    std::map<uint32_t, uint32_t> prefValues;
    bool pvpMap = false;
    bool pvpEquipmentLocked = false;
    uint32_t mapType = CharClient::CHAR_MAP_TYPE_NONE;
    uint32_t mapFlags = 0;
    // Map markers by handle: x, y, z and the kind.
    std::map<uint32_t, std::vector<float>> mapMarkers;
    uint32_t lastMapMarker = 0;
    std::vector<std::u16string> debugLines;
    // The redirector marker of each floor route asked for.
    std::vector<uint32_t> floorRoutes;
    // The players in the local user's party.
    std::set<const CharClient::CPlayer*> party;
};

// The host with a map layout that a test builds: continents of maps, the
// first continent the current one. A map is made the first time it is
// placed (with its definition's flags) and listed once more each further
// time, as a map on several floors is.
class CLayoutHost : public CHost {
public:
    // The flags count just on the first placement. Placing map 1 with flags 0x81 and again without
    // any keeps 0x81 and lists the same layout twice. The returned layout may be edited further,
    // and the edits show in each listing because the continents hold pointers to it.
    Content::CMapLayoutMap* PlaceMap(uint32_t continent, uint32_t mapId, uint32_t flags = 0) {
        CMap* map = Find(mapId);
        if (!map) {
            map = &m_maps.emplace_back();
            map->def.m_header.m_contentType = Content::CMapDef::TYPE;
            map->def.m_DataId = mapId;
            map->def.m_Flags = flags;
            map->layout.m_Name = {&map->def.m_header, 0};
        }
        // Grows up to the index asked for, so placing a first map on continent 2 also creates
        // continents 0 and 1, both empty.
        if (m_continents.size() <= continent)
            m_continents.resize(continent + 1);
        m_continents[continent].push_back(&map->layout);
        return &map->layout;
    }
    // A task of the map with its sub-region definition; 0 gives a task
    // without one.
    void AddTask(uint32_t mapId, uint32_t subRegionDataId) {
        // The map must have been placed already, since the result of Find is used without a null
        // check.
        CMap* map = Find(mapId);
        Content::CMapLayoutPacingTask& task = m_tasks.emplace_back();
        if (subRegionDataId) {
            // A new definition is made for each call, even for a data id used before. Two maps
            // that share sub-region 3 therefore hold two objects with the same id, and a caller
            // that wants each task once has to compare ids, not pointers.
            Content::CTaskSubRegionCommonDef& def = m_subRegions.emplace_back();
            def.m_header.m_contentType = Content::CTaskSubRegionCommonDef::TYPE;
            def.m_DataId = subRegionDataId;
            task.m_CommonSubRegionDef = {&def.m_header, 0};
        }
        map->tasks.push_back(&task);
        // Set again after each addition because push_back may move the vector's storage, which
        // would leave the layout pointing at the old block with the old count.
        map->layout.m_PacingTask = {map->tasks.data(), static_cast<uint32_t>(map->tasks.size())};
    }
    // A skill challenge of the map with its progress key (a literal).
    void AddChallenge(uint32_t mapId, const wchar* key) {
        CMap* map = Find(mapId);
        Content::CMapLayoutSkillChallenge& challenge = m_challenges.emplace_back();
        // Keeps the pointer to the key, not its text, which is why the key has to outlive the
        // host. The hash is stored next to it so that the name is complete for lookups by hash or
        // by text.
        challenge.m_ProgressBitMaskBit = {key, ContentHashName(key)};
        map->challenges.push_back(&challenge);
        map->layout.m_SkillChallenge = {map->challenges.data(), static_cast<uint32_t>(map->challenges.size())};
    }
    const Content::IContentDef* MapDef(uint32_t mapId) {
        CMap* map = Find(mapId);
        return map ? &map->def.m_header : nullptr;
    }

    // Compares addresses, not data ids, so a definition made elsewhere is not found even if it
    // carries the id of a placed map. Definitions from MapDef are the ones that match.
    const Content::CMapLayoutMap* FindLayoutMap(const Content::IContentDef* mapDef) override {
        for (CMap& map : m_maps)
            if (&map.def.m_header == mapDef)
                return &map.layout;
        return nullptr;
    }
    // Without world the loop ends after continent 0. With maps 1, 2, 4 and 1 again on the first
    // continent and map 3 on the second, fn is called four times without world and five times with
    // it. Maps are not filtered by flags or made unique here; that is left to fn.
    void ForEachLayoutMap(bool world, void (*fn)(void*, const Content::CMapLayoutMap*), void* context) override {
        for (size_t c = 0; c < m_continents.size() && (world || c == 0); ++c)
            for (const Content::CMapLayoutMap* map : m_continents[c])
                fn(context, map);
    }

private:
    // The layout points at the definition beside it and at the storage of the two lists, so a map
    // must stay where it was made; a copy would still point into the first one.
    struct CMap {
        Content::CMapDef def{};
        Content::CMapLayoutMap layout{};
        std::vector<const Content::CMapLayoutPacingTask*> tasks;
        std::vector<const Content::CMapLayoutSkillChallenge*> challenges;
    };
    CMap* Find(uint32_t mapId) {
        for (CMap& map : m_maps)
            if (map.def.m_DataId == mapId)
                return &map;
        return nullptr;
    }

    // Deques, because adding at the end leaves earlier elements at their addresses. Layouts, task
    // lists and continents hold pointers into these four, which a vector would break when it
    // grows.
    std::deque<CMap> m_maps;
    std::deque<Content::CMapLayoutPacingTask> m_tasks;
    std::deque<Content::CTaskSubRegionCommonDef> m_subRegions;
    std::deque<Content::CMapLayoutSkillChallenge> m_challenges;
    std::vector<std::vector<const Content::CMapLayoutMap*>> m_continents;
};

// A context installed as the thread's for the scope, with the host.
class CContextScope {
public:
    CContextScope() : m_context(new CharClient::CContext) { CharClientContextSet(m_context); }
    ~CContextScope() {
        // The context is emptied while it is still the thread's, so teardown code that looks the
        // context up can still find it. It is then uninstalled before the delete, so the thread
        // isn't left with a pointer to freed memory.
        m_context->DestroyAll();
        CharClientContextSet(nullptr);
        delete m_context;
    }
    CContextScope(const CContextScope&) = delete;
    CContextScope& operator=(const CContextScope&) = delete;
    CharClient::CContext* operator->() const { return m_context; }
    CharClient::CContext* Get() const { return m_context; }

private:
    CharClient::CContext* m_context;
};

// The two texts the combat log builds its lines from, in an English text
// pack, and any further texts a test adds; text ids are four to a file.
class CCombatTexts {
public:
    static constexpr uint32_t PER_FILE = 4;
    // Resets the cache before giving it the new source, so texts from an earlier source don't
    // linger. The two texts are just noted here; they can't be looked up until a test calls
    // Install.
    CCombatTexts() {
        TextCacheReset();
        TextCacheSetFileSource(&source);
        Add(49780, u"%num1%");
        Add(49787, u"%str1%");
    }
    ~CCombatTexts() {
        // Everything that may still depend on the source is let go before the source is unset. The
        // source member itself lives until this body has ended.
        TextBuffersRecycle();
        TextCacheReset();
        TextCacheSetFileSource(nullptr);
    }
    CCombatTexts(const CCombatTexts&) = delete;
    CCombatTexts& operator=(const CCombatTexts&) = delete;

    // Adds a text; call Install once every text is added.
    void Add(uint32_t textId, const wchar* text) { m_texts[textId] = text; }
    void Install() {
        uint32_t files = 0;
        // The map is ordered by id, so the last pass leaves the highest file index plus one. With
        // 49787 as the largest id that is 49787 / 4 + 1 = 12447.
        for (const auto& [id, text] : m_texts)
            files = id / PER_FILE + 1;
        // Names are indexed by file number, so the files without texts need an entry too and keep
        // this placeholder.
        m_names.assign(files, std::u16string(u"-"));
        std::map<uint32_t, std::vector<TextStringSource>> byFile;
        for (const auto& [id, text] : m_texts) {
            std::vector<TextStringSource>& strings = byFile[id / PER_FILE];
            // Fills the file up to four entries at its first text and changes nothing at later
            // ones. Text 49787 goes to file 12446, entry 3, and the other three entries stay empty
            // unless they are added.
            strings.resize(PER_FILE, TextStringSource{u"", 0, false});
            strings[id % PER_FILE] = TextStringSource{text.c_str(), 0, false};
        }
        for (const auto& [file, strings] : byFile) {
            std::u16string name = u"t";
            for (char c : std::to_string(file))
                name += static_cast<char16_t>(c);
            m_names[file] = name;
            source.files[m_names[file]].bytes = TextTest::StringFile(strings);
        }
        // The pointers are collected after the last name is set, because assigning a name can move
        // its characters.
        std::vector<const wchar*> names;
        for (const std::u16string& name : m_names)
            names.push_back(name.c_str());
        TextCacheAddLanguage(0, PER_FILE, names);
        TextSetLanguage(0);
    }
    // The file that holds a text, to delay it.
    TextTest::CMemorySource::File& FileOf(uint32_t textId) { return source.files[m_names[textId / PER_FILE]]; }

    TextTest::CMemorySource source;

private:
    std::map<uint32_t, std::u16string> m_texts;
    std::vector<std::u16string> m_names;
};

// A content context over one pool with its lookups by data id too.
class CPoolContent final : public ContentTest::CPoolContext {
public:
    explicit CPoolContent(Content::CPool* pool) : CPoolContext(pool), m_pool(pool) {}
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        return m_pool->FindByDataId(type, dataId);
    }

private:
    Content::CPool* m_pool;
};

// The whole contents of a file.
inline std::string ReadFile(const char* path) {
    // Binary mode keeps line endings as they are on disk. A file that can't be opened gives an
    // empty string, the same as an empty file, so a caller that must tell them apart has to check
    // for itself.
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Content of progress definitions made on demand: counters (every
// lifetime) by name or data id, installed as the content context for the
// scope.
class CProgressContent final : public Content::IContext {
public:
    CProgressContent() { ContentContextSet(this); }
    ~CProgressContent() override { ContentContextSet(nullptr); }
    CProgressContent(const CProgressContent&) = delete;
    CProgressContent& operator=(const CProgressContent&) = delete;

    Content::CProgressDef* Add(const std::u16string& name, uint32_t dataType = Content::PROGRESS_DATA_TYPE_COUNTER,
                               uint32_t lifetimes = 0x7FF) {
        auto def = std::make_unique<Content::CProgressDef>();
        // Each name is allocated on its own because the definition keeps a pointer to its
        // characters. Held directly in the vector, a short string would move its characters when
        // the vector grows.
        m_names.push_back(std::make_unique<std::u16string>(name));
        def->m_header.m_contentType = Content::CProgressDef::TYPE;
        def->m_header.m_name.full = m_names.back()->c_str();
        // Taken before the definition is stored, so ids run from 1 and each is the index plus one,
        // which FindByDataId relies on. Definitions must therefore not be removed or reordered.
        def->m_DataId = static_cast<uint32_t>(m_defs.size()) + 1;
        def->m_DataType = dataType;
        def->m_Lifetime = lifetimes;
        Content::CProgressDef* raw = def.get();
        // Adding a name a second time makes the name lead to the new definition, while the earlier
        // one remains reachable by its data id.
        m_byName[name] = raw;
        m_defs.push_back(std::move(def));
        return raw;
    }
    const Content::IContentDef* FindByName(uint32_t type, const Content::NameKey& name) override {
        const auto found = name.str ? m_byName.find(name.str) : m_byName.end();
        return type == Content::CProgressDef::TYPE && found != m_byName.end() ? &found->second->m_header : nullptr;
    }
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        // Id 0 has to be refused here, since subtracting one from it below would wrap to a huge
        // index.
        if (type != Content::CProgressDef::TYPE || dataId == 0 || dataId > m_defs.size())
            return nullptr;
        return &m_defs[dataId - 1]->m_header;
    }
    // Sets one lifetime's count of the named counter, made when needed.
    void SetCount(CharClient::CPlayer* player, const std::u16string& name, uint32_t lifetime, uint32_t value) {
        const auto found = m_byName.find(name);
        Content::CProgressDef* def = found != m_byName.end() ? found->second : Add(name);
        const CharClient::CProgress* progress = player->GetProgressMgr()->GetProgress(def->m_DataId);
        uint32_t counts[CharClient::PROGRESS_LIFETIMES];
        // SetProgressCounts is given the counts of all lifetimes at once, so the present ones are
        // read first and a single one replaced; otherwise setting one would zero the others. A
        // player without this progress starts from zeros. The lifetime must be below
        // PROGRESS_LIFETIMES.
        for (uint32_t i = 0; i < CharClient::PROGRESS_LIFETIMES; ++i)
            counts[i] = progress ? progress->GetCount(i) : 0;
        counts[lifetime] = value;
        player->GetProgressMgr()->SetProgressCounts(def, counts, CharClient::PROGRESS_LIFETIMES);
    }

    // The skill point definition: a bit mask over the given entry keys,
    // kept in lifetime 3 only, of which completeCount complete it.
    Content::CProgressDef* AddSkillPoints(const std::vector<std::u16string>& keys, int32_t completeCount = 0) {
        static const Content::TypeRecord s_bitRecord{Content::CONTENT_TYPE_NONE, u"Bit", 0, 0, nullptr, 0, nullptr};
        Content::CProgressDef* def =
            Add(u"Vlm.Common.Progress.Progress Skill Points", Content::PROGRESS_DATA_TYPE_BIT_MASK, 1u << 3);
        // Both arrays get their full size before any address is taken, since a later resize could
        // move the entries the pointers refer to. There is one mask for the whole object, so a
        // second call would rewrite the one the first definition uses.
        m_skillBits.resize(keys.size());
        m_skillBitPtrs.resize(keys.size());
        for (size_t i = 0; i < keys.size(); ++i) {
            m_names.push_back(std::make_unique<std::u16string>(keys[i]));
            m_skillBits[i].m_Name = {m_names.back()->c_str(), ContentHashName(m_names.back()->c_str())};
            m_skillBitPtrs[i] = &m_skillBits[i];
        }
        m_skillMask.m_record = &s_bitRecord;
        m_skillMask.m_CompleteCount = completeCount;
        m_skillMask.m_Bit.data = m_skillBitPtrs.data();
        m_skillMask.m_Bit.count = static_cast<uint32_t>(keys.size());
        def->m_DataTypePart = &m_skillMask;
        m_skillPoints = def;
        return def;
    }
    // Sets the player's skill point entry states (bit i: entry i done).
    void SetSkillPointStates(CharClient::CPlayer* player, std::vector<uint32_t> words) {
        // Rounds up to whole 32-bit words: 32 entries take one word, 33 take two. Missing words
        // are added as zeros, meaning not done, and surplus ones are cut off.
        words.resize((m_skillBits.size() + 31) / 32);
        player->GetProgressMgr()->SetProgressBitMasks(m_skillPoints, words.data(), static_cast<uint32_t>(words.size()));
    }

private:
    std::vector<std::unique_ptr<Content::CProgressDef>> m_defs;
    std::vector<std::unique_ptr<std::u16string>> m_names;
    std::vector<Content::CProgressBitMaskBit> m_skillBits;
    std::vector<const Content::CProgressBitMaskBit*> m_skillBitPtrs;
    Content::CProgressBitMask m_skillMask{};
    Content::CProgressDef* m_skillPoints = nullptr;
    std::map<std::u16string, Content::CProgressDef*> m_byName;
};

}  // namespace CharTest
