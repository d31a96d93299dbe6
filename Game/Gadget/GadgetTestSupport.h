#pragma once
// Test helpers of the gadget module: a static agent class that the agent
// world builds for gadget and attack-target agents, a scope with a started
// agent world and the gadget context in its slot, creation records and
// orders as the server sends them, and the wire bytes of the messages.

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Agent/AgentObjects.h"
#include "Engine/Agent/AgentWorld.h"
#include "Game/Gadget/GadgetClient.h"
#include "Services/Msg/MsgTestConn.h"
#include "Tests/Support/LogLines.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace GadgetTest {

using Bytes = std::vector<uint8_t>;

// The rotation the next static agent starts with.
inline Vec3& NextRotation() {
    static Vec3 s_rotation{};
    return s_rotation;
}

// A static agent without a collider: position, rotation and sequence as
// the test sets them.
class CStaticAgent final : public Agent::TAgent<Agent::IAgentStatic> {
public:
    CStaticAgent(Agent::CWorld* world, const Agent::AgentCreateParams& p, const AgentBehavior& behavior)
        : TAgent(world, p.agentId, p.agentType, AGENT_CATEGORY_STATIC, p.creationWord, p.agentFlags, p.radius, 0.0f),
          position(p.position),
          rotation(NextRotation()) {
        Register();
        if (Agent::IAgentFactoryNotify* factory = AgentGetFactory(p.agentType))
            m_notify = factory->OnAgentCreate(this, &behavior);
        if (m_notify)
            m_notify->OnAgentCreated();
    }
    void DestroyNow() override { OnColliderDestroyed(); }
    // Hands the agent another notify object; returns the one it held.
    Agent::IAgentNotify* SwapNotify(Agent::IAgentNotify* notify) {
        std::swap(m_notify, notify);
        return notify;
    }

    void GetFacing(Vec3* out) override { *out = Vec3{1, 0, 0}; }
    float GetFacingAngle() override { return 0.0f; }
    float GetHeight() override { return height; }
    void GetVelocity(Vec3* out) override { *out = Vec3{}; }
    uint32_t GetMedium() override { return 0; }
    void GetPosition(Point3f* out) override { *out = position; }
    void GetInterpolatedBodyPosition(Point3f* out) override { *out = body; }
    Agent::IAgentStatic* AsStatic() override { return this; }

    void MoveOnRail(Agent::CAgentPath*, uint32_t, const AgentBehavior*) override {}
    void MoveToPointRotTimed(const Point3f&, const Vec3&, uint32_t, uint32_t, const AgentBehavior*) override {}
    void SetRotationCommand(const Vec3&, uint32_t, const AgentBehavior*) override {}
    void SetSequenceCommand(uint32_t, uint32_t, uint32_t, const AgentBehavior*) override {}
    uint64_t GetPropId() override { return 0x1234; }
    uint64_t GetStaticKey() override { return 0x5678; }
    void GetRotation(Vec3* out) override { *out = rotation; }
    float GetCollisionFileScale() override { return 1.0f; }
    bool GetCollisionFile(wchar path[FILE_ID_PATH_CHARS]) override {
        path[0] = 0;
        return collisionFile && FileMakeIdPath(collisionFile, path);
    }
    const wchar* GetName(wchar* out, uint32_t chars) override {
        out[0] = 0;
        if (name.empty())
            return nullptr;
        StrCopy(out, name.c_str(), chars);
        return out;
    }
    uint64_t GetSequence() override { return sequence; }
    bool IsObstacle() override { return false; }
    bool HasRailMotion() override { return false; }
    uint32_t TestPropFlag(uint32_t, uint32_t, uint32_t* out) override {
        *out = 0;
        return 0;
    }

    // Hands an order record to the agent's notify object, as a command does.
    void Order(const Bytes& record) {
        AgentBehavior behavior{};
        AgentBehaviorSetData(&behavior, static_cast<uint32_t>(record.size()), record.data());
        if (auto* notify = dynamic_cast<Agent::IAgentStaticNotify*>(m_notify))
            notify->OnSignal(0, &behavior);
        AgentBehaviorFree(&behavior);
    }

    Point3f position;
    Vec3 rotation;
    Point3f body{};
    float height = 2.0f;
    uint64_t sequence = 99;
    std::u16string name;  // the agent's own name, empty for none
    FileId collisionFile = 0;  // the collision file its creation named, 0 for none
};

inline Agent::CAgentBase* CreateStaticAgent(Agent::CWorld* world, const Agent::AgentCreateParams& params,
                                            const AgentBehavior& behavior) {
    return new CStaticAgent(world, params, behavior);
}

// The settable millisecond clock of TimeGetMs.
inline uint32_t& ClockMs() {
    static uint32_t s_ms = 1;
    return s_ms;
}
inline uint32_t Clock() {
    return ClockMs();
}

// The Error lines logged while it lives.
using CErrorLog = TestSupport::CLogLines;

