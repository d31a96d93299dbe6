#pragma once
// Test helpers: a client prop context with a started agent world, a test
// agent class for each category behind the creation commands, a recording
// observer and its factory, and a sender that keeps what it was given.

#include "Engine/Agent/Agent.h"
#include "Engine/Agent/AgentCommandKinds.h"
#include "Engine/Agent/AgentMsg.h"
#include "Engine/Agent/AgentWorld.h"
#include "Core/Platform/Common/Log.h"
#include "Services/Msg/MsgTestConn.h"

#include <string>
#include <vector>

namespace AgentTest {

using namespace Agent;

// What the observers of every test agent heard, in order.
inline std::vector<std::string>& Events() {
    static std::vector<std::string> s_events;
    return s_events;
}

class CRecordingNotify final : public IAgentNotify {
public:
    explicit CRecordingNotify(AgentId id) : m_id(std::to_string(id)) {}
    void Say(const std::string& what) { Events().push_back(m_id + ":" + what); }
    void OnAgentCreated() override { Say("created"); }
    void OnAgentEnterWorld() override { Say("enter"); }
    void OnAgentLeaveWorld() override { Say("leave"); }
    void OnAgentDestroy() override {
        Say("destroy");
        delete this;
    }
    void OnCommandReplaced(uint32_t, const AgentBehavior* b) override { Say("replaced " + Id(b)); }
    void OnCommandBegin(uint32_t, const AgentBehavior* b) override { Say("begin " + Id(b)); }
    void OnCommandEnd(uint32_t, const AgentBehavior* b) override { Say("end " + Id(b)); }
    void OnAbort(uint32_t) override { Say("abort"); }
    void OnAction(const Vec3&, uint32_t ms, uint32_t, const AgentBehavior* b) override {
        Say("action " + Id(b) + " " + std::to_string(ms));
    }
    void OnEffect(uint32_t, const AgentBehavior* b) override { Say("effect " + Id(b)); }
    void OnSignal(uint32_t, const AgentBehavior* b) override { Say("signal " + Id(b)); }

    static std::string Id(const AgentBehavior* b) { return std::to_string(b ? b->id & 0x7FFFFFFF : 0); }

private:
    std::string m_id;
};

class CTestFactory : public IAgentFactoryNotify {
public:
    IAgentNotify* OnAgentCreate(IAgent* agent, const AgentBehavior*) override {
        return new CRecordingNotify(agent->GetAgentId());
    }
};

// An agent of any category without a collider: what the three agent
// classes do with the world, and nothing of their own.
class CTestAgent : public TAgent<IAgent> {
public:
    CTestAgent(CWorld* world, const AgentCreateParams& p, uint32_t category, const AgentBehavior& behavior)
        : TAgent(world, p.agentId, p.agentType, category, p.creationWord, p.agentFlags, p.radius, 0.0f),
          m_position(p.position) {
        Register();
        if (IAgentFactoryNotify* factory = AgentGetFactory(p.agentType))
            m_notify = factory->OnAgentCreate(this, &behavior);
        if (m_notify)
            m_notify->OnAgentCreated();
    }
    ~CTestAgent() override {
        if (m_notify)
            m_notify->OnAgentDestroy();
    }

    void DestroyNow() override {
        m_agentFlags |= AGENT_FLAG_DESTROYING;
        ClearCommands();
        OnColliderDestroyed();
    }
    bool IsControlled() const override { return m_controlled; }
    void SetControlledMark(bool on) override { m_controlled = on; }
    void SetClientControl(uint32_t layer, bool on) override { m_clientControl[layer] = on; }
    bool ValidateCommand(CCommand*) override { return true; }
    void OnCommandKind(CCommand* command, bool finish) override {
        Events().push_back(std::to_string(m_agentId) + (finish ? ":finish " : ":kind ") +
                           std::to_string(command->m_type));
        if (!finish)
            command->SendToServer();
    }
    void GetPositionAndVelocity(Point3f* position, Vec3* velocity) override {
        *position = m_position;
        *velocity = Vec3{1.0f, 2.0f, 3.0f};
    }

    uint32_t GetCategory() override { return m_category; }
    void GetFacing(Vec3* out) override { *out = Vec3{1.0f, 0.0f, 0.0f}; }
    float GetFacingAngle() override { return 0.0f; }
    float GetHeight() override { return 2.0f; }
    void GetVelocity(Vec3* out) override { *out = Vec3{}; }
    uint32_t GetMedium() override { return 0; }
    void GetPosition(Point3f* out) override { *out = m_position; }

