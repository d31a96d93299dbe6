#pragma once
// The missile module: the projectiles of skills between launch and impact,
// created by the agent world as static agents of type 14 and launched by
// message 0x172 or by a behaviour signal of their agent.

#include "Core/Collections/Array.h"
#include "Engine/Agent/AgentObjects.h"
#include "Game/Missile/MissileMotion.h"
#include "Services/TagList/TagList.h"

namespace Content {
struct IContentDef;
}  // namespace Content

namespace MissileClient {

constexpr EAgentType AGENT_TYPE_MISSILE = 14;
constexpr uint16_t MISSILE_MSG_LAUNCH = 0x172;
constexpr uint32_t MISSILE_FLAG_HIDDEN = 0x1;

constexpr uint8_t MISSILE_SIGNAL_LAUNCH = 0;
constexpr uint8_t MISSILE_SIGNAL_EFFECT = 1;
constexpr uint8_t MISSILE_SIGNAL_EVENT = 2;

#pragma pack(push, 1)
// The creation record of a missile agent.
struct BehaviorSrvCreateData {
    uint32_t missileKey;
    uint32_t sourceAgentId;
    uint32_t skillId;
    Point3f launchPoint;
    uint8_t creationByte;
    uint8_t flags;
};
static_assert(sizeof(BehaviorSrvCreateData) == 30);

struct BehaviorLaunchData {
    uint8_t signal;
    uint8_t reserved[4];
    uint8_t kind;
    uint32_t targetAgentId;
    Point3f targetPoint;
    float speed;
    uint8_t launchFlags;
};
static_assert(sizeof(BehaviorLaunchData) == 31);

struct BehaviorEffectData {
    uint8_t signal;
    uint8_t reserved[4];
    uint32_t effectId;
};
static_assert(sizeof(BehaviorEffectData) == 9);

// Message 0x172 as the message layer hands it over.
struct MsgLaunch {
    uint16_t msgId;
    uint32_t missileKey;
    uint8_t kind;
    uint32_t targetAgentId;
    Point3f targetPoint;
    float speed;
    uint8_t launchFlags;
};
static_assert(sizeof(MsgLaunch) == 32);
#pragma pack(pop)

class IMissile;

class IMissileNotify {
public:
    virtual void OnMissileEffect(IMissile* missile, const Content::IContentDef* effectDef) {
        (void)missile, (void)effectDef;
    }
    // Every observer unregisters in this call.
    virtual void OnMissileDestroyed(IMissile* missile) { (void)missile; }
    virtual void OnMissileEvent(IMissile* missile) { (void)missile; }

protected:
    ~IMissileNotify() = default;
};

class IMissile {
public:
    // The normalised current velocity.
    virtual void GetDirection(Vec3* out) = 0;
    // The position at the last update.
    virtual Point3f GetPosition() = 0;
    virtual uint32_t GetKey() = 0;
    virtual Point3f ComputePosition() = 0;
    virtual const Content::IContentDef* GetSkillDef() = 0;
    virtual Agent::IAgent* GetSourceAgent() = 0;
    virtual Vec3 ComputeVelocity() = 0;
    virtual bool IsShown() = 0;
    virtual void SetPositionOverride(const Point3f& position) = 0;
    virtual void AddNotify(IMissileNotify* notify) = 0;
    virtual void RemoveNotify(IMissileNotify* notify) = 0;

protected:
    ~IMissile() = default;
};

class IContextNotify {
public:
    virtual void OnMissileLaunched(IMissile* missile) { (void)missile; }
    virtual void OnMissileRemoved(IMissile* missile) { (void)missile; }

protected:
    ~IContextNotify() = default;
};

class IContext {
public:
    virtual ~IContext() = default;
    virtual void Update(float dt) = 0;
    virtual void Reset() = 0;
    virtual void AddNotify(IContextNotify* notify) = 0;
    virtual void RemoveNotify(IContextNotify* notify) = 0;
};

class CContext;

class CMissile final : public IMissile, public MissileCommon::IMissileMotionNotify, public Agent::IAgentStaticNotify {
public:
    CMissile(CContext* context, Agent::IAgent* agent, const BehaviorSrvCreateData& data,
             const Content::IContentDef* skillDef);
    ~CMissile();
    CMissile(const CMissile&) = delete;
    CMissile& operator=(const CMissile&) = delete;