// A client prop context whose agent world is started, with the gadget
// context in its slot, the messages registered and the clock set.
class CScope {
public:
    CScope() {
        GadgetClientRegisterMsgs();
        Agent::AgentSetClassCreate(AGENT_CATEGORY_STATIC, CreateStaticAgent);
        void*& slot = PropContextGet()->slot[PROP_SLOT_GADGET_CLIENT];
        if (!slot) {
            slot = GadgetClientContextCreate();
            m_owned = true;
        }
        AgentWorldStart();
        ClockMs() = 1000;
        TimeSetTestClock(Clock);
    }
    ~CScope() {
        TimeSetTestClock(nullptr);
        AgentWorldStop();
        if (m_owned) {
            void*& slot = PropContextGet()->slot[PROP_SLOT_GADGET_CLIENT];
            void* context = slot;
            slot = nullptr;
            GadgetClientContextDestroy(context);
        }
        Agent::AgentSetClassCreate(AGENT_CATEGORY_STATIC, nullptr);
    }
    CScope(const CScope&) = delete;
    CScope& operator=(const CScope&) = delete;

    GadgetClient::IContext* Context() const { return GadgetClientContext(); }
    Agent::CWorld* World() const { return AgentWorldGet(); }

    // An agent made as the static creation command makes it.
    CStaticAgent* Create(AgentId id, EAgentType agentType, uint32_t gadgetType, const Bytes& record) {
        const Agent::AgentCreateParams params{id,  gadgetType, agentType, AGENT_FLAG_CREATED, 1.0f,
                                              Point3f{10, 20, 30, 0}, nullptr};
        AgentBehavior behavior{};
        AgentBehaviorSetData(&behavior, static_cast<uint32_t>(record.size()), record.data());
        World()->PrepareAgentSlot(id);
        auto* agent = static_cast<CStaticAgent*>(CreateStaticAgent(World(), params, behavior));
        AgentBehaviorFree(&behavior);
        return agent;
    }
    CStaticAgent* Gadget(AgentId id, uint32_t gadgetType, const Bytes& record) {
        return Create(id, AGENT_TYPE_GADGET, gadgetType, record);
    }
    GadgetClient::IGadget* Get(AgentId id) const { return Context()->GetGadget(id); }

private:
    MsgTest::CScope m_scope;
    bool m_owned = false;
};

inline void Put(Bytes* out, uint64_t value, uint32_t bytes) {
    for (uint32_t i = 0; i < bytes; ++i)
        out->push_back(static_cast<uint8_t>(value >> (8 * i)));
}
inline void PutFloat(Bytes* out, float value) {
    uint32_t bits;
    memcpy(&bits, &value, 4);
    Put(out, bits, 4);
}

// The common 49 bytes of a creation record.
struct Common {
    uint32_t animTimeMs = 250;
    uint32_t attachAgentId = 0;
    uint8_t clientFlags = 0;
    uint32_t flags = 0;
    float healthCurr = 0.0f;
    float healthMax = 0.0f;
    float healthRate = 0.0f;
    float interactRadius = 120.0f;
    uint32_t interactText = 0;
    const char16_t* textName = u"";
};

inline Bytes Record(const Common& c = {}) {
    Bytes out;
    Put(&out, c.animTimeMs, 4);
    Put(&out, c.attachAgentId, 4);
    Put(&out, c.clientFlags, 1);
    Put(&out, c.flags, 4);
    PutFloat(&out, c.healthCurr);
    PutFloat(&out, c.healthMax);
    PutFloat(&out, c.healthRate);
    PutFloat(&out, c.interactRadius);
    Put(&out, c.interactText, 4);
    bool ended = false;
    for (uint32_t i = 0; i < GadgetClient::GADGET_TEXT_NAME_CHARS; ++i) {
        ended = ended || !c.textName[i];
        Put(&out, ended ? 0 : c.textName[i], 2);
    }
    return out;
}

// A record of the kind's size: the common bytes and the kind's own.
inline Bytes KindRecord(uint32_t gadgetType, const Common& c = {}) {
    Bytes out = Record(c);
    const uint32_t sizes[17] = {49, 49, 62, 54, 50, 58, 58, 53, 58, 49, 49, 49, 51, 49, 49, 49, 57};
    out.resize(gadgetType < 17 ? sizes[gadgetType] : 49, 0);
    return out;
}

inline Bytes AttackTargetRecord(uint32_t ownerAgentId, uint8_t active, uint64_t bone) {
    Bytes out;
    Put(&out, ownerAgentId, 4);
    Put(&out, active, 1);
    Put(&out, bone, 8);
    return out;
}

inline Bytes OrderByte(uint8_t order, uint8_t value) {
    return Bytes{order, value};
}
inline Bytes OrderFloat(uint8_t order, float value) {
    Bytes out{order};
    PutFloat(&out, value);
    return out;
}

// A message: its id and its fields as pieces of little-endian bytes.
inline Bytes Wire(uint16_t msgId, std::initializer_list<Bytes> fields) {
    Bytes out;
    Put(&out, msgId, 2);
    for (const Bytes& f : fields)
        out.insert(out.end(), f.begin(), f.end());
    return out;
}
inline Bytes U32(uint32_t v) {
    Bytes out;
    Put(&out, v, 4);
    return out;
}
inline Bytes U8(uint8_t v) {
    return Bytes{v};
}
inline Bytes F32(float v) {
    Bytes out;
    PutFloat(&out, v);
    return out;
}
// A wire string: the characters, then the terminator.
inline Bytes Str(const std::u16string& text) {
    Bytes out;
    for (char16_t c : text)
        Put(&out, c, 2);
    Put(&out, 0, 2);
    return out;
}

}  // namespace GadgetTest