    Point3f m_position;
    bool m_controlled = false;
    bool m_clientControl[2] = {true, true};
};

template <uint32_t CATEGORY>
CAgentBase* CreateTestAgent(CWorld* world, const AgentCreateParams& params, const AgentBehavior& behavior) {
    return new CTestAgent(world, params, CATEGORY, behavior);
}

inline void InstallTestClasses() {
    AgentSetClassCreate(AGENT_CATEGORY_CHAR, CreateTestAgent<AGENT_CATEGORY_CHAR>);
    AgentSetClassCreate(AGENT_CATEGORY_DYNAMIC, CreateTestAgent<AGENT_CATEGORY_DYNAMIC>);
    AgentSetClassCreate(AGENT_CATEGORY_STATIC, CreateTestAgent<AGENT_CATEGORY_STATIC>);
}

inline void RemoveTestClasses() {
    for (uint32_t c : {AGENT_CATEGORY_CHAR, AGENT_CATEGORY_DYNAMIC, AGENT_CATEGORY_STATIC})
        AgentSetClassCreate(c, nullptr);
}

// The agent types with a factory in a CWorldScope.
constexpr uint32_t TYPE_CHAR = 1;
constexpr uint32_t TYPE_OTHER = 2;

// The Error lines logged while a CErrorLog lives.
class CErrorLog {
public:
    CErrorLog() {
        Lines().clear();
        LogAddCallback(Record);
    }
    ~CErrorLog() { LogRemoveCallback(Record); }
    CErrorLog(const CErrorLog&) = delete;
    CErrorLog& operator=(const CErrorLog&) = delete;

    // Takes the lines logged so far.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(Lines());
        return out;
    }

private:
    static std::vector<std::string>& Lines() {
        static std::vector<std::string> s_lines;
        return s_lines;
    }
    static void Record(int severity, const wchar* text) {
        if (severity != LOG_ERROR)
            return;
        std::string line;
        for (const wchar* c = text; *c; ++c)
            line += static_cast<char>(*c);
        Lines().push_back(line);
    }
};

// A client prop context (with the write capture) whose agent world is
// started, the test classes and a factory for two agent types.
class CWorldScope {
public:
    CWorldScope() {
        AgentMsgRegister();
        InstallTestClasses();
        Events().clear();
        AgentRegisterFactory(TYPE_CHAR, &m_factory);
        AgentRegisterFactory(TYPE_OTHER, &m_factory);
        AgentWorldStart();
    }
    ~CWorldScope() {
        AgentWorldStop();
        RemoveTestClasses();
    }
    CWorld* World() { return AgentWorldGet(); }

    // A step as the collision scene makes it.
    void Step() {
        ++m_tick;
        World()->OnStepBegin(AGENT_STEP_MS, m_tick);
        World()->OnStepEnd(AGENT_STEP_MS, m_tick);
    }
    void StepTo(uint32_t tick) {
        while (m_tick != tick)
            Step();
    }

    // An agent made as a creation command makes it.
    CTestAgent* Create(AgentId id, uint32_t category, uint32_t agentFlags = AGENT_FLAG_CREATED) {
        const AgentCreateParams params{id, 0, category == AGENT_CATEGORY_CHAR ? TYPE_CHAR : TYPE_OTHER, agentFlags,
                                       1.0f, Point3f{1, 2, 3, 0}, nullptr};
        AgentBehavior behavior{};
        World()->PrepareAgentSlot(id);
        return static_cast<CTestAgent*>(AgentGetClassCreate(category)(World(), params, behavior));
    }

private:
    MsgTest::CScope m_scope;
    CTestFactory m_factory;
    uint32_t m_tick = 0;
};

// Keeps the records it is handed.
class CCaptureSender : public IMsgSender {
public:
    void Send(uint32_t byteCount, const void* data) override {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        records.emplace_back(p, p + byteCount);
    }
    std::vector<std::vector<uint8_t>> records;
};

// The wire bytes of a record by the definition of its message id.
inline std::vector<uint8_t> Wire(MsgFieldDef* schema, const std::vector<uint8_t>& record) {
    TFArray<uint8_t> buffer;
    uint32_t wire = 0;
    if (!MsgPackToBuffer(&buffer, schema, record.data(), static_cast<uint32_t>(record.size()), &wire))
        return {};
    return std::vector<uint8_t>(buffer.Ptr(), buffer.Ptr() + buffer.Count());
}

}  // namespace AgentTest