    // IMissile.
    void GetDirection(Vec3* out) override;
    Point3f GetPosition() override { return m_position; }
    uint32_t GetKey() override { return m_missileKey; }
    Point3f ComputePosition() override;
    const Content::IContentDef* GetSkillDef() override { return m_skillDef; }
    Agent::IAgent* GetSourceAgent() override { return m_sourceAgent.Get(); }
    Vec3 ComputeVelocity() override;
    bool IsShown() override { return (m_flags & MISSILE_FLAG_HIDDEN) == 0; }
    void SetPositionOverride(const Point3f& position) override;
    void AddNotify(IMissileNotify* notify) override;
    void RemoveNotify(IMissileNotify* notify) override;

    // The launch of a message or signal; a launch that is not sound is
    // logged and ignored.
    void Launch(uint32_t kind, Agent::IAgent* targetAgent, const Point3f& targetPoint, float speed,
                uint32_t launchFlags);
    void Update(float dt);
    const MissileCommon::CMissileMotion& GetMotion() const { return m_motion; }
    bool IsLaunched() const { return m_motion.GetMotion() != MissileCommon::MISSILE_MOTION_NONE; }

    // IMissileMotionNotify.
    void OnMissileMotionStep() override { m_elapsed = 0.0f; }

    // IAgentStaticNotify.
    void OnAgentCreated() override;
    void OnAgentDestroy() override;
    void OnSignal(uint32_t flags, const AgentBehavior* behavior) override;

private:
    void OnBehavior(const AgentBehavior* behavior);

    CContext* m_context;
    TTagList<IMissileNotify> m_notifyList;
    Agent::IAgent* m_agent;
    uint32_t m_flags;
    Point3f m_position;
    uint32_t m_missileKey;
    TRef<Agent::IAgent> m_sourceAgent;
    const Content::IContentDef* m_skillDef;
    MissileCommon::CMissileMotion m_motion;
    bool m_override = false;
    Point3f m_overridePosition{};
    Vec3 m_overrideVelocity{};
    float m_elapsed = 0.0f;
    bool m_agentGone = false;
};

class CMissileAgentFactory final : public Agent::IAgentFactoryNotify {
public:
    explicit CMissileAgentFactory(CContext* context) : m_context(context) {}
    Agent::IAgentNotify* OnAgentCreate(Agent::IAgent* agent, const AgentBehavior* creationBehavior) override;

private:
    CContext* m_context;
};

class CContext final : public IContext {
public:
    CContext();
    ~CContext() override;
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    void Update(float dt) override;
    void Reset() override;
    void AddNotify(IContextNotify* notify) override;
    void RemoveNotify(IContextNotify* notify) override;

    // False, logged, for a key already present or not present.
    bool Add(CMissile* missile);
    bool Remove(CMissile* missile);
    CMissile* Find(uint32_t missileKey) const;
    uint32_t Count() const { return m_missiles.Count(); }

    void NotifyLaunched(IMissile* missile);
    void NotifyRemoved(IMissile* missile);
    void OnLaunchMessage(const MsgLaunch& message);

private:
    struct Entry {
        uint32_t missileKey;
        CMissile* missile;
    };
    uint32_t LowerBound(uint32_t missileKey) const;

    TFArray<Entry> m_missiles;
    CMissileAgentFactory m_factory;
    TTagList<IContextNotify> m_notifyList;
};

}  // namespace MissileClient

// The context of the calling thread's module slot (or the installed one), or null.
MissileClient::IContext* MissileClientContext();
// Installs a context in place of the slot's (null: the slot's again).
void MissileClientContextSet(MissileClient::IContext* context);
void* MissileClientContextCreate();
void MissileClientContextDestroy(void* context);
// Registers message 0x172 with the message layer; later calls do nothing.
void MissileClientRegisterMsgs();
// The receive schema of message 0x172.
struct MsgFieldDef;
MsgFieldDef* MissileClientLaunchSchema();
