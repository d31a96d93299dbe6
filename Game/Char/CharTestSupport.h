#pragma once
// Test helpers: an agent without a world, the character it makes through
// the context's factory, and a host that records what the module sends and
// marks.

#include "Engine/Agent/Agent.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharMsgs.h"
#include "Services/Msg/MsgPack.h"

#include <cstring>
#include <map>
#include <string>
#include <set>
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
    void Signal(uint32_t, const AgentBehavior*) override {}
    void SignalImmediate(uint32_t, const AgentBehavior*) override {}
    AgentId GetAgentId() override { return m_id; }
    const AgentBehavior* GetActiveCommandBehavior() override { return nullptr; }
    uint32_t GetCreationWord() override { return m_word; }
    void GetFacing(Vec3* out) override { *out = Vec3{1.0f, 0.0f, 0.0f}; }
    float GetFacingAngle() override { return 0.0f; }
    float GetHeight() override { return 2.0f; }
    void GetVelocity(Vec3* out) override { *out = Vec3{}; }
    uint32_t GetMedium() override { return 0; }
    Agent::IAgentNotify* GetNotify() override { return nullptr; }
    void GetPosition(Point3f* out) override { *out = position; }
    void GetInterpolatedPosition(Point3f* out) override { *out = position; }
    void GetCenter(Point3f* out) override { *out = position; }
    void GetInterpolatedCenter(Point3f* out) override { *out = position; }
    float GetRadius() override { return 1.0f; }
    EAgentType GetAgentType() override { return 0; }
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

private:
    AgentId m_id;
    uint32_t m_word;
    uint32_t m_category;
    TRef<Agent::IAgent>* m_refFirst = nullptr;
};

constexpr uint32_t PlayerWord(uint32_t playerId) {
    return 0x30000000u | playerId;
}
constexpr uint32_t MonsterWord(uint32_t speciesId) {
    return 0x20000000u | speciesId;
}

// The wire bytes the game channel's send schema makes of a message record;
// empty when the channel has no schema of the record's id and size.
inline std::vector<uint8_t> PackGameMessage(const void* message, uint32_t bytes) {
    uint16_t msgId = 0;
    if (bytes < sizeof(msgId))
        return {};
    memcpy(&msgId, message, sizeof(msgId));
    uint32_t maxRecv = 0;
    Msg::IMsgChannel* channel = MsgChannelFind(MSG_PROTOCOL_GAME, 0, &maxRecv);
    MsgFieldDef* schema = channel ? channel->GetSend(msgId) : nullptr;
    std::vector<uint8_t> out;
    if (schema && MsgSchemaPrepare(schema)->defSize == bytes) {
        TFArray<uint8_t> buffer;
        uint32_t wire = 0;
        if (const uint8_t* packed = MsgPackToBuffer(&buffer, schema, message, bytes, &wire))
            out.assign(packed, packed + wire);
    }
    if (channel)
        MsgChannelRelease(channel);
    return out;
}

// Records the messages sent (as the wire carries them), the markers and the
// saves asked for; with a connection set, sends through it instead.
class CHost : public CharClient::ICharHost {
public:
    CHost() {
        CharClient::CharRegisterMsgs();
        CharClient::CharSetHost(this);
    }
    ~CHost() override { CharClient::CharSetHost(nullptr); }
    CHost(const CHost&) = delete;
    CHost& operator=(const CHost&) = delete;

    void SendGameMessage(const void* message, uint32_t bytes) override {
        if (conn)
            MsgSendRaw(conn, bytes, message);
        else
            sent.push_back(PackGameMessage(message, bytes));
    }
    void SaveAccountPrefs(uint32_t delayMs) override { saves.push_back(delayMs); }
    bool IsDemo() override { return false; }
    const wchar* CombatLogName() override { return logName; }
    bool HasMarker(AgentId agentId, uint32_t kind) override { return markers.count({agentId, kind}) != 0; }
    void AddMarker(AgentId agentId, uint32_t kind, uint32_t) override { markers.insert({agentId, kind}); }
    void RemoveMarker(AgentId agentId, uint32_t kind) override { markers.erase({agentId, kind}); }
    void RemoveAgentMarkers(AgentId agentId) override {
        for (auto it = markers.begin(); it != markers.end();)
            it = it->first == agentId ? markers.erase(it) : std::next(it);
    }
    void AnnotateCrash(const wchar* line) override { crashLines.emplace_back(line); }
    uint32_t SelectedCraftingStation() override { return station; }
    void AddChatLine(uint32_t channel, uint32_t kind, const wchar* codedText) override {
        chatLines.push_back({channel, kind, codedText});
    }
    uint32_t GetPrefValue(uint32_t value) override { return prefValues[value]; }
    void SetPrefValue(uint32_t value, uint32_t bits) override { prefValues[value] = bits; }
    bool IsPvpMap() override { return pvpMap; }

    struct ChatLine {
        uint32_t channel;
        uint32_t kind;
        std::u16string text;
    };

    const wchar* logName = u"";
    MsgConn* conn = nullptr;
    uint32_t station = CharClient::CRAFTING_DISCIPLINE_NONE;
    std::vector<std::vector<uint8_t>> sent;
    std::vector<uint32_t> saves;
    std::set<std::pair<AgentId, uint32_t>> markers;
    std::vector<std::u16string> crashLines;
    std::vector<ChatLine> chatLines;
    std::map<uint32_t, uint32_t> prefValues;
    bool pvpMap = false;
};

// A context installed as the thread's for the scope, with the host.
class CContextScope {
public:
    CContextScope() : m_context(new CharClient::CContext) { CharClientContextSet(m_context); }
    ~CContextScope() {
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

}  // namespace CharTest
